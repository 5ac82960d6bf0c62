// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormEserciziEseguiti.h"

#include "Cartelle.h"
#include "Dialoghi.h"
#include "FileSicuro.h"
#include "FormMenu.h"
#include "Messaggi.h"
#include "PrintQueue.h"
#include "StampaPagina.h"
#include "StampaRisultati.h"
#include "StatoBrolle.h"

#include <QAction>
#include <QDate>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QTableWidget>

namespace {
const QString kErrore = QStringLiteral("Si è verificato un errore!");
const QString kFiltro = QString(QChar(0)) + QStringLiteral("*.rpt") + QChar(0);

// The printer the tests give; none: the current printer.
FormEserciziEseguiti::CreaStampante& creaStampante()
{
    static FormEserciziEseguiti::CreaStampante f;
    return f;
}

QTableWidgetItem* cella(QTableWidget* g, int r, int c)
{
    QTableWidgetItem* it = g->item(r, c);
    if (!it) {
        it = new QTableWidgetItem;
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        if (r == 0 || c == 0)
            it->setBackground(QColor(224, 224, 224));
        // Columns 0-2 centred, 3-4 on the left.
        it->setTextAlignment(c <= 2 ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop);
        g->setItem(r, c, it);
    }
    return it;
}

void scrivi(QTableWidget* g, int r, int c, const QString& t)
{
    cella(g, r, c)->setText(t);
}

QString testo(const QTableWidget* g, int r, int c)
{
    const QTableWidgetItem* it = g->item(r, c);
    return it ? it->text() : QString();
}
} // namespace

void FormEserciziEseguiti::setCreaStampante(CreaStampante f)
{
    creaStampante() = std::move(f);
}

FormEserciziEseguiti& FormEserciziEseguiti::instance()
{
    static auto* form = new FormEserciziEseguiti;
    return *form;
}

FormEserciziEseguiti::FormEserciziEseguiti()
    : BrolleWindow(QStringLiteral("FormEserciziEseguiti"), 9600, 7200)
{
    setSchermoIntero(true);
    setWindowTitle(QStringLiteral("Esercizi eseguiti"));
    mnuFile = barraMenu()->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuSalva = mnuFile->addAction(QStringLiteral("Salva"));
    mnuSalva->setObjectName(QStringLiteral("mnuSalva"));
    mnuApri = mnuFile->addAction(QStringLiteral("Apri"));
    mnuApri->setObjectName(QStringLiteral("mnuApri"));
    mnuStampa = barraMenu()->addAction(QStringLiteral("&Stampa"));
    mnuStampa->setObjectName(QStringLiteral("mnuStampa"));
    mnuEsci = barraMenu()->addAction(QStringLiteral("&Esci"));
    mnuEsci->setObjectName(QStringLiteral("mnuEsci"));
    QFont menuFont = barraMenu()->font();
    menuFont.setPointSizeF(12);
    barraMenu()->setFont(menuFont);
    mnuFile->setFont(menuFont);
    connect(mnuSalva, &QAction::triggered, this, &FormEserciziEseguiti::mnuSalva_Click);
    connect(mnuApri, &QAction::triggered, this, &FormEserciziEseguiti::mnuApri_Click);
    connect(mnuStampa, &QAction::triggered, this, &FormEserciziEseguiti::mnuStampa_Click);
    connect(mnuEsci, &QAction::triggered, this, &FormEserciziEseguiti::mnuEsci_Click);

    const auto etichetta = [this](const char* nome, double punti, bool grassetto) {
        auto* l = new QLabel(client());
        l->setObjectName(QLatin1String(nome));
        l->setTextFormat(Qt::PlainText);
        QFont f(QStringLiteral("Arial"));
        f.setPointSizeF(punti);
        f.setBold(grassetto);
        l->setFont(f);
        return l;
    };
    Label1 = etichetta("Label1", 15.75, true);
    placeTwips(Label1, 240, 120, 9120, 420);
    Label2 = etichetta("Label2", 14.25, true);
    placeTwips(Label2, 240, 600, 9120, 375);
    MSFlexGrid1 = new QTableWidget(client());
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setColumnCount(5);
    MSFlexGrid1->horizontalHeader()->hide();
    MSFlexGrid1->verticalHeader()->hide();
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlexGrid1->setSelectionMode(QAbstractItemView::NoSelection);
    MSFlexGrid1->setFocusPolicy(Qt::NoFocus);
    MSFlexGrid1->setWordWrap(false);
    QFont gf(QStringLiteral("Arial"));
    gf.setPointSizeF(12);
    MSFlexGrid1->setFont(gf);
    placeTwips(MSFlexGrid1, 240, 1080, 9120, 5280);
    Label3 = etichetta("Label3", 12, false);
    placeTwips(Label3, 240, 6480, 9120, 360);
}

