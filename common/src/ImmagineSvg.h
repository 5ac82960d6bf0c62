// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>

class QSvgRenderer;

// A picture control: draws an SVG picture fitted into its rectangle (keeping
// its proportions) and reports a click.  An empty source shows nothing.
class ImmagineSvg : public QWidget
{
    Q_OBJECT
public:
    explicit ImmagineSvg(QWidget* parent = nullptr);

    void setSorgente(const QString& path);
    QString sorgente() const { return m_sorgente; }
    // The picture as a cursor of the given size, its hot spot in the middle.
    static QCursor cursore(const QString& path, int lato);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    QString m_sorgente;
    QSvgRenderer* m_renderer;
};
