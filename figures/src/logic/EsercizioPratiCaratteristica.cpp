// SPDX-License-Identifier: GPL-3.0-or-later
#include "EsercizioPratiCaratteristica.h"

#include "RandomSource.h"
#include "Scene.h"
#include "Modulo1.h"
#include "MovieOps.h"

EsercizioPratiCaratteristica::EsercizioPratiCaratteristica(QObject* parent)
    : EsercizioPrati(3, 2, parent)
{
}

void EsercizioPratiCaratteristica::LeggiCoordinatePrato()
{
    // Four rows of places; meadow 2 lies 280 to the right of meadow 1.
    static const struct { short y; short x[3]; int n; } righe[4] = {
        {50, {70, 130, 190}, 3},
        {100, {70, 130, 190}, 3},
        {150, {100, 160, 0}, 2},
        {200, {100, 160, 0}, 2},
    };
    // Each meadow gets ten slots: 3 + 3 + 2 + 2 across the four rows. For example, slot 7 is the
    // first place of row 3, so y 150 and x 100 in meadow 1, and x 380 in meadow 2.
    for (int m = 1; m <= 2; ++m) {
        int posto = 1;
        for (const auto& r : righe)
            for (int i = 0; i < r.n; ++i)
                posa(m, posto++, r.y, r.x[i] + (m - 1) * 280);
    }
}

void EsercizioPratiCaratteristica::GeneraEsercizio()
{
    // Both meadow counts and the figure count restart at 0. The characteristic is drawn before the
    // labels that show it and before the first figure is presented.
    ContaPrato[1] = 0;
    ContaPrato[2] = 0;
    NumeroZembrino = 0;
    Caratteristica = RandomSource::instance().draw1(10);
    SistemaCartellini();
    SistemaZembrino();
}

void EsercizioPratiCaratteristica::SistemaCartellini()
{
    const int c = Caratteristica;
    // Both labels show the same characteristic; only label 2 also shows ".no", marking the has-not
    // meadow.
    for (int m = 1; m <= 2; ++m) {
        const QString L = QStringLiteral("_root.c") + QString::number(m);
        PercorsoClip = L;
        mostra(L + QStringLiteral(".no"), m == 2);
        mostra(L + QStringLiteral(".tondo"), c == 1);
        mostra(L + QStringLiteral(".quadrato"), c == 2);
        mostra(L + QStringLiteral(".rettangolo"), c == 3);
        mostra(L + QStringLiteral(".triangolo"), c == 4);
        if (c >= 5 && c <= 7)
            MovieOps::colour(scene(), L + QStringLiteral(".colore"), Modulo1::Colori[c - 4]);
        mostra(L + QStringLiteral(".colore"), c >= 5 && c <= 7);
        mostra(L + QStringLiteral(".buchi1"), c == 8);
        mostra(L + QStringLiteral(".buchi2"), c == 9);
        mostra(L + QStringLiteral(".buchi3"), c == 10);
        mostra(L, true);
    }
    PercorsoClip.clear();
}

bool EsercizioPratiCaratteristica::haCaratteristica(int c, int forma, int colore, int buchi)
{
    // Codes 1-4 are shapes, 5-7 are colour + 4, and 8-10 are holes + 7. For example, c = 9 holds
    // for a figure with 2 holes. Any other c holds for no figure.
    if (c >= 1 && c <= 4)
        return forma == c;
    if (c >= 5 && c <= 7)
        return colore + 4 == c;
    if (c >= 8 && c <= 10)
        return buchi + 7 == c;
    return false;
}

void EsercizioPratiCaratteristica::TrovaCaratteristica()
{
    PratoGiusto = haCaratteristica(Caratteristica, Forma, Colore, Buchi) ? 1 : 2;
    // The figure is counted in its meadow as soon as it is presented, so the first figure of a
    // meadow takes slot 1.
    ++ContaPrato[PratoGiusto];
}
