// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Impostazioni.h"

#include <QList>
#include <QString>

#include <array>

class RandomSource;
class Scene;

// The cup of every cup exercise: seven numbered attributes, how a random cup
// is drawn, the words of its colour, and the push that shows it in a cup
// movie.  Nothing here draws a widget; the windows hold one Brolla (or one
// per cup) and push it into the Scene of their cup movie.
//
// For an exercise window that shows cups:
//   - draw with BrollaCasuale() (or build one attribute by attribute);
//   - before the first push set the window's pointer to Qt::WaitCursor and
//     back to the default after the last one (the push leaves pointers alone);
//   - ColoraBrolla(cup, scene, Imp.TabellaColori) shows it;
//   - ApriFileBrolle({scenes}, frame) loads the cup movie into the window's
//     cup movies; the window then lets pending events run (not user input:
//     a key of the child must not judge a sentence that is being replaced).
// Attribute numbers are what the sentences store ("Oggetto"), so they bind.
namespace Brolle {

enum Attributo : int {
    Piattino = 1,    // saucer: 0 absent, 1 present
    Colore = 2,      // 1..4: row of TabellaColori
    Latte = 3,       // milk 0/1
    Manico = 4,      // handle 0/1
    Biscotto = 5,    // biscuit 0/1
    Cucchiaino = 6,  // spoon 0/1
    Decorazione = 7, // 0 none, 1 dots ("pallini"), 2 stars ("stelline")
};
constexpr int NumeroAttributi = 7;

// Decoration values.
enum : int { SenzaDisegni = 0, Pallini = 1, Stelline = 2 };

// One cup.  Index 0 is never read; attributes are 1..7.
struct Brolla
{
    std::array<int, NumeroAttributi + 1> a{0, 0, 1, 0, 0, 0, 0, 0};

    int& operator[](int attributo) { return a[static_cast<std::size_t>(attributo)]; }
    int operator[](int attributo) const { return a[static_cast<std::size_t>(attributo)]; }
    bool operator==(const Brolla& altra) const = default;
};

// How many values an attribute takes and its first one: 0..1 for the parts,
// 1..4 for the colour, 0..2 for the decoration.
int NumeroValori(int attributo);
int PrimoValore(int attributo);

// One value of the attribute's range, drawn fairly (the integer part of
// random x count, plus the first value).
int ValoreCasuale(int attributo, RandomSource& rnd);
// A value of the attribute's range other than escluso, drawn again until it
// differs (uniform over the other values).
int AltroValore(int attributo, int escluso, RandomSource& rnd);

// The order in which a window draws a random cup.
enum class OrdineEstrazione {
    PerNumero,      // 1..7: saucer, colour, milk, handle, biscuit, spoon, decoration ("Vero - falso")
    ColoreDopoParti // saucer, milk, handle, biscuit, spoon, then colour, then decoration
};
// A random cup: every attribute drawn independently over its whole range.
Brolla BrollaCasuale(RandomSource& rnd, OrdineEstrazione ordine = OrdineEstrazione::ColoreDopoParti);

// The colour word of a cup colour (1..4) as the sentences use it: column 3,
// feminine singular, exactly as the player stored it.
QString ParolaColore(const Impostazioni::Tabella& tabella, int colore);
// A colour 1..4 other than the cup's own, drawn again until it differs.
int AltroColore(int colore, RandomSource& rnd);

// The movie's clip names of the parts that show or hide, and of the
// coloured parts, in the order of the push.
inline const QString ClipPiattino = QStringLiteral("piattino");
inline const QString ClipLatte = QStringLiteral("latte");
inline const QString ClipManico = QStringLiteral("manico");
inline const QString ClipBiscotto = QStringLiteral("biscotto");
inline const QString ClipCucchiaino = QStringLiteral("cucchiaino");
inline const QString ClipPallini = QStringLiteral("pallini");
inline const QString ClipStelline = QStringLiteral("stelline");
inline const QStringList PartiColorate = {QStringLiteral("brolla.interno"),
                                          QStringLiteral("piattino.interno"),
                                          QStringLiteral("manico.interno")};

// Shows the cup in the scene, always the same calls in the same order:
// background (row 0), saucer, the three coloured parts (each part name, then
// its colour), milk, handle, biscuit, spoon, then "pallini" and "stelline".
// Colours are passed as the table holds them: the scene ignores a text that
// is no colour, so a damaged table never stops the push.
void ColoraBrolla(const Brolla& brolla, Scene& scene, const Impostazioni::Tabella& tabella);

// Path of the cup movie under the program folder.
QString PercorsoFilmatoBrolle();
// Loads the cup movie into each scene in turn; when frame >= 0 each scene
// goes to that frame right after its own load.  Pushes nothing.
void ApriFileBrolle(const QList<Scene*>& scene, int frame);

} // namespace Brolle
