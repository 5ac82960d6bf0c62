// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The filters of the open and save dialogs: the program's own texts, pairs of
// description and patterns separated by "|", and their form for Qt's file dialog.
namespace DialogFilter {

// The image filter for opening or saving, with or without the image codec.
QString ImageFilter(bool codecAvailable, bool forOpening);

// "desc|patterns|desc|patterns|" as Qt name filters "desc (p1 p2)", one per entry.
QStringList nameFilters(const QString& filter);

// The patterns of entry index (1-based), e.g. {"*.jpg", "*jpeg"}; empty when out of range.
QStringList patterns(const QString& filter, int index);

// Number of entries of the filter.
int count(const QString& filter);

// The extension a name without one gets when saved with entry index: the first
// pattern's extension ("gif" for "*.gif"), or fallback when it has none.
QString defaultSuffix(const QString& filter, int index, const QString& fallback);

} // namespace DialogFilter
