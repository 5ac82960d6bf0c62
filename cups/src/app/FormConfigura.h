// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BrolleWindow.h"

#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTabBar;
class ScenePlayer;
class SpeakingCharacter;

// The configuration window: edits the current player's settings, changes the
// player and edits the colour table of the cups.  Six tabs, each showing one
// frame: players, cup colours, didactic choices, fonts and colours, sounds and
// voice, input mode.  "&Esci" saves the settings and shows the main menu.
//
// Controls changed by code run their handlers as the user's change would, but
// only when their state really changes: check boxes and scroll bars through
// toggled/valueChanged, option buttons only for the button that becomes
// checked.  The handlers that call ImpostaConfigurazioni() therefore run
// inside it, and the nested run finds every state already equal.  The balloon
// check boxes confirm their change aloud only when the teacher makes it: the
// settings shown at opening or for another player are not read out.
class FormConfigura : public BrolleWindow
{
    Q_OBJECT
public:
    static FormConfigura& instance();
    ~FormConfigura() override;

    // Asks for a colour word (the input boxes of the cup-colour tab); returns
    // the text, empty when cancelled.  Tests replace it.
    static void setChiediParola(std::function<QString(QWidget* owner, const QString& prompt)> f);

    void ImpostaConfigurazioni();
    void NascondiFrame();
    void PreparaBrolle();
    void ImpostaVoce();
    void ImpostaMerlino();

    // Outside the frames.
    QLabel* Label4 = nullptr;
    QTabBar* TabStrip1 = nullptr;
    QWidget* FrameUtente = nullptr;
    QWidget* FrameBrolle = nullptr;
    QWidget* FrameScelteDid = nullptr;
    QWidget* FrameFonts = nullptr;
    QWidget* FrameSuoni = nullptr;
    QWidget* FramePunt = nullptr;
    QAction* mnuEsci = nullptr;

    // "Giocatori"
    QRadioButton* OptionUtente[3] = {};
    QListWidget* ListModificaUtente = nullptr;
    QLineEdit* TextNuovoUtente = nullptr;
    QLabel* LabelMotivoNome = nullptr; // why the name typed cannot name a player
    QCheckBox* CheckSalvaUtente = nullptr;

    // "Colori brolle"
    QLabel* CasellaColorata[216] = {};
    QRadioButton* Option2[5] = {};
    QPushButton* Command4 = nullptr;
    ScenePlayer* ShockwaveFlash1 = nullptr;

    // "Scelte didattiche"
    QCheckBox* Check1 = nullptr;
    QGroupBox* FrameScelte = nullptr;
    QRadioButton* minuscolo = nullptr;
    QRadioButton* maiuscolo = nullptr;
    QRadioButton* corsivo = nullptr;
    QLabel* LabelFontSelezionato[2] = {};

    // "Font e colori"
    QGroupBox* Frame5 = nullptr;
    QGroupBox* Frame6 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* CommandSceltaColoreBottoni = nullptr;
    QPushButton* CommandSceltaSfondoTesto = nullptr;
    QPushButton* CommandSceltaColoreFont = nullptr;
    QPushButton* CommandSceltaFont = nullptr;
    QPushButton* CommandSceltaColori = nullptr;
    QRadioButton* OptionColoreCasualeFisso[2] = {};
    QLabel* LabelPerColore = nullptr;

    // "Suoni e voce"
    QLabel* Label6 = nullptr;
    QListWidget* List1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QListWidget* List2 = nullptr;
    QScrollBar* HScroll1 = nullptr;
    QScrollBar* HScroll2 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label2 = nullptr;
    QCheckBox* Check2 = nullptr;
    QPushButton* CommandProvaVoce = nullptr;
    QCheckBox* ChkFumetto = nullptr;
    QCheckBox* CheckContieneTesto = nullptr;
    QPushButton* CommandFontFumetto = nullptr;
    QLabel* Label3 = nullptr;
    QCheckBox* CheckSuoni = nullptr;
    QWidget* PicMerlino = nullptr; // where the character stands on this tab

    // "Modalità di input"
    QRadioButton* Option4[4] = {};
    QScrollBar* HScroll3 = nullptr;
    QLabel* Label7 = nullptr;
    QCheckBox* CheckDisabilitaMousePersonalizzato = nullptr;
    QLabel* Label1 = nullptr;
    QWidget* PictureScansione = nullptr;

    SpeakingCharacter* personaggio() const { return Merlino.get(); }
    // The voices of List1, by row: their stable identifiers.
    QStringList idVoci() const { return m_idVoci; }

    // Handlers (public so that tests can act as the user).
    void TabStrip1_Click();
    void OptionUtente_Click(int Index);
    void ListModificaUtente_Click();
    void TextNuovoUtente_Change();
    // The new player's name is confirmed (Enter, leaving the field, another
    // choice of player, "&Esci"): trimmed, and when it can name a player it
    // becomes the current player; a name that already exists (any case)
    // switches to that player.  An invalid name changes nothing and its
    // reason stays shown beside the field.
    void ConfermaNuovoUtente();
    void CasellaColorata_Click(int Index);
    void Command4_Click();
    void mnuEsci_Click();
    void CommandProvaVoce_Click();
    void Command1_Click();
    void CommandSceltaColoreBottoni_Click();
    void CommandSceltaSfondoTesto_Click();
    void CommandSceltaColoreFont_Click();
    void CommandSceltaColori_Click();
    void CommandSceltaFont_Click();
    void CommandFontFumetto_Click();

    // "Velocità = " / "tono = " with the number as signed-number text.
    static QString testoConSegno(int value);
    // "Velocità scansione: 1,50 secondi" for the step in quarter seconds.
    static QString testoScansione(int quarti);

protected:
    void Form_Load() override;
    void Form_Activate() override;
    // Closed from outside: as "Esci" (the settings saved, the menu shown).
    bool Form_QueryUnload() override;
    void Form_Unload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FormConfigura();
    void costruisci();
    void statoDiProgetto();
    void List1_Click();
    void List2_Click();
    void HScroll1_Change();
    void HScroll2_Change();
    void HScroll3_Change();
    void Check1_Click();
    void Check2_Click();
    void ChkFumetto_Click();
    void CheckContieneTesto_Click();
    void CheckSuoni_Click();
    void CheckSalvaUtente_Click();
    void CheckDisabilitaMousePersonalizzato_Click();
    void minuscolo_Click();
    void maiuscolo_Click();
    void corsivo_Click();
    void OptionColoreCasualeFisso_Click(int Index);
    void Option4_Click(int Index);
    void mostraPersonaggio();
    void selezionaStile(QRadioButton* quale);

    std::unique_ptr<SpeakingCharacter> Merlino;
    QStringList m_idVoci;
    // ImpostaConfigurazioni is running: the balloon check boxes it sets do
    // not confirm aloud (only the teacher's own change does).
    int m_impostando = 0;
    QString m_nomeConfermato; // the new player's name last confirmed
};
