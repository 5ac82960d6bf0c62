// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

// The windows a program's main menu opens, by entry number (each program has
// its own numbering).  Each window's .cpp registers itself with a static object:
//
//   static FormRegistry::Registrar registrar(0, [] { Form1::instance().mostra(); });
//
// The function shows the window through its single default instance.
namespace FormRegistry {

void add(int entry, std::function<void()> show);
// Shows the window of an entry; false (and nothing happens) when none is registered.
bool show(int entry);
bool has(int entry);
// Forgets the window of an entry (tests that need an entry without a window).
void remove(int entry);

struct Registrar
{
    Registrar(int entry, std::function<void()> show) { add(entry, std::move(show)); }
};

} // namespace FormRegistry
