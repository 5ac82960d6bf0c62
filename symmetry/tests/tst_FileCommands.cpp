// SPDX-License-Identifier: GPL-3.0-or-later
// Opening, saving and printing from the canvas window, through Qt's own dialogs.
#include "CanvasWidget.h"
#include "ChildProcesses.h"
#include "DrawingSettings.h"
#include "DrawingState.h"
#include "FileCommands.h"
#include "OverlayBox.h"
#include "SlowPicture.h"
#include "colors.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QImageReader>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

struct Message {
    QString title;
    QString text;
};

// Waits for the file dialog and answers it: picks the filter entry (1-based,
// 0 leaves it) and accepts the file name given.
void answerFileDialog(const QString& file, int filter = 0, QString* shownFilter = nullptr)
{
    // SaveBox and LoadBox run the file dialog modally and return only after it closes, so this
    // answer is armed before the call and polls every 10 ms until a file dialog becomes the active
    // modal widget. The timer has no parent and frees itself with deleteLater once it has
    // answered.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [=] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Stopped first, so a later tick cannot answer the same dialog again while the queued
        // accept is still pending.
        timer->stop();
        timer->deleteLater();
        // Read before the type is changed, so it reports the entry the dialog opened on, such as
        // the filter remembered from an earlier save.
        if (shownFilter)
            *shownFilter = dialog->selectedNameFilter();
        if (filter > 0) {
            // As the child does: picks the entry from the list of types.
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            // A failing QVERIFY here records the failure and returns from the lambda, not from the
            // test function.
            QVERIFY(types);
            // setCurrentIndex emits no activated signal, which is what a user's click emits. Both
            // activated overloads are therefore raised by hand, and the 1-based filter is turned
            // into a combo index: for example, filter 4 becomes index 3.
            types->setCurrentIndex(filter - 1);
            QMetaObject::invokeMethod(types, "activated", Q_ARG(int, filter - 1));
            QMetaObject::invokeMethod(types, "textActivated", Q_ARG(QString, types->currentText()));
        }
        // The name is typed after the type is chosen.
        dialog->setDirectory(QFileInfo(file).absolutePath());
        // Only the bare file name goes into the edit box, since the folder was set on the line
        // above.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(QFileInfo(file).fileName());
        // Queued, so the dialog is accepted from the event loop after this timer slot and the
        // edits above have been handled.
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    timer->start();
}

void cancelFileDialog()
{
    // Polls like answerFileDialog, but rejects the dialog, as a user's cancel would.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [=] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        dialog->reject();
    });
    timer->start();
}

QImage sample()
{
    // This image is 120 x 90, the size init gives the canvas, so a picture saved from the canvas
    // and opened again can be compared with it pixel by pixel.
    QImage img(120, 90, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.fillRect(10, 10, 50, 30, QColor(255, 0, 0));
    p.fillRect(70, 40, 30, 40, QColor(0, 0, 255));
    return img;
}

// Counts the pixels whose colour channels differ. The alpha byte is masked off with 0xFFFFFF, so
// an opaque pixel and the same colour with another alpha count as equal. It returns -1 for
// different sizes, so a check for 0 fails in that case too.
int differing(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF);
    return n;
}

} // namespace

// Every test gets a new DrawingState and window from init, which cleanup deletes again. All
// reported messages build up in m_messages, and the settings store lives inside m_dir.
class TestFileCommands : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void saveAndOpenEachFormat_data();
    void saveAndOpenEachFormat();
    void typedExtensionDecidesAndFilterIsRemembered();
    void saveWithoutEncoder();
    void failedWriteKeepsLastFilter();
    void cancelledSaveWritesNothing();
    void unreadableTypesAreRefused_data();
    void unreadableTypesAreRefused();
    void metafileOpensIntoOverlay_data();
    void metafileOpensIntoOverlay();
    void slowPictureLeavesTheWindowLive_data();
    void slowPictureLeavesTheWindowLive();
    void printWithoutPrinter();
    void printToPdf();

