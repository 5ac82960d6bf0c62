// SPDX-License-Identifier: GPL-3.0-or-later
// test: --print
// Brolle's prints through a real print queue of the test's own (CUPS, one
// queue that is not the default): the print dialog, the quick print and the
// results window print on it, and each says so when the queue refuses jobs,
// when the scheduler does not answer (while the windows go on answering), and
// when a job the queue took is not printed.  The paper chosen in the dialog's
// "Proprieta'" is the job's.
#include "AiutiFinestre.h"
#include "AmbienteProva.h"
#include "FormEserciziEseguiti.h"
#include "PrintQueueChecks.h"
#include "PrintSystem.h"
#include "ProprietaStampante.h"
#include "StampaPagina.h"
#include "StatoBrolle.h"
#include "frmStampa.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <optional>

namespace {

struct Messaggio
{
    QString titolo, testo;
    qint64 quando = 0; // ms of orologio() when it was shown
};

QElapsedTimer& orologio()
{
    static QElapsedTimer t;
    if (!t.isValid())
        t.start();
    return t;
}

// Answers the next quanti message boxes (Yes, else OK), keeping their titles
// and texts.
void rispondi(QList<Messaggio>* visti, int quanti = 1, int tentativi = 300)
{
    QTimer::singleShot(20, qApp, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box && box->isVisible()) {
            *visti << Messaggio{box->windowTitle(), box->text(), orologio().elapsed()};
            box->done(box->standardButtons().testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok);
            if (quanti > 1)
                rispondi(visti, quanti - 1);
            return;
        }
        if (tentativi > 0)
            rispondi(visti, quanti, tentativi - 1);
    });
}

// Runs azione on the next modal window of type T once it is shown.
template <typename T>
void alProssimo(std::function<void(T*)> azione, int tentativi = 300)
{
    QTimer::singleShot(20, qApp, [azione, tentativi] {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget()); w && w->isVisible()) {
            azione(w);
            return;
        }
        if (tentativi > 0)
            alProssimo<T>(azione, tentativi - 1);
    });
}

bool vicino(double a, double b, double tolleranza = 1.5)
{
    return std::abs(a - b) <= tolleranza;
}

} // namespace

class tst_StampaCoda : public QObject
{
    Q_OBJECT
    QWidget* finestra = nullptr; // a red window to print
    QList<Messaggio> messaggi;

    // The results window's "Stampa" with a result in it, "Avvio la stampa?"
    // answered Sì (primaDellaRisposta runs while it is asked); the messages
    // after the question are in messaggi.
    void stampaRisultati(const std::function<void()>& primaDellaRisposta = {})
    {
        AmbienteProva amb;
        Brolle::Utente = QStringLiteral("Anna");
        Brolle::EserciziEseguiti.iniziaEsercizio(QStringLiteral("Insiemi"));
        Brolle::EserciziEseguiti.chiudiLivello(3, 11, 4);
        FormEserciziEseguiti& f = FormEserciziEseguiti::instance();
        f.mostra();
        QTRY_VERIFY(f.attivazioni() > 0);
        rispondi(&messaggi, 2);
        QObject finoAlRitorno; // what runs later does not outlive this call
        if (primaDellaRisposta)
            QTimer::singleShot(0, &finoAlRitorno, primaDellaRisposta);
        f.mnuStampa_Click();
        QTRY_COMPARE(messaggi.size(), 2);
        QCOMPARE(messaggi[0].testo, QStringLiteral("Avvio la stampa?"));
        messaggi.removeFirst();
        f.scarica();
    }

    QString rifiuta() const
    {
        return QStringLiteral("La stampante \"%1\" non accetta lavori di stampa.").arg(printQueue());
    }

private slots:
    void initTestCase()
    {
        if (printQueue().isEmpty())
            QSKIP("no print queue of the test's own (run through cmake/print_server.sh)");
        qunsetenv(StampaPagina::VariabilePdf);
        // No destination is the default: the program finds the queue itself.
        QVERIFY(QPrinterInfo::defaultPrinterName().isEmpty());
        QCOMPARE(StampaPagina::stampanti().value_or(StampaPagina::Stampanti()).predefinita, printQueue());
        finestra = finestraRossa();
        QVERIFY(finestra->isVisible());
    }
    void init()
    {
        StampaPagina::memoria() = {};
        messaggi.clear();
        QVERIFY(restorePrintQueue());
    }
    void cleanupTestCase() { delete finestra; }

