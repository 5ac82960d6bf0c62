// SPDX-License-Identifier: GPL-3.0-or-later
// What the print system says of a job, through a real CUPS scheduler of the
// test's own (cmake/print_server.sh): its queue takes, refuses or is stopped;
// a scheduler that does not answer is not waited for; a job that fails after
// it was taken is told.
#include "PrintQueue.h"
#include "PrintQueueChecks.h"
#include "PrintSystem.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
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

// A job for PrintQueue::print() on the test's queue, whose later failures go
// to told.
PrintQueue::Job redSquare(QStringList* told)
{
    PrintQueue::Job job;
    job.printer = [](QString* why) -> std::unique_ptr<QPagedPaintDevice> {
        const QPrinterInfo info = QPrinterInfo::printerInfo(printQueue());
        if (info.isNull()) {
            *why = PrintQueue::gone(printQueue());
            return nullptr;
        }
        return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    };
    job.print = [](QPagedPaintDevice& printer) { return paint(printer) ? QString() : PrintQueue::notCompleted(); };
    job.failedLater = [told](const QString& why) { *told << why; };
    return job;
}

// The threads of this process.
int threads()
{
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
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
    void init() { QVERIFY(restorePrintQueue()); }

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
        QVERIFY(addPrintQueue(name));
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

    // A scheduler that has stopped answering (paused, as a hung one): the
    // question is given up after the bound while the windows go on being
    // painted; asked again meanwhile it is given up at once, with no new
    // thread; once the scheduler goes on, it is answered again.
    void aPausedSchedulerIsNotWaitedFor()
    {
        QElapsedTimer clock;
        clock.start();
        PausedWhileWatched server(clock);
        const auto names = [] { return QPrinterInfo::availablePrinterNames(); };
        QVERIFY(PrintSystem::ask<QStringList>(names).value_or(QStringList()).contains(printQueue()));
        const int threadsBefore = threads();
        server.pause();
        const qint64 start = clock.elapsed();
        QVERIFY(!PrintSystem::ask<QStringList>(names));
        QVERIFY2(server.check(clock.elapsed()).isEmpty(), qPrintable(server.check(clock.elapsed())));
        QVERIFY(clock.elapsed() - start >= PrintSystem::answerMs - 100);
        for (int i = 0; i < 3; ++i) {
            clock.restart();
            QVERIFY(!PrintSystem::ask<QStringList>(names));
            QVERIFY2(clock.elapsed() < 500, qPrintable(QString::number(clock.elapsed())));
        }
        QCOMPARE(threads(), threadsBefore);
        server.resume();
        QVERIFY(PrintSystem::ask<QStringList>(names).value_or(QStringList()).contains(printQueue()));
    }

    // While a window waits for the print system its clicks and keys go
    // nowhere, neither then nor later, and the pointer is busy.
    void whileWaitingClicksAndKeysGoNowhere()
    {
        QPushButton button(QStringLiteral("Stampa"));
        int clicks = 0;
        connect(&button, &QPushButton::clicked, this, [&] { ++clicks; });
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        button.setFocus();
        std::optional<Qt::CursorShape> pointer;
        QTimer during;
        during.setSingleShot(true);
        connect(&during, &QTimer::timeout, this, [&] {
            if (const QCursor* c = QGuiApplication::overrideCursor())
                pointer = c->shape();
            QTest::mouseClick(&button, Qt::LeftButton);
            QTest::keyClick(&button, Qt::Key_Space);
        });
        {
            PausedPrintServer paused;
            QVERIFY(paused.paused());
            during.start(500);
            QVERIFY(!PrintSystem::ask<QStringList>([] { return QPrinterInfo::availablePrinterNames(); }));
        }
        QVERIFY(!during.isActive());
        QCOMPARE(pointer, std::optional<Qt::CursorShape>(Qt::BusyCursor));
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QTest::qWait(300);
        QCOMPARE(clicks, 0);
        QTest::mouseClick(&button, Qt::LeftButton); // and afterwards they act again
        QCOMPARE(clicks, 1);
        QTRY_VERIFY_WITH_TIMEOUT(PrintSystem::ask<bool>([] { return true; }).has_value(), 20000);
    }

    // A print given up on while the scheduler was paused never comes out
    // once it goes on: the window has said that it was not printed.
    void aPrintGivenUpNeverComesOut()
    {
        QStringList told;
        {
            PausedPrintServer paused;
            QVERIFY(paused.paused());
            QString why;
            QVERIFY(!PrintQueue::print(redSquare(&told), &why));
            QCOMPARE(why, PrintSystem::noAnswer());
        }
        // the request held by the scheduler ends, then an answered question
        QTRY_VERIFY_WITH_TIMEOUT(PrintSystem::ask<bool>([] { return true; }).has_value(), 20000);
        QTest::qWait(2000);
        QVERIFY(!QFile::exists(printFile()));
        QVERIFY(told.isEmpty());
    }

    // A job taken and then not printed is told once, with why; one that
    // comes out is not.
    void aJobThatFailsLaterIsTold_data()
    {
        QTest::addColumn<QList<QStringList>>("before");
        QTest::addColumn<QList<QStringList>>("after");
        QTest::addColumn<QString>("told");
        const QString q = printQueue();
        QTest::newRow("printed") << QList<QStringList>() << QList<QStringList>() << QString();
        QTest::newRow("device that cannot be written")
            << QList<QStringList>{{"lpadmin", "-p", q, "-v", "file:/nessuna/cartella/aula.pdf"}}
            << QList<QStringList>() << QStringLiteral("La stampante \"%1\" ha fermato il lavoro.");
        QTest::newRow("cancelled while held")
            << QList<QStringList>{{"lpadmin", "-p", q, "-o", "job-hold-until-default=indefinite"}}
            << QList<QStringList>{{"cancel", "-a", q}}
            << QStringLiteral("Il lavoro per la stampante \"%1\" è stato annullato.");
        QTest::newRow("printer stopped while it waits")
            << QList<QStringList>{{"lpadmin", "-p", q, "-o", "job-hold-until-default=indefinite"}}
            << QList<QStringList>{{"cupsdisable", "-r", "carta inceppata", q}}
            << QStringLiteral("La stampante \"%1\" è ferma: non stampa finché non viene riavviata (carta inceppata).");
    }
    void aJobThatFailsLaterIsTold()
    {
        QFETCH(QList<QStringList>, before);
        QFETCH(QList<QStringList>, after);
        QFETCH(QString, told);
        for (const QStringList& c : before)
            QVERIFY(printCommand(c.first(), c.mid(1)));
        QStringList failures;
        QString why;
        QVERIFY2(PrintQueue::print(redSquare(&failures), &why), qPrintable(why));
        QTest::qWait(1000); // seen by the follower as it is
        for (const QStringList& c : after)
            QVERIFY(printCommand(c.first(), c.mid(1)));
        if (told.isEmpty()) {
            const PrintedPage page = takePrintedPage();
            QVERIFY2(page.ok(), qPrintable(page.error));
            QTest::qWait(2000);
            QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'|')));
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(!failures.isEmpty(), 15000);
        QCOMPARE(failures, QStringList{told.arg(printQueue())});
        QTest::qWait(2000); // told once
        QCOMPARE(failures.size(), 1);
    }
};

QTEST_MAIN(tst_PrintQueue)
#include "tst_PrintQueue.moc"
