// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ExerciseLogic.h"

#include <QtGlobal>
#include <array>
#include <functional>
#include <vector>

class RandomSource;

// A board of cells (table cells or tree leaves), each describing exactly one
// figure.  One figure at a time is presented at "_root.f0"; the child drops it
// on a cell, the movie reports the cell and the drop is judged here.  A board
// ends when every cell in play has been filled; then a new one is built.
//
// The figures are kept in Caratteristiche, one row per figure clip "_root.f<n>"
// (row 0: the presented figure): column 1 colour code (index of Colori),
// 2 shape code, 3 number of holes; column 0 is not used.
class CellPlacement : public ExerciseLogic
{
    Q_OBJECT
public:
    enum Column { ColColore = 1, ColForma = 2, ColBuchi = 3 };
    using Row = std::array<qint16, 4>;

    // numero: the window's number (its movie); cells: 16, 48 or 12;
    // newBoardPause: seconds before the next board; holesShownAsOne: the hole
    // clip of a figure's count is shown with "1" instead of the count.
    CellPlacement(int numero, int cells, double newBoardPause, bool holesShownAsOne, RandomSource& random,
                  QObject* parent = nullptr);
    ~CellPlacement() override;

    int cells() const { return m_cells; }
    double newBoardPause() const { return m_newBoardPause; }

    // Replaces the waits between steps (tests record them instead).
    void setPause(std::function<void(double)> pause) { m_pause = std::move(pause); }

    // Builds a new board and presents its first figure.
    virtual void GeneraEsercizio() = 0;
    // Presents the figure of a free cell drawn at random at "_root.f0".  With
    // no free cell left the board is over and a new one is built.
    void PresentaZembrino();

    // Draws the body (shape and colour) of row n on "_root.f<n>".  A row
    // outside the table is refused before anything is set or sent (false).
    using ExerciseLogic::ScegliFormaColore;
    using ExerciseLogic::ScegliBuchi;
    bool ScegliFormaColore(qint16 QualeZembrino);
    // Draws the holes of row n, then shows "_root.f<n>".  Refused as above.
    bool ScegliBuchi(qint16 QualeZembrino);

    // True while a figure is presented and a drop can be judged against it.
    bool isWaitingForDrop() const { return m_waitingForDrop; }
    // Counts the boards built, so a step that waited knows whether its board
    // is still the current one.
    int boardNumber() const { return m_boardNumber; }

    std::vector<Row> Caratteristiche;
    std::vector<bool> CelleUsate;
    qint16 NumeroCelleUsate = 0;
    qint16 CellaPresentata = 0;

protected:
    void Avvia() override { GeneraEsercizio(); }
    void Giudica(const QString& command, const QString& args) override;

    // Called at the start of every board build.
    void beginBoard();
    // Empties cell i: nothing but its background shown, enabled again.
    void resetCell(int i);
    // count different values 1..k, each drawn again while it equals one
    // drawn before it; element 0 is unused.
    std::vector<qint16> drawArrangement(int k, int count);
    // A command that is not a drop (e.g. a road click): true when handled.
    virtual bool handleOtherCommand(int n, const QString& args) { return false; }

    // Movie calls through PercorsoClip, as every routine of a board sends them.
    void setVisible(const QString& path, bool visible);
    void paint(const QString& path, const QString& rrggbb);
    static QString figureClip(int n);

    RandomSource& m_random;

private:
    bool pause(double seconds);
    void rightAnswer(int n);
    void wrongAnswer(int n);

    int m_cells;
    double m_newBoardPause;
    bool m_holesShownAsOne;
    std::function<void(double)> m_pause;
    bool m_waitingForDrop = false;
    int m_boardNumber = 0;
};