    // "foglio orizzontale" / "foglio verticale": the dialog prints on the
    // queue, at 10, 10 mm, 100 x 100 mm, on an A4 sheet turned as asked.
    void ilDialogoStampaSullaCoda_data()
    {
        QTest::addColumn<int>("orientamento");
        QTest::addColumn<QSizeF>("foglio");
        QTest::newRow("orizzontale") << 2 << QSizeF(297, 210);
        QTest::newRow("verticale") << 1 << QSizeF(210, 297);
    }
    void ilDialogoStampaSullaCoda()
    {
        QFETCH(int, orientamento);
        QFETCH(QSizeF, foglio);
        bool chiuso = false;
        alProssimoDialogo([&](QWidget* w) {
            auto* f = qobject_cast<frmStampa*>(w);
            QVERIFY(f);
            QCOMPARE(f->cboPrinterNames->currentText(), printQueue());
            f->cmdStampa->click();
            chiuso = !f->isVisible();
        });
        frmStampa::stampaFinestra(finestra, orientamento);
        QVERIFY(chiuso);
        const PrintedPage p = takePrintedPage();
        QVERIFY2(p.ok(), qPrintable(p.error));
        QVERIFY2(vicino(p.sheet_mm.width(), foglio.width()) && vicino(p.sheet_mm.height(), foglio.height()),
                 qPrintable(QStringLiteral("%1 x %2").arg(p.sheet_mm.width()).arg(p.sheet_mm.height())));
        // 5 mm margins of the queue's sheet
        QVERIFY(vicino(p.red_mm.left(), 15) && vicino(p.red_mm.top(), 15));
        QVERIFY(vicino(p.red_mm.width(), 100) && vicino(p.red_mm.height(), 100));
    }

    // Refused: the dialog says so under its own title and stays open, with
    // "Stampa in corso..." gone; nothing comes out.
    void ilDialogoRestaApertoSeLaCodaRifiuta()
    {
        QVERIFY(printCommand(QStringLiteral("cupsreject"), {printQueue()}));
        bool aperto = false, etichetta = true;
        alProssimoDialogo([&](QWidget* w) {
            auto* f = qobject_cast<frmStampa*>(w);
            QVERIFY(f);
            rispondi(&messaggi);
            f->cmdStampa->click();
            aperto = f->isVisible();
            etichetta = f->picPreview->lblStampaInCorso->isVisible();
            f->cmdChiudi->click();
        });
        frmStampa::stampaFinestra(finestra, 1);
        QVERIFY(aperto);
        QVERIFY(!etichetta);
        QCOMPARE(messaggi.size(), 1);
        QCOMPARE(messaggi[0].titolo, QStringLiteral(" Errore in frmStampaFPB/Print_Form"));
        QCOMPARE(messaggi[0].testo, QStringLiteral("Il Form non viene stampato.\n\n") + rifiuta());
        QVERIFY(!QFile::exists(printFile()));
    }

    // The quick print: the window at its size on an upright A4 sheet, also
    // after a landscape print with the sheet changed through the dialog.
    void laStampaVeloceNonSeguIlDialogo()
    {
        StampaPagina::memoria().orientamento = QPageLayout::Landscape;
        StampaPagina::memoria().carta = QPageSize(QPageSize::A5);
        QVERIFY(StampaPagina::stampaVeloce(finestra));
        const PrintedPage p = takePrintedPage();
        QVERIFY2(p.ok(), qPrintable(p.error));
        QVERIFY2(vicino(p.sheet_mm.width(), 210) && vicino(p.sheet_mm.height(), 297),
                 qPrintable(QStringLiteral("%1 x %2").arg(p.sheet_mm.width()).arg(p.sheet_mm.height())));
        const double mmPx = 25.4 / finestra->logicalDpiX();
        QVERIFY(vicino(p.red_mm.left(), 5) && vicino(p.red_mm.top(), 5));
        QVERIFY(vicino(p.red_mm.width(), 300 * mmPx) && vicino(p.red_mm.height(), 200 * mmPx));
    }

