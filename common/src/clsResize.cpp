// SPDX-License-Identifier: GPL-3.0-or-later
#include "clsResize.h"

#include "LineControl.h"
#include "Rounding.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>

namespace {
QSize g_screenOverride;

bool isContainer(const QWidget* w)
{
    if (w->property("ResizeContainer").toBool())
        return true;
    const QMetaObject* m = w->metaObject();
    return m == &QWidget::staticMetaObject || m == &QFrame::staticMetaObject ||
           m == &QGroupBox::staticMetaObject || m == &QStackedWidget::staticMetaObject ||
           m == &QTabWidget::staticMetaObject;
}

bool isManagedByLayout(const QWidget* parent, QWidget* child)
{
    const QLayout* l = parent->layout();
    return l && l->indexOf(child) >= 0;
}

// The controls under container, in the order of its children.
void collect(QWidget* container, QList<QWidget*>& out)
{
    for (QObject* o : container->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow())
            continue;
        if (qobject_cast<QMenuBar*>(w) || qobject_cast<QStatusBar*>(w) || qobject_cast<QToolBar*>(w))
            continue;
        const bool inner = w->objectName().startsWith(QLatin1String("qt_"));
        if (!inner && !isManagedByLayout(container, w))
            out << w;
        if (isContainer(w))
            collect(w, out);
    }
}

int rounded(double v) { return int(roundHalfEvenInt(v)); }
} // namespace

void clsResize::setScreenSizeOverride(const QSize& s) { g_screenOverride = s; }

int clsResize::tagSelection(const QString& tag)
{
    QString t = tag.toUpper();
    if (t.isEmpty() || t.front() != u'@')
        t = QStringLiteral("@L,T,W,H");
    int sel = 0;
    if (t.contains(u'L'))
        sel |= Left;
    if (t.contains(u'T'))
        sel |= Top;
    if (t.contains(u'W'))
        sel |= Width;
    if (t.contains(u'H'))
        sel |= Height;
    return sel;
}

QWidget* clsResize::innerArea() const
{
    if (auto* mw = qobject_cast<QMainWindow*>(m_form.data()))
        if (mw->centralWidget())
            return mw->centralWidget();
    return m_form;
}

void clsResize::Initialise()
{
    m_records.clear();
    m_refWidth = 0;
    m_refHeight = 0;
    if (QWidget* area = innerArea()) {
        m_refWidth = area->width();
        m_refHeight = area->height();
        QList<QWidget*> controls;
        collect(m_form, controls);
        for (QWidget* w : controls) {
            Record r;
            r.control = w;
            if (auto* line = qobject_cast<LineControl*>(w)) {
                r.first = rounded(line->X1());
                r.second = rounded(line->Y1());
                r.third = rounded(line->X2());
                r.fourth = rounded(line->Y2());
            } else {
                const QRect g = w->geometry();
                r.first = g.x();
                r.second = g.y();
                r.third = g.width();
                r.fourth = g.height();
            }
            m_records << r;
        }
    }
    m_recorded = true;
}

void clsResize::ReInitialise() { Initialise(); }

void clsResize::SizeFormToScreen(int percent)
{
    if (!m_form)
        return;
    if (!m_recorded)
        Initialise();
    QSize screen = g_screenOverride;
    if (!screen.isValid()) {
        QScreen* s = m_form->screen() ? m_form->screen() : QGuiApplication::primaryScreen();
        if (s)
            screen = s->size();
    }
    const double f = std::clamp(percent, 0, 255) / 100.0;
    const int h = static_cast<int>(f * screen.height());
    const int w = static_cast<int>(f * screen.width());
    const int top = rounded((screen.height() - h) / 2.0);
    const int left = rounded((screen.width() - w) / 2.0);
    // The window's outer size: its frame, when it has one yet, counts.
    const QRect frame = m_form->frameGeometry();
    const QRect inner = m_form->geometry();
    const int fw = frame.width() - inner.width();
    const int fh = frame.height() - inner.height();
    m_form->move(left, top);
    m_form->resize(std::max(0, w - fw), std::max(0, h - fh));
    ResizeControls();
}

void clsResize::ResizeControls()
{
    if (!m_form)
        return;
    if (m_form->isMinimized())
        return;
    if (!m_recorded) {
        Initialise();
        return;
    }
    if (m_records.isEmpty())
        return;
    QWidget* area = innerArea();
    // A reference of zero (a window recorded empty) keeps that direction as recorded.
    const double rx = m_refWidth > 0 ? double(area->width()) / m_refWidth : 1.0;
    const double ry = m_refHeight > 0 ? double(area->height()) / m_refHeight : 1.0;

    const bool updates = m_form->updatesEnabled();
    m_form->setUpdatesEnabled(false);
    for (const Record& r : std::as_const(m_records)) {
        QWidget* w = r.control;
        if (!w)
            continue;  // a control that is gone is passed over
        const int sel = tagSelection(w->property("Tag").toString());
        if (auto* line = qobject_cast<LineControl*>(w)) {
            line->setLine(sel & Left ? r.first * rx : line->X1(), sel & Top ? r.second * ry : line->Y1(),
                          sel & Width ? r.third * rx : line->X2(),
                          sel & Height ? r.fourth * ry : line->Y2());
            continue;
        }
        QRect g = w->geometry();
        if (sel & Left)
            g.moveLeft(rounded(r.first * rx));
        if (sel & Top)
            g.moveTop(rounded(r.second * ry));
        if (sel & Width)
            g.setWidth(rounded(r.third * rx));
        if (sel & Height)
            g.setHeight(rounded(r.fourth * ry));
        if (g != w->geometry())
            w->setGeometry(g);
    }
    m_form->setUpdatesEnabled(updates);
}
