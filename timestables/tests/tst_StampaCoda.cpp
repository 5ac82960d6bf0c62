// SPDX-License-Identifier: GPL-3.0-or-later
// test: --print
// The teacher's "Stampa" of the recorded works through a real print queue of
// the test's own (CUPS, one queue that is not the default): the works come
// out on it through the print dialog, and a queue that refuses jobs is
// reported.
#include "PrintQueueChecks.h"
#include "RegistroLavori.h"
#include "frmLavori.h"
#include "mdlApplicazione.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QPrintDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

class tst_StampaCoda : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QStringList messaggi;    // texts of the message boxes answered
    QString stampanteScelta; // the printer the print dialog offered

    // Answers every message box (Yes, else OK) and accepts the print dialog
    // as it opens, until stop is set.
    void rispondiATutto(const bool* stop)
    {
        QTimer::singleShot(20, qApp, [this, stop] {
            if (*stop)
                return;
            QWidget* w = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                messaggi << box->text();
                box->done(box->standardButtons().testFlag(QMessageBox::Yes) ? QMessageBox::Yes
                                                                            : QMessageBox::Ok);
            } else if (auto* d = qobject_cast<QPrintDialog*>(w); d && d->isVisible()) {
                if (auto* nomi = d->findChild<QComboBox*>(QStringLiteral("printers")))
                    stampanteScelta = nomi->currentText();
                d->accept();
            }
            rispondiATutto(stop);
        });
    }

    void stampa()
    {
        auto& m = mdlApplicazione::instance();
        m = mdlApplicazione();
        m.Inizializza(m_dir.path());
        QFile::remove(m.PercorsoRegistro);
        QVERIFY(
            RegistroLavori(m.PercorsoRegistro)
                .accoda(RegistroLavori::Lavoro{QStringLiteral("Ada"), {QStringLiteral("Tabellina del 7")}}));
        frmLavori v(nullptr);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        auto* voce = v.findChild<QAction*>(QStringLiteral("mnuStampa"));
        QVERIFY(voce);
        bool stop = false;
        rispondiATutto(&stop);
        voce->trigger();
        stop = true;
    }

private slots:
    void initTestCase()
    {
        if (printQueue().isEmpty())
            QSKIP("no print queue of the test's own (run through cmake/print_server.sh)");
    }
    void init()
    {
        messaggi.clear();
        stampanteScelta.clear();
        QVERIFY(printCommand(QStringLiteral("cupsaccept"), {printQueue()}));
        QFile::remove(printFile());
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
};

QTEST_MAIN(tst_StampaCoda)
#include "tst_StampaCoda.moc"
