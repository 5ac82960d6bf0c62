// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QRect>

class QWidget;

// Keeps the mouse cursor inside a widget's area (widened by Expand pixels on
// every side when Expand is above 0) while a drag lasts: the widget grabs
// the mouse, positions are clamped, and on X11 the cursor is put back.
class CurTrap
{
public:
    CurTrap() = default;
    ~CurTrap() { CurFree(); }
    CurTrap(const CurTrap&) = delete;
    CurTrap& operator=(const CurTrap&) = delete;

    void Trap(QWidget* Su, int Expand);
    void CurFree();
    bool active() const { return m_widget != nullptr; }
    // The confining rectangle in screen coordinates.
    QRect area() const { return m_area; }
    // A position in the widget's coordinates, clamped to the area (and the
    // cursor moved back there).
    QPoint clamp(const QPoint& widgetPos);

private:
    QPointer<QWidget> m_widget;
    QRect m_area;
};
