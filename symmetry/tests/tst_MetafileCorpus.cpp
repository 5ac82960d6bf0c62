// SPDX-License-Identifier: GPL-3.0-or-later
// Real metafiles, made by other programs (tests/metafiles/make_corpus.sh),
// opened as the open dialog opens them and compared with what independent
// renderers draw of them (what each draws, cut to its inked part and scaled
// to one size): libwmf's wmf2svg and libemf2svg's emf2svg-conv,
// their SVG rasterised by rsvg-convert, run here so that the reference is
// always the renderers' own; and LibreOffice, whose pictures of the files
// (NAME.libreoffice.png, made by make_corpus.sh) lie beside them.  Set LURENA_METAFILE_OUT to a folder to keep both
// pictures of every row there.
#include "ImageFiles.h"
#include "MetafileReader.h"
#include "cGdiPlus.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int CompareSide = 240;   // both pictures are compared at this size
constexpr int InkDistance = 40;    // farther than this from white is ink
constexpr int ColourTolerance = 64; // per channel: the references' named colours are near
constexpr int Reach = 2;           // pixels: edges drawn a little apart still agree

QString corpus(const QString& name)
{
    return qEnvironmentVariable("LURENA_METAFILES") + QLatin1Char('/') + name;
}

bool run(const QString& program, const QStringList& arguments, QString* error)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished(5000);
        *error = program + QStringLiteral(" did not finish");
        return false;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = program + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAll());
        return false;
    }
    return true;
}

// The independent renderers' picture of a metafile.
QImage reference(const QString& file, const QString& work, QString* error)
{
    if (file.endsWith(QLatin1String(".png"))) {
        QImageReader reader(file);
        const QImage image = reader.read();
        if (image.isNull()) *error = file + QStringLiteral(": ") + reader.errorString();
        return image;
    }
    const QString svg = work + QStringLiteral("/reference.svg");
    const QString png = work + QStringLiteral("/reference.png");
    QFile::remove(svg);
    QFile::remove(png);
    if (file.endsWith(QLatin1String(".emf"), Qt::CaseInsensitive)) {
        if (!run(QStringLiteral("emf2svg-conv"), {QStringLiteral("-i"), file, QStringLiteral("-o"), svg}, error))
            return {};
    } else {
        if (!run(QStringLiteral("wmf2svg"), {QStringLiteral("--inline"), QStringLiteral("-o"), svg, file}, error))
            return {};
        // Its embedded bitmaps use the xlink prefix without declaring it, and
        // its texts keep the file's 8-bit characters without saying so.
        QFile f(svg);
        if (!f.open(QIODevice::ReadOnly)) return {};
        QByteArray text = f.readAll();
        f.close();
        if (!text.contains("xmlns:xlink"))
            text.replace("<svg ", "<svg xmlns:xlink=\"http://www.w3.org/1999/xlink\" ");
        text.replace("<?xml version=\"1.0\" standalone=\"no\"?>",
                     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\"?>");
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
        f.write(text);
        f.close();
    }
    // At most about the compared size's eightfold: a huge page need not be
    // rasterised whole.
    if (!run(QStringLiteral("rsvg-convert"),
             {QStringLiteral("-a"), QStringLiteral("-w"), QString::number(CompareSide * 4), QStringLiteral("-o"),
              png, svg},
             error))
        return {};
    QImageReader reader(png);
    return reader.read();
}

bool ink(QRgb c)
{
    return 255 - std::min({qRed(c), qGreen(c), qBlue(c)}) > InkDistance;
}

QImage onWhite(const QImage& picture)
{
    QImage out(picture.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, picture);
    return out;
}

// What a picture draws (on white), cut to the inked part: wmf2svg frames what
// a file draws, not the frame the file gives.
QImage drawn(const QImage& picture)
{
    const QImage white = onWhite(picture);
    QRect box;
    for (int y = 0; y < white.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(white.constScanLine(y));
        for (int x = 0; x < white.width(); ++x)
            if (ink(line[x])) box |= QRect(x, y, 1, 1);
    }
    return box.isEmpty() ? white : white.copy(box);
}

