// SPDX-License-Identifier: GPL-3.0-or-later
#include "StampaRisultati.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

namespace StampaRisultati {

// Each pass measures the whole remaining text again and drops its last character. A width of zero
// or less cuts any text down to empty, and an empty text comes back at once.
QString TagliaTesto(const QFontMetricsF& metriche, const QString& testo, double larghezza)
{
    QString t = testo;
    while (!t.isEmpty() && metriche.horizontalAdvance(t) > larghezza)
        t.chop(1);
    return t;
}

namespace {

// The printer's pen: a current position that moves down a text line per
// printed line, as a printer object does.
class Penna
{
public:
    // m_y starts at 0, the top of the painter's coordinates, so any scaling already set on the
    // painter also applies to every position the pen uses.
    Penna(QPainter& p, double dpiX, double dpiY) : m_p(p), m_dpiX(dpiX), m_dpiY(dpiY) {}

    // Twips become device units through the dpi: at 600 dpi, 1440 twips are 600 units and the
    // 120-twip column gap is 50.
    double x(double twips) const { return twips * m_dpiX / 1440.0; }
    double y(double twips) const { return twips * m_dpiY / 1440.0; }

    void font(const QFont& f) { m_p.setFont(f); }
    // Measured with the painter's current font on this device, so call font() before printing the
    // lines it should space.
    double altezzaRiga() const { return QFontMetricsF(m_p.font(), m_p.device()).height(); }
    QFontMetricsF metriche() const { return QFontMetricsF(m_p.font(), m_p.device()); }

    // Prints the text at the current position without ending the line.
    void testo(double xDev, const QString& t)
    {
        // drawText places the baseline at the point given, so adding the ascent puts the top of
        // the text at the current position.
        m_p.drawText(QPointF(xDev, m_y + metriche().ascent()), t);
    }
    // Prints a line; every "\n" in it ends one more line.
    void riga(const QString& t)
    {
        // A trailing "\n" leaves an empty last part, so riga(label + '\n') prints the label and
        // then one blank line.
        const QStringList parti = t.split(u'\n');
        for (const QString& parte : parti) {
            testo(0, parte);
            aCapo();
        }
    }
    void aCapo() { m_y += altezzaRiga(); }
    void scendi(double twips) { m_y += y(twips); }
    double yDev() const { return m_y; }

private:
    QPainter& m_p;
    double m_dpiX, m_dpiY;
    double m_y = 0;
};

} // namespace

bool StampaGriglia(QPagedPaintDevice& dispositivo, const Pagina& pg, double X, double Y)
{
    // Set before painting begins, so the width() read below is already the landscape width.
    dispositivo.setPageOrientation(QPageLayout::Landscape);
    QPainter p;
    if (!p.begin(&dispositivo))
        return false;
    p.setPen(QPen(Qt::black, 0));
    // A table wider than the printable area is shrunk, in proportion, to fit it.
    double larghezza = X + 60;
    for (double w : pg.larghezzeTwips)
        larghezza += w + 120;
    const double larghezzaDev = larghezza * dispositivo.logicalDpiX() / 1440.0;
    // One factor for both axes keeps text and rules in proportion. The check on width() keeps the
    // factor from being zero.
    if (larghezzaDev > dispositivo.width() && dispositivo.width() > 0)
        p.scale(dispositivo.width() / larghezzaDev, dispositivo.width() / larghezzaDev);
    Penna pen(p, dispositivo.logicalDpiX(), dispositivo.logicalDpiY());

    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(10);
    pen.font(f);
    pen.riga(pg.utente);
    f.setPointSizeF(16);
    pen.font(f);
    pen.riga(QStringLiteral("    ") + pg.label1 + u'\n');
    f.setPointSizeF(14);
    pen.font(f);
    pen.riga(QStringLiteral("    ") + pg.label2 + u'\n');
    pen.riga(QStringLiteral("    \n"));
    pen.font(pg.fontGriglia);

    // The column count comes from the widths: a row with fewer cells prints empty ones, and cells
    // beyond the widths are not printed.
    const int colonne = pg.larghezzeTwips.size();
    double xmax = X + 60;
    for (double w : pg.larghezzeTwips)
        xmax += w + 120;
    pen.scendi(Y);
    const double y0 = pen.yDev();
    for (int r = 0; r < pg.celle.size(); ++r) {
        // Only rows after the first get a rule above them, because the frame drawn after the loop
        // supplies the top edge.
        if (r > 0)
            p.drawLine(QPointF(pen.x(X), pen.yDev()), QPointF(pen.x(xmax), pen.yDev()));
        // 60 twips above and 60 below the text make each row 120 twips plus one line of the grid
        // font.
        pen.scendi(60);
        double x = X + 60;
        for (int c = 0; c < colonne; ++c) {
            const QString cella = c < pg.celle[r].size() ? pg.celle[r][c] : QString();
            // Each cell is cut to its column's width in device units, so its text stops short of
            // the next column.
            pen.testo(pen.x(x), TagliaTesto(pen.metriche(), cella, pen.x(pg.larghezzeTwips[c])));
            x += pg.larghezzeTwips[c] + 120;
        }
        pen.scendi(60);
        pen.aCapo();
    }
    const double y1 = pen.yDev();
    p.drawRect(QRectF(QPointF(pen.x(X), y0), QPointF(pen.x(xmax), y1)));
    double x = X;
    // Interior rules only: each one lies 60 twips before the next column's text. The outer edges
    // come from the rectangle above.
    for (int c = 0; c + 1 < colonne; ++c) {
        x += pg.larghezzeTwips[c] + 120;
        p.drawLine(QPointF(pen.x(x), y0), QPointF(pen.x(x), y1));
    }
    f.setPointSizeF(12);
    pen.font(f);
    pen.riga(QStringLiteral("    ") + pg.label3 + u'\n');
    pen.riga(QStringLiteral("    \n"));
    // The result of ending the painter is returned, which reports whether the output could be
    // finished.
    return p.end();
}

} // namespace StampaRisultati
