// SPDX-License-Identifier: GPL-3.0-or-later
// The movies and sounds of Brolle: every clip the windows address exists, the
// colourable parts take a colour, the cup's parts can be told apart even
// where a cup is shown small, the clown and the rewards play by themselves,
// and the answer sounds are numbered wave files the program can play.
#include "MovieChecks.h"
#include "Scene.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTest>
#include <QtEndian>
#include <memory>

namespace {

QString dataDir()
{
    QString dir = qEnvironmentVariable("LURENA_SOURCE_DATA");
    if (dir.isEmpty())
        dir = qEnvironmentVariable("LURENA_PROGRAM_DIR");
    return dir;
}

// The windows name the movies ".swf"; the scene reads the ".svg" beside it.
QString movie(const QString& relative) { return dataDir() + u'/' + relative; }

std::unique_ptr<Scene> load(const QString& relative)
{
    auto s = std::make_unique<Scene>();
    s->setMovie(movie(relative));
    return s;
}

const QString kCup = QStringLiteral("swf/brolle1.swf");

// The parts of the cup the exercises show and hide, and those they colour.
const QStringList kShown = {QStringLiteral("piattino"), QStringLiteral("latte"),
                            QStringLiteral("manico"), QStringLiteral("biscotto"),
                            QStringLiteral("cucchiaino"), QStringLiteral("pallini"),
                            QStringLiteral("stelline")};
const QStringList kColoured = {QStringLiteral("brolla.interno"), QStringLiteral("piattino.interno"),
                               QStringLiteral("manico.interno")};

// The stage drawn into a picture of the given size (the stage's own size by
// default), on white.
QImage render(const Scene& s, QSize size = QSize())
{
    if (size.isEmpty())
        size = s.stageSize().toSize();
    QImage img(size, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    s.paint(&p, QRectF(QPointF(0, 0), QSizeF(size)));
    return img;
}

// Pixels that differ clearly between two pictures of one size.
int clearlyDifferent(const QImage& a, const QImage& b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            const int d = std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) +
                          std::abs(p.blue() - q.blue());
            if (d > 120)
                ++count;
        }
    return count;
}

void show(Scene& s, const QString& clip, bool on)
{
    s.TSetProperty(clip, Scene::Visible, on ? QStringLiteral("1") : QStringLiteral("0"));
}

// The cup as the exercises push it: background, saucer, the three colourable
// parts, milk, handle, biscuit, spoon, decoration.
struct Cup
{
    int saucer = 1, colour = 1, milk = 1, handle = 1, biscuit = 1, spoon = 1, decoration = 1;
};

void push(Scene& s, const Cup& c)
{
    static const QStringList colours = {QString(), QStringLiteral("00FF00"), QStringLiteral("FF0000"),
                                        QStringLiteral("0000FF"), QStringLiteral("FFFF00")};
    s.setBGColor(QStringLiteral("FFFFCC"));
    show(s, QStringLiteral("piattino"), c.saucer);
    for (const QString& part : kColoured) {
        s.SetVariable(QStringLiteral("QualeOggetto"), part);
        s.SetVariable(QStringLiteral("TestoColore.QualeColore"), colours[c.colour]);
    }
    show(s, QStringLiteral("latte"), c.milk);
    show(s, QStringLiteral("manico"), c.handle);
    show(s, QStringLiteral("biscotto"), c.biscuit);
    show(s, QStringLiteral("cucchiaino"), c.spoon);
    show(s, QStringLiteral("pallini"), c.decoration == 1);
    show(s, QStringLiteral("stelline"), c.decoration == 2);
}

// The smallest place a cup has (the cups of the sets) and a full screen one.
const QSize kSmall(41, 57);
const QSize kLarge(720, 1000);

struct WaveInfo
{
    bool ok = false;
    QString why;
    int channels = 0, rate = 0, bits = 0;
    double seconds = 0;
    int firstSample = 0, lastSample = 0, peak = 0;
};

