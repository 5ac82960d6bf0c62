// SPDX-License-Identifier: GPL-3.0-or-later
// Saving the canvas onto a disk that is full, or fills up during the save:
// every format, a small and a large drawing, a new file and an overwrite.
// A failed save is reported with the file's name, leaves the file under that
// name exactly as it was (or absent), leaves no stray copy, and does not
// remember the chosen file type.
//
// saveOnFullDisk runs in this process with a file-size limit standing in for
// the full disk; saveOnSmallTmpfs runs it again in a private mount namespace
// on a real 64 KiB tmpfs (the variable LURENA_SMALL_DISK then names it).
#include "DrawingSettings.h"
#include "FileCommands.h"
#include "cGdiPlus.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

constexpr int Ok = 0;
constexpr int SmallDiskBytes = 64 * 1024;

// A child's drawing of a few flat colours: its file is far smaller than the
// write buffer, so nothing reaches the disk before the save ends.
QImage smallDrawing()
{
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.fillRect(4, 4, 12, 10, QColor(255, 0, 0));
    p.fillRect(20, 8, 15, 18, QColor(0, 0, 255));
    return img;
}

// A busy drawing whose file is larger than the small disk in every format.
QImage largeDrawing()
{
    QImage img(300, 220, QImage::Format_RGB32);
    QRandomGenerator rnd(14);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, rnd.generate() | 0xFF000000u);
    return img;
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Fills the disk of `dir` with one file, then frees `leave` bytes of it.
bool fillDisk(const QString& dir, qint64 leave)
{
    QFile filler(QDir(dir).filePath(QStringLiteral("riempitivo")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size()) {
    }
    filler.close();
    return filler.resize(std::max<qint64>(0, filler.size() - leave));
}

// The file-size limit of this process, lowered for one save.
class SizeLimit
{
public:
    explicit SizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead
        rlimit lower = m_saved;
        lower.rlim_cur = bytes;
        m_ok = setrlimit(RLIMIT_FSIZE, &lower) == 0;
    }
    ~SizeLimit() { setrlimit(RLIMIT_FSIZE, &m_saved); }
    bool ok() const { return m_ok; }

private:
    rlimit m_saved{};
    bool m_ok = false;
};

} // namespace

class TestFullDiskSave : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void saveOnFullDisk_data();
    void saveOnFullDisk();
    void saveOnSmallTmpfs();
    void saveWithRoomSucceeds();

private:
    QTemporaryDir m_dir;
    QStringList m_messages;
};

void TestFullDiskSave::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral("config")));
    FileCommands::setMessageSink([this](QWidget*, const QString& title, const QString& text) {
        m_messages << title + QLatin1Char('|') + text;
    });
}

void TestFullDiskSave::saveOnFullDisk_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<bool>("large");
    QTest::addColumn<bool>("overwrite");
    for (const char* ext : {"bmp", "gif", "jpg", "png", "tif"})
        for (bool large : {false, true})
            for (bool overwrite : {false, true})
                QTest::addRow("%s, %s, %s", ext, large ? "large" : "small",
                              overwrite ? "overwrite" : "new file")
                    << QString::fromLatin1(ext) << large << overwrite;
}

