// SPDX-License-Identifier: GPL-3.0-or-later
// test: --print
// The teacher's "Stampa" of the recorded works through a real print queue of
// the test's own (CUPS, one queue that is not the default): the works come
// out on it through the print dialog; a queue that refuses jobs, a scheduler
// that does not answer (while the windows go on being painted) and a job that
// the queue took and then could not print are reported.
#include "PrintQueueChecks.h"
#include "PrintSystem.h"
#include "RegistroLavori.h"
#include "frmLavori.h"
#include "frmStampaLavori.h"
#include "mdlApplicazione.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <optional>

class tst_StampaCoda : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QElapsedTimer m_orologio;
    QStringList messaggi;          // texts of the message boxes answered
    QList<qint64> quando;          // when each was shown (m_orologio)
    QString stampanteScelta;       // the printer the print dialog offered
    bool m_rispondi = false;       // the answering goes on while set
    std::function<void()> m_dopoDialogo; // run as the print dialog is accepted

    // Answers every message box (Yes, else OK) and accepts the print dialog
    // as it opens, every 20 ms, while m_rispondi is set.
    void rispondiATutto()
    {
        QTimer::singleShot(20, this, [this] {
            if (!m_rispondi)
                return;
            QWidget* w = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                messaggi << box->text();
                quando << m_orologio.elapsed();
                box->done(box->standardButtons().testFlag(QMessageBox::Yes) ? QMessageBox::Yes
                                                                            : QMessageBox::Ok);
            } else if (auto* f = qobject_cast<QFileDialog*>(w); f && f->isVisible()) {
                messaggi << f->windowTitle();
                quando << m_orologio.elapsed();
                f->selectFile(m_dir.filePath(QStringLiteral("lavori.pdf")));
                QMetaObject::invokeMethod(f, "accept");
            } else if (auto* d = qobject_cast<frmStampaLavori*>(w); d && d->isVisible()) {
                stampanteScelta = d->cboStampanti->currentText();
                if (m_dopoDialogo)
                    m_dopoDialogo();
                d->accept();
            }
            rispondiATutto();
        });
    }

    // "Lavori", "Stampa" in the viewer, every question answered.
    void stampa()
    {
        auto& m = mdlApplicazione::instance();
        m = mdlApplicazione();
        m.Inizializza(m_dir.path());
        QFile::remove(m.PercorsoRegistro);
        QFile::remove(m_dir.filePath(QStringLiteral("lavori.pdf")));
        QVERIFY(
            RegistroLavori(m.PercorsoRegistro)
                .accoda(RegistroLavori::Lavoro{QStringLiteral("Ada"), {QStringLiteral("Tabellina del 7")}}));
        frmLavori v(nullptr);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        auto* voce = v.findChild<QAction*>(QStringLiteral("mnuStampa"));
        QVERIFY(voce);
        m_rispondi = true;
        rispondiATutto();
        voce->trigger();
        m_rispondi = false;
    }

