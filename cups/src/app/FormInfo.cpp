// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormInfo.h"

#include "ApriDocumento.h"
#include "FormMenu.h"
#include "ImmagineSvg.h"
#include "Immagini.h"
#include "ProgramFolder.h"

#include <QLabel>
#include <QPushButton>

FormInfo& FormInfo::instance()
{
    static auto* form = new FormInfo;
    return *form;
}

FormInfo::FormInfo() : BrolleWindow(QStringLiteral("FormInfo"), 8535, 6420)
{
    setScaleFonts(true);
    setWindowTitle(QStringLiteral("Informazioni su Brolle"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 192));
    setPalette(pal);
    setAutoFillBackground(true);

    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(14.25);
    const auto etichetta = [&](const char* nome, int l, int t, int w, int h) {
        auto* lab = new QLabel(client());
        lab->setObjectName(QLatin1String(nome));
        lab->setTextFormat(Qt::PlainText);
        lab->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        lab->setWordWrap(true);
        lab->setFont(f);
        placeTwips(lab, l, t, w, h);
        return lab;
    };
    Label1 = etichetta("Label1", 240, 360, 4695, 1815);
    Label2 = etichetta("Label2", 240, 2280, 4695, 375);
    Label3 = etichetta("Label3", 240, 2760, 4695, 2415);
    Label4 = etichetta("Label4", 5160, 360, 3135, 375);

    Image1 = new ImmagineSvg(client());
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setSorgente(Immagini::info());
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->setToolTip(QStringLiteral("documento.pdf"));
    placeTwips(Image1, 5160, 960, 3135, 3135);
    connect(Image1, &ImmagineSvg::clicked, this, &FormInfo::Image1_Click);

    Command1 = new QPushButton(QStringLiteral("Chiudi"), client());
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setFont(f);
    Command1->setCursor(Qt::PointingHandCursor);
    placeTwips(Command1, 5640, 5040, 2655, 975);
    connect(Command1, &QPushButton::clicked, this, &FormInfo::Command1_Click);
}

QString FormInfo::testoAutore()
{
    return QStringLiteral("Software di\n Lurena - programmi liberi per la scuola primaria\n\n");
}

QString FormInfo::testoCondizioni()
{
    // The program is free software: its terms are those of its licence.
    return QStringLiteral("Brolle si può copiare, distribuire e usare liberamente, secondo la licenza "
                          "GNU GPL (versione 3 o successiva).\n"
                          "Chi lo distribuisce deve lasciare a tutti le stesse libertà.\n"
                          "Tutti i file di dati esterni (scene, suoni, documenti) si possono modificare.");
}

void FormInfo::Form_Activate()
{
    RiempiSchermo();
    Label1->setText(testoAutore());
    Label2->clear();
    Label3->setText(testoCondizioni());
    Label4->clear();
}

void FormInfo::Image1_Click()
{
    ApriDocumento(this, ProgramFolder::file(QStringLiteral("documento.pdf")));
}

void FormInfo::Command1_Click()
{
    FormMenu::instance().mostra();
    scarica();
}
