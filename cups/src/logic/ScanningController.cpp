// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScanningController.h"

#include <QFile>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {

class QtClock : public ScanningController::Clock
{
public:
    explicit QtClock(QTimer* timer = nullptr) : m_timer(timer ? timer : new QTimer), m_owned(!timer)
    {
        m_conn = QObject::connect(m_timer, &QTimer::timeout, [this] {
            if (timeout)
                timeout();
        });
    }
    ~QtClock() override
    {
        QObject::disconnect(m_conn);
        if (m_owned)
            delete m_timer.data();
    }
    // start(ms) sets the interval and restarts in one call.
    void start(int intervalMs) override
    {
        if (m_timer)
            m_timer->start(intervalMs);
    }
    void resume() override
    {
        if (m_timer)
            m_timer->start();
    }
    void stop() override
    {
        if (m_timer)
            m_timer->stop();
    }
    bool isActive() const override { return m_timer && m_timer->isActive(); }
    int interval() const override { return m_timer ? m_timer->interval() : 0; }

private:
    QPointer<QTimer> m_timer;
    bool m_owned;
    QMetaObject::Connection m_conn;
};

} // namespace

std::unique_ptr<ScanningController::Clock> ScanningController::timerClock(QTimer* timer)
{
    return std::make_unique<QtClock>(timer);
}

ScanningController::ScanningController(Kind kind, View* view, QObject* parent)
    : ScanningController(kind, view, std::make_unique<QtClock>(), parent)
{
}

ScanningController::ScanningController(Kind kind, View* view, std::unique_ptr<Clock> clock, QObject* parent)
    : QObject(parent), m_kind(kind), m_view(view), m_clock(std::move(clock))
{
    m_clock->timeout = [this] { tick(); };
}

ScanningController::~ScanningController()
{
    m_clock->stop();
    m_clock->timeout = nullptr;
}

int ScanningController::automaticInterval(int velocitaScansione)
{
    const long long ms = static_cast<long long>(velocitaScansione) * 250;
    return static_cast<int>(std::clamp<long long>(ms, 250, 32767));
}

void ScanningController::registra(const QString& riga) const
{
    const QString nome = qEnvironmentVariable("LURENA_SCAN_LOG");
    if (nome.isEmpty())
        return;
    QFile f(nome);
    if (f.open(QIODevice::WriteOnly | QIODevice::Append))
        f.write((riga + u'\n').toUtf8());
}

void ScanningController::registra(const char* evento, int scelta) const
{
    registra(QLatin1String(evento) + u'\t' + objectName() + u'\t' + QString::number(scelta));
}

void ScanningController::ownMove()
{
    // What the screen showed before this change can no longer be come back to.
    for (Drawing& d : m_drawings)
        d.step = false;
    m_basePosition = m_position;
    m_baseHighlighted = m_highlighted;
}

void ScanningController::clearAll()
{
    for (int i = 0; i < m_view->choiceCount(); ++i)
        m_view->paint(i, false);
    m_highlighted = -1;
    if (!m_inTick)
        ownMove();
    if (!m_view->paintsLater())
        painted();
}

void ScanningController::highlight(int i)
{
    if (m_highlighted >= 0 && m_highlighted < m_view->choiceCount())
        m_view->paint(m_highlighted, false);
    m_highlighted = -1;
    m_position = i;
    if (i >= 0 && i < m_view->choiceCount()) {
        m_view->paint(i, true);
        m_highlighted = i;
    }
    // Moved by the window itself (an answer, the pointer): never taken back.
    if (!m_inTick)
        ownMove();
    if (!m_view->paintsLater())
        painted();
}

void ScanningController::painted()
{
    if (m_handedAny && m_handedPosition == m_position && m_handedHighlighted == m_highlighted)
        return; // nothing new for the screen
    m_handedAny = true;
    m_handedPosition = m_position;
    m_handedHighlighted = m_highlighted;
    Drawing d;
    d.id = ++m_lastDrawing;
    if (d.id == 0)
        d.id = ++m_lastDrawing;
    d.position = m_position;
    d.highlighted = m_highlighted;
    d.step = m_position != m_basePosition || m_highlighted != m_baseHighlighted;
    d.timing = m_timeDrawing && m_view->paintsLater();
    m_drawings.push_back(d);
    trim();
    if (d.timing && m_timeDrawing(d.id))
        return;
    // No record of the server's: on the screen now.
    for (Drawing& e : m_drawings)
        if (e.id == d.id) {
            e.timing = false;
            show(e);
        }
}

