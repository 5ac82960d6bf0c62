// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace Brolle {

// A sentence as the cup exercises show it: every letter a capital when the
// style is "maiuscolo"; otherwise all small letters with a capital first
// letter ("è ..." becomes "È ...").  Nothing else changes.
QString FormaFrase(const QString& testo, const QString& stileTesto);

} // namespace Brolle