QImage scaled(const QImage& picture, const QSize& size)
{
    return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= ColourTolerance && std::abs(qGreen(a) - qGreen(b)) <= ColourTolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= ColourTolerance;
}

// Whether some pixel of b within Reach of (x, y) has about the colour c.
bool nearby(const QImage& b, int x, int y, QRgb c)
{
    for (int dy = -Reach; dy <= Reach; ++dy)
        for (int dx = -Reach; dx <= Reach; ++dx) {
            const int u = x + dx, v = y + dy;
            if (u >= 0 && v >= 0 && u < b.width() && v < b.height() && near(b.pixel(u, v), c)) return true;
        }
    return false;
}

// The share of the pixels inked in either picture (same size, on white) that
// agree: each one's colour is found in the other picture within Reach.
// Shapes out of place, missing or of the wrong colour lower it.
double similarity(const QImage& a, const QImage& b)
{
    qint64 inked = 0, agreeing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb pa = a.pixel(x, y), pb = b.pixel(x, y);
            if (!ink(pa) && !ink(pb)) continue;
            ++inked;
            if (nearby(b, x, y, pa) && nearby(a, x, y, pb)) ++agreeing;
        }
    return inked ? double(agreeing) / double(inked) : 1.0;
}

} // namespace

class TestMetafileCorpus : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void matchesReference_data();
    void matchesReference();
    void outsizedPictureIsScaledDown_data();
    void outsizedPictureIsScaledDown();

private:
    QTemporaryDir m_work;
};

void TestMetafileCorpus::initTestCase()
{
    QVERIFY(m_work.isValid());
    for (const char* tool : {"wmf2svg", "emf2svg-conv", "rsvg-convert"})
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(),
                 qPrintable(QStringLiteral("%1 is missing: ./lurena installs it").arg(QString::fromLatin1(tool))));
    QVERIFY2(QFile::exists(corpus(QStringLiteral("make_corpus.sh"))), qPrintable(corpus(QString())));
}

