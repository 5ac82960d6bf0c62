// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QLineEdit;
class QScrollBar;

// A number box: a text field that takes digits only, with a small spin bar
// beside it.  A text that is not a number or lies below Min becomes Min,
// one above Max becomes Max; every change raises Change(value).  The up and
// down arrow keys and the spin bar add or take 1 within Min..Max.
// Keys typed into the box (Delete, Ctrl+C/V/X/Z ...) act on its text only.
class ucUpDownBox : public QWidget
{
    Q_OBJECT
public:
    explicit ucUpDownBox(QWidget* parent = nullptr);

    int Min() const { return m_min; }
    int Max() const { return m_max; }
    // Setting Min or Max leaves the text alone.
    void setMin(int v) { m_min = v; }
    void setMax(int v) { m_max = v; }
    // The text read as a number; setting clamps to Min..Max and sets the text.
    int value() const;
    void setValue(int v);

    void setForeColor(const QColor& c);
    void setBackColor(const QColor& c);
    void setBorderStyle(int style); // 0 none, 1 single line
    int BorderStyle() const { return m_border; }
    void setToolTipText(const QString& t);
    void setBoxFont(const QFont& f);

    QLineEdit* txtValue() const { return m_txt; }
    QScrollBar* ucBar() const { return m_bar; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void Change(int value);

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void textChanged(const QString& t);
    void step(int delta);
    void relayout();

    QLineEdit* m_txt;
    QScrollBar* m_bar;
    int m_min = 0;
    int m_max = 100;
    int m_border = 1;
};
