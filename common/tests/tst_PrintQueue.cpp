// SPDX-License-Identifier: GPL-3.0-or-later
// What the print system says of a job, through a real CUPS scheduler of the
// test's own (cmake/print_server.sh): its queue takes, refuses or is stopped.
#include "PrintQueue.h"
#include "PrintQueueChecks.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>

namespace {

// A page with a red square: the outcome of QPainter::end().
bool paint(QPagedPaintDevice& device)
{
    QPainter p;
    if (!p.begin(&device))
        return false;
    p.fillRect(QRect(0, 0, 600, 600), Qt::red);
    return p.end();
}

} // namespace

class tst_PrintQueue : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("CUPS_SERVER") || printQueue().isEmpty())
            QSKIP("no print server of the test's own (run through cmake/print_server.sh)");
        QVERIFY(QPrinterInfo::availablePrinterNames().contains(printQueue()));
    }
    void init()
    {
        QVERIFY(printCommand(QStringLiteral("cupsaccept"), {printQueue()}));
        QVERIFY(printCommand(QStringLiteral("cupsenable"), {printQueue()}));
        QFile::remove(printFile());
    }

    void aPdfFileIsNoQueue()
    {
        QPdfWriter writer(m_dir.filePath(QStringLiteral("a.pdf")));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_dir.filePath(QStringLiteral("b.pdf")));
        for (QPagedPaintDevice* device : std::initializer_list<QPagedPaintDevice*>{&writer, &printer}) {
            PrintQueue queue(*device);
            QVERIFY(!queue.isQueue());
            QVERIFY(queue.ready());
            QVERIFY(queue.accepted(paint(*device)));
            QCOMPARE(queue.jobId(), 0);
            QVERIFY(!queue.accepted(false));
            QCOMPARE(queue.reason(), QStringLiteral("La stampa non è stata completata."));
        }
    }

    // Two jobs in a row: each is made, with a higher number, and comes out.
    void aJobReachesTheQueue()
    {
        int last = 0;
        for (int i = 0; i < 2; ++i) {
            QPrinter printer(QPrinterInfo::printerInfo(printQueue()), QPrinter::HighResolution);
            PrintQueue queue(printer);
            QVERIFY(queue.isQueue());
            QCOMPARE(queue.destination(), printQueue());
            QVERIFY2(queue.ready(), qPrintable(queue.reason()));
            QVERIFY2(queue.accepted(paint(printer)), qPrintable(queue.reason()));
            QVERIFY(queue.jobId() > last);
            last = queue.jobId();
            const PrintedPage page = takePrintedPage();
            QVERIFY2(page.ok(), qPrintable(page.error));
            QVERIFY(!page.red_mm.isEmpty());
        }
    }

    void refusedBeforeSending_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("reason");
        QTest::newRow("rejecting jobs")
            << "cupsreject" << QStringLiteral("La stampante \"%1\" non accetta lavori di stampa.");
        QTest::newRow("stopped")
            << "cupsdisable"
            << QStringLiteral("La stampante \"%1\" è ferma: non stampa finché non viene riavviata.");
    }
    void refusedBeforeSending()
    {
        QFETCH(QString, command);
        QFETCH(QString, reason);
        QPrinter printer(QPrinterInfo::printerInfo(printQueue()), QPrinter::HighResolution);
        QVERIFY(printCommand(command, {printQueue()}));
        PrintQueue queue(printer);
        QVERIFY(!queue.ready());
        QCOMPARE(queue.reason(), reason.arg(printQueue()));
    }

    // The queue starts refusing between the question and the job: Qt's back
    // end sends it all the same, and the scheduler's refusal is seen after.
    void refusedWhileSending()
    {
        QPrinter printer(QPrinterInfo::printerInfo(printQueue()), QPrinter::HighResolution);
        PrintQueue queue(printer);
        QVERIFY(queue.ready());
        QVERIFY(printCommand(QStringLiteral("cupsreject"), {printQueue()}));
        QVERIFY(!queue.accepted(paint(printer)));
        QCOMPARE(queue.reason(),
                 QStringLiteral("La stampante \"%1\" non accetta lavori di stampa.").arg(printQueue()));
        QCOMPARE(queue.jobId(), 0);
    }

    // A printer removed while the program runs.
    void goneBeforeSending()
    {
        const QString name = QStringLiteral("seconda");
        QVERIFY(printCommand(QStringLiteral("lpadmin"),
                        {QStringLiteral("-p"), name, QStringLiteral("-v"), QStringLiteral("file:/dev/null"),
                         QStringLiteral("-P"), QStringLiteral(LURENA_PRINT_PPD)}));
        QVERIFY(printCommand(QStringLiteral("cupsenable"), {name}));
        QVERIFY(printCommand(QStringLiteral("cupsaccept"), {name}));
        QPrinter printer(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
        PrintQueue queue(printer);
        QVERIFY2(queue.ready(), qPrintable(queue.reason()));
        QVERIFY(printCommand(QStringLiteral("lpadmin"), {QStringLiteral("-x"), name}));
        QVERIFY(!queue.ready());
        QCOMPARE(queue.reason(), QStringLiteral("La stampante \"seconda\" non c'è più nel computer."));
    }

    // A scheduler that does not answer (libcups reads CUPS_SERVER once per
    // thread: the question is asked from a new one).
    void noAnswer()
    {
        QPrinter printer(QPrinterInfo::printerInfo(printQueue()), QPrinter::HighResolution);
        PrintQueue queue(printer);
        const QByteArray server = qgetenv("CUPS_SERVER");
        qputenv("CUPS_SERVER", m_dir.filePath(QStringLiteral("nessuno.sock")).toUtf8());
        bool ready = true;
        std::thread([&] { ready = queue.ready(); }).join();
        qputenv("CUPS_SERVER", server);
        QVERIFY(!ready);
        QCOMPARE(queue.reason(), QStringLiteral("Il servizio di stampa del computer non risponde."));
    }
};

QTEST_MAIN(tst_PrintQueue)
#include "tst_PrintQueue.moc"
