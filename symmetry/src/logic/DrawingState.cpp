// SPDX-License-Identifier: GPL-3.0-or-later
#include "DrawingState.h"

#include "DrawingSettings.h"

#include <algorithm>

namespace {
constexpr int ButtonCodes[DrawingState::ToolButtons] = {
    DrawingState::Penna,      DrawingState::Gomma,     DrawingState::Secchio, DrawingState::Rettangolo,
    DrawingState::Elisse,     DrawingState::Ventaglio, DrawingState::Mandala};
}

int DrawingState::toolCodeOfButton(int index)
{
    return index >= 0 && index < ToolButtons ? ButtonCodes[index] : -1;
}

int DrawingState::buttonOfToolCode(int code)
{
    for (int i = 0; i < ToolButtons; ++i)
        if (ButtonCodes[i] == code)
            return i;
    return -1;
}

DrawingState::DrawingState(QObject* parent)
    : QObject(parent)
{
}

void DrawingState::selectToolButton(int index)
{
    const int code = toolCodeOfButton(index);
    if (code < 0)
        return;
    toolButton = index;
    ToolCode = code;
    emit toolChanged();
    if (code == Penna && simMulti)
        setRotation(false);
    else if (code == Mandala && !simMulti)
        setRotation(true);
    emit changed();
}

void DrawingState::setMirror(int i, bool ticked)
{
    if (i < 0 || i > 3)
        return;
    if (ticked) {
        if (simMulti)
            setRotation(false);
        sectorBoxEnabled = false;
        if (toolButton == buttonOfToolCode(Mandala))
            selectToolButton(0);
    }
    SymFlag[i] = ticked;
    copyMirrors();
}

void DrawingState::copyMirrors()
{
    emit symmetryChanged();
    emit changed();
}

void DrawingState::setRotation(bool ticked)
{
    simMulti = ticked;
    if (ticked) {
        for (int i = 0; i < 4; ++i)
            if (SymFlag[i])
                setMirror(i, false);
        MultiOn = true;
        SectorCount = sectorBox;
        if (toolButton == 0)
            selectToolButton(buttonOfToolCode(Mandala));
    } else {
        if (toolButton == 0) {
            ToolCode = Penna;
            emit toolChanged();
        }
        MultiOn = false;
        SectorCount = 1;
    }
    sectorBoxEnabled = MultiOn;
    emit symmetryChanged();
    emit changed();
}

void DrawingState::setSectorValue(int n)
{
    // The box reports changes only: showing the value it already holds
    // changes nothing (and does not turn rotation on).
    n = std::clamp(n, 1, 360);
    if (n == sectorBox)
        return;
    sectorBox = n;
    SectorCount = sectorBox;
    MultiOn = true;
    emit symmetryChanged();
    emit changed();
}

void DrawingState::setStrokeWidth(int w)
{
    strokeWidth = std::clamp(w, 1, 200);
    emit strokeWidthChanged();
    emit changed();
}

void DrawingState::setVariance(int v)
{
    variance = std::clamp(v, 0, 255);
    emit changed();
}

void DrawingState::setShadeMode(bool on)
{
    Sfumato = on;
    emit changed();
}

void DrawingState::setGuides(bool on)
{
    guides = on;
    emit symmetryChanged();
    emit changed();
}

void DrawingState::setLeftPenColor(BgrColor c)
{
    LeftPenColor = c & 0xFFFFFF;
    emit colorsChanged();
    emit changed();
}

void DrawingState::setRightPenColor(BgrColor c)
{
    RightPenColor = c & 0xFFFFFF;
    emit colorsChanged();
    emit changed();
}

void DrawingState::setPenColors(BgrColor left, BgrColor right)
{
    LeftPenColor = left & 0xFFFFFF;
    RightPenColor = right & 0xFFFFFF;
    emit colorsChanged();
    emit changed();
}

void DrawingState::applySettings(const DrawingSettings& s)
{
    if (s.LeftColor)
        setLeftPenColor(*s.LeftColor);
    if (s.RightColor)
        setRightPenColor(*s.RightColor);
    if (s.PenSize)
        setStrokeWidth(*s.PenSize);
    if (s.VarColor)
        setVariance(*s.VarColor);
    for (int i = 0; i < 4; ++i)
        if (s.Sym[i] && (*s.Sym[i] != 0) != SymFlag[i])
            setMirror(i, *s.Sym[i] != 0);
    if (s.Multi && (*s.Multi != 0) != simMulti)
        setRotation(*s.Multi != 0);
    if (s.ShadeMode)
        setShadeMode(*s.ShadeMode != 0);
    if (s.Sector) {
        setSectorValue(*s.Sector);
        if (!simMulti) {
            MultiOn = false;
            SectorCount = 1;
        }
    }
    selectToolButton(0);
    if (s.Line)
        setGuides(*s.Line != 0);
    emit symmetryChanged();
    emit changed();
}
