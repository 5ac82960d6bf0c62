// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileRisultati.h"

#include "Cp1252.h"
#include "Rounding.h"

#include <QRegularExpression>
#include <QStringList>

namespace FileRisultati {

namespace {

QString unaRiga(QString s)
{
    // A line break inside a value would shift every later line.
    return s.replace(u'\r', u' ').replace(u'\n', u' ');
}

QString senzaBlankIniziali(const QString& riga)
{
    int i = 0;
    while (i < riga.size() && (riga[i] == u' ' || riga[i] == u'\t'))
        ++i;
    return riga.mid(i);
}

std::optional<int> conteggio(const QString& riga)
{
    static const QRegularExpression forma(QStringLiteral("^[ \\t]*([+-]?(?:\\d+(?:\\.\\d*)?|\\.\\d+))[ \\t]*$"));
    const auto m = forma.match(riga);
    if (!m.hasMatch())
        return std::nullopt;
    const double v = roundHalfEven(m.captured(1).toDouble());
    if (v < 1 || v > 32767)
        return std::nullopt;
    return static_cast<int>(v);
}

} // namespace

QByteArray scrivi(const Dati& d)
{
    QStringList r;
    r << unaRiga(d.utente) << unaRiga(d.data)
      << QStringLiteral(" %1 ").arg(d.righe.size() + 1);
    for (const Riga& riga : d.righe)
        for (const QString& c : riga)
            r << unaRiga(c);
    r << unaRiga(d.nota);
    QByteArray out;
    for (const QString& s : r)
        out += Cp1252::encode(s) + "\r\n";
    return out;
}

Lettura leggi(const QByteArray& contenuto)
{
    Lettura l;
    QStringList righe = Cp1252::decode(contenuto).split(u'\n');
    if (!righe.isEmpty() && righe.last().isEmpty())
        righe.removeLast();
    for (QString& r : righe)
        if (r.endsWith(u'\r'))
            r.chop(1);
    int i = 0;
    const auto resta = [&] { return i < righe.size(); };

    if (!resta())
        return l;
    l.utente = senzaBlankIniziali(righe[i++]);
    if (!resta())
        return l;
    l.data = senzaBlankIniziali(righe[i++]);
    if (!resta())
        return l;
    l.righeGriglia = conteggio(righe[i++]);
    if (!l.righeGriglia)
        return l;
    for (int r = 1; r < *l.righeGriglia; ++r) {
        Riga riga;
        for (int c = 0; c < 4; ++c) {
            if (!resta()) {
                if (c > 0)
                    l.righe << riga;
                return l;
            }
            riga[c] = righe[i++];
        }
        l.righe << riga;
    }
    if (!resta())
        return l;
    l.nota = righe[i++];
    l.completa = true;
    return l;
}

} // namespace FileRisultati
