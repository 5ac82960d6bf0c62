// SPDX-License-Identifier: GPL-3.0-or-later
#include "Centratore.h"

#include <QEvent>
#include <QWidget>

Centratore::Centratore(QWidget* area, const QSize& progetto, const QStringList& esclusi)
    : QObject(area)
    , m_area(area)
    , m_esclusi(esclusi)
    , m_r(progetto.width(), progetto.height())
{
    area->installEventFilter(this);
}

bool Centratore::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_area && e->type() == QEvent::Resize) {
        int dx = 0;
        int dy = 0;
        if (m_r.sposta(m_area->width(), m_area->height(), &dx, &dy)) {
            const auto figli = m_area->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
            for (QWidget* w : figli) {
                if (w->isWindow())
                    continue;
                const QString nome = w->objectName();
                if (nome.startsWith(QLatin1String("mnu")) || m_esclusi.contains(nome))
                    continue;
                w->move(w->x() + dx, w->y() + dy);
            }
        }
        if (dopo)
            dopo();
    }
    return QObject::eventFilter(o, e);
}
