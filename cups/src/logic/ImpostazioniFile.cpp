// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImpostazioniFile.h"

#include "BoundedLineReader.h"
#include "Cp1252.h"
#include "Rounding.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <optional>

namespace ImpostazioniFile {

namespace {

// A default-constructed record: the value written in place of any number that is outside its
// range, so such a field reads back as the value a player without a file has.
const Impostazioni kPredefinite;

QString testoIntero(long long v)
{
    // A negative number gets no leading blank because its "-" takes the sign's place, so 130 gives
    // " 130 " and -2147483630 gives "-2147483630 "; the reader accepts the blanks on both sides.
    return (v < 0 ? QString() : QStringLiteral(" ")) + QString::number(v) + u' ';
}

QString testoNumero(int v, Intervallo intervallo, int predefinito)
{
    return testoIntero(intervallo.contiene(v) ? v : predefinito);
}

QString testoColore(double v, double predefinito)
{
    // The colour is rounded (halves to even) before the range check, the same way the reader
    // rounds, so the written number is what a later read sees: 254.5 is written " 254 " and 255.5
    // is written " 256 ".
    const double intero = roundHalfEven(v);
    return testoIntero(static_cast<long long>(coloreValido(intero) ? intero : predefinito));
}

QString testoBooleano(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

bool blank(QChar c)
{
    // Only space and tab count as blanks; any other character, other whitespace included, stays
    // part of a text.
    return c == u' ' || c == u'\t';
}

// A text as one line that reads back as the same text.  Leading blanks are
// kept by double quotes (the closing one left out when the line has no room
// for it: the text then ends with the line).
QString testoRiga(QString s)
{
    // CR and LF become blanks first, so that a text never spreads over two lines and moves every
    // later field down by one.
    s.replace(u'\r', u' ').replace(u'\n', u' ');
    // A text gets quotes only when it holds no double quote, because the reader ends a quoted text
    // at the first quote after the opening one.
    if (!s.isEmpty() && blank(s[0]) && !s.contains(u'"')) {
        // One character less is kept to leave room for the opening quote: a 1022-character text
        // becomes 1023 characters and then 1024 with its closing quote, while a 1023-character
        // text fills the line and gets no closing quote.
        s = u'"' + s.left(LunghezzaMassimaRiga - 1);
        if (s.size() < LunghezzaMassimaRiga)
            s += u'"';
        return s;
    }
    return s.left(LunghezzaMassimaRiga);
}

QString senzaBlankIniziali(const QString& riga)
{
    int i = 0;
    while (i < riga.size() && blank(riga[i]))
        ++i;
    return riga.mid(i);
}

// A number line: blanks around a decimal number, rounded to a whole number
// (halves to even); nothing when the line holds no number.
std::optional<double> numeroIntero(const QString& riga)
{
    // This accepts "12", "12.", ".5", "+3" or "-2147483630" with blanks or tabs around it;
    // exponents, commas, empty lines and other text give nothing.
    static const QRegularExpression forma(QStringLiteral("^[ \\t]*([+-]?(?:\\d+(?:\\.\\d*)?|\\.\\d+))[ \\t]*$"));
    const auto m = forma.match(riga);
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = m.captured(1).toDouble(&ok);
    // A line of up to 1024 digits can lie beyond double's range; such a value is refused instead
    // of being rounded.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return roundHalfEven(v);
}

bool booleano(const QString& riga)
{
    const QString t = senzaBlankIniziali(riga);
    // Only an upper-case 'T' gives true, so "true", an empty line or any other text reads as
    // false; a boolean line never makes the read fail.
    return !t.isEmpty() && t[0] == u'T';
}

QString testo(const QString& riga)
{
    const QString t = senzaBlankIniziali(riga);
    if (t.startsWith(u'"')) {
        const int fine = t.indexOf(u'"', 1);
        // Without a closing quote the text runs to the end of the line, as the writer leaves it
        // when the line is full; anything after a closing quote is dropped.
        return fine < 0 ? t.mid(1) : t.mid(1, fine - 1);
    }
    return t;
}

} // namespace

// Fields are listed in file order. A new field has to be added here, in the same place in leggi,
// and in NumeroRighe.
QByteArray scrivi(const Impostazioni& imp)
{
    const Impostazioni& d = kPredefinite;
    QStringList r;
    r << testoNumero(imp.VelocitaVoce, Intervalli::VelocitaVoce, d.VelocitaVoce)
      << testoNumero(imp.TonoVoce, Intervalli::TonoVoce, d.TonoVoce) << testoBooleano(imp.ParlatoAttivo)
      << testoBooleano(imp.FumettoVisibile) << testoBooleano(imp.FumettoContieneTesto) << testoRiga(imp.FontFumetto)
      << testoNumero(imp.DimensioneFontFumetto, Intervalli::DimensioneFont, d.DimensioneFontFumetto)
      << testoBooleano(imp.SuoniAttivi) << testoBooleano(imp.CursoreDiSistema)
      << testoNumero(imp.ModalitaInput, Intervalli::ModalitaInput, d.ModalitaInput)
      << testoNumero(imp.VelocitaScansione, Intervalli::VelocitaScansione, d.VelocitaScansione);
    // Only rows 0..4 are written; row 5 never reaches the file.
    for (int riga = 0; riga <= 4; ++riga)
        for (int col = 0; col <= 4; ++col)
            r << testoRiga(imp.TabellaColori[riga][col]);
    r << testoColore(imp.ColoreSfondo, d.ColoreSfondo) << testoRiga(imp.StileTesto) << testoRiga(imp.FontTesto)
      << testoRiga(imp.FontScelto) << testoNumero(imp.DimensioneFont, Intervalli::DimensioneFont, d.DimensioneFont)
      << testoColore(imp.ColoreFont, d.ColoreFont) << testoColore(imp.ColorePulsanti, d.ColorePulsanti)
      << testoBooleano(imp.ColoriVari) << testoColore(imp.ColoreSelezione, d.ColoreSelezione)
      << testoColore(imp.ColoreSfondoTesto, d.ColoreSfondoTesto) << testoBooleano(imp.PassaggioLivelli)
      << testoBooleano(imp.SalvaAttivita) << testoRiga(imp.ModoVoce) << testoRiga(imp.Personaggio);
    Q_ASSERT(r.size() == NumeroRighe);
    QByteArray out;
    for (const QString& s : r) {
        out += Cp1252::encode(s);
        // Each line, the last one included, ends with CR LF.
        out += "\r\n";
    }
    return out;
}

bool leggi(QIODevice& file, Impostazioni& imp)
{
    BoundedLineReader lettore(file, LunghezzaMassimaRiga);
    QStringList righe;
    // All NumeroRighe lines are gathered before any field is parsed; a missing line ends the read
    // at once, with imp still unchanged.
    while (righe.size() < NumeroRighe) {
        std::optional<QString> riga = lettore.next();
        if (!riga)
            return false;
        righe << *riga;
    }

    // Fields are parsed into a separate record, so imp keeps its old value when the read fails.
    Impostazioni n;
    int i = 0;
    bool ok = true;
    // Each helper consumes righe[i++], so the calls below must keep file order. A bad number only
    // clears ok, and parsing goes on, so i stays in step with the lines; ok is checked once at the
    // end.
    const auto intero = [&](int& campo, Intervallo intervallo) {
        const auto v = numeroIntero(righe[i++]);
        if (v && intervallo.contiene(*v))
            campo = static_cast<int>(*v);
        else
            ok = false;
    };
    const auto colore = [&](double& campo) {
        const auto v = numeroIntero(righe[i++]);
        if (v && coloreValido(*v))
            campo = *v;
        else
            ok = false;
    };
    // Boolean and text lines are taken as they come and never clear ok.
    const auto bo = [&](bool& campo) { campo = booleano(righe[i++]); };
    const auto tx = [&](QString& campo) { campo = testo(righe[i++]); };

    intero(n.VelocitaVoce, Intervalli::VelocitaVoce);
    intero(n.TonoVoce, Intervalli::TonoVoce);
    bo(n.ParlatoAttivo);
    bo(n.FumettoVisibile);
    bo(n.FumettoContieneTesto);
    tx(n.FontFumetto);
    intero(n.DimensioneFontFumetto, Intervalli::DimensioneFont);
    bo(n.SuoniAttivi);
    bo(n.CursoreDiSistema);
    intero(n.ModalitaInput, Intervalli::ModalitaInput);
    intero(n.VelocitaScansione, Intervalli::VelocitaScansione);
    for (int riga = 0; riga <= 4; ++riga)
        for (int c = 0; c <= 4; ++c)
            tx(n.TabellaColori[riga][c]);
    colore(n.ColoreSfondo);
    tx(n.StileTesto);
    tx(n.FontTesto);
    tx(n.FontScelto);
    intero(n.DimensioneFont, Intervalli::DimensioneFont);
    colore(n.ColoreFont);
    colore(n.ColorePulsanti);
    bo(n.ColoriVari);
    colore(n.ColoreSelezione);
    colore(n.ColoreSfondoTesto);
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

bool leggi(const QByteArray& contenuto, Impostazioni& imp)
{
    QByteArray copia = contenuto;
    // QBuffer needs a pointer to a modifiable array, hence the local copy. Reading starts at the
    // beginning of the buffer.
    QBuffer buffer(&copia);
    buffer.open(QIODevice::ReadOnly);
    return leggi(buffer, imp);
}

} // namespace ImpostazioniFile
