// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmLavori.h"

#include "Aspetto.h"
#include "Centratore.h"
#include "RegistroLavori.h"
#include "StampaTesto.h"
#include "mdlApplicazione.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QVBoxLayout>

using namespace Aspetto;

frmLavori::frmLavori(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLavori"));
    setWindowTitle(QStringLiteral("Le Numbolie: dettaglio dei lavori eseguiti"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* barra = new QMenuBar(this);
    barra->setObjectName(QStringLiteral("mnuBarra"));
    lay->setMenuBar(barra);
    m_area = new QWidget(this);
    m_area->setObjectName(QStringLiteral("area"));
    lay->addWidget(m_area);

    txtLavori = new QPlainTextEdit(m_area);
    txtLavori->setObjectName(QStringLiteral("txtLavori"));
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::TypeWriter);
    mono.setPointSize(11);
    txtLavori->setFont(mono);
    txtLavori->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtLavori->setTabStopDistance(QFontMetricsF(mono).horizontalAdvance(QLatin1Char(' ')) * 8);
    txtLavori->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #fffdf5; }"));
    cmbStudenti = new QComboBox(m_area);
    cmbStudenti->setObjectName(QStringLiteral("cmbStudenti"));
    cmbStudenti->setEditable(true);
    cmbStudenti->setInsertPolicy(QComboBox::NoInsert);
    cmbStudenti->setFont(carattere(11));
    cmbStudenti->setMinimumWidth(300);
    cmbStudenti->resize(320, cmbStudenti->sizeHint().height());
    cmbStudenti->hide();

    auto* menu = barra->addMenu(QStringLiteral("&Lavori"));
    menu->setObjectName(QStringLiteral("mnuLavori"));
    auto voce = [&](const char* nome, const QString& testo, void (frmLavori::*f)()) {
        auto* a = menu->addAction(testo);
        a->setObjectName(QLatin1String(nome));
        connect(a, &QAction::triggered, this, f);
    };
    voce("mnuTutti", QStringLiteral("&Tutti i lavori"), &frmLavori::mnuTutti_Click);
    voce("mnuStudenti", QStringLiteral("&Elenco studenti"), &frmLavori::mnuStudenti_Click);
    voce("mnuStampa", QStringLiteral("&Stampa"), &frmLavori::mnuStampa_Click);
    voce("mnuCancella", QStringLiteral("&Cancella "), &frmLavori::mnuCancella_Click);
    auto* fine = menu->addAction(QStringLiteral("&Fine"));
    fine->setObjectName(QStringLiteral("mnuFine"));
    connect(fine, &QAction::triggered, this, &QDialog::reject);

    connect(cmbStudenti, &QComboBox::activated, this, [this](int) {
        mdlApplicazione::instance().NomeStudente = cmbStudenti->currentText();
        MostraLavori();
    });
    connect(cmbStudenti, &QComboBox::editTextChanged, this, [this] {
        if (m_riempio || cmbStudenti->isHidden())
            return;
        cmbStudenti->hide();
        RiempiElenco();
        cmbStudenti->show();
    });

    resize(900, 640);
    mnuTutti_Click();
    m_progetto = QSize(900, 640 - barra->sizeHint().height());
    auto* c = new Centratore(m_area, m_progetto);
    c->dopo = [this] { disponi(); };
}

void frmLavori::disponi()
{
    // The works box covers the whole window, the pupil list over its corner.
    txtLavori->move(px(25), 0);
    cmbStudenti->move(px(50), 0);
    txtLavori->resize(m_area->size() - QSize(px(25), 0));
}

QString frmLavori::testoLavori() const
{
    return txtLavori->toPlainText();
}

void frmLavori::mnuTutti_Click()
{
    mdlApplicazione::instance().NomeStudente = RegistroLavori::tutti();
    MostraLavori();
}

void frmLavori::mnuStudenti_Click()
{
    RiempiElenco();
    cmbStudenti->show();
    cmbStudenti->raise();
    cmbStudenti->setFocus();
}

void frmLavori::RiempiElenco()
{
    m_riempio = true;
    cmbStudenti->clear();
    QList<RegistroLavori::Record> recs;
    QString perche;
    const QString path = mdlApplicazione::instance().PercorsoRegistro;
    if (!RegistroLavori(path).leggi(&recs, &perche))
        errore(this, QStringLiteral("Non è stato possibile leggere il registro dei lavori\n%1\n\nMotivo: %2").arg(path, perche));
    cmbStudenti->addItems(RegistroLavori::Studenti(recs));
    cmbStudenti->setCurrentIndex(-1);
    cmbStudenti->setEditText(QStringLiteral("Elenco Studenti"));
    m_riempio = false;
}

void frmLavori::MostraLavori()
{
    cmbStudenti->hide();
    txtLavori->clear();
    QList<RegistroLavori::Record> recs;
    QString perche;
    const QString path = mdlApplicazione::instance().PercorsoRegistro;
    if (!RegistroLavori(path).leggi(&recs, &perche)) {
        errore(this, QStringLiteral("Non è stato possibile leggere il registro dei lavori\n%1\n\nMotivo: %2").arg(path, perche));
        return;
    }
    QString t = RegistroLavori::TestoLavori(recs, mdlApplicazione::instance().NomeStudente);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    txtLavori->setPlainText(t);
}

void frmLavori::mnuStampa_Click()
{
    if (!domandaSiNo(this, QStringLiteral("Stampa: Confermare")))
        return;
    const QString testo = txtLavori->toPlainText();
    if (testo.trimmed().isEmpty()) {
        avviso(this, QStringLiteral("Non c'è nessun lavoro da stampare."));
        return;
    }
    QPrinter stampante(QPrinter::HighResolution);
    stampante.setDocName(QStringLiteral("Numbolario - lavori eseguiti"));
    stampante.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        avviso(this, QStringLiteral("Su questo computer non è installata nessuna stampante.\n"
                                    "Puoi salvare i lavori in un file PDF e stamparlo da un altro computer."));
        stampante.setOutputFormat(QPrinter::PdfFormat);
    }
    QPrintDialog dlg(&stampante, this);
    dlg.setWindowTitle(QStringLiteral("Stampa dei lavori"));
    if (dlg.exec() != QDialog::Accepted)
        return;
    QString perche;
    if (StampaTesto::stampa(stampante, testo, QStringLiteral("Numbolario - lavori eseguiti"), &perche) == 0)
        errore(this, QStringLiteral("La stampa non è riuscita: %1.").arg(perche));
}

void frmLavori::mnuCancella_Click()
{
    if (!domandaSiNo(this, QStringLiteral("Cancellazione di tutti i lavori registrati")))
        return;
    const QString path = mdlApplicazione::instance().PercorsoRegistro;
    QString perche;
    if (!RegistroLavori(path).cancella(&perche)) {
        errore(this, QStringLiteral("Non è stato possibile cancellare il registro dei lavori\n%1\n\nMotivo: %2").arg(path, perche));
        return;
    }
    txtLavori->clear();
}

void frmLavori::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::ActivationChange && !isActiveWindow())
        mdlApplicazione::instance().NomeStudente.clear();
    QDialog::changeEvent(e);
}

void frmLavori::closeEvent(QCloseEvent* e)
{
    mdlApplicazione::instance().NomeStudente.clear();
    QDialog::closeEvent(e);
}

void frmLavori::done(int r)
{
    mdlApplicazione::instance().NomeStudente.clear();
    QDialog::done(r);
}
