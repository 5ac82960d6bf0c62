// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScreenFit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <algorithm>

namespace ScreenFit {

namespace {

constexpr Qt::WindowStates Large = Qt::WindowMaximized | Qt::WindowFullScreen;

bool frameFits(const QWidget* w)
{
    return available(w).contains(w->frameGeometry());
}

// Waits for the window to stand where it was placed, then fits its frame once.
class PlacedWatch : public QObject
{
public:
    PlacedWatch(QWidget* w, const QRect& placed) : QObject(w), m_window(w), m_placed(placed)
    {
        setObjectName(QStringLiteral("ScreenFit::PlacedWatch"));
        w->installEventFilter(this);
    }

    // True when the watch is done: the window is on the screen (a window
    // manager, when there is one, has framed it by then) where it was placed,
    // and its frame is fitted.
    bool check()
    {
        const QWindow* handle = m_window->windowHandle();
        if (!m_window->isVisible() || !handle || !handle->isExposed() || m_window->geometry() != m_placed)
            return false;
        fitFrame(m_window);
        return true;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == m_window) {
            const QEvent::Type t = e->type();
            if ((t == QEvent::Move || t == QEvent::Resize || t == QEvent::Paint || t == QEvent::Show) && check()) {
                m_window->removeEventFilter(this);
                deleteLater();
            }
        }
        return false;
    }

private:
    QWidget* m_window;
    QRect m_placed;
};

// After a return from maximised or full screen: the normal size in the
// middle of the screen when the window the window manager gives back does not
// fit.  A window manager may report the normal state for a moment while it
// takes a maximised window in, and may give the normal geometry back a moment
// after the state: the guard waits for the state to hold, then looks at the
// window's geometry for a short while.
class RestoreGuard : public QObject
{
public:
    RestoreGuard(QWidget* w) : QObject(w), m_window(w), m_normal(w->size())
    {
        setObjectName(QStringLiteral("ScreenFit::RestoreGuard"));
        w->installEventFilter(this);
        m_settle.setSingleShot(true);
        m_settle.setInterval(300);
        m_armed.setSingleShot(true);
        m_armed.setInterval(2000);
        connect(&m_settle, &QTimer::timeout, this, [this] {
            if (isNormal()) {
                m_armed.start();
                check();
            }
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched != m_window)
            return false;
        const QEvent::Type t = e->type();
        if (t == QEvent::WindowStateChange) {
            const auto* change = static_cast<QWindowStateChangeEvent*>(e);
            if ((change->oldState() & Large) && isNormal()) {
                m_settle.start();
            } else if (!isNormal()) {
                // Normal for a moment only (a window asked for its state
                // again, or taken in by a window manager): no return.
                m_settle.stop();
                m_armed.stop();
            }
        } else if ((t == QEvent::Move || t == QEvent::Resize) && m_armed.isActive()) {
            check();
        }
        return false;
    }

private:
    bool isNormal() const { return !(m_window->windowState() & (Large | Qt::WindowMinimized)); }

    void check()
    {
        if (!isNormal() || !m_window->isVisible()) {
            m_armed.stop();
            return;
        }
        if (frameFits(m_window))
            return;
        m_armed.stop();
        const QMargins frame = frameMargins(m_window);
        const QRect area = available(m_window);
        QRect outer(QPoint(0, 0), m_normal.grownBy(frame));
        outer.moveCenter(area.center());
        m_window->setGeometry(fitted(outer, area).marginsRemoved(frame));
    }

    QWidget* m_window;
    QSize m_normal;
    QTimer m_settle;
    QTimer m_armed;
};

} // namespace

QRect fitted(const QRect& r, const QRect& area)
{
    const int w = std::clamp(r.width(), 0, std::max(area.width(), 0));
    const int h = std::clamp(r.height(), 0, std::max(area.height(), 0));
    const int x = std::clamp(r.x(), area.x(), area.x() + std::max(area.width(), 0) - w);
    const int y = std::clamp(r.y(), area.y(), area.y() + std::max(area.height(), 0) - h);
    return {x, y, w, h};
}

QRect available(const QWidget* w)
{
    const QScreen* s = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect();
}

QMargins frameMargins(const QWidget* w)
{
    const QRect inner = w->geometry();
    const QRect outer = w->frameGeometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

void fitFrame(QWidget* w)
{
    const QRect area = available(w);
    if (!w || area.isEmpty() || area.contains(w->frameGeometry()))
        return;
    const QMargins frame = frameMargins(w);
    const QRect inner = fitted(w->frameGeometry(), area).marginsRemoved(frame);
    w->setGeometry(inner);
}

void fitFrameWhenPlaced(QWidget* w)
{
    if (!w)
        return;
    for (QObject* old : w->findChildren<QObject*>(QStringLiteral("ScreenFit::PlacedWatch"), Qt::FindDirectChildrenOnly))
        delete old;
    // A frame known already is taken into account at once.
    if (!frameMargins(w).isNull())
        fitFrame(w);
    auto* watch = new PlacedWatch(w, w->geometry());
    if (watch->check())
        delete watch;
}

void keepRestoredOnScreen(QWidget* w)
{
    if (w && !w->findChild<QObject*>(QStringLiteral("ScreenFit::RestoreGuard"), Qt::FindDirectChildrenOnly))
        new RestoreGuard(w);
}

void maximize(QWidget* w)
{
    if (!w)
        return;
    keepRestoredOnScreen(w);
    w->setGeometry(available(w));
    w->setWindowState((w->windowState() & ~(Qt::WindowMinimized | Qt::WindowFullScreen)) | Qt::WindowMaximized);
}

} // namespace ScreenFit
