// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "EsercizioPrati.h"

// Shape meadows: four meadows, each labelled with one shape in a new order for
// every exercise; an exercise ends when a meadow holds six figures or ten
// figures have been placed.
class EsercizioPratiForme : public EsercizioPrati
{
    Q_OBJECT
public:
    EsercizioPratiForme(QObject* parent = nullptr);

    void LeggiCoordinatePrato() override;
    void GeneraEsercizio() override;
    void SistemaCartellini() override;

    std::array<int, 5> FormaPrato {};
    std::array<int, 5> ContaForma {};

protected:
    void ContaFigura() override { ++ContaForma[Forma]; }
    bool giusto(int k) const override { return FormaPrato[k] == Forma; }
    int posto() const override { return ContaForma[Forma]; }
    bool finito() const override { return ContaForma[Forma] >= 6 || NumeroZembrino >= 10; }
};
