// SPDX-License-Identifier: GPL-3.0-or-later
#include "CellPlacement.h"

#include "CommandNumber.h"
#include "MovieOps.h"
#include "RandomSource.h"
#include "Scene.h"
#include "Zembrino.h"

#include <QPointer>

namespace {
const char* const kCellParts[16] = {".tondo",  ".ombratondo", ".quadrato", ".ombraquadrato", ".rettangolo",
                                    ".ombrarettangolo", ".triangolo", ".ombratriangolo", ".arti", ".artit",
                                    ".occhi", ".occhit", ".bocca", ".buchi1", ".buchi2", ".buchi3"};
}

CellPlacement::CellPlacement(int numero, int cells, double newBoardPause, bool holesShownAsOne,
                             RandomSource& random, QObject* parent)
    : ExerciseLogic(numero, parent), Caratteristiche(static_cast<size_t>(cells) + 1, Row{0, 0, 0, 0}),
      CelleUsate(static_cast<size_t>(cells) + 1, false), m_random(random), m_cells(cells),
      m_newBoardPause(newBoardPause), m_holesShownAsOne(holesShownAsOne)
{
}

CellPlacement::~CellPlacement() = default;

QString CellPlacement::figureClip(int n)
{
    return Zembrino::clipFigura(n);
}

void CellPlacement::setVisible(const QString& path, bool visible)
{
    PercorsoClip = path;
    MovieOps::setProperty(scene(), PercorsoClip, Scene::Visible, visible ? 1 : 0);
}

void CellPlacement::paint(const QString& path, const QString& rrggbb)
{
    PercorsoClip = path;
    MovieOps::colour(scene(), PercorsoClip, rrggbb);
}

bool CellPlacement::ScegliFormaColore(qint16 QualeZembrino)
{
    const int n = QualeZembrino;
    if (n < 0 || n > m_cells)
        return false;
    const Row& row = Caratteristiche[static_cast<size_t>(n)];
    Forma = row[ColForma];
    Colore = row[ColColore];
    if (scene())
        Zembrino::DisegnaCorpo(scene(), figureClip(n), Forma, Colore, PercorsoClip);
    PercorsoClip.clear();
    return true;
}

bool CellPlacement::ScegliBuchi(qint16 QualeZembrino)
{
    const int n = QualeZembrino;
    if (n < 0 || n > m_cells)
        return false;
    Buchi = Caratteristiche[static_cast<size_t>(n)][ColBuchi];
    if (scene())
        Zembrino::DisegnaBuchi(scene(), figureClip(n), Buchi, PercorsoClip, m_holesShownAsOne);
    setVisible(figureClip(n), true);
    PercorsoClip.clear();
    return true;
}

bool CellPlacement::pause(double seconds)
{
    if (!m_pause)
        return Pausa(seconds);
    QPointer<CellPlacement> self(this);
    m_pause(seconds);
    return self && self->isOpen();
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

void CellPlacement::beginBoard()
{
    ++m_boardNumber;
    m_waitingForDrop = false;
}

void CellPlacement::resetCell(int i)
{
    CelleUsate[static_cast<size_t>(i)] = false;
    const QString clip = figureClip(i);
    for (const char* part : kCellParts)
        setVisible(clip + QLatin1String(part), false);
    setVisible(clip + QStringLiteral(".sfondo"), true);
    PercorsoClip = clip;
    MovieOps::enable(scene(), PercorsoClip);
}

void CellPlacement::PresentaZembrino()
{
    bool anyFree = false;
    for (int i = 1; i <= m_cells && !anyFree; ++i)
        anyFree = !CelleUsate[static_cast<size_t>(i)];
    if (!anyFree) {
        // Every cell has been presented: the board is over.
        GeneraEsercizio();
        return;
    }
    do {
        CellaPresentata = static_cast<qint16>(m_random.draw(m_cells) + 1);
    } while (CelleUsate[static_cast<size_t>(CellaPresentata)]);
    ++NumeroCelleUsate;
    CelleUsate[static_cast<size_t>(CellaPresentata)] = true;
    for (size_t c = ColColore; c <= ColBuchi; ++c)
        Caratteristiche[0][c] = Caratteristiche[static_cast<size_t>(CellaPresentata)][c];
    ScegliFormaColore(0);
    ScegliBuchi(0);
    setVisible(QStringLiteral("_root.f0"), true);
    PercorsoClip.clear();
    m_waitingForDrop = true;
}

void CellPlacement::Giudica(const QString& command, const QString& args)
{
    const int n = CommandNumber::lastTwoCharacters(command);
    if (handleOtherCommand(n, args))
        return;
    // Between a right answer and the next figure there is nothing to judge
    // against; a number that names no cell is not a drop on the board.
    if (!m_waitingForDrop || n < 1 || n > m_cells)
        return;
    PercorsoClip = figureClip(n);
    MovieOps::disable(scene(), PercorsoClip);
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
    ContaEsatta(Suono::Appartiene);

    const int board = m_boardNumber;
    // After a wait: the window is still open and nothing else moved the board on.
    auto stillCurrent = [&](bool open) { return open && m_boardNumber == board && !m_waitingForDrop; };
    if (!stillCurrent(pause(1)))
        return;
    if (NumeroCelleUsate < m_cells) {
        if (!stillCurrent(pause(1)))
            return;
        PresentaZembrino();
    } else {
        if (!stillCurrent(pause(m_newBoardPause)))
            return;
        GeneraEsercizio();
    }
}

void CellPlacement::wrongAnswer(int n)
{
    ContaErrata();
    if (!pause(1))
        return;
    PercorsoClip = figureClip(n);
    MovieOps::enable(scene(), PercorsoClip);
    PercorsoClip.clear();
}
