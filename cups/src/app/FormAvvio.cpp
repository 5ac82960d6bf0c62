// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormAvvio.h"

#include "FormMenu.h"
#include "ImmagineSvg.h"
#include "Immagini.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>

FormAvvio& FormAvvio::instance()
{
    static auto* form = new FormAvvio;
    return *form;
}

FormAvvio::FormAvvio() : BrolleWindow(QStringLiteral("FormAvvio"), 9600, 7200)
{
    setSchermoIntero(true);
    setScaleFonts(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 128, 0));
    setPalette(pal);
    setAutoFillBackground(true);

    const auto etichetta = [this](int indice, const QString& testo, double punti, QColor colore) {
        auto* l = new QLabel(testo, client());
        l->setObjectName(QStringLiteral("Label2"));
        l->setProperty("Index", indice);
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(Qt::AlignCenter);
        QFont f(QStringLiteral("Comic Sans MS"));
        f.setPointSizeF(punti);
        f.setBold(true);
        l->setFont(f);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, colore);
        l->setPalette(p);
        return l;
    };
    Label2[0] = etichetta(0, QStringLiteral("Brolle"), 120, QColor(128, 0, 64));
    placeTwips(Label2[0], 480, 240, 8640, 2640);
    Label2[1] = etichetta(1, QStringLiteral("03/12/2005"), 18, QColor(96, 32, 0));
    placeTwips(Label2[1], 6840, 6480, 2520, 480);

    Image1 = new ImmagineSvg(client());
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setSorgente(Immagini::avvio());
    placeTwips(Image1, 2880, 2880, 3840, 2520);

    Command1 = new QPushButton(client());
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAccessibleName(QStringLiteral("Avvio"));
    Command1->setToolTip(QStringLiteral("Avvio"));
    QFont bf(QStringLiteral("Comic Sans MS"));
    bf.setPointSizeF(24);
    bf.setBold(true);
    Command1->setFont(bf);
    const QString figura = Immagini::pulsanteAvvio();
    if (figura.isEmpty())
        Command1->setText(QStringLiteral("Avvio")); // without its picture the button still says what it does
    else
        Command1->setIcon(QIcon(figura));
    Command1->setCursor(Qt::PointingHandCursor);
    placeTwips(Command1, 3840, 5520, 1920, 1200);
    connect(Command1, &QPushButton::clicked, this, &FormAvvio::Command1_Click);
}

void FormAvvio::Form_Activate()
{
    RiempiSchermo();
}

void FormAvvio::layoutFrame()
{
    if (!Command1->icon().isNull())
        Command1->setIconSize(Command1->size() * 0.8);
}

void FormAvvio::Command1_Click()
{
    FormMenu::instance().mostra();
    scarica();
}
