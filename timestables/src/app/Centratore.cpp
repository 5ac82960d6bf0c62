// SPDX-License-Identifier: GPL-3.0-or-later
#include "Centratore.h"

#include <QEvent>
#include <QList>
#include <QRect>
#include <QWidget>

// The filter object is a child of the area, so Qt deletes it together with the area. m_r is given
// the design size, and later resizes are measured against it.
Centratore::Centratore(QWidget* area, const QSize& progetto, const QStringList& esclusi)
    : QObject(area)
    , m_area(area)
    , m_esclusi(esclusi)
    , m_r(progetto.width(), progetto.height())
{
    // Installing the filter on the area sends every event of the area through eventFilter, where
    // only Resize is acted on.
    area->installEventFilter(this);
}

bool Centratore::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_area && e->type() == QEvent::Resize) {
        int dx = 0;
        int dy = 0;
        // When m_r reports a shift, its dx and dy are added to the running ideal total. The
        // controls then move toward that total, as far as they fit.
        if (m_r.sposta(m_area->width(), m_area->height(), &dx, &dy)) {
            m_ideale += QPoint(dx, dy);
            QList<QWidget*> mobili;
            QRect insieme; // the controls as designed, before any shift
            const auto figli = m_area->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
            for (QWidget* w : figli) {
                if (w->isWindow())
                    continue;
                const QString nome = w->objectName();
                if (nome.startsWith(QLatin1String("mnu")) || m_esclusi.contains(nome))
                    continue;
                mobili << w;
                // Translating back by m_spostato gives the design rectangle. The bounds are then
                // the same at every resize, whatever shifts were already made.
                insieme |= w->geometry().translated(-m_spostato);
            }
            // If the controls span more than the space, they are put with the first one at 0.
            // Otherwise the ideal shift is clamped so that neither edge leaves the area. For
            // example, primo 20, dopoUltimo 820 and spazio 1000 with ideale 300 give qBound(-20,
            // 300, 180) = 180.
            auto entro = [](int ideale, int primo, int dopoUltimo, int spazio) {
                if (dopoUltimo - primo > spazio)
                    return -primo;
                return qBound(-primo, ideale, spazio - dopoUltimo);
            };
            QPoint voluto = m_ideale;
            if (!insieme.isEmpty())
                voluto = QPoint(entro(m_ideale.x(), insieme.left(), insieme.right() + 1, m_area->width()),
                                entro(m_ideale.y(), insieme.top(), insieme.bottom() + 1, m_area->height()));
            // Moving by the difference from what was already applied keeps successive resizes from
            // adding up.
            const QPoint passo = voluto - m_spostato;
            m_spostato = voluto;
            for (QWidget* w : mobili)
                w->move(w->pos() + passo);
        }
        // dopo runs on every Resize of the area, whether or not a shift happened.
        if (dopo)
            dopo();
    }
    return QObject::eventFilter(o, e);
}
