// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form1Logic.h"

#include "CommandNumber.h"
#include "Modulo1.h"
#include "MovieOps.h"
#include "RandomSource.h"
#include "Scene.h"
#include "Zembrino.h"

namespace {
// Places 1-3 are the lower row, 4-6 the row above: (_x, _y).
constexpr int kPlaces[4][7][2] = {
    {},
    {{}, {50, 152}, {85, 152}, {120, 152}, {50, 112}, {85, 112}, {120, 112}},
    {{}, {405, 147}, {440, 147}, {475, 147}, {405, 107}, {440, 107}, {475, 107}},
    {{}, {410, 340}, {445, 340}, {480, 340}, {410, 300}, {445, 300}, {480, 300}},
};

// The clip path of house h; for example, 2 gives _root.casa2.
QString casa(int h)
{
    return QStringLiteral("_root.casa") + QString::number(h);
}
} // namespace

Form1Logic::Form1Logic(QObject* parent) : ExerciseLogic(1, parent) {}

// casa must be 1-3 and posto 1-6, the filled part of kPlaces.
int Form1Logic::placeX(int c, int p) { return kPlaces[c][p][0]; }
int Form1Logic::placeY(int c, int p) { return kPlaces[c][p][1]; }

void Form1Logic::Avvia()
{
    LeggiCoordinateCase();
    GeneraEsercizio();
}

void Form1Logic::LeggiCoordinateCase()
{
    for (int h = 1; h <= 3; ++h)
        for (int p = 1; p <= 6; ++p) {
            // The axes are stored in swapped order: index 1 holds _y and index 2 holds _x, which
            // Giudica relies on.
            CoordinateCase[h][p][1] = kPlaces[h][p][1];
            CoordinateCase[h][p][2] = kPlaces[h][p][0];
        }
}

void Form1Logic::GeneraEsercizio()
{
    for (int c = 1; c <= 3; ++c)
        ContaColore[c] = 0;
    // Restarting at 0 makes the next PresentaNuovaFigura show clip _root.f1.
    NumeroZembrino = 0;
    QString liberi[4];
    for (int c = 1; c <= 3; ++c) {
        ColoreCasa[c].clear();
        liberi[c] = Modulo1::Colori[c];
    }
    auto& rnd = RandomSource::instance();
    for (int i = 1; i <= 3; ++i) {
        // The draw repeats until it hits a colour not yet given, and each taken colour is cleared
        // from liberi, so the three roofs get the three colours of Modulo1::Colori in a random
        // order.
        do {
            Modulo1::NumeroCasuale = rnd.draw1(3);
        } while (liberi[Modulo1::NumeroCasuale].isEmpty());
        ColoreCasa[i] = liberi[Modulo1::NumeroCasuale];
        liberi[Modulo1::NumeroCasuale].clear();
        MovieOps::colour(scene(), casa(i) + QStringLiteral(".tetto"), ColoreCasa[i]);
    }
    // The first figure is presented only after all three roofs are coloured.
    SistemaZembrino();
}

void Form1Logic::SistemaZembrino()
{
    // Each house is turned on again because Giudica turns off the one a figure was dropped on.
    PresentaNuovaFigura(100, 100, 250);
    for (int h = 1; h <= 3; ++h)
        MovieOps::enable(scene(), casa(h));
}

void Form1Logic::ContaFigura()
{
    // Runs when the figure is drawn, before it is judged, so the current figure is already
    // included in its colour's count.
    if (Colore >= 1 && Colore <= 3)
        ContaColore[Colore] = Modulo1::piuUno(ContaColore[Colore]);
}

void Form1Logic::Giudica(const QString& command, const QString&)
{
    if (NumeroZembrino < 1 || !scene())
        return; // no figure on stage yet
    // The house number is read from the command's last character.
    const int h = CommandNumber::lastCharacter(command);
    if (h < 1 || h > 3)
        return; // names no house
    // The house answers nothing more until it is turned on again, after the answer pause or by
    // SistemaZembrino.
    MovieOps::disable(scene(), casa(h));
    if (Modulo1::Colori[Colore] == ColoreCasa[h]) {
        // The place is the colour's count, which already includes this figure. For example, the
        // third figure of a colour goes to place 3, the rightmost of the lower row; qBound keeps
        // the place within 1-6.
        const int p = qBound(1, ContaColore[Colore], 6);
        PercorsoClip = clipFiguraCorrente();
        MovieOps::setProperty(scene(), PercorsoClip, Scene::XScale, 25);
        MovieOps::setProperty(scene(), PercorsoClip, Scene::YScale, 25);
        // CoordinateCase holds _y at index 1 and _x at index 2.
        MovieOps::setProperty(scene(), PercorsoClip, Scene::Y, CoordinateCase[h][p][1]);
        MovieOps::setProperty(scene(), PercorsoClip, Scene::X, CoordinateCase[h][p][2]);
        FissaFigura();
        PercorsoClip += QStringLiteral(".bocca");
        // The mouth is set back to 0, undoing the 180 set by an earlier wrong drop of this figure.
        MovieOps::setProperty(scene(), PercorsoClip, Scene::Rotation, 0);
        PercorsoClip.clear();
        if (!RispostaEsatta(1))
            return;
        // Six figures of one colour fill its house; ten figures in all use up the ten clips that
        // TogliZembrini clears.
        if (ContaColore[Colore] >= 6 || NumeroZembrino >= 10) {
            // A further 2 s answer pause comes before the stage is cleared and a new exercise with
            // new roof colours begins.
            if (!PausaRisposta(2))
                return;
            TogliZembrini();
            GeneraEsercizio();
        } else {
            SistemaZembrino();
        }
    } else {
        ContaErrata();
        // The mouth is turned to 180, and the house stays off until the one-second answer pause
        // ends; the same figure is still waiting to be placed.
        PercorsoClip = clipFiguraCorrente() + QStringLiteral(".bocca");
        MovieOps::setProperty(scene(), PercorsoClip, Scene::Rotation, 180);
        PercorsoClip.clear();
        if (!PausaRisposta(1))
            return;
        MovieOps::enable(scene(), casa(h));
    }
}