void TestMetafileCorpus::matchesReference_data()
{
    // Each picture against the independent renderers' picture of a file that
    // draws the same: its own, or where those renderers are known to draw it
    // wrong, a sibling that they draw right (the same drawing as EMF, or the
    // mapping pictures' scene in plain pixels).  The figure is the lowest
    // similarity (see similarity()) the picture must reach; upside down, each
    // one stays far below it.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("referenceFile");
    QTest::addColumn<double>("least");
    // LibreOffice.
    QTest::newRow("shapes wmf") << "forme.wmf" << "forme.wmf" << 0.95;
    QTest::newRow("shapes emf") << "forme.emf" << "forme.emf" << 0.95;
    // wmf2svg puts the bitmap far outside the picture.
    QTest::newRow("bitmap wmf") << "immagine.wmf" << "immagine.emf" << 0.9;
    QTest::newRow("bitmap emf") << "immagine.emf" << "immagine.emf" << 0.9;
    // wmf2svg sizes texts by guessed metrics and loses their alignment.
    QTest::newRow("text wmf") << "testo.wmf" << "testo.emf" << 0.85;
    QTest::newRow("text emf") << "testo.emf" << "testo.emf" << 0.85;
    // By wmf2svg itself: the same lines, its texts larger and higher.
    QTest::newRow("text wmf by wmf2svg") << "testo.wmf" << "testo.wmf" << 0.3;
    QTest::newRow("formula wmf") << "formula.wmf" << "formula.emf" << 0.9;
    QTest::newRow("formula emf") << "formula.emf" << "formula.emf" << 0.9;
    QTest::newRow("flipped axis wmf") << "capovolto.wmf" << "capovolto.wmf" << 0.9;
    QTest::newRow("flipped axis emf") << "capovolto.emf" << "capovolto.emf" << 0.9;
    // wmf2svg shows all a file draws; LibreOffice draws this page's border
    // outside the frame it gives, which the picture (as on Windows) leaves out.
    QTest::newRow("poster wmf") << "grande.wmf" << "grande.emf" << 0.9;
    QTest::newRow("poster emf") << "grande.emf" << "grande.emf" << 0.95;
    // Inkscape, gnuplot.
    QTest::newRow("inkscape emf") << "casa_inkscape.emf" << "casa_inkscape.emf" << 0.95;
    // wmf2svg pales this file's colours.
    QTest::newRow("inkscape wmf") << "casa_inkscape.wmf" << "casa_inkscape.emf" << 0.9;
    QTest::newRow("gnuplot chart emf") << "grafico.emf" << "grafico.emf" << 0.9;
    // LibreOffice's drawings (make_office.py) against LibreOffice's own
    // pictures of the EMF it wrote.  A dark chart: its titles, labels turned
    // by 45 and 90 degrees, hairline axes and grid, 300 point markers.
    QTest::newRow("dark chart emf") << "grafico_scuro.emf" << "grafico_scuro.libreoffice.png" << 0.9;
    QTest::newRow("table emf") << "tabella.emf" << "tabella.libreoffice.png" << 0.85;
    // LibreOffice draws the symbol faces with OpenSymbol, here they are
    // Unicode characters of DejaVu: the same signs, in other shapes.
    QTest::newRow("symbol faces emf") << "simboli.emf" << "simboli.libreoffice.png" << 0.8;
    QTest::newRow("gradients emf") << "sfumature.emf" << "sfumature.libreoffice.png" << 0.9;
    // Arcs, chords and pies in every quarter (make_mappings.py), in pixels
    // and in a y-up window.
    QTest::newRow("arcs wmf") << "archi.wmf" << "archi.libreoffice.png" << 0.9;
    QTest::newRow("arcs y up wmf") << "archi_su.wmf" << "archi_su.libreoffice.png" << 0.85;
    // The same as enhanced metafiles, against the same picture.
    QTest::newRow("arcs emf") << "archi.emf" << "archi.libreoffice.png" << 0.9;
    QTest::newRow("arcs y up emf") << "archi_su.emf" << "archi.libreoffice.png" << 0.9;
    // One mapping each (make_mappings.py).
    QTest::newRow("pixels") << "pixel.wmf" << "pixel.wmf" << 0.95;
    QTest::newRow("window y up") << "finestra_su.wmf" << "finestra_su.wmf" << 0.8;
    QTest::newRow("viewport y up") << "viewport_su.wmf" << "viewport_su.wmf" << 0.8;
    QTest::newRow("saved and restored") << "salva_ripristina.wmf" << "salva_ripristina.wmf" << 0.8;
    // Texts only: faces and their sizes differ a little.
    QTest::newRow("rotated texts") << "testo_ruotato.wmf" << "testo_ruotato.wmf" << 0.55;
    // libwmf leaves the metric modes' y axis down, stretches isotropic
    // mappings, maps a window without a viewport onto a square of its own
    // and sizes the last one by what it draws.
    for (const char* mode : {"lometric", "himetric", "loenglish", "hienglish", "twips"})
        QTest::addRow("metric %s", mode) << QStringLiteral("metrica_%1.wmf").arg(QLatin1String(mode)) << "pixel.wmf"
                                         << 0.8;
    QTest::newRow("isotropic") << "isotropico.wmf" << "pixel.wmf" << 0.8;
    QTest::newRow("window y up, no frame") << "finestra_su_senza_cornice.wmf" << "pixel.wmf" << 0.8;
    QTest::newRow("scaled and moved") << "scala_sposta.wmf" << "pixel.wmf" << 0.8;
}

