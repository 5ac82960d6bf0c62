// SPDX-License-Identifier: GPL-3.0-or-later
#include "StampaCalcoli.h"

#include "Rounding.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace StampaCalcoli {

namespace {
// Every rounding in this file goes through here, so sizes, positions and previews all round the
// same way.
int arrotonda(double v)
{
    return static_cast<int>(roundHalfEvenInt(v));
}
// Values outside lo..hi come back as the bound itself; only values inside are rounded. With lo 1
// and hi 10, 0.4 gives 1, 9.6 gives 10 and 12 gives 10.
int limita(double n, int lo, int hi)
{
    if (n < lo)
        return lo;
    if (n > hi)
        return hi;
    return arrotonda(n);
}
} // namespace

double numeroNelTesto(const QString& testo)
{
    // Only a leading number counts, with a full stop as its decimal sign, and the rest of the text
    // is ignored: "12 copie" reads 12, " -.5x" reads -0.5, and "abc" reads 0.
    static const QRegularExpression numero(QStringLiteral("^\\s*([-+]?(\\d+\\.?\\d*|\\.\\d+))"));
    const QRegularExpressionMatch m = numero.match(testo);
    if (!m.hasMatch())
        return 0;
    return m.captured(1).toDouble();
}

QSize anteprima(int foglioW_mm, int foglioH_mm, int lato)
{
    // A sheet with no positive size gets a square preview.
    if (foglioW_mm <= 0 || foglioH_mm <= 0)
        return {lato, lato};
    const float r = static_cast<float>(foglioW_mm) / static_cast<float>(foglioH_mm);
    // The longer side of the sheet gets lato. For 297x210 mm and lato 100, r is about 1.414 and
    // the height is 71. A square sheet takes the second branch, giving lato x lato.
    if (foglioW_mm > foglioH_mm)
        return {lato, arrotonda(static_cast<float>(lato) / r)};
    return {arrotonda(static_cast<float>(lato) * r), lato};
}

QString testoScala(double larghezzaSorgente, int w_mm)
{
    // A zero width gives empty text instead of a division by zero.
    if (w_mm == 0)
        return QString();
    const double s = larghezzaSorgente / w_mm;
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Two decimals, then trailing zeros and a bare decimal sign are dropped: 1.50 shows "1.5" and
    // 2.00 shows "2".
    QString t = locale.toString(s, 'f', 2);
    const QString decimale = locale.decimalPoint();
    if (t.contains(decimale)) {
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(decimale))
            t.chop(decimale.size());
    }
    return t;
}

int copie(const QString& testo)
{
    // Blank text means one copy. Text without a leading number reads 0 and is then clamped like
    // any other value.
    if (testo.trimmed().isEmpty())
        return 1;
    return limita(numeroNelTesto(testo), CopieMin, CopieMax);
}

bool chiedeScala(const Rettangolo& r, int paginaW_mm, int paginaH_mm)
{
    // Only the right and bottom edges are checked here; a negative position is caught by
    // fuoriFoglio().
    return r.x + r.w > paginaW_mm || r.y + r.h > paginaH_mm;
}

Rettangolo adattaScala(Rettangolo r, int paginaW_mm, int paginaH_mm)
{
    const auto scala = [&r](float f) {
        r.x = arrotonda(r.x * f);
        r.y = arrotonda(r.y * f);
        r.w = arrotonda(r.w * f);
        r.h = arrotonda(r.h * f);
    };
    const int destra = r.x + r.w;
    // Each fit scales all four values by one factor. With x 10, w 290 and a 210 mm page, f is 0.7,
    // giving x 7 and w 203. The bottom is then tested on the already scaled rectangle.
    if (destra > paginaW_mm && destra > 0)
        scala(static_cast<float>(paginaW_mm) / static_cast<float>(destra));
    const int basso = r.y + r.h;
    if (basso > paginaH_mm && basso > 0)
        scala(static_cast<float>(paginaH_mm) / static_cast<float>(basso));
    return r;
}

