// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a picture off the windows' thread: the result comes back as a
// signal, the event loop runs meanwhile, and a load given up (cancelled,
// replaced by a later choice, or its loader gone) delivers nothing and
// leaves no drawing process behind.
#include "ChildProcesses.h"
#include "PictureLoader.h"
#include "SlowPicture.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

Q_DECLARE_METATYPE(ImageFiles::LoadResult)

class TestPictureLoader : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void deliversTheResult_data();
    void deliversTheResult();
    void givenUp_data();
    void givenUp();

private:
    QString fixture(const QString& name) const
    {
        return qEnvironmentVariable("LURENA_FIXTURES") + QLatin1Char('/') + name;
    }
    QTemporaryDir m_dir;
    QString m_slow;
};

void TestPictureLoader::initTestCase()
{
    qRegisterMetaType<ImageFiles::LoadResult>();
    // Qt's thread pool at work in this program, as in the real one: the
    // drawing process must not depend on threads it cannot have.
    QImage big(3000, 2000, QImage::Format_ARGB32_Premultiplied);
    big.fill(Qt::yellow);
    QVERIFY(!big.scaled(1700, 1100, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).isNull());
    m_slow = m_dir.filePath(QStringLiteral("lento.wmf"));
    QFile f(m_slow);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(SlowPicture::wmf(20000));
    QFile damaged(m_dir.filePath(QStringLiteral("rovinato.wmf")));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write(SlowPicture::wmf(3).left(60));
}

void TestPictureLoader::deliversTheResult_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<QColor>("colour"); // drawn on at least a thousand pixels
    QTest::newRow("wmf") << fixture("disegno.wmf") << true << QColor(255, 0, 0);
    QTest::newRow("emf") << fixture("disegno.emf") << true << QColor(0, 0, 255);
    // Made by LibreOffice, each with a bitmap of four coloured quarters.
    QTest::newRow("emf with a bitmap") << fixture("con_immagine.emf") << true << QColor(255, 215, 0);
    QTest::newRow("wmf with a bitmap") << fixture("con_immagine.wmf") << true << QColor(0, 192, 0);
    QTest::newRow("damaged") << m_dir.filePath(QStringLiteral("rovinato.wmf")) << false << QColor();
}

void TestPictureLoader::deliversTheResult()
{
    QFETCH(QString, file);
    QFETCH(bool, picture);
    QFETCH(QColor, colour);
    PictureLoader loader;
    QSignalSpy busy(&loader, &PictureLoader::busyChanged);
    QSignalSpy finished(&loader, &PictureLoader::finished);
    loader.start(file);
    QVERIFY(loader.busy());
    QCOMPARE(busy.count(), 1);
    QCOMPARE(busy[0][0].toBool(), true);
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.count(), 1);
    QVERIFY(!loader.busy());
    QCOMPARE(busy.count(), 2);
    QCOMPARE(busy[1][0].toBool(), false);
    const auto result = finished[0][0].value<ImageFiles::LoadResult>();
    if (picture) {
        QCOMPARE(result.kind, ImageFiles::LoadResult::Picture);
        int found = 0;
        for (int y = 0; y < result.image.height(); ++y)
            for (int x = 0; x < result.image.width(); ++x)
                found += result.image.pixel(x, y) == colour.rgb();
        QVERIFY2(found >= 1000, qPrintable(QString::number(found)));
    } else {
        QCOMPARE(result.kind, ImageFiles::LoadResult::Refused);
        QVERIFY(result.image.isNull());
        QVERIFY2(result.message.contains(QStringLiteral("«rovinato.wmf»: il file è rovinato")),
                 qPrintable(result.message));
    }
    QTest::qWait(100);
    QCOMPARE(finished.count(), 1);
}

void TestPictureLoader::givenUp_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("cancelled") << "cancel";
    QTest::newRow("another picture chosen") << "restart";
    QTest::newRow("loader gone") << "destroy";
}

void TestPictureLoader::givenUp()
{
    // A picture that would take the helper its whole processor time.
    QFETCH(QString, how);
    QCOMPARE(ChildProcesses::count(), 0);
    auto* loader = new PictureLoader;
    QSignalSpy busy(loader, &PictureLoader::busyChanged);
    QSignalSpy finished(loader, &PictureLoader::finished);
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    loader->start(m_slow);
    // The helper is drawing, and the event loop runs meanwhile.
    QTRY_VERIFY_WITH_TIMEOUT(ChildProcesses::count() == 1, 10000);
    QTest::qWait(300);
    QVERIFY(loader->busy());
    QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
    QElapsedTimer clock;
    clock.start();
    if (how == QLatin1String("cancel")) {
        loader->cancel();
        QVERIFY(!loader->busy());
        QCOMPARE(busy.count(), 2);
        QCOMPARE(busy[1][0].toBool(), false);
        loader->cancel(); // twice: nothing more
        QCOMPARE(busy.count(), 2);
    } else if (how == QLatin1String("restart")) {
        loader->start(fixture(QStringLiteral("disegno.emf")));
        QVERIFY(loader->busy());
        QCOMPARE(busy.count(), 1); // busy all along
        QVERIFY(finished.wait(30000));
        const auto result = finished[0][0].value<ImageFiles::LoadResult>();
        QCOMPARE(result.kind, ImageFiles::LoadResult::Picture);
        QCOMPARE(result.image.pixel(150, 50), qRgb(0, 0, 255));
    } else {
        delete loader;
        loader = nullptr;
    }
    // The slow helper is killed at once, well within its processor time.
    QTRY_COMPARE_WITH_TIMEOUT(ChildProcesses::count(), 0, 3000);
    QVERIFY2(clock.elapsed() < 6000, qPrintable(QString::number(clock.elapsed())));
    // Nothing of the given-up load arrives later.
    QTest::qWait(500);
    if (loader) {
        QCOMPARE(finished.count(), how == QLatin1String("restart") ? 1 : 0);
        QVERIFY(!loader->busy());
        delete loader;
    }
}

QTEST_MAIN(TestPictureLoader)
#include "tst_PictureLoader.moc"
