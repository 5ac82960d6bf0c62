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

void ScanningController::registra(const char* evento, int scelta) const
{
    const QString nome = qEnvironmentVariable("LURENA_SCAN_LOG");
    if (nome.isEmpty())
        return;
    QFile f(nome);
    if (f.open(QIODevice::WriteOnly | QIODevice::Append))
        f.write(QString(QLatin1String(evento) + u'\t' + objectName() + u'\t' + QString::number(scelta) + u'\n')
                    .toUtf8());
}

void ScanningController::clearAll()
{
    if (!m_inTick)
        m_stepUnseen = false;
    for (int i = 0; i < m_view->choiceCount(); ++i)
        m_view->paint(i, false);
    m_highlighted = -1;
    if (!m_view->paintsLater())
        painted();
}

void ScanningController::highlight(int i)
{
    // Moved by the window itself (an answer, the pointer): nothing to take back.
    if (!m_inTick)
        m_stepUnseen = false;
    if (m_highlighted >= 0 && m_highlighted < m_view->choiceCount())
        m_view->paint(m_highlighted, false);
    m_highlighted = -1;
    m_position = i;
    if (i >= 0 && i < m_view->choiceCount()) {
        m_view->paint(i, true);
        m_highlighted = i;
    }
    if (!m_view->paintsLater())
        painted();
}

void ScanningController::painted()
{
    m_stepUnseen = false;
    if (m_shown == m_highlighted)
        return;
    m_shown = m_highlighted;
    registra("Evidenziato", m_shown);
}

void ScanningController::start(int mode, int velocitaScansione)
{
    m_mode = (mode >= 0 && mode <= 3) ? mode : 0;
    m_spaceDown = false;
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
}

void ScanningController::stop()
{
    m_clock->stop();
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
    // Where the step starts from: the child still sees it until the step is
    // drawn (after several steps none of them drawn, the first one's start).
    if (!m_stepUnseen) {
        m_stepFromPosition = m_position;
        m_stepFromHighlighted = m_highlighted;
    }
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
    if (m_view->paintsLater() && m_highlighted != m_shown)
        m_stepUnseen = true;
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

bool ScanningController::keyPressed(int qtKey, bool autoRepeat)
{
    const int key = platformKey(qtKey);
    if (m_mode == 2 && key == KeySpace) {
        if (!autoRepeat) {
            m_spaceDown = true;
            m_clock->stop();
            if (m_stepUnseen) {
                // The child pressed on the choice still lit on the screen.
                m_stepUnseen = false;
                highlight(m_stepFromHighlighted);
                m_position = m_stepFromPosition;
            }
            registra("Premuto", m_position);
        }
        return true;
    }
    if ((m_mode == 1 && (key == KeySpace || key == KeyEnter)) || (m_mode == 3 && key != 0 && key != KeySpace))
        return true;
    return false;
}

bool ScanningController::keyReleased(int qtKey, bool autoRepeat)
{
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
    if (m_mode != 0 || i < 0 || i >= m_view->choiceCount())
        return;
    if (m_highlighted == i)
        return;
    highlight(i);
}

void ScanningController::hoverBackground()
{
    if (m_mode != 0 || m_highlighted < 0)
        return;
    highlight(-1);
    m_position = 0;
}
