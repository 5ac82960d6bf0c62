// SPDX-License-Identifier: GPL-3.0-or-later
#include "StampaFPB.h"

#include "ImmagineSvg.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSvgRenderer>
#include <QWidget>

namespace {
StampaFPBFunzione& installata()
{
    static StampaFPBFunzione f;
    return f;
}

// Without the print dialog: Qt's print dialog, then the picture fitted (in
// proportion) into its place on the sheet.
void stampaSemplice(QWidget* VSrc, int x, int y, int w, double h, int orientamento)
{
    if (!VSrc)
        return;
    QPrinter stampante(QPrinter::HighResolution);
    stampante.setPageOrientation(orientamento == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    stampante.setFullPage(true);
    QPrintDialog dialogo(&stampante, VSrc->window());
    dialogo.setWindowTitle(QStringLiteral("Stampa"));
    if (dialogo.exec() != QDialog::Accepted)
        return;
    QPainter p;
    if (!p.begin(&stampante))
        return;
    const double mm = stampante.resolution() / 25.4;
    const QRectF posto(x * mm, y * mm, w * mm, h * mm);
    auto* svg = qobject_cast<ImmagineSvg*>(VSrc);
    if (svg && !svg->sorgente().isEmpty()) {
        QSvgRenderer r(svg->sorgente());
        QSizeF s = r.defaultSize();
        s.scale(posto.size(), Qt::KeepAspectRatio);
        r.render(&p, QRectF(posto.topLeft(), s));
    } else {
        const QPixmap figura = VSrc->grab();
        QSizeF s = figura.size();
        s.scale(posto.size(), Qt::KeepAspectRatio);
        p.drawPixmap(QRectF(posto.topLeft(), s), figura, figura.rect());
    }
    p.end();
}
} // namespace

void setStampaFPB(StampaFPBFunzione f)
{
    installata() = std::move(f);
}

void StampaFPB(QWidget* VSrc, int DocX_mm, int DocY_mm, int DocW_mm, double DocH_mm, int VOrien,
               const QString& VTitolo, std::optional<double> VScala)
{
    if (installata())
        installata()(VSrc, DocX_mm, DocY_mm, DocW_mm, DocH_mm, VOrien, VTitolo, VScala);
    else
        stampaSemplice(VSrc, DocX_mm, DocY_mm, DocW_mm, DocH_mm, VOrien);
}
