// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ExerciseWindow.h"

#include <QCursor>
#include <array>

class EsercizioAppartenenza;
class ImmagineSvg;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;

// The sentence-membership window, shared by the "o" and the "e" exercise:
// the movie with the figures, the sentences with their icons, the two stamps,
// "avanti" and the menu "&Livello".
class FormAppartenenza : public ExerciseWindow
{
    Q_OBJECT
public:
    EsercizioAppartenenza* esercizio() const;

    QLabel* Label1 = nullptr;
    QFrame* Picture1 = nullptr;
    std::array<ImmagineSvg*, 3> Image1 {};
    ImmagineSvg* Image6 = nullptr; // the belongs stamp
    ImmagineSvg* Image5 = nullptr; // the does-not-belong stamp
    QPushButton* BottoneAvanti = nullptr;
    QMenu* mnuLiv = nullptr;
    std::array<QAction*, 4> mnuLivello {}; // items 1-3

    // The icon picture of a sentence slot (1-22).
    static QString iconaFrase(int slot);

protected:
    FormAppartenenza(const QString& name, bool congiunzioneE);

    void Form_Activate() override;
    void Form_Unload() override;
    void layoutFrame() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mostraEsercizio();
    void mostraLivello(int livello);
    void mostraTimbro(int timbro);
    void larghezzaIcone();
    void adattaFrasi();

    QCursor m_cursore;
    bool m_conTimbro = false;
    bool m_impostaCursore = false;
};
