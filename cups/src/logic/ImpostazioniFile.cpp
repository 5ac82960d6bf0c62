// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImpostazioniFile.h"

#include "Cp1252.h"
#include "Rounding.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <optional>

namespace ImpostazioniFile {

namespace {

QString testoNumero(double v)
{
    QString cifre;
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        cifre = QString::number(static_cast<long long>(v));
    else
        cifre = QString::number(v, 'g', 15);
    if (!cifre.startsWith(u'-'))
        cifre.prepend(u' ');
    return cifre + u' ';
}

QString testoBooleano(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

bool blank(QChar c)
{
    return c == u' ' || c == u'\t';
}

QString senzaBlankIniziali(const QString& riga)
{
    int i = 0;
    while (i < riga.size() && blank(riga[i]))
        ++i;
    return riga.mid(i);
}

// A number line: blanks around a decimal number.
std::optional<double> numero(const QString& riga)
{
    static const QRegularExpression forma(QStringLiteral("^[ \\t]*([+-]?(?:\\d+(?:\\.\\d*)?|\\.\\d+))[ \\t]*$"));
    const auto m = forma.match(riga);
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = m.captured(1).toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<int> intero16(const QString& riga)
{
    const auto v = numero(riga);
    if (!v)
        return std::nullopt;
    const double r = roundHalfEven(*v);
    if (r < -32768 || r > 32767)
        return std::nullopt;
    return static_cast<int>(r);
}

bool booleano(const QString& riga)
{
    const QString t = senzaBlankIniziali(riga);
    return !t.isEmpty() && t[0] == u'T';
}

QString testo(const QString& riga)
{
    const QString t = senzaBlankIniziali(riga);
    if (t.startsWith(u'"')) {
        const int fine = t.indexOf(u'"', 1);
        return fine < 0 ? t.mid(1) : t.mid(1, fine - 1);
    }
    return t;
}

} // namespace

QByteArray scrivi(const Impostazioni& imp)
{
    QStringList r;
    r << testoNumero(imp.VelocitaVoce) << testoNumero(imp.TonoVoce) << testoBooleano(imp.ParlatoAttivo)
      << testoBooleano(imp.FumettoVisibile) << testoBooleano(imp.FumettoContieneTesto) << imp.FontFumetto
      << testoNumero(imp.DimensioneFontFumetto) << testoBooleano(imp.SuoniAttivi)
      << testoBooleano(imp.CursoreDiSistema) << testoNumero(imp.ModalitaInput)
      << testoNumero(imp.VelocitaScansione);
    for (int riga = 0; riga <= 4; ++riga)
        for (int col = 0; col <= 4; ++col)
            r << imp.TabellaColori[riga][col];
    r << testoNumero(imp.ColoreSfondo) << imp.StileTesto << imp.FontTesto << imp.FontScelto
      << testoNumero(imp.DimensioneFont) << testoNumero(imp.ColoreFont) << testoNumero(imp.ColorePulsanti)
      << testoBooleano(imp.ColoriVari) << testoNumero(imp.ColoreSelezione)
      << testoNumero(imp.ColoreSfondoTesto) << testoBooleano(imp.PassaggioLivelli)
      << testoBooleano(imp.SalvaAttivita) << imp.ModoVoce << imp.Personaggio;
    Q_ASSERT(r.size() == NumeroRighe);
    QByteArray out;
    for (const QString& s : r) {
        // A text holding a line break would shift every later line.
        QString riga = s;
        riga.replace(u'\r', u' ').replace(u'\n', u' ');
        out += Cp1252::encode(riga);
        out += "\r\n";
    }
    return out;
}

bool leggi(const QByteArray& contenuto, Impostazioni& imp)
{
    QStringList righe = Cp1252::decode(contenuto).split(u'\n');
    if (!righe.isEmpty() && righe.last().isEmpty())
        righe.removeLast(); // after the last line break
    if (righe.size() < NumeroRighe)
        return false;
    for (QString& r : righe)
        if (r.endsWith(u'\r'))
            r.chop(1);

    Impostazioni n;
    int i = 0;
    bool ok = true;
    const auto i16 = [&](int& campo) {
        const auto v = intero16(righe[i++]);
        if (v)
            campo = *v;
        else
            ok = false;
    };
    const auto col = [&](double& campo) {
        const auto v = numero(righe[i++]);
        if (v)
            campo = *v;
        else
            ok = false;
    };
    const auto bo = [&](bool& campo) { campo = booleano(righe[i++]); };
    const auto tx = [&](QString& campo) { campo = testo(righe[i++]); };

    i16(n.VelocitaVoce);
    i16(n.TonoVoce);
    bo(n.ParlatoAttivo);
    bo(n.FumettoVisibile);
    bo(n.FumettoContieneTesto);
    tx(n.FontFumetto);
    i16(n.DimensioneFontFumetto);
    bo(n.SuoniAttivi);
    bo(n.CursoreDiSistema);
    i16(n.ModalitaInput);
    i16(n.VelocitaScansione);
    for (int riga = 0; riga <= 4; ++riga)
        for (int c = 0; c <= 4; ++c)
            tx(n.TabellaColori[riga][c]);
    col(n.ColoreSfondo);
    tx(n.StileTesto);
    tx(n.FontTesto);
    tx(n.FontScelto);
    i16(n.DimensioneFont);
    col(n.ColoreFont);
    col(n.ColorePulsanti);
    bo(n.ColoriVari);
    col(n.ColoreSelezione);
    col(n.ColoreSfondoTesto);
    bo(n.PassaggioLivelli);
    bo(n.SalvaAttivita);
    tx(n.ModoVoce);
    tx(n.Personaggio);
    Q_ASSERT(i == NumeroRighe);
    if (!ok)
        return false;
    imp = n;
    return true;
}

} // namespace ImpostazioniFile
