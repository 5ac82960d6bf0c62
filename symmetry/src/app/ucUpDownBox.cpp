// SPDX-License-Identifier: GPL-3.0-or-later
#include "ucUpDownBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

ucUpDownBox::ucUpDownBox(QWidget* parent)
    : QWidget(parent)
{
    m_txt = new QLineEdit(QStringLiteral("0"), this);
    m_txt->setFrame(false);
    m_txt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_txt->installEventFilter(this);
    m_bar = new QScrollBar(Qt::Vertical, this);
    m_bar->setRange(0, 2);
    m_bar->setValue(1);
    m_bar->setPageStep(1);
    m_bar->setFocusPolicy(Qt::NoFocus);
    connect(m_txt, &QLineEdit::textChanged, this, &ucUpDownBox::textChanged);
    connect(m_bar, &QScrollBar::valueChanged, this, [this](int v) {
        if (v == 1)
            return;
        // The upper button adds, the lower one takes; the bar returns to rest.
        const int delta = v < 1 ? 1 : -1;
        QSignalBlocker b(m_bar);
        m_bar->setValue(1);
        step(delta);
    });
    setAutoFillBackground(true);
    setBorderStyle(1);
    relayout();
}

int ucUpDownBox::value() const
{
    bool ok = false;
    const int v = m_txt->text().toInt(&ok);
    return ok ? v : m_min;
}

void ucUpDownBox::setValue(int v)
{
    v = std::clamp(v, m_min, m_max);
    m_txt->setText(QString::number(v));
}

void ucUpDownBox::textChanged(const QString& t)
{
    bool ok = false;
    const int v = t.trimmed().toInt(&ok);
    if (!ok || v < m_min) {
        m_txt->setText(QString::number(m_min)); // raises Change itself
        m_txt->selectAll();
        return;
    }
    if (v > m_max) {
        m_txt->setText(QString::number(m_max));
        m_txt->setCursorPosition(int(m_txt->text().size()));
    }
    emit Change(int(qint16(value())));
}

void ucUpDownBox::step(int delta)
{
    const int v = value();
    if (delta > 0 && v < m_max)
        setValue(v + 1);
    else if (delta < 0 && v > m_min)
        setValue(v - 1);
    m_txt->selectAll();
}

bool ucUpDownBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_txt)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::ShortcutOverride) {
        // The box's own editing keys win over any shortcut of the windows.
        event->accept();
        return false;
    }
    if (event->type() == QEvent::FocusIn) {
        QTimer::singleShot(0, m_txt, &QLineEdit::selectAll);
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Up) {
            step(1);
            return true;
        }
        if (k->key() == Qt::Key_Down) {
            step(-1);
            return true;
        }
        const QString text = k->text();
        if (!text.isEmpty() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            const QChar c = text.at(0);
            if (!(c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('\b')) && c.isPrint())
                return true; // discarded
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ucUpDownBox::setForeColor(const QColor& c)
{
    QPalette p = m_txt->palette();
    p.setColor(QPalette::Text, c);
    m_txt->setPalette(p);
}

void ucUpDownBox::setBackColor(const QColor& c)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::Base, c);
    setPalette(p);
    QPalette tp = m_txt->palette();
    tp.setColor(QPalette::Base, c);
    m_txt->setPalette(tp);
}

void ucUpDownBox::setBorderStyle(int style)
{
    m_border = style;
    setStyleSheet(style ? QStringLiteral("ucUpDownBox { border: 1px solid #7a7a7a; }") : QString());
    relayout();
}

void ucUpDownBox::setToolTipText(const QString& t)
{
    m_txt->setToolTip(t);
}

void ucUpDownBox::setBoxFont(const QFont& f)
{
    m_txt->setFont(f);
    relayout();
    updateGeometry();
}

QSize ucUpDownBox::sizeHint() const
{
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int b = m_border ? 1 : 0;
    return QSize(std::max(60, 2 * bar + 2 * b), m_txt->fontMetrics().height() + 4 + 2 * b);
}

void ucUpDownBox::resizeEvent(QResizeEvent*)
{
    relayout();
}

void ucUpDownBox::relayout()
{
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int b = m_border ? 1 : 0;
    const int innerW = std::max(width() - 2 * b, 2 * bar);
    const int innerH = std::max(height() - 2 * b, m_txt->fontMetrics().height() + 4);
    const int txtW = std::max(1, innerW - bar - 1);
    m_txt->setGeometry(b + 1, b + 2, txtW, std::max(1, innerH - 2));
    m_bar->setGeometry(b + txtW + 1, b, bar, innerH);
}
