// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormInfo.h"

#include "AboutBox.h"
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
    setSchermoIntero(true);
    setScaleFonts(true);
    setWindowTitle(QStringLiteral("Informazioni su Brolle"));
    AboutBox::setBackground(this);
    Label1 = AboutBox::addLabel(this, "Label1", 240, 360, 4695, 1815);
    Label2 = AboutBox::addLabel(this, "Label2", 240, 2280, 4695, 375);
    Label3 = AboutBox::addLabel(this, "Label3", 240, 2760, 4695, 2415);
    Label4 = AboutBox::addLabel(this, "Label4", 5160, 360, 3135, 375);

    Image1 = new ImmagineSvg(client());
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setSorgente(Immagini::info());
    Image1->setCursor(Qt::PointingHandCursor);
    Image1->setToolTip(QStringLiteral("documento.pdf"));
    placeTwips(Image1, 5160, 960, 3135, 3135);
    connect(Image1, &ImmagineSvg::clicked, this, &FormInfo::Image1_Click);

    Command1 = AboutBox::addCloseButton(this, 5640, 5040, 2655, 975);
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

bool FormInfo::Form_QueryUnload()
{
    Command1_Click();
    return true;
}

void FormInfo::Command1_Click()
{
    FormMenu::instance().mostra();
    scarica();
}