    void laStampaVeloceRifiutataLoDice()
    {
        QVERIFY(printCommand(QStringLiteral("cupsreject"), {printQueue()}));
        rispondi(&messaggi);
        QVERIFY(!StampaPagina::stampaVeloce(finestra));
        QCOMPARE(messaggi.size(), 1);
        QCOMPARE(messaggi[0].titolo, QStringLiteral("Brolle"));
        QCOMPARE(messaggi[0].testo, QStringLiteral("La finestra non è stata stampata.\n\n") + rifiuta());
        QVERIFY(!QFile::exists(printFile()));
    }

    // The results: "Sto stampando" only once the queue has taken the page,
    // landscape; refused, the reason and no "Sto stampando".
    void iRisultati_data()
    {
        QTest::addColumn<bool>("accetta");
        QTest::newRow("accettati") << true;
        QTest::newRow("rifiutati") << false;
    }
    void iRisultati()
    {
        QFETCH(bool, accetta);
        if (!accetta)
            QVERIFY(printCommand(QStringLiteral("cupsreject"), {printQueue()}));
        stampaRisultati();
        QCOMPARE(messaggi.size(), 1);
        if (accetta) {
            QCOMPARE(messaggi[0].testo, QStringLiteral("Sto stampando"));
            const PrintedPage p = takePrintedPage();
            QVERIFY2(p.ok(), qPrintable(p.error));
            QVERIFY(vicino(p.sheet_mm.width(), 297) && vicino(p.sheet_mm.height(), 210));
            QVERIFY(!p.ink_mm.isEmpty());
        } else {
            QCOMPARE(messaggi[0].testo,
                     QStringLiteral("I risultati non sono stati stampati.\n\n") + rifiuta());
            QVERIFY(!QFile::exists(printFile()));
        }
    }

    // The scheduler stops answering (paused, as a hung one): each way of
    // printing says in a few seconds, in its own words, that nothing was
    // printed because the print system does not answer; meanwhile the
    // program's windows go on being painted.
    void unServizioFermoNonFermaLeFinestre_data()
    {
        QTest::addColumn<QString>("via");
        QTest::addColumn<QString>("titolo");
        QTest::addColumn<QString>("testo");
        const QString no = PrintSystem::noAnswer();
        QTest::newRow("veloce") << "veloce" << "Brolle" << QStringLiteral("La finestra non è stata stampata.\n\n") + no;
        QTest::newRow("apertura del dialogo")
            << "dialogo" << " Errore in frmStampaFPB/StampaFPB" << QStringLiteral("Il Form non viene stampato.\n\n") + no;
        QTest::newRow("Stampa del dialogo")
            << "Stampa" << " Errore in frmStampaFPB/Print_Form" << QStringLiteral("Il Form non viene stampato.\n\n") + no;
        QTest::newRow("proprieta") << "Proprieta" << " Errore in frmStampaFPB/OpenDocPrinter"
                                   << QStringLiteral("Non posso accedere alla stampante richiesta.\n\n") + no;
        QTest::newRow("risultati") << "risultati" << "Brolle" << QStringLiteral("I risultati non sono stati stampati.\n\n") + no;
    }
    void unServizioFermoNonFermaLeFinestre()
    {
        QFETCH(QString, via);
        QFETCH(QString, titolo);
        QFETCH(QString, testo);
        PausedWhileWatched servizio(orologio());
        const auto ferma = [&] { servizio.pause(); };
        bool apertoDopo = false;
        if (via == "veloce") {
            ferma();
            rispondi(&messaggi);
            QVERIFY(!StampaPagina::stampaVeloce(finestra));
        } else if (via == "dialogo") {
            ferma();
            rispondi(&messaggi);
            frmStampa::stampaFinestra(finestra, 1);
        } else if (via == "Stampa" || via == "Proprieta") {
            alProssimoDialogo([&](QWidget* w) {
                auto* f = qobject_cast<frmStampa*>(w);
                QVERIFY(f);
                ferma();
                rispondi(&messaggi);
                (via == "Stampa" ? f->cmdStampa : f->cmdProprieta)->click();
                apertoDopo = f->isVisible();
                f->cmdChiudi->click();
            });
            frmStampa::stampaFinestra(finestra, 1);
            QVERIFY(apertoDopo);
        } else {
            stampaRisultati(ferma);
        }
        QCOMPARE(messaggi.size(), 1);
        QCOMPARE(messaggi[0].titolo, titolo);
        QCOMPARE(messaggi[0].testo, testo);
        const QString male = servizio.check(messaggi[0].quando);
        QVERIFY2(male.isEmpty(), qPrintable(male));
        servizio.resume();
        QVERIFY(!QFile::exists(printFile()));
    }

