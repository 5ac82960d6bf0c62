// SPDX-License-Identifier: GPL-3.0-or-later
// test: --print
// "Stampa" of the canvas window through a real print queue of the test's own
// (CUPS, one queue that is not the default): the canvas comes out on it; a
// queue that refuses jobs, a scheduler that does not answer (while the
// windows go on being painted) and a job that fails after the queue took it
// are reported.
#include "CanvasPrinter.h"
#include "DrawingSettings.h"
#include "DrawingState.h"
#include "FileCommands.h"
#include "PrintQueueChecks.h"
#include "PrintSystem.h"
#include "colors.h"

#include <QPainter>
#include <QPrinterInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

namespace {

struct Message
{
    QString title;
    QString text;
    qint64 when = 0; // ms of the test's clock
};

} // namespace

class TestCanvasQueue : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void printsOnTheFirstPrinter();
    void refusedPrintIsReported();
    void aPrintNotDoneIsTold_data();
    void aPrintNotDoneIsTold();

private:
    QElapsedTimer m_clock;
    QTemporaryDir m_dir;
    DrawingState* m_state = nullptr;
    colors* m_window = nullptr;
    QList<Message> m_messages;
};

void TestCanvasQueue::initTestCase()
{
    if (printQueue().isEmpty())
        QSKIP("no print queue of the test's own (run through cmake/print_server.sh)");
    // Installed, but not the default.
    QVERIFY(QPrinterInfo::defaultPrinterName().isEmpty());
    m_clock.start();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral("config")));
    FileCommands::setMessageSink([this](QWidget*, const QString& title, const QString& text) {
        m_messages.append({title, text, m_clock.elapsed()});
    });
}

void TestCanvasQueue::init()
{
    QVERIFY(restorePrintQueue());
    DrawingSettings::openStore()->clear();
    m_messages.clear();
    m_state = new DrawingState;
    m_window = new colors(*m_state);
    m_window->resize(700, 600);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_window->PaintSize(200, 100);
    QImage red(200, 100, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    m_window->setCanvasPicture(red);
}

void TestCanvasQueue::cleanup()
{
    delete m_window;
    delete m_state;
}

void TestCanvasQueue::printsOnTheFirstPrinter()
{
    QVERIFY(m_window->IsPrinter());
    QCOMPARE(CanvasPrinter::printerToUse().printerName(), printQueue());
    m_window->Stampa();
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.value(0).text));
    const PrintedPage page = takePrintedPage();
    QVERIFY2(page.ok(), qPrintable(page.error));
    QVERIFY(qAbs(page.sheet_mm.width() - 210) <= 1.5 && qAbs(page.sheet_mm.height() - 297) <= 1.5);
    // at its size on the screen, 32 printer pixels in from the printable area
    const double mmPx = 25.4 / m_window->logicalDpiX();
    QVERIFY2(qAbs(page.red_mm.width() - 200 * mmPx) <= 1.5 && qAbs(page.red_mm.height() - 100 * mmPx) <= 1.5,
             qPrintable(QStringLiteral("%1 x %2").arg(page.red_mm.width()).arg(page.red_mm.height())));
    QVERIFY(page.red_mm.left() > 5 && page.red_mm.left() < 7.5);
}

void TestCanvasQueue::refusedPrintIsReported()
{
    QVERIFY(printCommand(QStringLiteral("cupsreject"), {printQueue()}));
    m_window->Stampa();
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0].title, QStringLiteral("Errore nr° 482"));
    QCOMPARE(m_messages[0].text, QStringLiteral("Il disegno non è stato stampato.\n\n"
                                                "La stampante \"%1\" non accetta lavori di stampa.")
                                     .arg(printQueue()));
    QVERIFY(!QFile::exists(printFile()));
}

// The scheduler does not answer (paused, as a hung one): "Stampa" says so
// within a few seconds, while the windows go on being painted.  The queue's
// device fails after it took the job: said once, later.
void TestCanvasQueue::aPrintNotDoneIsTold_data()
{
    QTest::addColumn<bool>("paused");
    QTest::addColumn<QString>("why");
    QTest::newRow("scheduler paused") << true << PrintSystem::noAnswer();
    QTest::newRow("device that fails")
        << false << QStringLiteral("La stampante \"%1\" ha fermato il lavoro.").arg(printQueue());
}

void TestCanvasQueue::aPrintNotDoneIsTold()
{
    QFETCH(bool, paused);
    QFETCH(QString, why);
    PausedWhileWatched server(m_clock);
    if (paused)
        server.pause();
    else
        QVERIFY(printCommand(QStringLiteral("lpadmin"), {QStringLiteral("-p"), printQueue(), QStringLiteral("-v"),
                                                         QStringLiteral("file:/nessuna/cartella/aula.pdf")}));
    m_window->Stampa();
    if (paused) {
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(server.check(m_messages[0].when).isEmpty(), qPrintable(server.check(m_messages[0].when)));
    } else {
        QVERIFY(m_messages.isEmpty()); // the queue took it
        QTRY_COMPARE_WITH_TIMEOUT(m_messages.size(), 1, 15000);
    }
    QCOMPARE(m_messages[0].title, QStringLiteral("Errore nr° 482"));
    QCOMPARE(m_messages[0].text, QStringLiteral("Il disegno non è stato stampato.\n\n") + why);
    server.resume();
    QTest::qWait(2000);
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(!QFile::exists(printFile()));
}

QTEST_MAIN(TestCanvasQueue)
#include "tst_CanvasQueue.moc"
