// SPDX-License-Identifier: GPL-3.0-or-later
// The window base of the programs: loading and unloading through the single
// default instance, activation once per show from the event loop, the close
// box, and design positions in twips.
#include "AppSetup.h"
#include "ProgramWindow.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QScreen>
#include <QTest>
#include <QWindow>

namespace {
class Finestra : public ProgramWindow
{
public:
    Finestra() : ProgramWindow(QStringLiteral("Finestra"), QStringLiteral("Prova"), 3000, 2000) {}

    int caricamenti = 0;
    int scaricamenti = 0;
    // Whether the window was loaded and shown when its activation ran.
    bool caricataAdAttivazione = false;

    // Closed from outside, it leaves its own way (as by an "Esci") when asked.
    bool esceDaSola = false;
    int uscite = 0;

    using ProgramWindow::programmaAttivazione;
    using ProgramWindow::RiempiSchermo;
    using ProgramWindow::setSchermoIntero;

protected:
    bool Form_QueryUnload() override
    {
        if (!esceDaSola)
            return false;
        ++uscite;
        scarica();
        return true;
    }
    void Form_Load() override
    {
        ++caricamenti;
        ProgramWindow::Form_Load();
    }
    void Form_Activate() override { caricataAdAttivazione = isLoaded() && isVisible(); }
    void Form_Unload() override { ++scaricamenti; }
};
} // namespace

class TestProgramWindow : public QObject
{
    Q_OBJECT

private slots:
    void loadShowUnload()
    {
        Finestra f;
        f.mostra();
        QCOMPARE(f.caricamenti, 1);
        QVERIFY(f.isLoaded() && f.isVisible());
        QCOMPARE(ProgramWindow::loadedWindows(), QList<ProgramWindow*>{&f});
        // Activation runs from the event loop, not inside mostra().
        QCOMPARE(f.attivazioni(), quint64(0));
        QTRY_COMPARE(f.attivazioni(), quint64(1));
        QVERIFY(f.caricataAdAttivazione);

        // Shown again while shown: neither loaded nor activated again.
        f.mostra();
        QTest::qWait(20);
        QCOMPARE(f.caricamenti, 1);
        QCOMPARE(f.attivazioni(), quint64(1));

        f.scarica();
        QVERIFY(!f.isLoaded() && !f.isVisible());
        QCOMPARE(f.scaricamenti, 1);
        QVERIFY(ProgramWindow::loadedWindows().isEmpty());
        f.scarica(); // not loaded: nothing more
        QCOMPARE(f.scaricamenti, 1);

        f.mostra();
        QCOMPARE(f.caricamenti, 2);
        QTRY_COMPARE(f.attivazioni(), quint64(2));
        f.scarica();
    }

    // However often a show or an activation is asked for before the event
    // loop runs, the activation runs once; none when the window is unloaded
    // before it would run.
    void activationOnceAndOnlyWhileLoaded()
    {
        Finestra f;
        f.mostra();
        f.hide();
        f.show();
        f.programmaAttivazione();
        QTest::qWait(50);
        QCOMPARE(f.attivazioni(), quint64(1));

        f.programmaAttivazione();
        f.scarica();
        QTest::qWait(50);
        QCOMPARE(f.attivazioni(), quint64(1));

        // Unloaded and loaded again before the loop runs: one activation.
        f.mostra();
        f.scarica();
        f.mostra();
        QTest::qWait(50);
        QCOMPARE(f.attivazioni(), quint64(2));
        QCOMPARE(f.caricamenti, 3);
        f.scarica();
    }

    void closeBoxUnloads()
    {
        Finestra f;
        f.mostra();
        QVERIFY(f.close());
        QVERIFY(!f.isLoaded());
        QCOMPARE(f.scaricamenti, 1);
        QVERIFY(ProgramWindow::loadedWindows().isEmpty());
    }

