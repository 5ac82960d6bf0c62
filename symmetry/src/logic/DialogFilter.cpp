// SPDX-License-Identifier: GPL-3.0-or-later
#include "DialogFilter.h"

namespace {

QStringList pieces(const QString& filter)
{
    QStringList parts = filter.split(QLatin1Char('|'));
    if (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    return parts;
}

} // namespace

QString DialogFilter::ImageFilter(bool codecAvailable, bool forOpening)
{
    if (codecAvailable && forOpening)
        return QStringLiteral("Immagini  (*.bmp,*.gif,*.jpg,*.wmf,*.emf,*.png,*.tif)|"
                              "*.bmp;*.gif;*.jpg;*.jpeg;*.jpe;*.jfif;*.png;*.tif;*.tiff;*.wmf;*.emf|");
    if (codecAvailable)
        return QStringLiteral("Immagini  *.BMP|*.bmp|*.GIF|*.gif|*.JPEG|*.jpg;*jpeg|*.PNG|*.png|"
                              "*.TIF|*.tif;*.tiff|");
    if (forOpening)
        return QStringLiteral("Immagini  (*.bmp,*.gif,*.jpg,*.wmf,*.emf)|"
                              "*.bmp;*.gif;*.jpg;*.jpeg;*.wmf;*.emf|");
    return QStringLiteral("Immagini  *.BMP|*.bmp|");
}

int DialogFilter::count(const QString& filter)
{
    return int(pieces(filter).size() / 2);
}

QStringList DialogFilter::patterns(const QString& filter, int index)
{
    const QStringList parts = pieces(filter);
    const int at = 2 * (index - 1) + 1;
    if (index < 1 || at >= parts.size())
        return {};
    return parts[at].split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

QStringList DialogFilter::nameFilters(const QString& filter)
{
    const QStringList parts = pieces(filter);
    QStringList result;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QStringList pats = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        result << parts[i] + QStringLiteral(" (") + pats.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return result;
}

QString DialogFilter::defaultSuffix(const QString& filter, int index, const QString& fallback)
{
    const QStringList pats = patterns(filter, index);
    if (!pats.isEmpty()) {
        const QString first = pats.first();
        const int dot = first.lastIndexOf(QLatin1Char('.'));
        const QString ext = dot >= 0 ? first.mid(dot + 1) : QString();
        if (!ext.isEmpty() && !ext.contains(QLatin1Char('*')) && !ext.contains(QLatin1Char('?')))
            return ext;
    }
    QString result = fallback;
    if (result.startsWith(QLatin1Char('.')))
        result.remove(0, 1);
    return result;
}
