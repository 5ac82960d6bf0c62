// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormAvvio.h"

#include "FormMenu.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

FormAvvio& FormAvvio::instance()
{
    static auto* form = new FormAvvio;
    return *form;
}

FormAvvio::FormAvvio() : ZembriniWindow(QStringLiteral("FormAvvio"), 10005, 7665)
{
    setScaleFonts(true);
    setWindowTitle(QStringLiteral("Zembrini"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 255, 192));
    setPalette(pal);
    setAutoFillBackground(true);

    Label1_0 = new QLabel(QStringLiteral("Zembrini"), client());
    Label1_0->setObjectName(QStringLiteral("Label1"));
    Label1_0->setProperty("Index", 0);
    Label1_0->setTextFormat(Qt::PlainText);
    Label1_0->setAlignment(Qt::AlignCenter);
    QFont big(QStringLiteral("Comic Sans MS"));
    big.setPointSizeF(99);
    big.setBold(true);
    Label1_0->setFont(big);
    QPalette p1 = Label1_0->palette();
    p1.setColor(QPalette::WindowText, QColor(0, 128, 0));
    Label1_0->setPalette(p1);
    placeTwips(Label1_0, 1080, 840, 8055, 3135);

    Label2 = new QLabel(QStringLiteral("23/10/2005"), client());
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setTextFormat(Qt::PlainText);
    Label2->setAlignment(Qt::AlignCenter);
    QFont small(QStringLiteral("Comic Sans MS"));
    small.setPointSizeF(14.25);
    small.setBold(true);
    Label2->setFont(small);
    QPalette p2 = Label2->palette();
    p2.setColor(QPalette::WindowText, QColor(0, 64, 0));
    Label2->setPalette(p2);
    placeTwips(Label2, 7080, 6600, 2535, 375);

    Command1 = new QPushButton(QStringLiteral("&Avvio"), client());
    Command1->setObjectName(QStringLiteral("Command1"));
    QFont bf(QStringLiteral("Comic Sans MS"));
    bf.setPointSizeF(24);
    bf.setBold(true);
    Command1->setFont(bf);
    Command1->setCursor(Qt::PointingHandCursor);
    placeTwips(Command1, 3120, 6120, 3375, 1215);
    connect(Command1, &QPushButton::clicked, this, &FormAvvio::Command1_Click);
}

void FormAvvio::Form_Activate()
{
    RiempiSchermo();
    update();
}

void FormAvvio::paintEvent(QPaintEvent*)
{
    // 256 bands from (0, 255, 255) at the top to (0, 255, 0) at the bottom.
    QPainter p(this);
    const double band = height() / 256.0;
    for (int i = 0; i < 256; ++i) {
        const int top = static_cast<int>(i * band);
        const int bottom = static_cast<int>((i + 1) * band);
        p.fillRect(QRect(0, top, width(), qMax(1, bottom - top)), QColor(0, 255, 255 - i));
    }
}

void FormAvvio::Command1_Click()
{
    FormMenu::instance().mostra();
    scarica();
}
