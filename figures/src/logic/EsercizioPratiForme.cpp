// SPDX-License-Identifier: GPL-3.0-or-later
#include "EsercizioPratiForme.h"

#include "Modulo1.h"
#include "RandomSource.h"
#include "Scene.h"

EsercizioPratiForme::EsercizioPratiForme(QObject* parent)
    : EsercizioPrati(2, 4, parent)
{
}

void EsercizioPratiForme::LeggiCoordinatePrato()
{
    // meadow: _y of slots 1-3, their _x, _y of slots 4-6, their _x
    struct Riga { short y1, x1[3], y2, x2[3]; };
    // Each meadow has six slots in two rows of three, with slots 4-6 on their own y. For example,
    // meadow 2, slot 5 is y 90, x 415.
    static const Riga tabella[4] = {
        {105, {100, 155, 210}, 45, {100, 155, 210}},
        {140, {335, 395, 455}, 90, {355, 415, 475}},
        {335, {410, 455, 500}, 285, {430, 475, 520}},
        {300, {50, 90, 130}, 250, {100, 140, 180}},
    };
    for (int k = 1; k <= 4; ++k) {
        const Riga& r = tabella[k - 1];
        for (int i = 0; i < 3; ++i) {
            posa(k, 1 + i, r.y1, r.x1[i]);
            posa(k, 4 + i, r.y2, r.x2[i]);
        }
    }
}

void EsercizioPratiForme::GeneraEsercizio()
{
    // The shape counts and figure count restart before the meadows are relabelled.
    for (int s = 1; s <= 4; ++s)
        ContaForma[s] = 0;
    NumeroZembrino = 0;
    bool libera[5] = {false, true, true, true, true};
    for (int k = 1; k <= 4; ++k) {
        // The draw is repeated until it gives a shape no earlier meadow took, so the four meadows
        // get different shapes.
        do
            Modulo1::NumeroCasuale = RandomSource::instance().draw1(4);
        while (!libera[Modulo1::NumeroCasuale]);
        libera[Modulo1::NumeroCasuale] = false;
        FormaPrato[k] = Modulo1::NumeroCasuale;
    }
    SistemaCartellini();
    SistemaZembrino();
}

void EsercizioPratiForme::SistemaCartellini()
{
    static const char* const forme[4] = {".tondo", ".quadrato", ".rettangolo", ".triangolo"};
    for (int k = 1; k <= 4; ++k) {
        const QString L = QStringLiteral("_root.c") + QString::number(k);
        PercorsoClip = L;
        // The ".no" and ".colore" parts of a label are hidden; only the shape matching
        // FormaPrato[k] is shown.
        mostra(L + QStringLiteral(".no"), false);
        mostra(L + QStringLiteral(".colore"), false);
        for (int s = 1; s <= 4; ++s)
            mostra(L + QLatin1String(forme[s - 1]), FormaPrato[k] == s);
        mostra(L, true);
    }
    PercorsoClip.clear();
}
