// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurTrap.h"

#include <QCursor>
#include <QGuiApplication>
#include <QWidget>

void CurTrap::Trap(QWidget* Su, int Expand)
{
    CurFree();
    if (!Su)
        return;
    m_widget = Su;
    QRect r(Su->mapToGlobal(QPoint(0, 0)), Su->size());
    if (Expand > 0)
        r.adjust(-Expand, -Expand, Expand, Expand);
    m_area = r;
    Su->grabMouse();
}

void CurTrap::CurFree()
{
    if (m_widget)
        m_widget->releaseMouse();
    m_widget = nullptr;
    m_area = QRect();
}

QPoint CurTrap::clamp(const QPoint& widgetPos)
{
    if (!m_widget)
        return widgetPos;
    const QPoint global = m_widget->mapToGlobal(widgetPos);
    const QPoint inside(std::clamp(global.x(), m_area.left(), m_area.right()),
                        std::clamp(global.y(), m_area.top(), m_area.bottom()));
    if (inside != global && QGuiApplication::platformName() == QLatin1String("xcb"))
        QCursor::setPos(inside);
    return m_widget->mapFromGlobal(inside);
}
