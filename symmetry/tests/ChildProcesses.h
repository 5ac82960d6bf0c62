// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The processes this one has started and not yet reaped (from /proc).
#include <QDir>
#include <QFile>
#include <unistd.h>

namespace ChildProcesses {

inline int count()
{
    int n = 0;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& e : entries) {
        bool number = false;
        e.toInt(&number);
        if (!number) continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(e));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray line = stat.readAll();
        // "pid (name) state ppid ...": the name may hold blanks and brackets.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == qint64(::getpid())) ++n;
    }
    return n;
}

} // namespace ChildProcesses