void ScanningController::show(Drawing& d)
{
    // Whatever was handed to the screen before it is there too.
    for (Drawing& e : m_drawings) {
        if (e.shown)
            continue;
        e.shown = true;
        if (e.highlighted != m_shown) {
            m_shown = e.highlighted;
            QString riga = QStringLiteral("Evidenziato\t%1\t%2").arg(objectName()).arg(m_shown);
            if (e.timing)
                riga += u'\t'
                        + (e.at.timed ? QString::number(e.at.time)
                                      : (e.serverTime ? QString::number(e.serverTime) : QStringLiteral("-")));
            registra(riga);
        }
        if (&e == &d)
            break;
    }
}

void ScanningController::trim()
{
    // A press is never handled this many highlights after its key went down;
    // a server that stopped answering leaves its highlights unshown.
    while (m_drawings.size() > 64 && (m_drawings.front().shown || m_drawings.size() > 256))
        m_drawings.pop_front();
}

void ScanningController::drawingTimed(quint32 drawing, ScreenMoment at, bool final, quint32 serverTime)
{
    for (Drawing& d : m_drawings) {
        if (d.id != drawing)
            continue;
        d.at = at;
        d.told = true;
        if (serverTime)
            d.serverTime = serverTime;
        if (final)
            show(d);
        return;
    }
}

bool ScanningController::drawnBefore(const ScreenMoment& drawing, const ScreenMoment& press)
{
    // The drawing's request was handled before the key event was sent out ...
    if (qint32(press.sequence - drawing.sequence) < 0)
        return false;
    // ... and not after the key went down (the key may have waited in the
    // server for its turn while the drawing was made).
    return !(drawing.timed && press.timed && qint32(drawing.time - press.time) > 0);
}

void ScanningController::start(int mode, int velocitaScansione)
{
    m_mode = (mode >= 0 && mode <= 3) ? mode : 0;
    m_spaceDown = false;
    m_ended = false;
    m_clock->stop();
    clearAll();
    m_position = 0;
    switch (m_mode) {
    case 0:
        break;
    case 1:
    case 3:
        m_clock->start(IntervalloFuoco);
        if (m_kind == Kind::Menu) {
            // From the last entry one step forward: the first usable entry.
            m_position = m_view->choiceCount() - 1;
            stepForward();
        } else if (m_view->choiceCount() > 0) {
            highlight(0);
        }
        break;
    case 2:
        m_interval = automaticInterval(velocitaScansione);
        m_clock->start(m_interval);
        if (m_kind == Kind::Exercise && m_view->choiceCount() > 0)
            highlight(0);
        break;
    }
    ownMove();
}

void ScanningController::stop()
{
    m_clock->stop();
}

void ScanningController::end()
{
    m_clock->stop();
    m_spaceDown = false;
    clearAll();
    m_position = 0;
    m_ended = true;
}

void ScanningController::walk(int direction)
{
    const int n = m_view->choiceCount();
    if (n <= 0) {
        highlight(-1);
        return;
    }
    int p = m_position;
    if (p < 0 || p >= n)
        p = direction > 0 ? n - 1 : 0;
    // At most one lap: a window whose choices are all unusable ends with
    // nothing highlighted.
    for (int tried = 0; tried < n; ++tried) {
        p = ((p + direction) % n + n) % n;
        // The menu steps over all seven entries; an exercise window skips
        // the buttons that cannot be chosen now.
        if (m_kind == Kind::Menu || m_view->isUsable(p)) {
            highlight(p);
            return;
        }
    }
    highlight(-1);
}

void ScanningController::stepForward()
{
    walk(+1);
}

void ScanningController::stepBackward()
{
    walk(-1);
}

void ScanningController::tick()
{
    if (m_mode == 1 || m_mode == 3) {
        m_view->takeFocus(false);
        return;
    }
    if (m_mode != 2)
        return;
    m_view->takeFocus(true);
    m_inTick = true;
    if (m_ownTick) {
        m_ownTick();
    } else if (m_hold < 0 || m_position != m_hold) {
        // One step; with no usable choice it ends after one lap with nothing
        // highlighted, and the next tick tries again (a button enabled
        // meanwhile is found then).
        stepForward();
    }
    m_inTick = false;
}

