// SPDX-License-Identifier: GPL-3.0-or-later
#include "FigureTable.h"

#include "Scene.h"
#include "ZembriniColours.h"

// TEMPORARY until the shared figure drawing lands: body and hole sequences.
namespace {

// There are twelve body clips in drawing order: four shape-and-shadow pairs, then .arti/.artit and
// .occhi/.occhit.
const char* const kBody[12] = {".tondo", ".ombratondo", ".quadrato", ".ombraquadrato", ".rettangolo",
                               ".ombrarettangolo", ".triangolo", ".ombratriangolo", ".arti", ".artit",
                               ".occhi", ".occhit"};
} // namespace

// The table holds lastRow + 1 zeroed rows, so row n is valid from 0 to lastRow; for example,
// lastRow 16 gives 17 rows.
FigureTable::FigureTable(Scene* scene, int lastRow, bool holesShownAsOne)
    : Caratteristiche(static_cast<size_t>(lastRow) + 1, Row{0, 0, 0, 0}), m_scene(scene), m_lastRow(lastRow),
      m_holesShownAsOne(holesShownAsOne)
{
}

void FigureTable::setVisibleValue(const QString& path, const QString& value)
{
    // Every movie call goes through PercorsoClip, so after any of these helpers it still holds the
    // last path sent.
    PercorsoClip = path;
    m_scene->TSetProperty(PercorsoClip, 7, value);
}

void FigureTable::setVisible(const QString& path, bool visible)
{
    setVisibleValue(path, visible ? QStringLiteral("1") : QStringLiteral("0"));
}

void FigureTable::paint(const QString& path, const QString& rrggbb)
{
    PercorsoClip = path;
    // The target object is named first, then the text variable is set; enable and disable repeat
    // this pair of writes with their own variables.
    m_scene->SetVariable(QStringLiteral("QualeOggetto"), PercorsoClip);
    m_scene->SetVariable(QStringLiteral("TestoColore.QualeColore"), rrggbb);
}

void FigureTable::enable(const QString& path)
{
    PercorsoClip = path;
    m_scene->SetVariable(QStringLiteral("QualeOggetto"), PercorsoClip);
    m_scene->SetVariable(QStringLiteral("TestoRiabilita.QualeColore"), PercorsoClip);
}

void FigureTable::disable(const QString& path)
{
    PercorsoClip = path;
    m_scene->SetVariable(QStringLiteral("QualeOggetto"), PercorsoClip);
    m_scene->SetVariable(QStringLiteral("TestoDisabilita.QualeColore"), PercorsoClip);
}

bool FigureTable::ScegliFormaColore(qint16 QualeZembrino)
{
    const int n = QualeZembrino;
    // Checked before any member changes, so a refused row leaves Forma and Colore as they were.
    if (n < 0 || n > m_lastRow)
        return false;
    const Row& row = Caratteristiche[static_cast<size_t>(n)];
    Forma = row[ColForma];
    Colore = row[ColColore];
    // A shape outside 1-4 draws nothing but still returns true.
    if (Forma >= 1 && Forma <= 4) {
        const QString clip = figureClip(n);
        for (int step = 0; step < 12; ++step) {
            bool on;
            // Steps 0-7 show one shape with its shadow, where step / 2 == Forma - 1; for example,
            // Forma 3 turns on steps 4 and 5 only. Steps 8-11 show .arti and .occhi for shapes
            // 1-3, and .artit and .occhit for shape 4.
            if (step < 8)
                on = step / 2 == Forma - 1;
            else
                on = (step == 8 || step == 10) ? Forma != 4 : Forma == 4;
            setVisible(clip + QLatin1String(kBody[step]), on);
            // The colour is sent once, on the shape clip (an even step) that was turned on, using
            // the path setVisible just left in PercorsoClip.
            if (step < 8 && step % 2 == 0 && on) {
                m_scene->SetVariable(QStringLiteral("QualeOggetto"), PercorsoClip);
                // Colore is checked here rather than before the loop, so an out-of-range colour
                // returns false after the clips up to this shape have already been sent.
                if (Colore < 0 || Colore > 3)
                    return false; // the colour table has no such entry
                m_scene->SetVariable(QStringLiteral("TestoColore.QualeColore"), ZembriniColours::colore(Colore));
            }
        }
    }
    PercorsoClip.clear();
    return true;
}

bool FigureTable::ScegliBuchi(qint16 QualeZembrino)
{
    const int n = QualeZembrino;
    if (n < 0 || n > m_lastRow)
        return false;
    Buchi = Caratteristiche[static_cast<size_t>(n)][ColBuchi];
    const QString clip = figureClip(n);
    if (Buchi >= 0 && Buchi <= 3) {
        // Holes run from 3 down to 1, and only .buchi<Buchi> gets a non-zero value. For example,
        // Buchi 2 sends 0, then 2 (or 1 with holesShownAsOne), then 0; Buchi 0 sends 0 to all
        // three.
        for (int h = 3; h >= 1; --h) {
            QString value = QStringLiteral("0");
            if (h == Buchi)
                value = m_holesShownAsOne ? QStringLiteral("1") : QString::number(h);
            setVisibleValue(clip + QStringLiteral(".buchi") + QString::number(h), value);
        }
    }
    // The figure is shown even when Buchi is outside 0-3 and no hole clip was touched.
    setVisible(clip, true);
    PercorsoClip.clear();
    return true;
}
