// SPDX-License-Identifier: GPL-3.0-or-later
#include "CellPlacement.h"

#include "AnswerFeedback.h"
#include "CommandNumber.h"
#include "RandomSource.h"
#include "Scene.h"
#include "TimedWait.h"

#include <QPointer>

namespace {
const char* const kCellParts[16] = {".tondo",  ".ombratondo", ".quadrato", ".ombraquadrato", ".rettangolo",
                                    ".ombrarettangolo", ".triangolo", ".ombratriangolo", ".arti", ".artit",
                                    ".occhi", ".occhit", ".bocca", ".buchi1", ".buchi2", ".buchi3"};
}

CellPlacement::CellPlacement(Scene* scene, RandomSource& random, int cells, double newBoardPause,
                             bool holesShownAsOne, QObject* parent)
    : QObject(parent), FigureTable(scene, cells, holesShownAsOne), CelleUsate(static_cast<size_t>(cells) + 1, false),
      m_random(random), m_newBoardPause(newBoardPause)
{
}

CellPlacement::~CellPlacement() = default;

void CellPlacement::pause(double seconds)
{
    if (m_pause)
        m_pause(seconds);
    else
        TimedWait::wait(seconds);
}

void CellPlacement::beginBoard()
{
    ++m_boardNumber;
    m_waitingForDrop = false;
}

std::vector<qint16> CellPlacement::drawArrangement(int k, int count)
{
    std::vector<qint16> values(static_cast<size_t>(count) + 1, 0);
    for (int i = 1; i <= count; ++i) {
        bool repeated;
        do {
            values[static_cast<size_t>(i)] = static_cast<qint16>(m_random.draw(k) + 1);
            repeated = false;
            for (int j = 1; j < i; ++j)
                repeated = repeated || values[static_cast<size_t>(j)] == values[static_cast<size_t>(i)];
        } while (repeated);
    }
    return values;
}

void CellPlacement::resetCell(int i)
{
    CelleUsate[static_cast<size_t>(i)] = false;
    const QString clip = figureClip(i);
    for (const char* part : kCellParts)
        setVisible(clip + QLatin1String(part), false);
    setVisible(clip + QStringLiteral(".sfondo"), true);
    enable(clip);
}

void CellPlacement::PresentaZembrino()
{
    const int n = cells();
    bool anyFree = false;
    for (int i = 1; i <= n && !anyFree; ++i)
        anyFree = !CelleUsate[static_cast<size_t>(i)];
    if (!anyFree) {
        // Every cell has been presented: the board is over.
        GeneraEsercizio();
        return;
    }
    do {
        CellaPresentata = static_cast<qint16>(m_random.draw(n) + 1);
    } while (CelleUsate[static_cast<size_t>(CellaPresentata)]);
    ++NumeroCelleUsate;
    CelleUsate[static_cast<size_t>(CellaPresentata)] = true;
    for (int c = ColColore; c <= ColBuchi; ++c)
        Caratteristiche[0][static_cast<size_t>(c)] = Caratteristiche[static_cast<size_t>(CellaPresentata)][static_cast<size_t>(c)];
    ScegliFormaColore(0);
    ScegliBuchi(0);
    setVisible(QStringLiteral("_root.f0"), true);
    PercorsoClip.clear();
    m_waitingForDrop = true;
}

void CellPlacement::judge(const QString& command, const QString& args)
{
    const int n = CommandNumber::lastTwoCharacters(command);
    if (handleOtherCommand(n, args))
        return;
    // Between a right answer and the next figure there is nothing to judge
    // against; a number that names no cell is not a drop on the board.
    if (!m_waitingForDrop || n < 1 || n > cells())
        return;
    disable(figureClip(n));
    PercorsoClip.clear();
    if (n == CellaPresentata)
        rightAnswer(n);
    else
        wrongAnswer(n);
}

void CellPlacement::rightAnswer(int n)
{
    m_waitingForDrop = false;
    ScegliFormaColore(static_cast<qint16>(n));
    ScegliBuchi(static_cast<qint16>(n));
    const QString clip = figureClip(n);
    setVisible(QStringLiteral("_root.f0"), false);
    setVisible(clip + QStringLiteral(".bocca"), true);
    setVisible(clip, true);
    PercorsoClip.clear();
    if (m_feedback)
        m_feedback->rightAnswer();

    QPointer<CellPlacement> self(this);
    const int board = m_boardNumber;
    auto stillCurrent = [&] { return self && m_boardNumber == board && !m_waitingForDrop; };
    pause(1);
    if (!stillCurrent())
        return;
    if (NumeroCelleUsate < cells()) {
        pause(1);
        if (!stillCurrent())
            return;
        PresentaZembrino();
    } else {
        pause(m_newBoardPause);
        if (!stillCurrent())
            return;
        GeneraEsercizio();
    }
}

void CellPlacement::wrongAnswer(int n)
{
    if (m_feedback)
        m_feedback->wrongAnswer();
    QPointer<CellPlacement> self(this);
    pause(1);
    if (!self)
        return;
    enable(figureClip(n));
    PercorsoClip.clear();
}
