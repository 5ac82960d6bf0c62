// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Helpers for the board tests: a recording scene read back as clip states, a
// feedback that counts, and pauses that are recorded instead of waited.

#include "CellPlacement.h"
#include "Modulo1.h"
#include "RandomSource.h"
#include "Scene.h"
#include "TimedWait.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <functional>

// The program's counters of right and wrong answers.
struct CountingFeedback
{
    int& right = Modulo1::Esatti;
    int& wrong = Modulo1::Errati;
};

inline void resetRunState()
{
    Modulo1::Colori[1] = QStringLiteral("0000FF");
    Modulo1::Colori[2] = QStringLiteral("FF0000");
    Modulo1::Colori[3] = QStringLiteral("FFFF00");
    Modulo1::Esatti = 0;
    Modulo1::Errati = 0;
    Modulo1::SuoniAttivi = false;
}

// The state the operations of a log leave behind: last visibility value and
// last colour per clip, and which clips are disabled.
struct ClipStates
{
    QHash<QString, QString> visible;
    QHash<QString, QString> colour;
    QHash<QString, bool> disabled;

    explicit ClipStates(const QStringList& log)
    {
        QString target;
        for (const QString& line : log) {
            const QStringList f = line.split(u'\t');
            if (f[0] == QLatin1String("TSetProperty") && f[2] == QLatin1String("7"))
                visible[f[1]] = f[3];
            else if (f[0] == QLatin1String("SetVariable") && f[1] == QLatin1String("QualeOggetto"))
                target = f[2];
            else if (f[0] == QLatin1String("SetVariable") && f[1] == QLatin1String("TestoColore.QualeColore"))
                colour[target] = f[2].toUpper();
            else if (f[0] == QLatin1String("SetVariable") && f[1] == QLatin1String("TestoDisabilita.QualeColore"))
                disabled[f[2]] = true;
            else if (f[0] == QLatin1String("SetVariable") && f[1] == QLatin1String("TestoRiabilita.QualeColore"))
                disabled[f[2]] = false;
        }
    }
    bool shown(const QString& clip) const { return visible.contains(clip) && visible.value(clip) != QLatin1String("0"); }
    bool hidden(const QString& clip) const { return visible.value(clip) == QLatin1String("0"); }
};

inline QString vis(const QString& clip, const QString& value)
{
    return QStringLiteral("TSetProperty\t%1\t7\t%2").arg(clip, value);
}
inline QString setVar(const QString& name, const QString& value)
{
    return QStringLiteral("SetVariable\t%1\t%2").arg(name, value);
}

// Board with recorded pauses (its start: Attiva()); the hook runs inside a pause, as a command of
// the movie would arrive during it.
template <class Board>
struct BoardRig
{
    Scene scene;
    RandomSource random{7};
    CountingFeedback feedback;
    QList<double> pauses;
    std::function<void(double)> duringPause;
    Board* board;

    explicit BoardRig(std::uint64_t seed = 7) : random(seed)
    {
        resetRunState();
        TimedWait::setScale(0);
        board = new Board(random);
        board->setScene(&scene);
        QObject::connect(&scene, &Scene::FSCommand, board, &ExerciseLogic::FSCommand);
        board->Apri();
        board->setPause([this](double s) {
            pauses << s;
            if (duringPause) {
                auto hook = std::move(duringPause);
                duringPause = nullptr;
                hook(s);
            }
        });
    }
    ~BoardRig() { delete board; }

    // Drops the presented figure on its own cell.
    void dropRight() { scene.raiseCommand(QStringLiteral("cella") + QString::number(board->CellaPresentata), QString()); }
    void drop(int cell) { scene.raiseCommand(QStringLiteral("cella") + QString::number(cell), QString()); }
};