    // "Proprieta'": the paper chosen in its list, and the orientation, are
    // the dialog's sheet (its printable size) and the job's.
    void laCartaDiProprietaEQuellaDelLavoro_data()
    {
        QTest::addColumn<QString>("carta");
        QTest::addColumn<bool>("orizzontale");
        QTest::addColumn<QSize>("area");   // the dialog's printable area, mm
        QTest::addColumn<QSizeF>("foglio"); // the job's sheet, points
        QTest::newRow("A5 verticale") << "A5" << false << QSize(138, 200) << QSizeF(420, 595);
        QTest::newRow("A5 orizzontale") << "A5" << true << QSize(200, 138) << QSizeF(595, 420);
        QTest::newRow("Letter verticale") << "US Letter" << false << QSize(206, 269) << QSizeF(612, 792);
    }
    void laCartaDiProprietaEQuellaDelLavoro()
    {
        QFETCH(QString, carta);
        QFETCH(bool, orizzontale);
        QFETCH(QSize, area);
        QFETCH(QSizeF, foglio);
        QString visto;
        QSize mostrata;
        bool stampato = false;
        alProssimoDialogo([&](QWidget* w) {
            auto* f = qobject_cast<frmStampa*>(w);
            QVERIFY(f);
            alProssimo<ProprietaStampante>([&](ProprietaStampante* d) {
                visto = d->windowTitle();
                // chosen in the list as it drops down, with the mouse
                QComboBox* lista = d->cboFormato;
                const int i = lista->findText(carta + QStringLiteral(" ("), Qt::MatchStartsWith);
                QVERIFY(i >= 0);
                lista->showPopup();
                QAbstractItemView* v = lista->view();
                QTRY_VERIFY(v->isVisible());
                const QRect r = v->visualRect(v->model()->index(i, 0));
                QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
                QTRY_VERIFY(!v->isVisible());
                QCOMPARE(lista->currentIndex(), i);
                QTest::mouseClick(orizzontale ? d->optOrizzontale : d->optVerticale, Qt::LeftButton);
                d->accept();
            });
            f->cmdProprieta->click();
            mostrata = QSize(f->lblFgW->text().toInt(), f->lblFgH->text().toInt());
            f->cmdStampa->click();
            stampato = !f->isVisible();
        });
        frmStampa::stampaFinestra(finestra, 1);
        QCOMPARE(visto, QStringLiteral("Proprieta' di ") + printQueue());
        QCOMPARE(mostrata, area);
        QVERIFY(stampato);
        const PrintedPage p = takePrintedPage();
        QVERIFY2(p.ok(), qPrintable(p.error));
        QVERIFY2(vicino(p.sheet_pt.width(), foglio.width(), 1) && vicino(p.sheet_pt.height(), foglio.height(), 1),
                 qPrintable(QStringLiteral("%1 x %2 pt").arg(p.sheet_pt.width()).arg(p.sheet_pt.height())));
        // at 10, 10 mm from the printable area, 100 x 100 mm
        QVERIFY(vicino(p.red_mm.left(), 15) && vicino(p.red_mm.top(), 15));
        QVERIFY(vicino(p.red_mm.width(), 100) && vicino(p.red_mm.height(), 100));
        // the quick print keeps its own sheet: the printer's, upright
        QVERIFY(StampaPagina::stampaVeloce(finestra));
        const PrintedPage v = takePrintedPage();
        QVERIFY2(v.ok(), qPrintable(v.error));
        QVERIFY2(vicino(v.sheet_pt.width(), 595, 1) && vicino(v.sheet_pt.height(), 842, 1),
                 qPrintable(QStringLiteral("%1 x %2 pt").arg(v.sheet_pt.width()).arg(v.sheet_pt.height())));
    }

