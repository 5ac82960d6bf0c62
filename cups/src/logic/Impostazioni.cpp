// SPDX-License-Identifier: GPL-3.0-or-later
#include "Impostazioni.h"

#include "Rounding.h"

#include <QGuiApplication>
#include <QPalette>

// Builds the default colour table: row 0 is the background and rows 1..4 are colours. Each row
// holds a RRGGBB hex value and the word forms masculine singular, masculine plural, feminine
// singular and feminine plural ("rosso", "rossi", "rossa", "rosse").
Impostazioni::Tabella Impostazioni::coloriPredefiniti()
{
    Tabella t;
    const auto riga = [&t](int r, const char* hex, const char* ms, const char* mp, const char* fs,
                           const char* fp) {
        t[r] = {QString::fromLatin1(hex), QString::fromUtf8(ms), QString::fromUtf8(mp),
                QString::fromUtf8(fs), QString::fromUtf8(fp)};
    };
    riga(0, "FFFFCC", "sfondo", "sfondo", "sfondo", "sfondo");
    riga(1, "00FF00", "verde", "verdi", "verde", "verdi");
    riga(2, "FF0000", "rosso", "rossi", "rossa", "rosse");
    riga(3, "0000FF", "blu", "blu", "blu", "blu");
    riga(4, "FFFF00", "giallo", "gialli", "gialla", "gialle");
    return t;
}

namespace {
// The Windows system colours the settings can name (index after 0x80000000),
// taken from the application's palette.
QColor coloreDiSistema(int indice)
{
    const QPalette pal = QGuiApplication::palette();
    switch (indice) {
    case 5:  // window background
        return pal.color(QPalette::Base);
    case 8:  // window text
    case 7:  // menu text
        return pal.color(QPalette::Text);
    case 13: // highlight
        return pal.color(QPalette::Highlight);
    case 14: // highlighted text
        return pal.color(QPalette::HighlightedText);
    case 15: // button face
        return pal.color(QPalette::Button);
    case 18: // button text
        return pal.color(QPalette::ButtonText);
    case 16: // button shadow
        return pal.color(QPalette::Mid);
    case 20: // button highlight
        return pal.color(QPalette::Light);
    default:
        // Any other index takes the window colour.
        return pal.color(QPalette::Window);
    }
}
} // namespace

QColor coloreQt(double numero)
{
    // The number is rounded half to even first, so 2.5 gives 2 and 3.5 gives 4. Values that
    // coloreValido rejects come out black.
    const double intero = roundHalfEven(numero);
    if (!coloreValido(intero))
        return QColor(Qt::black);
    // Negative numbers name a system colour, and the offset from PrimoColoreDiSistema picks the
    // palette role.
    if (intero < 0)
        return coloreDiSistema(static_cast<int>(intero - PrimoColoreDiSistema));
    const int v = static_cast<int>(intero);
    // The red byte is the lowest: 255 gives pure red, 65280 pure green and 16711680 pure blue.
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

double numeroColore(const QColor& colore)
{
    // Reverses coloreQt's packing: red 255, green 0, blue 0 gives 255.
    return double(colore.blue()) * 65536 + double(colore.green()) * 256 + colore.red();
}

QColor coloreDaHex(const QString& rrggbb)
{
    // Expects six hex digits in RRGGBB order, the reverse of the byte order used for the numbers,
    // so "0000FF" is blue. Any other length or a non-hex digit gives an invalid QColor.
    if (rrggbb.size() != 6)
        return {};
    bool ok = false;
    const uint v = rrggbb.toUInt(&ok, 16);
    if (!ok)
        return {};
    return QColor(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF));
}
