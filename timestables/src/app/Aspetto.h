// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QMessageBox>
#include <QPixmap>
#include <QRect>
#include <QString>

#include "RegistroLavori.h"

class QWidget;
class QLabel;
class QLineEdit;
class QPushButton;

// Look and small helpers shared by the trainer's windows.
namespace Aspetto {

// Design geometry is in twips.  The windows were designed for a narrow bitmap
// face; with the free sans-serif faces 12 twips to a pixel keep every caption
// inside its control.
inline int px(int twips)
{
    return (twips + 6) / 12;
}
inline QRect tw(int l, int t, int w, int h)
{
    return QRect(px(l), px(t), px(w), px(h));
}

// Makes a window maximised, also where no window manager does it; restored,
// it takes its design size in the middle of the screen.
void massimizza(QWidget* w);

// The windows' bold sans-serif face.
QFont carattere(double punti, bool grassetto = true);

// Background of a window or a control (a light grey window, coloured buttons).
void sfondo(QWidget* w, const QColor& colore);
// A coloured button with rounded corners that still shows focus and press.
void bottone(QPushButton* b, const QColor& colore);

// A picture of the program folder's "immagini" (SVG), drawn at the given
// size; the empty name gives a transparent picture.
QPixmap immagine(const QString& nome, const QSize& dimensione);
// Shows a picture in a label, fitted to the label.
void mostraImmagine(QLabel* l, const QString& nome);

// Message boxes with the program's title and no icon.
void avviso(QWidget* padre, const QString& testo);
void errore(QWidget* padre, const QString& testo);
// A Yes/No question; where "Sì" destroys records pass No as the button that
// Enter presses.
bool domandaSiNo(QWidget* padre, const QString& testo, QMessageBox::StandardButton predefinito = QMessageBox::Yes);

// Writes a finished work to the register; on failure it says so, offers to
// try again and otherwise keeps the work to be written later.
void registra(QWidget* padre, const RegistroLavori::Lavoro& lavoro);
// Tries to write works kept from an earlier failure; true when none is left.
bool registraInAttesa(QWidget* padre, bool chiedi);

} // namespace Aspetto
