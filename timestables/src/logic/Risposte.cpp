// SPDX-License-Identifier: GPL-3.0-or-later
#include "Risposte.h"

#include "Rounding.h"

#include <cmath>

namespace Risposte {

QString trimBlanks(const QString& text)
{
    qsizetype a = 0;
    qsizetype b = text.size();
    // Only the space character is cut; a text of spaces alone becomes empty because a meets b.
    while (a < b && text.at(a) == QLatin1Char(' '))
        ++a;
    while (b > a && text.at(b - 1) == QLatin1Char(' '))
        --b;
    return text.mid(a, b - a);
}

bool isNumero(const QString& text)
{
    const QString t = trimBlanks(text);
    // A lone sign has no digits and fails, and so does "1.2,3" at its second separator; ".5" and
    // "7," pass.
    qsizetype i = 0;
    if (i < t.size() && (t.at(i) == QLatin1Char('+') || t.at(i) == QLatin1Char('-')))
        ++i;
    int cifre = 0;
    bool separatore = false;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            ++cifre;
        } else if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && !separatore) {
            separatore = true;
        } else {
            return false;
        }
    }
    return cifre > 0;
}

double valore(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Unlike trimBlanks, tabs are skipped here as well.
    while (i < n && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
        ++i;
    QString numero;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        numero += text.at(i++);
    auto cifra = [&](qsizetype k) { return text.at(k).unicode() >= '0' && text.at(k).unicode() <= '9'; };
    int cifre = 0;
    while (i < n && cifra(i)) {
        numero += text.at(i++);
        ++cifre;
    }
    // Only "." continues the number: "12,5" reads as 12.
    if (i < n && text.at(i) == QLatin1Char('.')) {
        numero += text.at(i++);
        while (i < n && cifra(i)) {
            numero += text.at(i++);
            ++cifre;
        }
    }
    // No digit at all, as in "abc" or "-.", reads as 0.
    if (cifre == 0)
        return 0.0;
    bool ok = false;
    const double v = numero.toDouble(&ok);
    if (!ok) // too many digits for a double: out of every range
        return numero.startsWith(QLatin1Char('-')) ? -HUGE_VAL : HUGE_VAL;
    return v;
}

double valoreLista(const QString& text)
{
    const QString t = trimBlanks(text);
    // An empty box counts as the answer 99.
    if (t.isEmpty())
        return 99;
    // Example: "18.5" reads 18.5 and rounds half to even to 18, so it is right for 3 x 6.
    return roundHalfEven(valore(t));
}

bool giustaLista(const QString& text, int atteso)
{
    const double v = valoreLista(text);
    // The infinities that valore gives on overflow, and anything outside the 16-bit range, are
    // rejected before the cast to int.
    if (!std::isfinite(v) || v < -32768.0 || v > 32767.0)
        return false;
    return static_cast<int>(v) == atteso;
}

bool giustaGriglia(const QString& text, const QString& tag)
{
    // The comparison is of text, not of numbers: surrounding blanks are ignored, but a leading
    // zero is not.
    return trimBlanks(text) == trimBlanks(tag);
}

} // namespace Risposte