void TestMetafileCorpus::matchesReference()
{
    QFETCH(QString, file);
    QFETCH(QString, referenceFile);
    QFETCH(double, least);
    cGdiPlus codec;
    const ImageFiles::LoadResult opened = ImageFiles::load(corpus(file), codec);
    QVERIFY2(opened.kind == ImageFiles::LoadResult::Picture, qPrintable(opened.message));
    QString error;
    const QImage ref = reference(corpus(referenceFile), m_work.path(), &error);
    QVERIFY2(!ref.isNull(), qPrintable(error));

    const QImage theirsDrawn = drawn(ref);
    const QSize size = theirsDrawn.size().scaled(CompareSide, CompareSide, Qt::KeepAspectRatio);
    const QImage theirs = scaled(theirsDrawn, size);
    const QImage ours = scaled(drawn(opened.image), size);
    const double straight = similarity(ours, theirs);
    const double flipped = similarity(ours.mirrored(false, true), theirs);
    const QString out = qEnvironmentVariable("LURENA_METAFILE_OUT");
    if (!out.isEmpty()) {
        QDir().mkpath(out);
        ours.save(out + QLatin1Char('/') + file + QStringLiteral(".ours.png"));
        theirs.save(out + QLatin1Char('/') + file + QStringLiteral(".ref.png"));
    }
    const QString figures = QStringLiteral("%1: similarity %2 (upside down %3), at least %4 wanted; own size %5 x %6")
                                .arg(file)
                                .arg(straight, 0, 'f', 3)
                                .arg(flipped, 0, 'f', 3)
                                .arg(least, 0, 'f', 3)
                                .arg(opened.image.width())
                                .arg(opened.image.height());
    qInfo().noquote() << figures;
    QVERIFY2(straight >= least, qPrintable(figures));
    // Upside down it must be far worse, unless most of it is a ground that
    // looks the same either way up (the dark chart's).
    if (qstrcmp(QTest::currentDataTag(), "dark chart emf") != 0)
        QVERIFY2(straight > flipped + 0.1, qPrintable(figures));
    else
        QVERIFY2(straight > flipped + 0.05, qPrintable(figures));
    // The proportions are the picture's, whatever size it is drawn at (those
    // of what is drawn, against a picture cut to its drawing).
    const bool cut = referenceFile.endsWith(QLatin1String(".png"));
    const QSize mine = cut ? drawn(opened.image).size() : opened.image.size();
    const QSize other = cut ? theirsDrawn.size() : ref.size();
    const double ratio = double(mine.width()) / mine.height();
    const double refRatio = double(other.width()) / other.height();
    QVERIFY2(std::abs(ratio / refRatio - 1) < 0.08, qPrintable(figures));
}

void TestMetafileCorpus::outsizedPictureIsScaledDown_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("own"); // the frame at 96 dots per inch
    // LibreOffice's poster page: its frame, 1360 x 1760 mm, is more than a
    // picture may be.
    QTest::newRow("poster wmf") << "grande.wmf" << QSize(5140, 6649);
    QTest::newRow("poster emf") << "grande.emf" << QSize(5148, 6660);
}

void TestMetafileCorpus::outsizedPictureIsScaledDown()
{
    QFETCH(QString, file);
    QFETCH(QSize, own);
    cGdiPlus codec;
    const ImageFiles::LoadResult opened = ImageFiles::load(corpus(file), codec);
    QVERIFY2(opened.kind == ImageFiles::LoadResult::Picture, qPrintable(opened.message));
    const QSize got = opened.image.size();
    const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024 / 4;
    QVERIFY2(qint64(got.width()) * got.height() <= limit, qPrintable(QStringLiteral("%1 x %2").arg(got.width()).arg(got.height())));
    // Scaled as little as the limit asks, keeping the proportions.
    QVERIFY(qint64(got.width()) * got.height() > limit * 99 / 100);
    QVERIFY(std::abs(double(got.width()) / got.height() - double(own.width()) / own.height()) < 0.002);
}

QTEST_MAIN(TestMetafileCorpus)
#include "tst_MetafileCorpus.moc"
