// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "EsercizioPrati.h"

// Has and has-not meadows: every exercise draws one characteristic (a shape,
// a colour or one to three holes); meadow 1 takes the figures that have it,
// meadow 2 those that have it not.  An exercise holds ten figures.
class EsercizioPratiCaratteristica : public EsercizioPrati
{
    Q_OBJECT
public:
    EsercizioPratiCaratteristica(QObject* parent = nullptr);

    void LeggiCoordinatePrato() override;
    void GeneraEsercizio() override;
    void SistemaCartellini() override;
    void TrovaCaratteristica();

    // Whether a figure has characteristic c (1-10).
    static bool haCaratteristica(int c, int forma, int colore, int buchi);

    int Caratteristica = 0;
    std::array<int, 3> ContaPrato {};
    int PratoGiusto = 0;

protected:
    bool giusto(int k) const override { return PratoGiusto == k; }
    int posto() const override { return ContaPrato[PratoGiusto]; }
    bool finito() const override { return NumeroZembrino >= 10; }
    void dopoPresentazione() override { TrovaCaratteristica(); }
};