    // A printer removed while the dialog is open: "Stampa" says so first,
    // and asks nothing about the scale of a sheet that is no more.
    void unaStampanteToltaLoDicePrimaDellaScala()
    {
        const QString seconda = QStringLiteral("seconda");
        QVERIFY(addPrintQueue(seconda));
        bool aperto = false;
        alProssimoDialogo([&](QWidget* w) {
            auto* f = qobject_cast<frmStampa*>(w);
            QVERIFY(f);
            const int i = f->cboPrinterNames->findText(seconda);
            QVERIFY(i >= 0);
            f->cboPrinterNames->setCurrentIndex(i);
            emit f->cboPrinterNames->activated(i);
            // wider than the sheet: the scale would be asked
            f->txtPrW->testo->setText(QStringLiteral("300"));
            emit f->txtPrW->modificato();
            QVERIFY(printCommand(QStringLiteral("lpadmin"), {QStringLiteral("-x"), seconda}));
            rispondi(&messaggi);
            f->cmdStampa->click();
            aperto = f->isVisible();
            f->cmdChiudi->click();
        });
        frmStampa::stampaFinestra(finestra, 1);
        QVERIFY(aperto);
        QCOMPARE(messaggi.size(), 1);
        QCOMPARE(messaggi[0].titolo, QStringLiteral(" Errore in frmStampaFPB/Print_Form"));
        QCOMPARE(messaggi[0].testo, QStringLiteral("Il Form non viene stampato.\n\n"
                                                   "La stampante \"seconda\" non c'è più nel computer."));
    }

    // The queue takes the job, then cannot write it (its device fails): once,
    // and only once, the program says which print was not printed and why.
    void unLavoroNonStampatoDopoLoDice_data()
    {
        QTest::addColumn<QString>("via");
        QTest::addColumn<QString>("testo");
        const QString perche = QStringLiteral("\n\nLa stampante \"%1\" ha fermato il lavoro.").arg(printQueue());
        QTest::newRow("veloce") << "veloce" << QStringLiteral("La finestra \"Prova\" non è stata stampata.") + perche;
        QTest::newRow("dialogo") << "dialogo" << QStringLiteral("La finestra \"Prova\" non è stata stampata.") + perche;
        QTest::newRow("risultati") << "risultati" << QStringLiteral("I risultati non sono stati stampati.") + perche;
    }
    void unLavoroNonStampatoDopoLoDice()
    {
        QFETCH(QString, via);
        QFETCH(QString, testo);
        QVERIFY(printCommand(QStringLiteral("lpadmin"), {QStringLiteral("-p"), printQueue(), QStringLiteral("-v"),
                                                         QStringLiteral("file:/nessuna/cartella/aula.pdf")}));
        if (via == "veloce") {
            QVERIFY(StampaPagina::stampaVeloce(finestra));
        } else if (via == "dialogo") {
            alProssimoDialogo([&](QWidget* w) { qobject_cast<frmStampa*>(w)->cmdStampa->click(); });
            frmStampa::stampaFinestra(finestra, 1);
        } else {
            stampaRisultati();
            QCOMPARE(messaggi.size(), 1);
            QCOMPARE(messaggi[0].testo, QStringLiteral("Sto stampando"));
            messaggi.clear();
        }
        rispondi(&messaggi, 1, 600);
        QTRY_COMPARE_WITH_TIMEOUT(messaggi.size(), 1, 15000);
        QCOMPARE(messaggi[0].titolo, QStringLiteral("Brolle"));
        QCOMPARE(messaggi[0].testo, testo);
        rispondi(&messaggi, 1, 100);
        QTest::qWait(3000);
        QCOMPARE(messaggi.size(), 1);
    }
};

QTEST_MAIN(tst_StampaCoda)
#include "tst_StampaCoda.moc"