private:
    // Reads the remembered filter through a newly opened store, so it sees whatever the commands
    // under test wrote.
    int lastFilter() { return DrawingSettings::lastFilter(*DrawingSettings::openStore()); }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Holds the settings file, pointed here in initTestCase, and every picture the tests save or
    // open.
    QTemporaryDir m_dir;
    DrawingState* m_state = nullptr;
    colors* m_window = nullptr;
    QList<Message> m_messages;
};

void TestFileCommands::initTestCase()
{
    // User-scope INI settings are redirected into the temporary folder, so the remembered filter
    // starts and ends with this test run.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral("config")));
    // Every message the file commands report is captured here, in order, for the tests to count
    // and read.
    FileCommands::setMessageSink([this](QWidget*, const QString& title, const QString& text) {
        m_messages.append({title, text});
    });
}

void TestFileCommands::init()
{
    // Cleared so each test starts from the store's default. cancelledSaveWritesNothing expects
    // that default to read as 1.
    DrawingSettings::openStore()->clear();
    m_messages.clear();
    m_state = new DrawingState;
    m_window = new colors(*m_state);
    m_window->resize(700, 600);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // The canvas is sized first and then filled with sample(), and the last line checks that the
    // size held.
    m_window->PaintSize(120, 90);
    m_window->setCanvasPicture(sample());
    QCOMPARE(m_window->canvasImage().size(), QSize(120, 90));
}

void TestFileCommands::cleanup()
{
    // The window is deleted before the state, because it was built from a reference to that state.
    delete m_window;
    delete m_state;
}

void TestFileCommands::saveAndOpenEachFormat_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<bool>("exact");
    // The filter is the 1-based entry in the save dialog's type list: 1 bmp, 2 gif, 3 jpeg, 4 png,
    // 5 tiff. JPEG is not exact because its compression changes pixels, so only its size is
    // compared.
    QTest::newRow("bmp") << "d.bmp" << 1 << QByteArray("bmp") << true;
    QTest::newRow("gif") << "d.gif" << 2 << QByteArray("gif") << true;
    QTest::newRow("jpeg") << "d.jpg" << 3 << QByteArray("jpeg") << false;
    QTest::newRow("png") << "d.png" << 4 << QByteArray("png") << true;
    QTest::newRow("tiff") << "d.tif" << 5 << QByteArray("tiff") << true;
    // A name with no extension takes the chosen filter's extension, so "senza" with filter 4 must
    // be written as "senza.png".
    QTest::newRow("no extension takes the filter's") << "senza" << 4 << QByteArray("png") << true;
}

void TestFileCommands::saveAndOpenEachFormat()
{
    QFETCH(QString, name);
    QFETCH(int, filter);
    QFETCH(QByteArray, format);
    QFETCH(bool, exact);
    const QImage canvas = m_window->canvasImage();
    answerFileDialog(path(name), filter);
    m_window->SaveBox();
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.value(0).text));
    const QString written = name.contains(QLatin1Char('.')) ? path(name) : path(name + QStringLiteral(".png"));
    QVERIFY(QFileInfo::exists(written));
    QCOMPARE(QImageReader(written).format(), format);
    // A save that succeeds remembers the chosen filter.
    QCOMPARE(lastFilter(), filter);

    // Opened again, the picture lies in the overlay, centred on the canvas.
    QVERIFY(!m_window->overlayShown());
    answerFileDialog(written);
    m_window->LoadBox();
    // Loading runs in the background, so the test waits for loadingPicture to clear, for up to 30
    // s.
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->loadingPicture(), 30000);
    QVERIFY(m_messages.isEmpty());
    QVERIFY(m_window->overlayShown());
    const QImage back = m_window->overlay()->image().picture().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(back.size(), canvas.size());
    if (exact)
        QCOMPARE(differing(back, canvas), 0);
    // The picture is as large as the canvas, so centring puts it at ((120 - 120) / 2, (90 - 90) /
    // 2) = (0, 0).
    QCOMPARE(m_window->overlay()->pos(), QPoint(0, 0));
    // The canvas itself is untouched.
    QCOMPARE(differing(m_window->canvasImage(), canvas), 0);
}

