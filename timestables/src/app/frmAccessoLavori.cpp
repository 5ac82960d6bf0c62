// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmAccessoLavori.h"

#include "Aspetto.h"
#include "frmLavori.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>

using namespace Aspetto;

namespace {
// The settings live in an INI file in user scope. Defaults are written only when both keys are
// missing; if only one is missing, nothing is written. The AccessoLavori is then built from the
// same settings object.
AccessoLavori leggiAccesso()
{
    // ~/.config/Numbolario/Numbolario.ini, group [Accesso]: the teacher sets the
    // code and its question there.  Missing keys are written with the defaults
    // so that they can be found and changed.
    QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Numbolario"), QStringLiteral("Numbolario"));
    if (!s.contains(QStringLiteral("Accesso/Codice")) && !s.contains(QStringLiteral("Accesso/Domanda"))) {
        s.setValue(QStringLiteral("Accesso/Codice"), AccessoLavori::codicePredefinito());
        s.setValue(QStringLiteral("Accesso/Domanda"), AccessoLavori::domandaPredefinita());
        // sync writes the defaults to the file at once instead of waiting for the settings object
        // to be destroyed.
        s.sync();
    }
    return AccessoLavori(s);
}
} // namespace

// m_accesso is read before any widget is built, because the question label takes its text from it.
frmAccessoLavori::frmAccessoLavori(QWidget* parent)
    : QDialog(parent)
    , m_accesso(leggiAccesso())
{
    setObjectName(QStringLiteral("frmAccessoLavori"));
    setWindowTitle(QStringLiteral("Le numbole"));
    sfondo(this, QColor(230, 240, 255));
    setFont(carattere(11));
    auto* lay = new QGridLayout(this);
    lay->setContentsMargins(18, 18, 18, 18);
    lay->setVerticalSpacing(12);
    auto* Label1 = new QLabel(
        QStringLiteral("Per accedere ai risultati dei lavori, rispondi alla seguente domanda:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    auto* Label2 = new QLabel(m_accesso.domanda(), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    // Plain text makes the question taken from the INI file appear literally, even if it contains
    // markup.
    Label2->setTextFormat(Qt::PlainText);
    Label2->setFont(carattere(14));
    Label2->setStyleSheet(QStringLiteral("color: #0d47a1;"));
    txtPWD = new QLineEdit(this);
    txtPWD->setObjectName(QStringLiteral("txtPWD"));
    txtPWD->setEchoMode(QLineEdit::Password);
    txtPWD->setToolTip(QStringLiteral("Password di accesso"));
    // The style sheet property sets the character echoed for each typed one in password mode.
    txtPWD->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 35; background: white; }"));
    auto* cmdOk = new QPushButton(QStringLiteral("&OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    bottone(cmdOk, QColor(128, 255, 128));
    cmdOk->setMinimumHeight(36);
    auto* cmdAnnulla = new QPushButton(QStringLiteral("&Annulla"), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    bottone(cmdAnnulla, QColor(255, 128, 128));
    cmdAnnulla->setMinimumHeight(36);
    lay->addWidget(Label1, 0, 0, 1, 2);
    lay->addWidget(Label2, 1, 0, 1, 2);
    lay->addWidget(txtPWD, 2, 0, 1, 2);
    lay->addWidget(cmdOk, 3, 0);
    lay->addWidget(cmdAnnulla, 3, 1);
    setTabOrder(txtPWD, cmdOk);
    setTabOrder(cmdOk, cmdAnnulla);
    connect(cmdOk, &QPushButton::clicked, this, &frmAccessoLavori::cmdOk_Click);
    // Pressing Enter in the box runs the same check as the OK button.
    connect(txtPWD, &QLineEdit::returnPressed, this, &frmAccessoLavori::cmdOk_Click);
    connect(cmdAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(420);
    txtPWD->setFocus();
}

// The typed text is checked in one of three ways. Furbo warns and closes the login with reject.
// Errato warns, empties the box and keeps the login open for another try. Aperto opens the works
// viewer.
void frmAccessoLavori::cmdOk_Click()
{
    switch (m_accesso.prova(txtPWD->text())) {
    case AccessoLavori::Esito::Furbo:
        avviso(this, QStringLiteral("Password errata....non fare il furbo!"));
        reject();
        return;
    case AccessoLavori::Esito::Errato:
        avviso(this, QStringLiteral("Password errata"));
        txtPWD->clear();
        txtPWD->setFocus();
        return;
    case AccessoLavori::Esito::Aperto: {
        // The login is hidden rather than closed, so it stays alive while the viewer runs modally.
        hide();
        // The viewer takes the login's parent, not the hidden login, as its parent.
        frmLavori viewer(parentWidget());
        massimizza(&viewer);
        viewer.exec();
        // accept comes only after the viewer closes. The caller's exec of the login therefore
        // returns once the whole viewing is over.
        accept();
        return;
    }
    }
}
