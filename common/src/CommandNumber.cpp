// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandNumber.h"

namespace CommandNumber {

// Each digit multiplies the value by ten and adds itself; after a point each digit adds itself
// times a scale falling tenfold, so " -3.25x" gives -3.25; no exponent is read.
double numericValue(const QString& text)
{
    int i = 0;
    const int n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    double value = 0;
    bool any = false;
    while (i < n && text[i] >= u'0' && text[i] <= u'9') {
        value = value * 10 + (text[i].unicode() - u'0');
        any = true;
        ++i;
    }
    // A point with no digits before it still counts: ".5" gives 0.5.
    if (i < n && text[i] == u'.') {
        double scale = 0.1;
        ++i;
        while (i < n && text[i] >= u'0' && text[i] <= u'9') {
            value += (text[i].unicode() - u'0') * scale;
            scale /= 10;
            any = true;
            ++i;
        }
    }
    // A text with no digit at all, such as "-" or "x", gives 0.
    if (!any)
        return 0;
    return negative ? -value : value;
}

int lastCharacter(const QString& command)
{
    // An empty command gives 0; the cast drops any fraction.
    return static_cast<int>(numericValue(command.right(1)));
}

int lastTwoCharacters(const QString& command)
{
    const int two = static_cast<int>(numericValue(command.right(2)));
    // For "a7", right(2) reads 0, so the last character gives 7; "07" also gives 7.
    return two != 0 ? two : lastCharacter(command);
}

} // namespace CommandNumber
