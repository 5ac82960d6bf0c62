// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// Clips a control to its own rectangle less n pixels on every side (hides
// a 3D border).
void SetInsetRegion(QWidget* control, int n);
