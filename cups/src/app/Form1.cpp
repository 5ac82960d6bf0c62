// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form1.h"

#include "ImmagineSvg.h"
#include "Immagini.h"
#include "StampaFPB.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>

Form1& Form1::instance()
{
    static auto* form = new Form1;
    return *form;
}

Form1::Form1() : BrolleWindow(QStringLiteral("Form1"), 12000, 8520)
{
    setWindowTitle(QStringLiteral("Brolle da colorare"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    mnuEsci = barraMenu()->addAction(QStringLiteral("&Esci"));
    mnuEsci->setObjectName(QStringLiteral("mnuEsci"));
    connect(mnuEsci, &QAction::triggered, this, &Form1::mnuEsci_Click);

    Label1 = new QLabel(QStringLiteral("Clicca sulla brolla che vuoi stampare"), client());
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(14.25);
    f.setBold(true);
    Label1->setFont(f);
    placeTwips(Label1, 240, 120, 11520, 480);

    // Three in a row, two rows; each box 250 pixels wide.
    for (int i = 0; i < 6; ++i) {
        auto* pic = new ImmagineSvg(client());
        pic->setObjectName(QStringLiteral("Picture1"));
        pic->setProperty("Index", i);
        pic->setSorgente(Immagini::daColorare(i));
        pic->setCursor(Qt::PointingHandCursor);
        pic->setAutoFillBackground(true);
        pic->setToolTip(QStringLiteral("Stampa questa brolla"));
        placeTwips(pic, 240 + (i % 3) * 3930, 840 + (i / 3) * 3810, 3750, 3630);
        connect(pic, &ImmagineSvg::clicked, this, [this, i] { Picture1_Click(i); });
        Picture1[i] = pic;
    }
    setFixedSize(px(12000), px(8520) + barraMenu()->sizeHint().height());
}

void Form1::Picture1_Click(int Index)
{
    if (Index < 0 || Index > 5)
        return;
    StampaFPB(Picture1[Index], 10, 10, 100, 100, 1, QString());
}

void Form1::mnuEsci_Click()
{
    scarica();
}
