// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class QPaintDevice;

// The seven entries of the main menu: six exercises and the exit.
namespace VociMenu {

constexpr int NumeroVoci = 7;
constexpr int VoceEsci = 6;

struct Voce
{
    const char* etichetta;  // the label's caption (after the line break put in front)
    const char* titolo;     // the exercise's title in the results table (empty for the exit)
    QRect immagine;         // Image1(i) in twips
    QRect pulsante;         // Command1(i) in twips
};

const Voce& voce(int i);

// The caption a label shows: a line break, then the caption (entry 2 is
// "Trova le" over "differenze"), in capitals for the style "maiuscolo" and in
// small letters for any other style.
QString testoVoce(int i, const QString& stileTesto);

// The text that measures the entries' font size.
inline const QString TestoMisura = QStringLiteral("  DIFFERENZE  ");

// The entries' font size: from 14 pt upward in steps of 1 pt, the first size
// at which TestoMisura in the measuring font (Arial, regular) is at least as
// wide as an entry label of larghezzaPx pixels on that device.
int DimensioneFontVoci(int larghezzaPx, const QPaintDevice* dispositivo = nullptr);

} // namespace VociMenu
