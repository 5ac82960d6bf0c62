// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ExerciseHost.h"

#include <QObject>
#include <QString>
#include <array>

class Scene;
class RandomSource;

// The rules shared by the two meadow exercises: one figure at a time stands at
// the presentation point, the child picks a meadow, a right pick moves the
// figure into its slot, a wrong one turns its mouth upside down.
class EsercizioPrati : public QObject
{
    Q_OBJECT
public:
    EsercizioPrati(Scene* scene, RandomSource& random, ExerciseHost* host, int prati,
                   QObject* parent = nullptr);

    // The window's own start: the slot table, then the first exercise.
    void avvia();
    // The window is going away: a judgement waiting in a pause stops there.
    void chiudi() { m_chiuso = true; }

    virtual void LeggiCoordinatePrato() = 0;
    virtual void GeneraEsercizio() = 0;
    virtual void SistemaCartellini() = 0;
    void SistemaZembrino();
    void ScegliFormaColore();
    void ScegliBuchi();
    void TogliZembrini();

    // The movie's command event: the child picked a meadow.
    void FSCommand(const QString& command, const QString& args);

    // True while the pause after a judged answer runs (commands are not judged).
    bool inPausa() const { return m_inPausa; }
    int prati() const { return m_prati; }
    int coordinata(int prato, int posto, int quale) const { return CoordinatePrato[prato][posto][quale]; }

    // The current figure.
    short NumeroZembrino = 0;
    short Forma = 0;
    short Buchi = 0;
    short Colore = 0;
    QString PercorsoClip;

protected:
    // The meadow k is the right one for the current figure.
    virtual bool giusto(int k) const = 0;
    // The slot of the current figure in its meadow.
    virtual int posto() const = 0;
    // The exercise is over after the right answer just given.
    virtual bool finito() const = 0;
    // A new figure's shape and colour were drawn, before its body is sent.
    virtual void contaFigura() {}
    // After the meadows are re-enabled for a new figure.
    virtual void dopoPresentazione() {}

    void posa(int prato, int posto, int y, int x) { CoordinatePrato[prato][posto][1] = short(y), CoordinatePrato[prato][posto][2] = short(x); }
    QString figura() const { return QStringLiteral("_root.f") + QString::number(NumeroZembrino); }
    static QString prato(int k) { return QStringLiteral("_root.prato") + QString::number(k); }
    void mostra(const QString& clip, bool si);

    Scene* m_scene;
    RandomSource& m_random;
    ExerciseHost* m_host;

private:
    bool aspetta(double secondi);

    int m_prati;
    // (meadow 0-4, slot 0-10, coordinate 0-2): coordinate 1 is _y, 2 is _x.
    std::array<std::array<std::array<short, 3>, 11>, 5> CoordinatePrato {};
    bool m_inPausa = false;
    bool m_chiuso = false;
};
