// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

// Opens a document (a manual) with the desktop's application.  Every failure is
// ignored.
void ApriDocumento(QWidget* owner, const QString& path);
