// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the library non-empty until its first sources land; delete it then.
namespace { [[maybe_unused]] int placeholder; }
