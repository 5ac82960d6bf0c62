// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormInfo.h"

#include "AboutBox.h"
#include "FormMenu.h"
#include "ProgramFolder.h"
#include "modLanguageSupport.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace {
// Qt shows a line break as "\n"; the texts are built with CR LF.
QString shown(const QString& s)
{
    QString t = s;
    return t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
} // namespace

FormInfo& FormInfo::instance()
{
    static auto* form = new FormInfo;
    return *form;
}

FormInfo::FormInfo() : ZembriniWindow(QStringLiteral("FormInfo"), 8535, 6420)
{
    setScaleFonts(true);
    setWindowTitle(QStringLiteral("Informazioni su Zembrini"));
    AboutBox::setBackground(this);
    Label1 = AboutBox::addLabel(this, "Label1", 240, 720, 4455, 1215);
    Label2 = AboutBox::addLabel(this, "Label2", 240, 2280, 4335, 1575);
    Label3 = AboutBox::addLabel(this, "Label3", 240, 4800, 4335, 1335);
    Label4 = AboutBox::addLabel(this, "Label4", 5040, 480, 3375, 2535);

    Image1 = new QLabel(client());
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(QPixmap(ProgramFolder::file(QStringLiteral("zembrini.png"))));
    placeTwips(Image1, 5040, 3120, 3375, 1935);

    Command1 = AboutBox::addCloseButton(this, 5640, 5280, 2655, 975);
    connect(Command1, &QPushButton::clicked, this, &FormInfo::Command1_Click);
}

QString FormInfo::testoCrediti()
{
    return QStringLiteral("Software di Lurena, programmi liberi per la scuola primaria "
                          "(licenza GNU GPL, versione 3 o successiva)\r\n");
}

QString FormInfo::testoAvvertenza()
{
    return QStringLiteral("Zembrini si può usare, copiare e distribuire liberamente.\r\n"
                          "Il manuale per gli insegnanti si apre dal menu Informazioni.\r\n"
                          "I testi delle lingue, le scene e i suoni sono file esterni.");
}

QString FormInfo::testoLingua()
{
    QString out;
    for (const char* key : {"9996", "9997", "9998", "9999"}) {
        const QString t = MLSGetString(QLatin1String(key));
        if (!t.isEmpty())
            out += t + QStringLiteral("\r\n");
    }
    return out;
}

void FormInfo::Form_Activate()
{
    RiempiSchermo();
    Label1->setText(shown(testoCrediti()));
    Label2->setText(QString());
    Label3->setText(shown(testoAvvertenza()));
    Label4->setText(shown(testoLingua()));
}

void FormInfo::Command1_Click()
{
    FormMenu::instance().mostra();
    scarica();
}
