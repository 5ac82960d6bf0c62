// SPDX-License-Identifier: GPL-3.0-or-later
#include "PrintSystem.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>

namespace PrintSystem {

struct Request::State
{
    enum : int { Running, Done, Abandoned };
    std::atomic<int> state{Running};
};

bool Request::abandoned() const
{
    return m_state->state.load() == State::Abandoned;
}

bool Request::finish()
{
    int running = State::Running;
    return m_state->state.compare_exchange_strong(running, State::Done) || m_state->state.load() == State::Done;
}

namespace {

qint64 now()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The print thread: a thread with its event loop and one object living in
// it, which requests are posted to.  Made at the first request and kept for
// the whole run (a thread held by a hung scheduler cannot be ended).
struct PrintThread
{
    QThread thread;
    QObject* context = nullptr;
    // When the request running now began (0: none).
    std::atomic<qint64> busySince{0};
    std::atomic<bool> closing{false};
};

// Ends the print thread as the application goes: quickly when it is idle,
// otherwise it is left in its request (the process ends it).
void stopThread();

PrintThread& printThread()
{
    static PrintThread* t = [] {
        auto* p = new PrintThread;
        p->thread.setObjectName(QStringLiteral("print"));
        p->context = new QObject;
        p->context->moveToThread(&p->thread);
        p->thread.start();
        qAddPostRoutine(stopThread);
        return p;
    }();
    return *t;
}

void stopThread()
{
    PrintThread& t = printThread();
    t.closing = true;
    t.thread.quit();
    t.thread.wait(QDeadlineTimer(1000));
}

// Runs work as the print thread's request of the moment.
void asRequest(const std::function<void()>& work)
{
    PrintThread& t = printThread();
    t.busySince = now();
    work();
    t.busySince = 0;
}

// While a window waits: clicks and keys go nowhere, and the pointer is busy.
class Waiting : public QObject
{
public:
    Waiting()
    {
        ++count();
        if (QCoreApplication::instance())
            QCoreApplication::instance()->installEventFilter(this);
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    }
    ~Waiting() override
    {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::restoreOverrideCursor();
        --count();
    }
    static int& count()
    {
        static int n = 0;
        return n;
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
        case QEvent::ContextMenu:
            e->ignore();
            return true;
        case QEvent::Close:
            // a window's close box: the window would go while its code waits
            if (!e->spontaneous())
                return false;
            e->ignore();
            return true;
        case QEvent::ShortcutOverride:
            // accepted here, so that no shortcut acts on the key
            e->accept();
            return true;
        default:
            return QObject::eventFilter(o, e);
        }
    }
};

void deliver(const std::function<void()>& f)
{
    if (Waiting::count() > 0) {
        QTimer::singleShot(100, QCoreApplication::instance(), [f] { deliver(f); });
        return;
    }
    f();
}

} // namespace

QString noAnswer()
{
    return QStringLiteral("Il servizio di stampa del computer non risponde.");
}

bool run(const std::function<void(Request&)>& request)
{
    PrintThread& t = printThread();
    auto state = std::make_shared<Request::State>();
    if (QThread::currentThread() == &t.thread) {
        Request r(state);
        request(r);
        return true;
    }
    QMetaObject::invokeMethod(
        t.context,
        [state, request] {
            Request r(state);
            if (r.abandoned())
                return; // its window gave up while an earlier request held the thread
            asRequest([&] { request(r); });
            r.finish();
        },
        Qt::QueuedConnection);

    const auto answered = [&] { return state->state.load() == Request::State::Done; };
    const auto held = [&] {
        const qint64 since = t.busySince.load();
        return since != 0 && now() - since >= answerMs;
    };
    if (!answered()) {
        Waiting waiting;
        QEventLoop loop;
        QTimer tick;
        tick.setInterval(20);
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            if (answered() || held())
                loop.quit();
        });
        tick.start();
        loop.exec();
    }
    int running = Request::State::Running;
    if (state->state.compare_exchange_strong(running, Request::State::Abandoned))
        return false;
    return answered();
}

void after(int ms, std::function<void()> work)
{
    PrintThread& t = printThread();
    QMetaObject::invokeMethod(
        t.context,
        [ms, work = std::move(work), context = t.context] {
            QTimer::singleShot(ms, context, [work] {
                if (!printThread().closing)
                    asRequest(work);
            });
        },
        Qt::QueuedConnection);
}

void toWindows(std::function<void()> f)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || printThread().closing)
        return;
    QMetaObject::invokeMethod(app, [f = std::move(f)] { deliver(f); }, Qt::QueuedConnection);
}

} // namespace PrintSystem