void TestFullDiskSave::saveOnFullDisk()
{
    QFETCH(QString, extension);
    QFETCH(bool, large);
    QFETCH(bool, overwrite);
    const QString smallDisk = qEnvironmentVariable("LURENA_SMALL_DISK");
    const bool onTmpfs = !smallDisk.isEmpty();

    QTemporaryDir local;
    const QString folder = onTmpfs ? smallDisk : local.path();
    QDir d(folder);
    for (const QString& f : d.entryList(QDir::Files | QDir::Hidden))
        QVERIFY(d.remove(f));
    const QString name = QStringLiteral("disegno.") + extension;
    const QString target = d.filePath(name);

    QByteArray before;
    if (overwrite) {
        // The picture saved earlier, which the failed save must not touch.
        QImage old(30, 20, QImage::Format_RGB32);
        old.fill(QColor(0, 160, 60));
        cGdiPlus codec;
        QCOMPARE(codec.PictureBoxToFile(old, target, 90), -1);
        before = contents(target);
        QVERIFY(!before.isEmpty());
    }
    auto store = DrawingSettings::openStore();
    DrawingSettings::setLastFilter(*store, 2);

    const QImage canvas = large ? largeDrawing() : smallDrawing();
    m_messages.clear();
    bool saved = true;
    if (onTmpfs) {
        // Full for the small drawing; 16 KiB left for the large one, so that
        // the disk fills up in the middle of its writing.
        QVERIFY(fillDisk(folder, large ? 16 * 1024 : 0));
        saved = FileCommands::saveCanvas(nullptr, canvas, target, 4, *store);
    } else {
        SizeLimit limit(large ? 16 * 1024 : 0);
        QVERIFY(limit.ok());
        saved = FileCommands::saveCanvas(nullptr, canvas, target, 4, *store);
    }

    QVERIFY(!saved);
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages[0].startsWith(QStringLiteral("Specchiole|")), qPrintable(m_messages[0]));
    QVERIFY2(m_messages[0].contains(QStringLiteral("«") + name + QStringLiteral("»")), qPrintable(m_messages[0]));
    QVERIFY(m_messages[0].contains(QStringLiteral("non è stato salvato")));
    if (overwrite)
        QCOMPARE(contents(target), before);
    else
        QVERIFY(!QFileInfo::exists(target));
    // No half-written copy is left behind.
    QStringList left = d.entryList(QDir::Files | QDir::Hidden);
    left.removeAll(QStringLiteral("riempitivo"));
    QCOMPARE(left, overwrite ? QStringList{name} : QStringList{});
    QCOMPARE(DrawingSettings::lastFilter(*store), 2);
}

void TestFullDiskSave::saveOnSmallTmpfs()
{
    if (!qEnvironmentVariableIsEmpty("LURENA_SMALL_DISK"))
        return; // already inside
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty())
        QSKIP("no unshare here: saveOnFullDisk ran under a file-size limit instead");
    QTemporaryDir mountPoint;
    QVERIFY(mountPoint.isValid());
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    // A private mount namespace with a tmpfs of 64 KiB over an empty folder;
    // this program runs saveOnFullDisk again in it.  Exit 97: no mount.
    const QString script = QStringLiteral(
        "mount -t tmpfs -o size=%1 lurena \"$0\" || exit 97; "
        "LURENA_SMALL_DISK=\"$0\" exec \"$1\" saveOnFullDisk")
                               .arg(SmallDiskBytes);
    child.start(unshare, {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                          mountPoint.path(), QCoreApplication::applicationFilePath()});
    QVERIFY(child.waitForStarted());
    QVERIFY(child.waitForFinished(120000));
    const QString out = QString::fromLocal8Bit(child.readAll());
    if (!out.contains(QStringLiteral("Start testing"))) {
        // No right to a mount namespace on this machine.
        qInfo("%s", qPrintable(out.trimmed()));
        QSKIP("no private mount namespace here: saveOnFullDisk ran under a file-size limit instead");
    }
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == Ok, qPrintable(out));
    QCOMPARE(out.count(QStringLiteral("PASS   : TestFullDiskSave::saveOnFullDisk(")), 20);
    QVERIFY2(out.contains(QStringLiteral(" 0 failed, 0 skipped")), qPrintable(out));
}

void TestFullDiskSave::saveWithRoomSucceeds()
{
    // The same checks let a save with room through, in every format.
    for (const char* ext : {"bmp", "gif", "jpg", "png", "tif"}) {
        const QString target = m_dir.filePath(QStringLiteral("pieno.") + QString::fromLatin1(ext));
        auto store = DrawingSettings::openStore();
        m_messages.clear();
        QVERIFY(FileCommands::saveCanvas(nullptr, largeDrawing(), target, 4, *store));
        QVERIFY(m_messages.isEmpty());
        QVERIFY(QFileInfo(target).size() > 16 * 1024);
        QCOMPARE(DrawingSettings::lastFilter(*store), 4);
    }
}

QTEST_MAIN(TestFullDiskSave)
#include "tst_FullDiskSave.moc"