double fattoreAdattamento(QSizeF contenuto, QSizeF area)
{
    double f = 1.0;
    // The factor never exceeds 1, so content only shrinks. Taking the smaller of the two axes
    // keeps its proportions.
    if (contenuto.width() > area.width() && contenuto.width() > 0)
        f = std::min(f, area.width() / contenuto.width());
    if (contenuto.height() > area.height() && contenuto.height() > 0)
        f = std::min(f, area.height() / contenuto.height());
    return std::max(f, 0.0);
}

int Modello::impostaX(double n)
{
    return x = limita(n, MargineMin, MargineMax);
}
int Modello::impostaY(double n)
{
    return y = limita(n, MargineMin, MargineMax);
}
int Modello::impostaW(double n)
{
    return w = limita(n, DimensioneMin, DimensioneMax);
}
int Modello::impostaH(double n)
{
    return h = limita(n, DimensioneMin, DimensioneMax);
}

void Modello::larghezzaModificata()
{
    // The rapporto > 0 test avoids a division by zero; the height-driven case only multiplies.
    if (proporzioni && rapporto > 0)
        impostaH(arrotonda(static_cast<float>(w) / rapporto));
}

void Modello::altezzaModificata()
{
    if (proporzioni)
        impostaW(arrotonda(rapporto * static_cast<float>(h)));
}

void Modello::centra()
{
    if (!centro)
        return;
    // A piece wider than the sheet gives a negative offset, which limita raises to MargineMin.
    impostaX(arrotonda(static_cast<float>(foglioW - w) / 2.0f));
    impostaY(arrotonda(static_cast<float>(foglioH - h) / 2.0f));
}

void Modello::massimo()
{
    if (proporzioni) {
        const float r1 = static_cast<float>(w) / static_cast<float>(h);
        const float r2 = foglioH > 0 ? static_cast<float>(foglioW) / static_cast<float>(foglioH) : r1;
        // r2 <= r1 means the sheet is narrower in shape than the image, so the width fills the
        // sheet and the height follows rapporto.
        if (r2 <= r1) {
            impostaW(foglioW);
            larghezzaModificata();
            impostaX(0);
        } else {
            impostaH(foglioH);
            altezzaModificata();
            impostaY(0);
        }
    } else {
        impostaW(foglioW);
        impostaH(foglioH);
    }
    // Without centring, an image whose right or bottom edge passes the sheet is moved back onto
    // it.
    if (!centro) {
        if (x + w > foglioW)
            impostaX(foglioW - w);
        if (y + h > foglioH)
            impostaY(foglioH - h);
    }
    centra();
}

bool Modello::applicaScala(const QString& testo)
{
    if (testo.isEmpty())
        return false;
    // the user's decimal sign as the box shows it, or the full stop that
    // is the only one that can be typed
    QLocale locale;
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    float s = locale.toFloat(testo, &ok);
    if (!ok)
        s = QLocale::c().toFloat(testo, &ok);
    if (!ok || !(s > 0))
        return false;
    // The scale is source width over printed width. When the height would pass the maximum, the
    // width is recomputed from rapporto to keep the proportions.
    double nw = larghezzaSorgente / s;
    if (nw > DimensioneMax)
        nw = DimensioneMax;
    double nh = rapporto > 0 ? nw / rapporto : nw;
    if (nh > DimensioneMax) {
        nh = DimensioneMax;
        nw = static_cast<double>(rapporto) * DimensioneMax;
    }
    impostaW(nw);
    impostaH(nh);
    return true;
}

bool Modello::fuoriFoglio() const
{
    return x + w > foglioW || y + h > foglioH || x < 0 || y < 0;
}

QRect Modello::rettangoloAnteprima(QSize anteprima) const
{
    if (foglioW <= 0 || foglioH <= 0)
        return {};
    // Each axis scales on its own: with a 210 mm sheet and a 100 px preview, x 21 mm becomes 10
    // px.
    const double fx = static_cast<double>(anteprima.width()) / foglioW;
    const double fy = static_cast<double>(anteprima.height()) / foglioH;
    return {arrotonda(fx * x), arrotonda(fy * y), arrotonda(fx * w), arrotonda(fy * h)};
}

} // namespace StampaCalcoli