// Reads a RIFF/WAVE file of 16-bit PCM as the system's wave player needs it.
WaveInfo readWave(const QString& path)
{
    WaveInfo w;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        w.why = QStringLiteral("cannot open");
        return w;
    }
    const QByteArray b = f.readAll();
    auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(b.constData() + at); };
    auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(b.constData() + at); };
    if (b.size() < 44 || !b.startsWith("RIFF") || b.mid(8, 4) != "WAVE") {
        w.why = QStringLiteral("not RIFF/WAVE");
        return w;
    }
    if (u32(4) != quint32(b.size() - 8)) {
        w.why = QStringLiteral("RIFF size does not match the file");
        return w;
    }
    qsizetype at = 12;
    bool haveFormat = false;
    while (at + 8 <= b.size()) {
        const QByteArray id = b.mid(at, 4);
        const quint32 size = u32(at + 4);
        if (at + 8 + qsizetype(size) > b.size()) {
            w.why = QStringLiteral("chunk runs past the end");
            return w;
        }
        if (id == "fmt ") {
            if (size < 16 || u16(at + 8) != 1) {
                w.why = QStringLiteral("not PCM");
                return w;
            }
            w.channels = u16(at + 10);
            w.rate = int(u32(at + 12));
            w.bits = u16(at + 22);
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat || w.bits != 16 || w.channels != 1 || size < 2) {
                w.why = QStringLiteral("data before format, or not 16-bit mono");
                return w;
            }
            const qsizetype n = size / 2;
            const char* p = b.constData() + at + 8;
            for (qsizetype i = 0; i < n; ++i)
                w.peak = std::max(w.peak, std::abs(int(qFromLittleEndian<qint16>(p + 2 * i))));
            w.firstSample = qFromLittleEndian<qint16>(p);
            w.lastSample = qFromLittleEndian<qint16>(p + 2 * (n - 1));
            w.seconds = double(n) / w.rate;
            w.ok = true;
            return w;
        }
        at += 8 + size + (size & 1);
    }
    w.why = QStringLiteral("no data chunk");
    return w;
}

} // namespace

