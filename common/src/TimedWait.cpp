// SPDX-License-Identifier: GPL-3.0-or-later
#include "TimedWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace TimedWait {
namespace {
double g_scale = 1.0;
}

void wait(double seconds)
{
    const int ms = static_cast<int>(seconds * g_scale * 1000.0);
    if (ms <= 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void setScale(double factor)
{
    g_scale = factor < 0 ? 0 : factor;
}

double scale()
{
    return g_scale;
}

} // namespace TimedWait
