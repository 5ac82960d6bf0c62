// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileRisultati.h"

#include "BoundedLineReader.h"
#include "Cp1252.h"
#include "Rounding.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QStringList>

namespace FileRisultati {

namespace {

// Only CR and LF become blanks; the value is then cut to LunghezzaMassimaRiga characters.
QString unaRiga(QString s)
{
    // A line break inside a value would shift every later line.
    return s.replace(u'\r', u' ').replace(u'\n', u' ').left(LunghezzaMassimaRiga);
}

// Only spaces and tabs are skipped, and only at the start; trailing blanks stay.
QString senzaBlankIniziali(const QString& riga)
{
    int i = 0;
    while (i < riga.size() && (riga[i] == u' ' || riga[i] == u'\t'))
        ++i;
    return riga.mid(i);
}

// The row count of line 3, 1..32767 (a 16-bit number of at least the header row).
std::optional<int> conteggio(const QString& riga)
{
    // Accepts an optional sign and digits with an optional fraction, or ".digits", with blanks
    // around; " 3 " matches, "3x" does not. The number is rounded with roundHalfEven and must land
    // in 1..32767, so "0" or "40000" give no count.
    static const QRegularExpression forma(QStringLiteral("^[ \\t]*([+-]?(?:\\d+(?:\\.\\d*)?|\\.\\d+))[ \\t]*$"));
    const auto m = forma.match(riga);
    if (!m.hasMatch())
        return std::nullopt;
    const double v = roundHalfEven(m.captured(1).toDouble());
    if (!(v >= 1 && v <= 32767))
        return std::nullopt;
    return static_cast<int>(v);
}

} // namespace

QByteArray scrivi(const Dati& d)
{
    const QList<Riga> righe = d.righe.mid(0, MassimoRighe);
    QStringList r;
    r << unaRiga(d.utente) << unaRiga(d.data) << QStringLiteral(" %1 ").arg(righe.size() + 1);
    for (const Riga& riga : righe)
        for (const QString& c : riga)
            r << unaRiga(c);
    r << unaRiga(d.nota);
    QByteArray out;
    // Every line ends with CR LF, the note included.
    for (const QString& s : r)
        out += Cp1252::encode(s) + "\r\n";
    return out;
}

Lettura leggi(QIODevice& file)
{
    // Each early return leaves the later fields empty and completa false.
    Lettura l;
    BoundedLineReader lettore(file, LunghezzaMassimaRiga);

    std::optional<QString> riga = lettore.next();
    if (!riga)
        return l;
    l.utente = senzaBlankIniziali(*riga);
    if (!(riga = lettore.next()))
        return l;
    l.data = senzaBlankIniziali(*riga);
    if (!(riga = lettore.next()))
        return l;
    const std::optional<int> righeFile = conteggio(*riga);
    if (!righeFile)
        return l;
    // The count includes the header row, so r starts at 1: " 3 " reads two rows of four lines
    // each. The cap keeps the loop to at most MassimoRighe rows.
    l.righeGriglia = std::min(*righeFile, MassimoRighe + 1);
    for (int r = 1; r < *l.righeGriglia; ++r) {
        Riga letta;
        for (int c = 0; c < 4; ++c) {
            if (!(riga = lettore.next())) {
                // A row cut off after at least one line is kept, with its missing columns left as
                // empty strings.
                if (c > 0)
                    l.righe << letta;
                return l;
            }
            letta[c] = *riga;
        }
        l.righe << letta;
    }
    // Rows past the cap were not read, so the next line would not be the note.
    if (*righeFile > *l.righeGriglia)
        return l; // more rows than the table holds: the rest is not read
    if (!(riga = lettore.next()))
        return l;
    l.nota = *riga;
    l.completa = true;
    return l;
}

Lettura leggi(const QByteArray& contenuto)
{
    // QBuffer takes a non-const array, so the input is copied; the buffer and the copy last only
    // for this call.
    QByteArray copia = contenuto;
    QBuffer buffer(&copia);
    buffer.open(QIODevice::ReadOnly);
    return leggi(buffer);
}

} // namespace FileRisultati
