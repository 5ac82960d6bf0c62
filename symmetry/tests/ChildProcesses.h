// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The processes this one has started and not yet reaped, and other counts
// of what a process leaves behind (from /proc).
#include <QDir>
#include <QFile>
#include <unistd.h>

namespace ChildProcesses {

// The processes for which `counts` is true of the fields of their
// /proc/<pid>/stat after the name: state, ppid, pgrp...
template <typename Predicate>
int countWhere(Predicate counts)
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
        // "pid (name) state ppid pgrp ...": the name may hold blanks and brackets.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 2 && counts(fields)) ++n;
    }
    return n;
}

inline int count()
{
    return countWhere([](const QList<QByteArray>& f) { return f[1].toLongLong() == qint64(::getpid()); });
}

// The processes of a process group that still live.  A killed process whose
// parent had already ended is left to init to reap, and some containers'
// init never does: that zombie runs nothing and holds no file, so it is not
// counted.
inline int liveInGroup(qint64 group)
{
    return countWhere([group](const QList<QByteArray>& f) { return f[2].toLongLong() == group && f[0] != "Z"; });
}

// The files this process holds open.
inline int openFiles()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

} // namespace ChildProcesses
