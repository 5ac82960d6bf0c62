// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BrolleWindow.h"

#include <functional>

class ImmagineSvg;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QTimer;

// The main menu: seven entries (a picture and a label each), six exercises
// and the exit, and the menu bar "Configurazione", "Esercizi eseguiti",
// "Informazioni".
//
// The exercise windows and the configuration window are found through
// FormRegistry (common/): an exercise window registers itself under its entry
// number 0..5, the configuration window under VoceConfigurazione, e.g.
//
//   static FormRegistry::Registrar registrar(0, [] { FormEs1::instance().mostra(); });
//
// An entry without a window is shown disabled.  The entries are kept in
// Command1[] / Image1[] (and voci()), by index, for the scanning controller,
// which sets itself up through setImpostaModalita().
class FormMenu : public BrolleWindow
{
    Q_OBJECT
public:
    static FormMenu& instance();

    // FormRegistry entry of the configuration window.
    static constexpr int VoceConfigurazione = 100;

    QLabel* Command1[7] = {};
    ImmagineSvg* Image1[7] = {};
    QLabel* LabelDimensionaFont = nullptr;
    QComboBox* Combo1 = nullptr;
    QWidget* PictureScansioneManuale = nullptr;
    QWidget* PictureScansioneAutomatica = nullptr;
    QTimer* Timer1 = nullptr;
    int PosizioneScansione = 0;

    QAction* mnuConfigura = nullptr;
    QAction* mnuEserciziEseguiti = nullptr;
    QMenu* mnuInfo = nullptr;
    QAction* mnuDocum = nullptr;
    QAction* mnuAbout = nullptr;

    QList<QLabel*> voci() const;

    // Starts entry Scelta: 0..5 an exercise (a new row of the results table
    // with its title, the window shown, the menu unloaded), 6 saves the
    // settings and ends the program; anything else does nothing.
    void AvviaEsercizi(int Scelta);
    // Applies the current player's settings to the window.
    void ImpostaUtente();
    // Fills the (hidden) player list and selects the current player.
    void RecuperaUtenti();

    void Command1_Click(int Index);
    void Image1_Click(int Index) { Command1_Click(Index); }
    void Combo1_Click();
    void mnuConfigura_Click();
    void mnuEserciziEseguiti_Click();
    void mnuDocum_Click();
    void mnuAbout_Click();

    // The last step of ImpostaUtente: scanning pictures, timer and first
    // highlight for Brolle::Imp.ModalitaInput.  Without one, every mode hides
    // both pictures and stops Timer1.
    static void setImpostaModalita(std::function<void(FormMenu&)> f);
    // How the program ends ("esci"); tests replace it.
    static void setFineProgramma(std::function<void()> f);

    // The entries' font size chosen by the last ImpostaUtente.
    int puntiVoci() const { return m_puntiVoci; }

protected:
    void Form_Load() override;
    void Form_Activate() override;
    // Closed from outside: as "esci" (the settings saved, the program ended).
    bool Form_QueryUnload() override;
    void layoutFrame() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FormMenu();
    void adattaFontVoci();
    void aggiornaVociAttive();
    int m_puntiVoci = 14;
};