void ScanningController::selectCurrent()
{
    // The highlighted choice is selected even when disabled: in the scanning
    // modes the "next" button stays disabled and is reached by the window's
    // own answer step.
    if (m_position >= 0 && m_position < m_view->choiceCount()) {
        registra("Scelto", m_position);
        m_view->select(m_position);
    }
}

int ScanningController::platformKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return KeyEnter;
    case Qt::Key_Space:
        return KeySpace;
    case Qt::Key_Left:
        return KeyLeft;
    case Qt::Key_Up:
        return KeyUp;
    case Qt::Key_Right:
        return KeyRight;
    case Qt::Key_Down:
        return KeyDown;
    default:
        return 0;
    }
}

bool ScanningController::keyPressed(int qtKey, bool autoRepeat, std::optional<ScreenMoment> at)
{
    if (m_ended)
        return false;
    const int key = platformKey(qtKey);
    if (m_mode == 2 && key == KeySpace) {
        if (!autoRepeat) {
            m_spaceDown = true;
            m_clock->stop();
            // The last highlight on the screen when the key went down: with
            // the server's record, the last one it had drawn before the key
            // event; without it, the last one painted.
            int seen = -1;
            for (int k = int(m_drawings.size()) - 1; k >= 0 && seen < 0; --k) {
                const Drawing& d = m_drawings[size_t(k)];
                if (at && d.timing ? d.told && drawnBefore(d.at, *at) : d.shown)
                    seen = k;
            }
            int position = m_basePosition;
            int lit = m_baseHighlighted;
            if (seen >= 0) {
                Drawing& d = m_drawings[size_t(seen)];
                show(d);
                if (d.step) {
                    position = d.position;
                    lit = d.highlighted;
                }
            }
            if (position != m_position || lit != m_highlighted) {
                // The child pressed on the choice lit on the screen: the
                // steps that came after it are taken back.
                highlight(lit);
                m_position = position;
            }
            ownMove();
            QString riga = QStringLiteral("Premuto\t%1\t%2").arg(objectName()).arg(m_position);
            if (at) {
                const QRect r = m_view->choiceArea(m_highlighted);
                riga += QStringLiteral("\t%1\t%2\t%3 %4 %5 %6")
                            .arg(at->time)
                            .arg(m_highlighted)
                            .arg(r.x())
                            .arg(r.y())
                            .arg(r.width())
                            .arg(r.height());
            }
            registra(riga);
        }
        return true;
    }
    if ((m_mode == 1 && (key == KeySpace || key == KeyEnter)) || (m_mode == 3 && key != 0 && key != KeySpace))
        return true;
    return false;
}

bool ScanningController::keyReleased(int qtKey, bool autoRepeat)
{
    if (m_ended)
        return false;
    const int key = platformKey(qtKey);
    const bool walksFree = m_hold < 0 || m_position != m_hold;
    switch (m_mode) {
    case 1:
        if (key == KeySpace) {
            if (!autoRepeat && walksFree)
                stepForward();
            return true;
        }
        if (key == KeyEnter) {
            if (!autoRepeat)
                selectCurrent();
            return true;
        }
        return false;
    case 2:
        if (key != KeySpace)
            return false;
        if (autoRepeat)
            return true;
        m_spaceDown = false;
        if (m_kind == Kind::Exercise)
            m_clock->resume();
        selectCurrent();
        return true;
    case 3:
        if (key == KeyRight || key == KeyDown) {
            if (!autoRepeat && walksFree)
                stepForward();
            return true;
        }
        if (key == KeyLeft || key == KeyUp) {
            if (!autoRepeat && walksFree)
                stepBackward();
            return true;
        }
        if (key == KeyEnter) {
            if (!autoRepeat)
                selectCurrent();
            return true;
        }
        return false;
    default:
        return false;
    }
}

void ScanningController::hoverChoice(int i)
{
    if (m_ended || m_mode != 0 || i < 0 || i >= m_view->choiceCount())
        return;
    if (m_highlighted == i)
        return;
    highlight(i);
}

void ScanningController::hoverBackground()
{
    if (m_ended || m_mode != 0 || m_highlighted < 0)
        return;
    highlight(-1);
    m_position = 0;
    ownMove();
}