class TestScenes : public QObject
{
    Q_OBJECT
private slots:
    void loads_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSizeF>("stage");
        QTest::addColumn<QStringList>("clips");   // every clip the windows address
        QStringList cup = kShown;
        cup << QStringLiteral("brolla") << kColoured;
        QTest::newRow("cup") << kCup << QSizeF(360, 500) << cup;
        QTest::newRow("cup, other case") << QStringLiteral("swf/Brolle1.swf") << QSizeF(360, 500) << cup;
        QStringList four;
        for (int k = 1; k <= 4; ++k)
            four << QStringLiteral("brolla%1").arg(k) << QStringLiteral("brolla%1.interno").arg(k);
        QTest::newRow("colour preview") << QStringLiteral("swf/brolle.swf") << QSizeF(760, 190) << four;
        QTest::newRow("clown") << QStringLiteral("swf/pagliaccio0.swf") << QSizeF(360, 500) << QStringList();
        for (int n = 1; n <= 5; ++n)
            QTest::addRow("reward %d", n) << QStringLiteral("animazioni/%1.swf").arg(n) << QSizeF(480, 360)
                                          << QStringList();
    }
    void loads()
    {
        QFETCH(QString, file);
        QFETCH(QSizeF, stage);
        QFETCH(QStringList, clips);
        auto s = load(file);
        QVERIFY2(!s->isEmpty(), qPrintable(movie(file)));
        QCOMPARE(s->stageSize(), stage);
        for (const QString& c : clips)
            QVERIFY2(s->hasClip(c) && s->hasClip(QStringLiteral("_root.") + c), qPrintable(c));
        QVERIFY(clipNamesUnique(*s));
    }

    // The file shows a whole cup with its dots; the exercises decide the rest.
    void cupStartsWhole()
    {
        auto s = load(kCup);
        for (const QString& c : kShown)
            QCOMPARE(s->isClipVisible(c), c != QStringLiteral("stelline"));
        QCOMPARE(s->clipFrameCount(QString()), 2);
        QCOMPARE(s->clipFrame(QString()), 0);
        QVERIFY(!s->isPlaying(QString()));
        // the whole cup lies on the stage
        const QRectF stage(QPointF(0, 0), s->stageSize());
        for (const QString& c : kShown + QStringList{QStringLiteral("brolla")})
        {
            const QRectF r = s->clipBounds(c);
            QVERIFY2(stage.contains(r), qPrintable(QStringLiteral("%1: %2,%3 %4x%5").arg(c)
                                                   .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())));
        }
    }

    // A colour sent to a part paints a good share of it, and nothing of the
    // other parts' own colour areas.
    void colours_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("clip");
        for (const QString& c : kColoured)
            QTest::newRow(qPrintable(c)) << kCup << c;
        for (int k = 1; k <= 4; ++k)
            QTest::addRow("preview %d", k) << QStringLiteral("swf/brolle.swf")
                                           << QStringLiteral("brolla%1.interno").arg(k);
    }
    void colours()
    {
        QFETCH(QString, file);
        QFETCH(QString, clip);
        auto s = load(file);
        const QColor magenta(0xFF, 0x00, 0xFF);
        const QRectF where = s->clipBounds(clip);
        QVERIFY(!where.isEmpty());
        QCOMPARE(pixelsOf(render(*s), s->clipBounds(QString()), magenta), 0);
        s->SetVariable(QStringLiteral("QualeOggetto"), clip);
        s->SetVariable(QStringLiteral("TestoColore.QualeColore"), QStringLiteral("ff00FF"));
        QCOMPARE(s->clipColour(clip), magenta);
        const QImage img = render(*s);
        const int painted = pixelsOf(img, where, magenta);
        QVERIFY2(painted > where.width() * where.height() * 0.1,
                 qPrintable(QStringLiteral("%1 of %2").arg(painted).arg(where.width() * where.height())));
        // the colour stays inside that part
        QCOMPARE(pixelsOf(img, s->clipBounds(QString()), magenta), painted);
    }

    // Every part the exercises show or hide is drawn: hiding it changes the cup.
    void partsAreDrawn_data()
    {
        QTest::addColumn<QString>("clip");
        for (const QString& c : kShown)
            QTest::newRow(qPrintable(c)) << c;
    }
    void partsAreDrawn()
    {
        QFETCH(QString, clip);
        auto s = load(kCup);
        show(*s, clip, true);
        const QImage shown = render(*s);
        show(*s, clip, false);
        QVERIFY(!s->isClipVisible(clip));
        QVERIFY(clearlyDifferent(shown, render(*s)) > 400);
    }

    // Two cups that differ in one attribute look different where a cup is
    // smallest as well as on a full screen, whatever the colour.
    void attributesToldApart_data()
    {
        QTest::addColumn<Cup>("a");
        QTest::addColumn<Cup>("b");
        // clearly different pixels at 41 x 57 (of 2337): well over half of what
        // the cup shows now, so that a part drawn too small or too pale fails
        QTest::addColumn<int>("smallPixels");
        for (int colour = 1; colour <= 4; ++colour) {
            Cup a;
            a.colour = colour;
            Cup b = a;
            b.decoration = 2;
            QTest::addRow("dots against stars, colour %d", colour) << a << b << 85;
            b = a;
            b.decoration = 0;
            QTest::addRow("dots against none, colour %d", colour) << a << b << 52;
            a.decoration = 2;
            QTest::addRow("stars against none, colour %d", colour) << a << b << 62;
            a = Cup();
            a.colour = colour;
            b = a;
            b.milk = 0;
            QTest::addRow("milk against none, colour %d", colour) << a << b << 68;
            b = a;
            b.spoon = 0;
            QTest::addRow("spoon against none, colour %d", colour) << a << b << 35;
            b = a;
            b.biscuit = 0;
            QTest::addRow("biscuit against none, colour %d", colour) << a << b << 68;
            b = a;
            b.saucer = 0;
            QTest::addRow("saucer against none, colour %d", colour) << a << b << 160;
            b = a;
            b.handle = 0;
            QTest::addRow("handle against none, colour %d", colour) << a << b << 42;
        }
    }
    void attributesToldApart()
    {
        QFETCH(Cup, a);
        QFETCH(Cup, b);
        QFETCH(int, smallPixels);
        auto s = load(kCup);
        push(*s, a);
        const QImage smallA = render(*s, kSmall), largeA = render(*s, kLarge);
        push(*s, b);
        const QImage smallB = render(*s, kSmall), largeB = render(*s, kLarge);
        const int small = clearlyDifferent(smallA, smallB);
        QVERIFY2(small >= smallPixels, qPrintable(QString::number(small)));
        QVERIFY(clearlyDifferent(largeA, largeB) >= smallPixels * 200);
    }

    // The dots and the stars are not the same drawing: the stars are fewer and
    // bigger.  Decoration 0 hides both; 2 shows the stars alone.
    void decorations()
    {
        auto s = load(kCup);
        Cup c;
        c.decoration = 0;
        push(*s, c);
        QVERIFY(!s->isClipVisible(QStringLiteral("pallini")));
        QVERIFY(!s->isClipVisible(QStringLiteral("stelline")));
        c.decoration = 2;
        push(*s, c);
        QVERIFY(!s->isClipVisible(QStringLiteral("pallini")));
        QVERIFY(s->isClipVisible(QStringLiteral("stelline")));
        // both lie on the body
        const QRectF body = s->clipBounds(QStringLiteral("brolla"));
        QVERIFY(body.contains(s->clipBounds(QStringLiteral("pallini"))));
        QVERIFY(body.contains(s->clipBounds(QStringLiteral("stelline"))));
    }

    // A click on the cup is reported in both frames; frame 1 shows the hand
    // pointer over the cup, frame 0 the ordinary arrow.
    void clickAndPointer_data()
    {
        QTest::addColumn<int>("frame");
        QTest::addColumn<int>("cursor");
        QTest::newRow("frame 0") << 0 << int(Qt::ArrowCursor);
        QTest::newRow("frame 1") << 1 << int(Qt::PointingHandCursor);
    }
    void clickAndPointer()
    {
        QFETCH(int, frame);
        QFETCH(int, cursor);
        auto s = load(kCup);
        s->GotoFrame(frame);
        QCOMPARE(s->clipFrame(QString()), frame);
        QSignalSpy spy(s.get(), &Scene::FSCommand);
        const QPointF onBody = s->clipBounds(QStringLiteral("brolla")).center();
        const QPointF onSaucer(s->clipBounds(QStringLiteral("piattino")).center().x() - 120,
                               s->clipBounds(QStringLiteral("piattino")).center().y());
        for (const QPointF& p : {onBody, onSaucer, QPointF(5, 5)}) {
            QCOMPARE(int(s->cursorAt(p)), cursor);
            s->mousePress(p);
            s->mouseRelease(p);
        }
        QCOMPARE(spy.count(), 3);
        // the pointer frame draws nothing of its own
        s->GotoFrame(0);
        const QImage zero = render(*s);
        s->GotoFrame(1);
        QCOMPARE(clearlyDifferent(zero, render(*s)), 0);
    }

    // The clown and the rewards run by themselves, change from frame to frame,
    // loop, and answer no click.
    void playsByItself_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("clown") << QStringLiteral("swf/pagliaccio0.swf");
        for (int n = 1; n <= 5; ++n)
            QTest::addRow("reward %d", n) << QStringLiteral("animazioni/%1.swf").arg(n);
    }
    void playsByItself()
    {
        QFETCH(QString, file);
        auto s = load(file);
        QVERIFY(s->isPlaying(QString()));
        const int frames = s->clipFrameCount(QString());
        QVERIFY2(frames >= 12, qPrintable(QString::number(frames)));
        const QImage first = render(*s, QSize(240, 180));
        QImage previous = first;
        int changes = 0;
        for (int k = 1; k < frames; ++k) {
            s->stepAnimation();
            QCOMPARE(s->clipFrame(QString()), k);
            const QImage now = render(*s, QSize(240, 180));
            if (clearlyDifferent(previous, now) > 20)
                ++changes;
            previous = now;
        }
        QVERIFY2(changes >= frames - 2, qPrintable(QString::number(changes)));
        s->stepAnimation();
        QCOMPARE(s->clipFrame(QString()), 0);
        QVERIFY(s->isPlaying(QString()));
        QCOMPARE(render(*s, QSize(240, 180)), first);
        // no input
        QSignalSpy spy(s.get(), &Scene::FSCommand);
        const QPointF middle(s->stageSize().width() / 2, s->stageSize().height() / 2);
        s->mousePress(middle);
        s->mouseRelease(middle);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(s->cursorAt(middle), Qt::ArrowCursor);
    }

    // The rewards are numbered from 1 without a gap, as the reward is drawn.
    void rewardsNumbered()
    {
        const QDir dir(dataDir() + QStringLiteral("/animazioni"));
        const QStringList names = dir.entryList({QStringLiteral("*.svg")}, QDir::Files);
        QVERIFY(names.size() >= 5);
        for (int n = 1; n <= names.size(); ++n)
            QVERIFY(names.contains(QStringLiteral("%1.svg").arg(n)));
    }

    // The pictures of the windows are built in, under ":/immagini/".
    void pictures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("aspect");   // width / height, 0: any
        const QStringList square = {QStringLiteral("vero"), QStringLiteral("falso"),
                                    QStringLiteral("avanti"), QStringLiteral("ripeti"),
                                    QStringLiteral("nuovo"), QStringLiteral("avvia")};
        for (const QString& n : square)
            QTest::newRow(qPrintable(n)) << n + QStringLiteral(".svg") << 1.0;
        QTest::newRow("uguale") << QStringLiteral("uguale.svg") << 0.0;
        QTest::newRow("diverso") << QStringLiteral("diverso.svg") << 0.0;
        QTest::newRow("si") << QStringLiteral("si.svg") << 0.0;
        QTest::newRow("no") << QStringLiteral("no.svg") << 0.0;
        QTest::newRow("avvio") << QStringLiteral("avvio.svg") << 0.0;
        QTest::newRow("documento") << QStringLiteral("documento.svg") << 0.0;
        for (int k = 1; k <= 7; ++k)
            QTest::addRow("attributo%d", k) << QStringLiteral("attributo%1.svg").arg(k) << 1.0;
        for (int k = 0; k <= 5; ++k)
            QTest::addRow("menu%d", k) << QStringLiteral("menu%1.svg").arg(k) << 1.2;
        QTest::newRow("esci") << QStringLiteral("esci.svg") << 1.2;
        // the pictures to colour are square, for a print of 100 by 100 mm
        for (int k = 1; k <= 6; ++k)
            QTest::addRow("colorare%d", k) << QStringLiteral("colorare%1.svg").arg(k) << 1.0;
        QTest::newRow("puntatore") << QStringLiteral("puntatore.png") << 1.0;
    }
    void pictures()
    {
        QFETCH(QString, name);
        QFETCH(double, aspect);
        const QString path = QStringLiteral(":/immagini/") + name;
        QVERIFY2(QFile::exists(path), qPrintable(path));
        QImage img;
        if (name.endsWith(QStringLiteral(".svg"))) {
            QSvgRenderer svg(path);
            QVERIFY(svg.isValid());
            img = QImage(svg.defaultSize(), QImage::Format_ARGB32);
            img.fill(Qt::transparent);
            QPainter p(&img);
            svg.render(&p);
        } else {
            QVERIFY(img.load(path));
            QCOMPARE(img.size(), QSize(32, 32));   // a pointer picture
        }
        QVERIFY(!img.isNull());
        if (aspect > 0)
            QVERIFY(std::abs(double(img.width()) / img.height() - aspect) < 0.01);
        // something is drawn, not a blank
        int inked = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qAlpha(img.pixel(x, y)) > 200 && qGray(img.pixel(x, y)) < 90)
                    ++inked;
        QVERIFY2(inked > img.width() * img.height() / 100, qPrintable(QString::number(inked)));
    }

    // The icon of the program lies beside it.
    void icon()
    {
        QImage img;
        QVERIFY(img.load(dataDir() + QStringLiteral("/brolle.png")));
        QCOMPARE(img.size(), QSize(256, 256));
    }

    // Each sound folder holds 1.wav ... n.wav and nothing else; each file is a
    // short 16-bit mono wave that starts and ends in silence and never clips.
    void sounds_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("right") << QStringLiteral("suoni/si");
        QTest::newRow("wrong") << QStringLiteral("suoni/no");
    }
    void sounds()
    {
        QFETCH(QString, folder);
        const QDir dir(dataDir() + u'/' + folder);
        const QStringList all = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        QVERIFY2(all.size() >= 3, qPrintable(dir.path()));
        for (int n = 1; n <= all.size(); ++n) {
            const QString name = QStringLiteral("%1.wav").arg(n);
            QVERIFY2(all.contains(name), qPrintable(name));
            const WaveInfo w = readWave(dir.filePath(name));
            QVERIFY2(w.ok, qPrintable(name + QStringLiteral(": ") + w.why));
            QCOMPARE(w.channels, 1);
            QCOMPARE(w.bits, 16);
            QVERIFY(w.rate == 22050 || w.rate == 44100);
            QVERIFY2(w.seconds > 0.2 && w.seconds < 2.0, qPrintable(QString::number(w.seconds)));
            QVERIFY(std::abs(w.firstSample) < 300 && std::abs(w.lastSample) < 300);
            QVERIFY2(w.peak > 8000 && w.peak < 30000, qPrintable(QString::number(w.peak)));
        }
    }
};

QTEST_MAIN(TestScenes)
#include "tst_Scenes.moc"
