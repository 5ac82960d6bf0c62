// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QList>

// Whole-canvas snapshots, oldest first, at most Limit.  The images are
// implicitly shared: a snapshot costs a copy of the canvas only when the
// canvas is next painted on.
class UndoStack
{
public:
    static constexpr int Limit = 20;

    // Adds a snapshot, dropping the oldest when the stack is full.
    void push(const QImage& snapshot);
    // Removes and returns the newest snapshot (a null image when empty).
    QImage pop();
    // Removes and returns the oldest snapshot (its buffer can be reused).
    QImage takeOldest() { return m_items.isEmpty() ? QImage() : m_items.takeFirst(); }
    bool isFull() const { return m_items.size() >= Limit; }
    void clear() { m_items.clear(); }
    int size() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.isEmpty(); }
    const QImage& at(int i) const { return m_items.at(i); }

private:
    QList<QImage> m_items;
};
