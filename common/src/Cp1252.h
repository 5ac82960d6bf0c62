// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// Windows-1252, the encoding of every file the programs read and write.
namespace Cp1252 {

QString decode(const QByteArray& bytes);
// Characters that Windows-1252 cannot hold become '?'.
QByteArray encode(const QString& text);
// True when every character of text has a Windows-1252 byte.
bool canEncode(const QString& text);

} // namespace Cp1252