private slots:
    void initTestCase()
    {
        if (printQueue().isEmpty())
            QSKIP("no print queue of the test's own (run through cmake/print_server.sh)");
        m_orologio.start();
    }
    void init()
    {
        messaggi.clear();
        quando.clear();
        stampanteScelta.clear();
        m_dopoDialogo = {};
        QVERIFY(restorePrintQueue());
    }
    void cleanup()
    {
        m_rispondi = false;
        m_dopoDialogo = {};
    }

    void iLavoriEsconoDallaCoda()
    {
        stampa();
        QCOMPARE(stampanteScelta, printQueue());
        QCOMPARE(messaggi, QStringList{QStringLiteral("Stampa: Confermare")});
        const PrintedPage p = takePrintedPage();
        QVERIFY2(p.ok(), qPrintable(p.error));
        QVERIFY(qAbs(p.sheet_mm.width() - 210) <= 1.5 && qAbs(p.sheet_mm.height() - 297) <= 1.5);
        // the text inside the 15 mm margins
        QVERIFY(!p.ink_mm.isEmpty());
        QVERIFY2(p.ink_mm.left() >= 14 && p.ink_mm.top() >= 14,
                 qPrintable(QStringLiteral("%1, %2").arg(p.ink_mm.left()).arg(p.ink_mm.top())));
    }

    void unaCodaCheRifiutaLoDice()
    {
        QVERIFY(printCommand(QStringLiteral("cupsreject"), {printQueue()}));
        stampa();
        QCOMPARE(messaggi, (QStringList{QStringLiteral("Stampa: Confermare"),
                                        QStringLiteral("I lavori non sono stati stampati.\n\n"
                                                       "La stampante \"%1\" non accetta lavori di stampa.")
                                            .arg(printQueue())}));
        QVERIFY(!QFile::exists(printFile()));
    }

    // No printer installed: the works go into a PDF file that the teacher
    // names.
    void senzaStampantiUnFilePdf()
    {
        QVERIFY(printCommand(QStringLiteral("lpadmin"), {QStringLiteral("-x"), printQueue()}));
        stampa();
        QCOMPARE(messaggi, (QStringList{QStringLiteral("Stampa: Confermare"),
                                        QStringLiteral("Su questo computer non è installata nessuna stampante.\n"
                                                       "Puoi salvare i lavori in un file PDF e stamparlo da un altro "
                                                       "computer."),
                                        QStringLiteral("Salva i lavori in un file PDF")}));
        QFile pdf(m_dir.filePath(QStringLiteral("lavori.pdf")));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.readAll().startsWith("%PDF"));
        QProcess testo;
        testo.start(QStringLiteral("pdftotext"), {pdf.fileName(), QStringLiteral("-")});
        QVERIFY(testo.waitForFinished(30000));
        QVERIFY(testo.readAllStandardOutput().contains("Tabellina del 7"));
    }

    // The scheduler stops answering (paused, as a hung one) before the print
    // dialog or after it: the viewer says so within a few seconds, and the
    // windows go on being painted meanwhile.  The queue's device fails after
    // it took the job: said once, later.
    void unaStampaNonFattaLoDice_data()
    {
        QTest::addColumn<QString>("quando");
        QTest::addColumn<QString>("perche");
        const QString no = PrintSystem::noAnswer();
        QTest::newRow("servizio fermo prima del dialogo") << "prima" << no;
        QTest::newRow("servizio fermo dopo il dialogo") << "dopo" << no;
        QTest::newRow("dispositivo che non scrive")
            << "dispositivo" << QStringLiteral("La stampante \"%1\" ha fermato il lavoro.").arg(printQueue());
    }
    void unaStampaNonFattaLoDice()
    {
        QFETCH(QString, quando);
        QFETCH(QString, perche);
        PausedWhileWatched servizio(m_orologio);
        const auto ferma = [&] { servizio.pause(); };
        QObject finoAllaFine; // what runs later does not outlive this test
        if (quando == "dispositivo")
            QVERIFY(printCommand(QStringLiteral("lpadmin"), {QStringLiteral("-p"), printQueue(), QStringLiteral("-v"),
                                                             QStringLiteral("file:/nessuna/cartella/aula.pdf")}));
        else if (quando == "dopo")
            m_dopoDialogo = ferma;
        else
            QTimer::singleShot(0, &finoAllaFine, ferma); // as the viewer opens
        stampa();
        const QString detto = QStringLiteral("I lavori non sono stati stampati.\n\n") + perche;
        if (quando == "dispositivo") {
            QCOMPARE(messaggi, QStringList{QStringLiteral("Stampa: Confermare")});
            m_rispondi = true;
            rispondiATutto();
            QTRY_COMPARE_WITH_TIMEOUT(messaggi.size(), 2, 15000);
            QTest::qWait(2000);
            m_rispondi = false;
            QCOMPARE(messaggi, (QStringList{QStringLiteral("Stampa: Confermare"), detto}));
            return;
        }
        QCOMPARE(messaggi, (QStringList{QStringLiteral("Stampa: Confermare"), detto}));
        QCOMPARE(stampanteScelta.isEmpty(), quando == "prima");
        const QString male = servizio.check(this->quando.last());
        QVERIFY2(male.isEmpty(), qPrintable(male));
        servizio.resume();
        QTest::qWait(1000);
        QVERIFY(!QFile::exists(printFile()));
    }
};

QTEST_MAIN(tst_StampaCoda)
#include "tst_StampaCoda.moc"
