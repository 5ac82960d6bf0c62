// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BgrColor.h"

#include <QObject>

struct DrawingSettings;

// The program-wide values of the drawing program, shared by the canvas window
// and the tool palette, and the rules by which the palette's switches change
// them.  Read the public fields freely; change them only through the
// operations below so that the signals tell both windows.
//
// The palette's controls mirror this object: a tool button, a mirror switch,
// the rotation switch or the sector box calls the matching operation here
// (selectToolButton, setMirror, setRotation, setSectorValue ...), and the
// palette shows what changed() reports.  The canvas reads the values at every
// mouse event.
class DrawingState : public QObject
{
    Q_OBJECT
public:
    // Tool codes.  The palette's seven tool buttons optTool(0..6) carry these
    // codes in the order pen, eraser, fill, rectangle, ellipse, fan, mandala.
    enum Tool { Penna = 0, Rettangolo = 1, Elisse = 2, Mandala = 3, Ventaglio = 4, Secchio = 5, Gomma = 6 };
    static constexpr int ToolButtons = 7;
    // Code of the tool button optTool(index); -1 for an index out of range.
    static int toolCodeOfButton(int index);
    // Button index of a tool code; -1 for an unknown code.
    static int buttonOfToolCode(int code);

    explicit DrawingState(QObject* parent = nullptr);

    // ---- program-wide values ------------------------------------------
    int ToolCode = Penna;
    BgrColor LeftPenColor = Bgr::Red;
    BgrColor RightPenColor = Bgr::Blue;
    BgrColor WorkColor = Bgr::Red;  // colour of the stroke in progress
    bool SymFlag[4] = {false, false, false, false};
    bool MultiOn = false;           // rotation in use
    int SectorCount = 1;            // 1..360; 1 whenever MultiOn is off
    float CanvasW = 500.0f;
    float CanvasH = 500.0f;
    bool Drawing = false;           // a stroke's button is held

    // ---- what the palette's controls hold -------------------------------
    int toolButton = 0;             // selected optTool index, 7 when none
    bool simMulti = false;          // the rotation switch
    int sectorBox = 1;              // value of the sector box ValSector (1..360)
    bool sectorBoxEnabled = false;  // ValSector and its label enabled
    int strokeWidth = 1;            // ValStroke, the canvas stroke width 1..200
    int variance = 0;               // VarColor 0..255
    bool Sfumato = false;           // ckShade: shade mode of the colour variation
    bool guides = false;            // CheckGrid: guide lines shown

    // ---- the palette's behaviours ----------------------------------------
    // A click on optTool(index).
    void selectToolButton(int index);
    // The mirror switch simCheck(i) ticked or unticked.
    void setMirror(int i, bool ticked);
    // The rotation switch simMulti ticked or unticked.
    void setRotation(bool ticked);
    // A change of the sector box (clamped to 1..360): SectorCount and MultiOn
    // on.  The value the box already holds is no change.
    void setSectorValue(int n);
    void setStrokeWidth(int w);     // clamped to 1..200
    void setVariance(int v);        // clamped to 0..255
    void setShadeMode(bool on);
    void setGuides(bool on);
    void setLeftPenColor(BgrColor c);
    void setRightPenColor(BgrColor c);
    void setPenColors(BgrColor left, BgrColor right);

    // Applies the drawing part of stored settings in the start-up order:
    // colours, stroke and variance, mirror switches, rotation switch, shade
    // mode, sector box (rotation corrected off when its switch is off), the
    // pen selected (which unticks rotation again), guides.  Missing items
    // are left as they are.
    void applySettings(const DrawingSettings& s);

signals:
    void changed();          // any value the palette shows
    void colorsChanged();    // LeftPenColor or RightPenColor
    void symmetryChanged();  // mirrors, rotation or guides: the guide lines move
    void toolChanged();      // ToolCode
    void strokeWidthChanged();

private:
    void copyMirrors();
};
