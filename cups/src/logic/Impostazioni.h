// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QString>

#include <array>

// How the program looks and behaves for one player: speech, balloon, sounds,
// pointer, input mode and scanning speed, the colour table of the cups with
// their colour words, fonts and colours, level change and activity record.
// The fields are in the order of the player's settings file (see
// ImpostazioniFile.h); the defaults are those of a player without a file.
//
// Every number keeps to its range below: the values the configuration window
// offers (the settings file is refused as a whole when one lies outside).
// Colours are whole numbers in the Windows encoding: 0..16777215 is
// blue*65536 + green*256 + red; a negative value (0x80000000 plus the index of
// one of the 31 system colours) names a system colour.  coloreQt() turns one
// into a QColor.
struct Impostazioni
{
    // Rows 0..5, columns 0..4.  Row 0 is the background of the cup movies,
    // rows 1..4 the four cup colours (cup colour code = row).  Column 0 is
    // "RRGGBB" in upper case; columns 1..4 the colour word as masculine
    // singular, masculine plural, feminine singular, feminine plural.
    // Row 5 is never set, saved or read.
    using Tabella = std::array<std::array<QString, 5>, 6>;

    int VelocitaVoce = 130;           // 1  speech speed
    int TonoVoce = 100;               // 2  speech pitch
    bool ParlatoAttivo = true;        // 3  speech and speaking character on
    bool FumettoVisibile = false;     // 4  speech balloon shown
    bool FumettoContieneTesto = true; // 5  balloon sized to the whole text
    QString FontFumetto = QStringLiteral("Arial"); // 6
    int DimensioneFontFumetto = 14;   // 7  points
    bool SuoniAttivi = true;          // 8  right/wrong sounds on
    bool CursoreDiSistema = false;    // 9  system pointer instead of the hand
    int ModalitaInput = 0;            // 10 0 mouse, 1 manual scanning, 2 automatic scanning, 3 arrow keys
    int VelocitaScansione = 4;        // 11 automatic scanning step in quarter seconds
    Tabella TabellaColori = coloriPredefiniti(); // 12
    double ColoreSfondo = 16777088;   // 13 window background when ColoriVari is false
    QString StileTesto = QStringLiteral("minuscolo"); // 14 "minuscolo", "maiuscolo", "corsivo"
    QString FontTesto = QStringLiteral("arial");  // 15 font in use (FontScelto, or "Indis1" for "corsivo")
    QString FontScelto = QStringLiteral("arial"); // 16 the chosen non-cursive font
    int DimensioneFont = 24;          // 17 points
    double ColoreFont = -2147483630.0;      // 18 system colour of button text
    double ColorePulsanti = -2147483633.0;  // 19 system colour of button faces
    bool ColoriVari = true;           // 20 true: every window keeps its own background
    double ColoreSelezione = 255;     // 21 highlight of a selected or scanned button (red)
    double ColoreSfondoTesto = 16777215; // 22 background of text labels (white)
    bool PassaggioLivelli = false;    // 23 automatic change of level
    bool SalvaAttivita = false;       // 24 keep track of the activity (results window)
    QString ModoVoce = QStringLiteral("{7EF71701-A92D-11d1-B17B-0020AFED142E}"); // 25 voice identifier
    QString Personaggio = QStringLiteral("Merlin"); // 26 speaking character's name

    // Every field back to its default (the colour table included).
    void ImpostaPredefiniti() { *this = Impostazioni(); }
    // Rows 0..4 of TabellaColori back to their defaults.
    void ColoriPredefiniti() { TabellaColori = coloriPredefiniti(); }

    static Tabella coloriPredefiniti();

    bool operator==(const Impostazioni&) const = default;
};

// The range of a whole-number setting.
struct Intervallo
{
    int minimo;
    int massimo;
    constexpr bool contiene(double v) const { return v >= minimo && v <= massimo; }
    constexpr int limita(int v) const { return v < minimo ? minimo : v > massimo ? massimo : v; }
};

// What the configuration window offers for each whole number: the scroll bars
// of speed, pitch and scanning step, the four input modes, and the sizes the
// font dialog takes.
namespace Intervalli {
constexpr Intervallo VelocitaVoce{50, 250};
constexpr Intervallo TonoVoce{50, 400};
constexpr Intervallo DimensioneFont{1, 512}; // also DimensioneFontFumetto
constexpr Intervallo ModalitaInput{0, 3};
constexpr Intervallo VelocitaScansione{4, 60};
} // namespace Intervalli

// Colour numbers: 0..16777215, or a system colour 0x80000000 + 0..30 (stored
// as the negative number of the same 32 bits).
constexpr double ColoreMassimo = 16777215;
constexpr double PrimoColoreDiSistema = -2147483648.0;
constexpr double UltimoColoreDiSistema = -2147483648.0 + 30;
constexpr bool coloreValido(double v)
{
    return (v >= 0 && v <= ColoreMassimo) || (v >= PrimoColoreDiSistema && v <= UltimoColoreDiSistema);
}

// The style names of StileTesto and the cursive font's family name.
namespace StiliTesto {
inline const QString Minuscolo = QStringLiteral("minuscolo");
inline const QString Maiuscolo = QStringLiteral("maiuscolo");
inline const QString Corsivo = QStringLiteral("corsivo");
inline const QString FontCorsivo = QStringLiteral("Indis1");
} // namespace StiliTesto

// A stored colour number as a QColor: 0..16777215 in the Windows encoding, a
// system colour (0x80000000 + index) from the application's palette; any other
// number (only code can make one) gives black.
QColor coloreQt(double numero);
// A QColor as a stored colour number (blue*65536 + green*256 + red).
double numeroColore(const QColor& colore);
// "RRGGBB" (the movies' form) as a QColor; invalid text gives an invalid colour.
QColor coloreDaHex(const QString& rrggbb);
