// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <memory>

class QLockFile;

// One running copy per program: a lock file in the runtime folder.
class SingleInstance
{
public:
    explicit SingleInstance(const QString& programName);
    ~SingleInstance();
    // True when no other copy holds the lock (this one takes it).
    bool isFirst() const { return m_first; }

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_first = false;
};
