// SPDX-License-Identifier: GPL-3.0-or-later
#include "UndoStack.h"

void UndoStack::push(const QImage& snapshot)
{
    if (m_items.size() >= Limit)
        m_items.removeFirst();
    m_items.append(snapshot);
}

QImage UndoStack::pop()
{
    if (m_items.isEmpty())
        return {};
    return m_items.takeLast();
}