    // Closed from outside (the window manager's close), a window that
    // leaves its own way does so instead of being unloaded.
    void closedFromOutside_data()
    {
        QTest::addColumn<bool>("esceDaSola");
        QTest::newRow("unloaded") << false;
        QTest::newRow("leaves its own way") << true;
    }
    void closedFromOutside()
    {
        QFETCH(bool, esceDaSola);
        Finestra f;
        f.esceDaSola = esceDaSola;
        f.mostra();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.windowHandle()->close();
        QVERIFY(!f.isLoaded() && !f.isVisible());
        QCOMPARE(f.scaricamenti, 1);
        QCOMPARE(f.uscite, esceDaSola ? 1 : 0);
    }

    // A window that fills the screen does so at its first show, at every
    // show after an unload, and again whenever its activation asks after it
    // came back as a normal window; given back as a normal window it takes
    // its loading size (75 % of the screen) in the middle of the screen.
    void fullScreenAtEveryShow()
    {
        Finestra f;
        f.setSchermoIntero(true);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QSize loading(screen.width() * 3 / 4, screen.height() * 3 / 4);
        for (int show = 0; show < 3; ++show) {
            f.mostra();
            QVERIFY(f.windowState() & Qt::WindowFullScreen);
            QTRY_COMPARE(f.geometry(), screen);
            QTRY_COMPARE(f.attivazioni(), quint64(show + 1));

            f.setWindowState(Qt::WindowNoState);
            QTRY_COMPARE(f.size(), loading);
            const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
            QVERIFY(available.contains(f.frameGeometry()));
            QCOMPARE(f.frameGeometry().center(), available.center());

            f.RiempiSchermo();
            QVERIFY(f.windowState() & Qt::WindowFullScreen);
            QTRY_COMPARE(f.geometry(), screen);
            f.scarica();
        }
    }

    // Without it, the window keeps the size its loading gives.
    void notFullScreenWithoutIt()
    {
        Finestra f;
        f.mostra();
        QVERIFY(!(f.windowState() & Qt::WindowFullScreen));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QTRY_COMPARE(f.size(), QSize(screen.width() * 3 / 4, screen.height() * 3 / 4));
        f.scarica();
    }

    void px_data()
    {
        QTest::addColumn<double>("twips");
        QTest::addColumn<int>("pixels");
        QTest::newRow("0") << 0.0 << 0;
        QTest::newRow("one pixel") << 15.0 << 1;
        QTest::newRow("half down to even") << 7.5 << 0;
        QTest::newRow("half up to even") << 22.5 << 2;
        QTest::newRow("2.5 to 2") << 37.5 << 2;
        QTest::newRow("design width") << 3000.0 << 200;
    }
    void px()
    {
        QFETCH(double, twips);
        QFETCH(int, pixels);
        QCOMPARE(ProgramWindow::px(twips), pixels);
    }

    // A control created on the window itself moves into the client area and
    // takes its design place.
    void placeTwipsMovesIntoClient()
    {
        Finestra f;
        auto* label = new QLabel(&f);
        f.placeTwips(label, 150, 300, 1500, 375);
        QCOMPARE(label->parentWidget(), f.client());
        QCOMPARE(label->geometry(), QRect(10, 20, 100, 25));
        QVERIFY(label->property("designControl").toBool());
        QCOMPARE(f.windowTitle(), QStringLiteral("Prova"));
        QCOMPARE(f.objectName(), QStringLiteral("Finestra"));
    }

    // The program's large picture becomes a window icon of small sizes only
    // (every new window sends them all); a picture that cannot be read
    // leaves the icon as it was.
    void programIconInSmallSizes()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("programma.png"));
        QImage picture(256, 256, QImage::Format_ARGB32);
        picture.fill(QColor(200, 40, 40));
        QVERIFY(picture.save(file));

        setProgramIcon(file);
        const QList<QSize> sizes = QGuiApplication::windowIcon().availableSizes();
        QCOMPARE(sizes, (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}}));
        QCOMPARE(QGuiApplication::windowIcon().pixmap(32).toImage().pixelColor(16, 16),
                 QColor(200, 40, 40));

        setProgramIcon(dir.filePath(QStringLiteral("manca.png")));
        QCOMPARE(QGuiApplication::windowIcon().availableSizes(), sizes);
    }
};

QTEST_MAIN(TestProgramWindow)
#include "tst_ProgramWindow.moc"
