// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BgrColor.h"

// Hue, luminance and saturation on the 0..240 scale of the classic colour
// dialogs, turned into a colour.
BgrColor ColorHLSToRGB(int hue, int luminance, int saturation);
