// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ExerciseLogic.h"

#include <array>

// The rules shared by the two meadow exercises: one figure at a time stands at
// the presentation point, the child picks a meadow, a right pick moves the
// figure into its slot, a wrong one turns its mouth upside down.
class EsercizioPrati : public ExerciseLogic
{
    Q_OBJECT
public:
    EsercizioPrati(int numero, int prati, QObject* parent = nullptr);

    virtual void LeggiCoordinatePrato() = 0;
    virtual void GeneraEsercizio() = 0;
    virtual void SistemaCartellini() = 0;
    void SistemaZembrino();

    int prati() const { return m_prati; }
    int coordinata(int prato, int posto, int quale) const { return CoordinatePrato[prato][posto][quale]; }

protected:
    void Avvia() override;
    void Giudica(const QString& command, const QString& args) override;

    // The meadow k is the right one for the current figure.
    virtual bool giusto(int k) const = 0;
    // The slot of the current figure in its meadow.
    virtual int posto() const = 0;
    // The exercise is over after the right answer just given.
    virtual bool finito() const = 0;
    // After the meadows are re-enabled for a new figure.
    virtual void dopoPresentazione() {}

    void posa(int prato, int posto, int y, int x)
    {
        CoordinatePrato[prato][posto][1] = short(y);
        CoordinatePrato[prato][posto][2] = short(x);
    }
    static QString prato(int k) { return QStringLiteral("_root.prato") + QString::number(k); }
    void mostra(const QString& clip, bool si);

private:
    int m_prati;
    // (meadow 0-4, slot 0-10, coordinate 0-2): coordinate 1 is _y, 2 is _x.
    std::array<std::array<std::array<short, 3>, 11>, 5> CoordinatePrato {};
};