void TestFileCommands::typedExtensionDecidesAndFilterIsRemembered()
{
    // The GIF entry chosen, a name ending in .jpg typed: a JPEG is written and
    // the next save dialog opens on the GIF entry again.
    answerFileDialog(path("scelto.jpg"), 2);
    m_window->SaveBox();
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(QImageReader(path("scelto.jpg")).format(), QByteArray("jpeg"));
    QCOMPARE(lastFilter(), 2);
    QString shown;
    answerFileDialog(path("ancora.png"), 0, &shown);
    m_window->SaveBox();
    // The dialog opens on the GIF entry remembered from the first save, even though that save
    // wrote a JPEG.
    QCOMPARE(shown, QStringLiteral("*.GIF"));
    QCOMPARE(QImageReader(path("ancora.png")).format(), QByteArray("png"));
    QCOMPARE(lastFilter(), 2);
}

void TestFileCommands::saveWithoutEncoder()
{
    // A successful PNG save first stores 4, so the test can see that the failed save below leaves
    // it alone.
    answerFileDialog(path("prima.png"), 4);
    m_window->SaveBox();
    QCOMPARE(lastFilter(), 4);
    // With the GIF entry chosen, the typed .pcx extension decides the type. No file may appear,
    // exactly one message must name the extension, and filter 2 must not be remembered.
    answerFileDialog(path("disegno.pcx"), 2);
    m_window->SaveBox();
    QVERIFY(!QFileInfo::exists(path("disegno.pcx")));
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0].title, QStringLiteral("Specchiole"));
    QVERIFY(m_messages[0].text.contains(QStringLiteral("«.pcx»")));
    QVERIFY(m_messages[0].text.contains(QStringLiteral("non è stato salvato")));
    QCOMPARE(lastFilter(), 4);
}

void TestFileCommands::failedWriteKeepsLastFilter()
{
    // saveCanvas is called directly with the store set to 5, so a failed write can be seen to keep
    // 5.
    auto store = DrawingSettings::openStore();
    DrawingSettings::setLastFilter(*store, 5);
    // The folder "manca" does not exist under m_dir, so the write cannot succeed.
    const QString name = path("manca/disegno.png");
    QVERIFY(!FileCommands::saveCanvas(m_window, m_window->canvasImage(), name, 4, *store));
    QVERIFY(!QFileInfo::exists(name));
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages[0].text.contains(QStringLiteral("non è stato salvato")));
    QCOMPARE(DrawingSettings::lastFilter(*store), 5);
    // The same call into an existing folder succeeds, and only then is filter 4 stored.
    QVERIFY(FileCommands::saveCanvas(m_window, m_window->canvasImage(), path("ok.png"), 4, *store));
    QCOMPARE(DrawingSettings::lastFilter(*store), 4);
}

void TestFileCommands::cancelledSaveWritesNothing()
{
    // The files in m_dir are counted before the save, so a cancel that writes nothing leaves the
    // count unchanged.
    const int before = QDir(m_dir.path()).entryList(QDir::Files).size();
    cancelFileDialog();
    m_window->SaveBox();
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files).size(), before);
    QCOMPARE(lastFilter(), 1);
}

void TestFileCommands::unreadableTypesAreRefused_data()
{
    QTest::addColumn<bool>("overlayBefore");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("said");
    // Each bad file is tried with no overlay and with an overlay already moved to (1, 1), to show
    // that a refusal disturbs neither.
    for (bool overlay : {false, true}) {
        const char* tag = overlay ? "overlay shown" : "no overlay";
        // Damaged metafiles.
        QTest::addRow("wmf, %s", tag) << overlay << "clip.wmf" << "Non riesco ad aprire l'immagine «clip.wmf»";
        QTest::addRow("emf, %s", tag) << overlay << "clip.emf" << "Non riesco ad aprire l'immagine «clip.emf»";
        // A real picture under a name of a type the program does not read.
        QTest::addRow("pcx, %s", tag) << overlay << "foto.pcx" << "«foto.pcx»";
        QTest::addRow("no extension, %s", tag) << overlay << "foto" << "«foto»";
    }
}

