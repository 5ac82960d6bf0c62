// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FigureTable.h"

#include <QObject>
#include <functional>
#include <vector>

class AnswerFeedback;
class RandomSource;

// A board of cells (table cells or tree leaves), each describing exactly one
// figure.  One figure at a time is presented at "_root.f0"; the child drops it
// on a cell, the movie reports the cell and the drop is judged here.  A board
// ends when every cell in play has been filled; then a new one is built.
class CellPlacement : public QObject, public FigureTable
{
    Q_OBJECT
public:
    // cells: 16, 48 or 12; newBoardPause: seconds before the next board.
    CellPlacement(Scene* scene, RandomSource& random, int cells, double newBoardPause, bool holesShownAsOne,
                  QObject* parent = nullptr);
    ~CellPlacement() override;

    int cells() const { return lastRow(); }
    double newBoardPause() const { return m_newBoardPause; }

    void setFeedback(AnswerFeedback* feedback) { m_feedback = feedback; }
    // The pause between steps (TimedWait::wait unless replaced, e.g. in tests).
    void setPause(std::function<void(double)> pause) { m_pause = std::move(pause); }

    // Builds a new board and presents its first figure.
    virtual void GeneraEsercizio() = 0;
    // Presents the figure of a free cell drawn at random at "_root.f0".  With
    // no free cell left the board is over and a new one is built.
    void PresentaZembrino();
    // Judges a command of the movie: a drop on a cell.
    void judge(const QString& command, const QString& args);

    // True while a figure is presented and a drop can be judged against it.
    bool isWaitingForDrop() const { return m_waitingForDrop; }
    // Counts the boards built, so a step that waited knows whether its board
    // is still the current one.
    int boardNumber() const { return m_boardNumber; }

    std::vector<bool> CelleUsate;
    qint16 NumeroCelleUsate = 0;
    qint16 CellaPresentata = 0;

protected:
    // Empties cell i: nothing but its background shown, enabled again.
    void resetCell(int i);
    // Called at the start of every board build.
    void beginBoard();
    // count different values 1..k, each drawn again while it equals one
    // drawn before it; element 0 is unused.
    std::vector<qint16> drawArrangement(int k, int count);
    // A command that is not a drop (e.g. a road click): true when handled.
    virtual bool handleOtherCommand(int n, const QString& args) { return false; }

    RandomSource& m_random;

private:
    void pause(double seconds);
    void rightAnswer(int n);
    void wrongAnswer(int n);

    double m_newBoardPause;
    AnswerFeedback* m_feedback = nullptr;
    std::function<void(double)> m_pause;
    bool m_waitingForDrop = false;
    int m_boardNumber = 0;
};
