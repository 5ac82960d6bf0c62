// SPDX-License-Identifier: GPL-3.0-or-later
#include "StampaTesto.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QStringList>

namespace StampaTesto {

namespace {
QString espandiTab(const QString& riga)
{
    QString out;
    for (QChar c : riga) {
        if (c == QLatin1Char('\t')) {
            do
                out += QLatin1Char(' ');
            while (out.size() % 8 != 0);
        } else {
            out += c;
        }
    }
    return out;
}
} // namespace

int stampa(QPagedPaintDevice& dispositivo, const QString& testo, const QString& titolo, QString* errore)
{
    QPainter p;
    if (!p.begin(&dispositivo)) {
        if (errore)
            *errore = QStringLiteral("la stampante non ha accettato il lavoro");
        return 0;
    }
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSizeF(10);
    p.setFont(font);
    // The metrics are taken on the device, so advances and line spacing are in the same units as
    // its width and height.
    const QFontMetricsF fm(font, &dispositivo);
    const QRectF area(0, 0, dispositivo.width(), dispositivo.height());
    const double passo = fm.lineSpacing();
    // The width of "M" is the column width, kept at least 1 so the division cannot be by zero; at
    // least 20 columns are used.
    const double larghezzaCarattere = qMax(1.0, fm.horizontalAdvance(QLatin1Char('M')));
    const int colonne = qMax(20, int(area.width() / larghezzaCarattere));
    const int righePerPagina = qMax(5, int(area.height() / passo) - 3); // room for the title and the foot

    QStringList righe;
    QString t = testo;
    // Windows line ends are turned into plain ones so that no "\r" is printed.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const QString& r : t.split(QLatin1Char('\n'))) {
        QString e = espandiTab(r);
        // An empty line keeps its place as an empty row; the wrapping loop below would add nothing
        // for it.
        if (e.isEmpty()) {
            righe << QString();
            continue;
        }
        // Long lines are cut into pieces of colonne characters: 50 characters at 20 columns give
        // rows of 20, 20 and 10.
        while (!e.isEmpty()) {
            righe << e.left(colonne);
            e = e.mid(colonne);
        }
    }
    // Trailing empty rows are dropped; an empty text still prints one page with its title and
    // foot.
    while (!righe.isEmpty() && righe.last().isEmpty())
        righe.removeLast();
    if (righe.isEmpty())
        righe << QString();

    // Ceiling division: 23 rows at 10 per page make 3 pages.
    const int pagine = int((righe.size() + righePerPagina - 1) / righePerPagina);
    for (int pg = 0; pg < pagine; ++pg) {
        // The first page needs no newPage; a failed one ends the painter and reports 0 pages.
        if (pg > 0 && !dispositivo.newPage()) {
            p.end();
            if (errore)
                *errore = QStringLiteral("non è stato possibile iniziare una nuova pagina");
            return 0;
        }
        // The title's baseline sits one ascent below the top, and a blank line separates it from
        // the rows.
        double y = fm.ascent();
        QFont grassetto = font;
        grassetto.setBold(true);
        p.setFont(grassetto);
        p.drawText(QPointF(0, y), titolo);
        p.setFont(font);
        y += 2 * passo;
        for (int i = pg * righePerPagina; i < qMin<int>(righe.size(), (pg + 1) * righePerPagina); ++i) {
            p.drawText(QPointF(0, y), righe.at(i));
            y += passo;
        }
        const QString piede = QStringLiteral("pagina %1 di %2").arg(pg + 1).arg(pagine);
        // The foot is right-aligned, with its baseline one descent above the bottom edge.
        p.drawText(QPointF(area.width() - fm.horizontalAdvance(piede), area.height() - fm.descent()), piede);
    }
    // A failed end reports 0 even though every page was drawn.
    if (!p.end()) {
        if (errore)
            *errore = QStringLiteral("la stampa non è stata completata");
        return 0;
    }
    return pagine;
}

} // namespace StampaTesto