void TestFileCommands::unreadableTypesAreRefused()
{
    QFETCH(bool, overlayBefore);
    QFETCH(QString, name);
    QFETCH(QString, said);
    // A plain green 30 x 20 picture that is easy to tell apart from anything the load could leave
    // in the overlay.
    QImage small(30, 20, QImage::Format_RGB32);
    small.fill(QColor(0, 200, 0));
    if (overlayBefore) {
        m_window->showOverlay(small);
        m_window->overlay()->move(1, 1);
    }
    const QImage canvas = m_window->canvasImage();
    QFile f(path(name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Names ending in "mf" get only these eight bytes, the damaged metafiles of the rows above.
    // The others get a valid PNG.
    if (name.endsWith(QLatin1String("mf")))
        f.write(QByteArray("\xD7\xCD\xC6\x9A\0\0\0\0", 8));
    else
        QVERIFY(sample().save(&f, "png"));
    f.close();
    answerFileDialog(f.fileName());
    m_window->LoadBox();
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->loadingPicture(), 30000);
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0].title, QStringLiteral("Specchiole"));
    QVERIFY2(m_messages[0].text.contains(said), qPrintable(m_messages[0].text));
    // The overlay and the canvas are exactly as they were.
    QCOMPARE(m_window->overlayShown(), overlayBefore);
    if (overlayBefore) {
        QCOMPARE(m_window->overlay()->image().picture(), small);
        QCOMPARE(m_window->overlay()->pos(), QPoint(1, 1));
    }
    QCOMPARE(differing(m_window->canvasImage(), canvas), 0);
}

void TestFileCommands::metafileOpensIntoOverlay_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("wmf") << "disegno.wmf";
    QTest::newRow("emf") << "disegno.emf";
}

void TestFileCommands::metafileOpensIntoOverlay()
{
    // The picture (200 x 150) is shown at its own size in the middle of the
    // canvas, over a drawing that stays as it was; its ground is transparent.
    QFETCH(QString, name);
    // QFile::copy does not overwrite an existing file, so any copy left by an earlier row is
    // removed first.
    QFile::remove(path(name));
    QVERIFY(QFile::copy(qEnvironmentVariable("LURENA_FIXTURES") + QLatin1Char('/') + name, path(name)));
    const QImage canvas = m_window->canvasImage();
    answerFileDialog(path(name));
    m_window->LoadBox();
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->loadingPicture(), 30000);
    QVERIFY2(m_messages.isEmpty(), m_messages.isEmpty() ? "" : qPrintable(m_messages[0].text));
    QVERIFY(m_window->overlayShown());
    const QImage picture = m_window->overlay()->image().picture();
    QCOMPARE(picture.size(), QSize(200, 150));
    QCOMPARE(m_window->overlay()->size(), QSize(200, 150));
    // Sample points inside three shapes of the fixture, checked by exact colour.
    QCOMPARE(picture.pixel(60, 50), qRgb(255, 0, 0));   // the rectangle
    QCOMPARE(picture.pixel(150, 50), qRgb(0, 0, 255));  // the ellipse
    QCOMPARE(picture.pixel(60, 125), qRgb(0, 128, 0));  // the triangle
    // A corner outside the shapes must be fully transparent, so the canvas shows through there.
    QCOMPARE(qAlpha(picture.pixel(5, 5)), 0);
    // Centred on the paint box with integer halves: for example, a box 600 wide gives x = (600 -
    // 200) / 2 = 200.
    QCOMPARE(m_window->overlay()->pos(), QPoint((m_window->paintBox()->width() - 200) / 2,
                                                (m_window->paintBox()->height() - 150) / 2));
    QCOMPARE(differing(m_window->canvasImage(), canvas), 0);
}

void TestFileCommands::slowPictureLeavesTheWindowLive_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Esc") << "esc";
    QTest::newRow("window closed") << "close";
    QTest::newRow("another picture chosen") << "another";
}

