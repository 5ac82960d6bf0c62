// SPDX-License-Identifier: GPL-3.0-or-later
// test: --print
// Brolle's prints through a real print queue of the test's own (CUPS, one
// queue that is not the default): the print dialog, the quick print and the
// results window print on it, and each says so when the queue refuses jobs.
#include "AiutiFinestre.h"
#include "AmbienteProva.h"
#include "FormEserciziEseguiti.h"
#include "PrintQueueChecks.h"
#include "StampaPagina.h"
#include "StatoBrolle.h"
#include "frmStampa.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

struct Messaggio
{
    QString titolo, testo;
};

// Answers the next quanti message boxes (Yes, else OK), keeping their titles
// and texts.
void rispondi(QList<Messaggio>* visti, int quanti = 1, int tentativi = 300)
{
    QTimer::singleShot(20, qApp, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box && box->isVisible()) {
            *visti << Messaggio{box->windowTitle(), box->text()};
            box->done(box->standardButtons().testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok);
            if (quanti > 1)
                rispondi(visti, quanti - 1);
            return;
        }
        if (tentativi > 0)
            rispondi(visti, quanti, tentativi - 1);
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
        QCOMPARE(StampaPagina::stampantePredefinita(), printQueue());
        finestra = finestraRossa();
        QVERIFY(finestra->isVisible());
    }
    void init()
    {
        StampaPagina::memoria() = {};
        messaggi.clear();
        QVERIFY(printCommand(QStringLiteral("cupsaccept"), {printQueue()}));
        QFile::remove(printFile());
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
        StampaPagina::memoria().impostazioni =
            QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(5, 5, 5, 5));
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
        AmbienteProva amb;
        Brolle::Utente = QStringLiteral("Anna");
        Brolle::EserciziEseguiti.iniziaEsercizio(QStringLiteral("Insiemi"));
        Brolle::EserciziEseguiti.chiudiLivello(3, 11, 4);
        FormEserciziEseguiti& f = FormEserciziEseguiti::instance();
        f.mostra();
        QTRY_VERIFY(f.attivazioni() > 0);
        if (!accetta)
            QVERIFY(printCommand(QStringLiteral("cupsreject"), {printQueue()}));
        rispondi(&messaggi, 2);
        f.mnuStampa_Click();
        QTRY_COMPARE(messaggi.size(), 2);
        QCOMPARE(messaggi[0].testo, QStringLiteral("Avvio la stampa?"));
        if (accetta) {
            QCOMPARE(messaggi[1].testo, QStringLiteral("Sto stampando"));
            const PrintedPage p = takePrintedPage();
            QVERIFY2(p.ok(), qPrintable(p.error));
            QVERIFY(vicino(p.sheet_mm.width(), 297) && vicino(p.sheet_mm.height(), 210));
            QVERIFY(!p.ink_mm.isEmpty());
        } else {
            QCOMPARE(messaggi[1].testo,
                     QStringLiteral("I risultati non sono stati stampati.\n\n") + rifiuta());
            QVERIFY(!QFile::exists(printFile()));
        }
        f.scarica();
    }
};

QTEST_MAIN(tst_StampaCoda)
#include "tst_StampaCoda.moc"