void FormEserciziEseguiti::intestazioni()
{
    scrivi(MSFlexGrid1, 0, 1, QStringLiteral("Esercizio"));
    scrivi(MSFlexGrid1, 0, 2, QStringLiteral("Livello"));
    scrivi(MSFlexGrid1, 0, 3, QStringLiteral("Esatti"));
    scrivi(MSFlexGrid1, 0, 4, QStringLiteral("Errati"));
    cella(MSFlexGrid1, 0, 0);
}

void FormEserciziEseguiti::larghezzeColonne()
{
    const int w = MSFlexGrid1->width() / 24;
    const int multipli[5] = {1, 10, 4, 4, 4};
    for (int c = 0; c < 5; ++c)
        MSFlexGrid1->setColumnWidth(c, multipli[c] * w);
}

void FormEserciziEseguiti::layoutFrame()
{
    larghezzeColonne();
}

void FormEserciziEseguiti::Form_Activate()
{
    RiempiSchermo();
    Label1->setText(Brolle::Utente);
    Label2->setText(QStringLiteral("Data ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    MSFlexGrid1->clearContents();
    MSFlexGrid1->setColumnCount(5);
    larghezzeColonne();
    const int n = Brolle::EserciziEseguiti.NumeroEsercizi;
    MSFlexGrid1->setRowCount(n + 1);
    intestazioni();
    for (int i = 1; i <= n; ++i) {
        scrivi(MSFlexGrid1, i, 0, QString::number(i));
        for (int c = 0; c < 4; ++c)
            scrivi(MSFlexGrid1, i, c + 1, Brolle::EserciziEseguiti.cella(i, c));
    }
    Label3->clear();
}

FileRisultati::Dati FormEserciziEseguiti::datiMostrati() const
{
    FileRisultati::Dati d;
    d.utente = Label1->text();
    d.data = Label2->text();
    for (int r = 1; r < MSFlexGrid1->rowCount(); ++r)
        d.righe << FileRisultati::Riga{testo(MSFlexGrid1, r, 1), testo(MSFlexGrid1, r, 2),
                                       testo(MSFlexGrid1, r, 3), testo(MSFlexGrid1, r, 4)};
    d.nota = Label3->text();
    return d;
}

QString FormEserciziEseguiti::cartellaRisultati(bool* ok)
{
    const QString f = Cartelle::cartellaRisultati(Brolle::Utente);
    *ok = Cartelle::EsisteCartella(f) || Cartelle::CreaCartella(f);
    return f;
}

void FormEserciziEseguiti::mnuSalva_Click()
{
    bool ok = false;
    const QString cartella = cartellaRisultati(&ok);
    if (!ok) {
        Messaggi::errore(this, kErrore);
        return;
    }
    const QString percorso = Dialoghi::DialogoFile(this, 2, QStringLiteral("Salva"), QString(), kFiltro, cartella,
                                                   QStringLiteral("rpt"));
    if (percorso.isEmpty())
        return; // cancelled
    if (!scriviFileSicuro(percorso, FileRisultati::scrivi(datiMostrati())))
        Messaggi::errore(this, kErrore);
}

void FormEserciziEseguiti::mnuApri_Click()
{
    bool ok = false;
    const QString cartella = cartellaRisultati(&ok);
    if (!ok) {
        Messaggi::errore(this, kErrore);
        return;
    }
    const QString percorso = Dialoghi::DialogoFile(this, 1, QStringLiteral("Apri"), QString(), kFiltro, cartella,
                                                   QStringLiteral("rpt"));
    if (percorso.isEmpty())
        return; // cancelled: the grid stays as it is
    for (int r = 0; r < MSFlexGrid1->rowCount(); ++r)
        for (int c = 0; c < MSFlexGrid1->columnCount(); ++c)
            if (QTableWidgetItem* it = MSFlexGrid1->item(r, c))
                it->setText(QString());
    intestazioni();
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) {
        Messaggi::errore(this, kErrore);
        return;
    }
    const FileRisultati::Lettura l = FileRisultati::leggi(f);
    if (l.utente)
        Label1->setText(*l.utente);
    if (l.data)
        Label2->setText(*l.data);
    if (l.righeGriglia) {
        MSFlexGrid1->setRowCount(*l.righeGriglia);
        intestazioni();
    }
    for (int i = 0; i < l.righe.size(); ++i) {
        scrivi(MSFlexGrid1, i + 1, 0, QString::number(i + 1));
        for (int c = 0; c < 4; ++c)
            scrivi(MSFlexGrid1, i + 1, c + 1, l.righe[i][c]);
    }
    if (l.nota)
        Label3->setText(*l.nota);
    if (!l.completa)
        Messaggi::errore(this, kErrore);
}

void FormEserciziEseguiti::mnuStampa_Click()
{
    if (!Messaggi::chiedi(this, QStringLiteral("Avvio la stampa?")))
        return;
    StampaRisultati::Pagina pg;
    pg.utente = Brolle::Utente;
    pg.label1 = Label1->text();
    pg.label2 = Label2->text();
    pg.label3 = Label3->text();
    // a font of its own: the page is painted on the print thread
    pg.fontGriglia.fromString(MSFlexGrid1->font().toString());
    for (int c = 0; c < MSFlexGrid1->columnCount(); ++c)
        pg.larghezzeTwips << MSFlexGrid1->columnWidth(c) * 15.0;
    for (int r = 0; r < MSFlexGrid1->rowCount(); ++r) {
        QStringList riga;
        for (int c = 0; c < MSFlexGrid1->columnCount(); ++c)
            riga << testo(MSFlexGrid1, r, c);
        pg.celle << riga;
    }
    // On the printer's own sheet, landscape, whatever the print dialog chose.
    const QString nessuna = QStringLiteral("Non trovo nessuna stampante: i risultati non sono stati stampati.");
    const QString nonStampati = QStringLiteral("I risultati non sono stati stampati.");
    PrintQueue::Job job;
    job.printer = [crea = creaStampante(), scelta = StampaPagina::memoria().nomeStampante,
                   nessuna](QString* perche) -> std::unique_ptr<QPagedPaintDevice> {
        std::unique_ptr<QPagedPaintDevice> d;
        if (crea) {
            d = crea();
        } else {
            const QString nome = StampaPagina::stampanteCorrente(scelta);
            d = StampaPagina::apri(nome, StampaPagina::Carta{std::nullopt, QPageLayout::Landscape}, QString(),
                                   perche);
        }
        if (!d)
            *perche = nessuna;
        return d;
    };
    job.print = [pg](QPagedPaintDevice& d) {
        return StampaRisultati::StampaGriglia(d, pg, 2, 2)
                   ? QString()
                   : QStringLiteral("La stampa non è riuscita: controlla la stampante.");
    };
    job.failedLater = StampaPagina::avvisoDopo(this, nonStampati);
    QString perche;
    // The page is on its way only once the print system has taken the job.
    if (!PrintQueue::print(job, &perche)) {
        Messaggi::errore(this, perche == nessuna ? perche : nonStampati + QStringLiteral("\n\n") + perche);
        return;
    }
    Messaggi::informa(this, QStringLiteral("Sto stampando"));
}

bool FormEserciziEseguiti::Form_QueryUnload()
{
    mnuEsci_Click();
    return true;
}

void FormEserciziEseguiti::mnuEsci_Click()
{
    FormMenu::instance().mostra();
    scarica();
}
