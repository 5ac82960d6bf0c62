// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormRegistry.h"

#include <map>

namespace FormRegistry {
namespace {
// A function-local static is built on first use, so Registrar objects in other files' static
// initialisers find the map whatever order they run in.
std::map<int, std::function<void()>>& entries()
{
    static std::map<int, std::function<void()>> map;
    return map;
}
} // namespace

void add(int entry, std::function<void()> show)
{
    // A second add for the same entry replaces the first.
    entries()[entry] = std::move(show);
}

void remove(int entry)
{
    entries().erase(entry);
}

bool has(int entry)
{
    return entries().count(entry) > 0;
}

bool show(int entry)
{
    const auto it = entries().find(entry);
    // An entry added with an empty function counts in has(), yet show() returns false for it.
    if (it == entries().end() || !it->second)
        return false;
    it->second();
    return true;
}

} // namespace FormRegistry