void TestFileCommands::slowPictureLeavesTheWindowLive()
{
    // A picture that takes its helper seconds to draw: LoadBox returns at
    // once, the busy cursor shows, the window repaints, the overlay and the
    // canvas stay as they were; the picture is given up without a word.
    QFETCH(QString, how);
    QFile slow(path("lento.wmf"));
    QVERIFY(slow.open(QIODevice::WriteOnly));
    slow.write(SlowPicture::wmf(20000));
    slow.close();
    QImage small(30, 20, QImage::Format_RGB32);
    small.fill(QColor(0, 200, 0));
    m_window->showOverlay(small);
    m_window->overlay()->move(1, 1);
    const QImage canvas = m_window->canvasImage();
    int paints = 0;
    // Counts paint events on the paint box, to show the window keeps repainting while the helper
    // draws. It returns false, so each paint still goes through.
    struct PaintCounter : QObject {
        int* n;
        explicit PaintCounter(int* count) : n(count) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint) ++*n;
            return false;
        }
    } counter(&paints);
    m_window->paintBox()->installEventFilter(&counter);

    answerFileDialog(slow.fileName());
    m_window->LoadBox();
    // LoadBox has already returned while the picture is still loading, and a busy cursor is set.
    QVERIFY(m_window->loadingPicture());
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
    // The drawing is done by exactly one child process, and the test waits up to 10 s for it to
    // start.
    QTRY_COMPARE_WITH_TIMEOUT(ChildProcesses::count(), 1, 10000);
    // Five update requests 50 ms apart. At least three paints are required, which leaves room for
    // updates that Qt merges.
    for (int i = 0; i < 5; ++i) {
        m_window->paintBox()->update();
        QTest::qWait(50);
    }
    QVERIFY2(paints >= 3, qPrintable(QString::number(paints)));
    QVERIFY(m_window->loadingPicture());
    QCOMPARE(m_window->overlay()->image().picture(), small);

    // Three ways to give up the slow picture: Esc, closing the window, or loading another picture,
    // which replaces it.
    if (how == QLatin1String("esc")) {
        QTest::keyClick(m_window, Qt::Key_Escape);
    } else if (how == QLatin1String("close")) {
        m_window->close();
    } else {
        QVERIFY(QFile::copy(qEnvironmentVariable("LURENA_FIXTURES") + QStringLiteral("/disegno.wmf"),
                            path("scelto.wmf")));
        answerFileDialog(path("scelto.wmf"));
        m_window->LoadBox();
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->loadingPicture(), 30000);
    }
    // After each way, loading has ended, the override cursor is gone, and the child must exit
    // within 3 s.
    QVERIFY(!m_window->loadingPicture());
    QVERIFY(!QGuiApplication::overrideCursor());
    QTRY_COMPARE_WITH_TIMEOUT(ChildProcesses::count(), 0, 3000);
    // Nothing of the slow picture arrives later.
    QTest::qWait(300);
    QVERIFY2(m_messages.isEmpty(), m_messages.isEmpty() ? "" : qPrintable(m_messages[0].text));
    if (how == QLatin1String("another")) {
        // Only in the "another" case does the overlay hold the fixture drawing, which is known by
        // its size and its red sample point.
        QCOMPARE(m_window->overlay()->image().picture().size(), QSize(200, 150));
        QCOMPARE(m_window->overlay()->image().picture().pixel(60, 50), qRgb(255, 0, 0));
    } else {
        QCOMPARE(m_window->overlay()->image().picture(), small);
        QCOMPARE(m_window->overlay()->pos(), QPoint(1, 1));
    }
    QCOMPARE(differing(m_window->canvasImage(), canvas), 0);
}

void TestFileCommands::printWithoutPrinter()
{
    // The expected message comes only from a machine without a printer, so the test is skipped
    // where one exists.
    if (m_window->IsPrinter())
        QSKIP("this machine has a printer");
    m_window->Stampa();
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0].title, QStringLiteral("Errore nr° -2147221504"));
    QCOMPARE(m_messages[0].text, QStringLiteral("Stampante non rilevata nel sistema"));
}

void TestFileCommands::printToPdf()
{
    // Printing goes to a PDF file, so it can be checked without a printer. The file must start
    // with the PDF header "%PDF-".
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path("stampa.pdf"));
    QVERIFY(FileCommands::printCanvas(m_window, m_window->canvasImage(), &printer));
    QVERIFY(m_messages.isEmpty());
    QFile f(path("stampa.pdf"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.read(5) == "%PDF-");
}

QTEST_MAIN(TestFileCommands)
#include "tst_FileCommands.moc"
