// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>
#include <array>
#include <vector>

class Scene;

// The figures of a board, one row per figure clip, and the drawing of a row on
// its clip "_root.f<n>".  Columns: 1 colour code (index of Colori), 2 shape
// code, 3 number of holes; column 0 is not used.
class FigureTable
{
public:
    enum Column { ColColore = 1, ColForma = 2, ColBuchi = 3 };
    using Row = std::array<qint16, 4>;

    // lastRow: the highest row (16, 48 or 12).  holesShownAsOne: the clip of
    // the figure's hole count is shown with "1" instead of the count itself.
    FigureTable(Scene* scene, int lastRow, bool holesShownAsOne);
    virtual ~FigureTable() = default;

    int lastRow() const { return m_lastRow; }
    Scene* scene() const { return m_scene; }
    void setScene(Scene* scene) { m_scene = scene; }

    // Draws the body (shape and colour) of row n on "_root.f<n>".  A row
    // outside the table is refused before anything is set or sent (false).
    bool ScegliFormaColore(qint16 QualeZembrino);
    // Draws the holes of row n, then shows "_root.f<n>".  Refused as above.
    bool ScegliBuchi(qint16 QualeZembrino);

    std::vector<Row> Caratteristiche;
    qint16 Forma = 0;
    qint16 Buchi = 0;
    qint16 Colore = 0;
    QString PercorsoClip;

protected:
    // Movie calls through PercorsoClip, as every routine of a board sends them.
    void setVisible(const QString& path, bool visible);
    void setVisibleValue(const QString& path, const QString& value);
    void paint(const QString& path, const QString& rrggbb);
    void enable(const QString& path);
    void disable(const QString& path);
    static QString figureClip(int n) { return QStringLiteral("_root.f") + QString::number(n); }

    Scene* m_scene;

private:
    int m_lastRow;
    bool m_holesShownAsOne;
};
