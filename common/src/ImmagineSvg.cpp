// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImmagineSvg.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

ImmagineSvg::ImmagineSvg(QWidget* parent) : QWidget(parent), m_renderer(new QSvgRenderer(this)) {}

void ImmagineSvg::setSorgente(const QString& path)
{
    if (path == m_sorgente)
        return;
    m_sorgente = path;
    if (path.isEmpty())
        m_renderer->load(QByteArray());
    else
        m_renderer->load(path);
    update();
}

void ImmagineSvg::paintEvent(QPaintEvent*)
{
    if (m_sorgente.isEmpty() || !m_renderer->isValid())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QSizeF s = m_renderer->defaultSize();
    s.scale(size(), Qt::KeepAspectRatio);
    const QRectF r((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height());
    m_renderer->render(&p, r);
}

void ImmagineSvg::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        emit clicked();
}

QCursor ImmagineSvg::cursore(const QString& path, int lato)
{
    QSvgRenderer r(path);
    QPixmap pm(lato, lato);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    r.render(&p);
    p.end();
    return QCursor(pm, lato / 2, lato / 2);
}
