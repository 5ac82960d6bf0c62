// SPDX-License-Identifier: GPL-3.0-or-later
// The image codec, opening pictures for the overlay (metafiles included),
// saving the canvas, the dialog filters and the remembered save filter.
#include "DialogFilter.h"
#include "ImageFiles.h"
#include "MetafileReader.h"
#include "PrintLayout.h"
#include "SlowPicture.h"
#include "WmfMapping.h"
#include "cGdiPlus.h"
#include "ConfinedRun.h"

#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <gif_lib.h>

namespace {

// A small drawing of a few flat colours, as a child makes them.
QImage drawing(int w = 61, int h = 37)
{
    // Every rectangle has integer edges and no antialiasing is on, so the picture holds exactly
    // five colours: white, red, blue, green and yellow. A GIF palette or any lossless format can
    // therefore hold them all, and the tests compare these pixels exactly.
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(255, 255, 255));
    QPainter p(&img);
    p.fillRect(3, 3, 20, 10, QColor(255, 0, 0));
    p.fillRect(25, 5, 12, 25, QColor(0, 0, 255));
    p.fillRect(40, 20, 15, 15, QColor(12, 200, 99));
    // The strip fills the last two rows, so the bottom of the picture differs from its top and
    // every pixel row in it is a flat colour.
    p.fillRect(0, h - 2, w, 2, QColor(250, 240, 7));
    return img;
}

// More than 256 colours.
QImage rainbow(int w = 80, int h = 60)
{
    // Each channel comes from the coordinates. For the default 80 x 60, red is 3x and green is 4y,
    // so every pixel gets its own red-green pair: 4800 distinct colours, far above a palette's
    // 256. For example, pixel (10, 20) is qRgb(30, 80, 200).
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x * 3, y * 4, (x * y) % 256));
    return img;
}

// Gives up to n leading bytes, or an empty array when the file cannot be opened. A missing file
// therefore never equals a non-empty signature.
QByteArray head(const QString& path, int n)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(n);
}

// The picture of a GIF file read back with giflib, as RGB.
QImage readGif(const QString& path)
{
    // giflib reports its error code through err. The result is a null image when the file cannot
    // be opened, when the slurp fails or when it holds no frame.
    int err = 0;
    GifFileType* gif = DGifOpenFileName(QFile::encodeName(path).constData(), &err);
    if (!gif)
        return {};
    QImage img;
    // Only the first frame is read. Its own colour map is used when it has one, otherwise the
    // screen's global map.
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount >= 1) {
        const SavedImage& frame = gif->SavedImages[0];
        const ColorMapObject* map = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap
                                                             : gif->SColorMap;
        img = QImage(frame.ImageDesc.Width, frame.ImageDesc.Height, QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                // RasterBits holds one palette index per pixel, Width entries per row, one row
                // after another.
                const int i = frame.RasterBits[y * img.width() + x];
                const GifColorType c = map->Colors[i];
                img.setPixel(x, y, qRgb(c.Red, c.Green, c.Blue));
            }
    }
    // Closing frees the slurped raster and maps. img already holds plain RGB values by then, so
    // nothing in it points into them.
    DGifCloseFile(gif, &err);
    return img;
}

// Counts the pixels whose RGB differs, ignoring the alpha byte. A size mismatch gives -1, so a
// comparison with 0 fails even when one image is null.
int differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF))
                ++n;
    return n;
}

// A metafile record for WmfMapping: its function and parameter words, given
// in the order the calls name them (x before y); the file holds them reversed.
struct MappingRecord
{
    quint16 function;
    QVector<int> values;
};

// Writes the values from last to first as little-endian 16-bit words. For example, {100, 50}
// becomes the bytes of 50 followed by those of 100, the reversed order the record comment
// describes. Each value is cut to qint16.
QByteArray params(const QVector<int>& values)
{
    QByteArray out;
    // Counts down from size - 1 to 0. An empty vector, as for a save record, yields an empty
    // parameter block.
    for (auto i = values.size(); i-- > 0;) {
        char word[2];
        qToLittleEndian<qint16>(qint16(values[i]), word);
        out.append(word, 2);
    }
    return out;
}

} // namespace

// Registering the vector type lets QTest::addColumn and QFETCH carry whole record lists in
// metafileMapping's table.
Q_DECLARE_METATYPE(QVector<MappingRecord>)

class TestImageFiles : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls each _data slot to build the table of the slot with the same name, then runs
    // that slot once for every row.
    void encoderTable_data();
    void encoderTable();
    void saveEachFormat_data();
    void saveEachFormat();
    void gifKeepsExactColours();
    void gifOfManyColours();
    void gifKeepsTheDrawingsOwnColours_data();
    void gifKeepsTheDrawingsOwnColours();
    void typedExtensionDecides();
    void jpegQualityIs90();
    void saveWithoutEncoderWritesNothing_data();
    void saveWithoutEncoderWritesNothing();
    void failedWriteIsReported();
    void failedWriteKeepsOldFile();
    void loadEachFormat_data();
    void loadEachFormat();
    void loadPutsTransparencyOnWhite();
    void loadMetafiles_data();
    void loadMetafiles();
    void loadDamagedMetafiles_data();
    void loadDamagedMetafiles();
    void metafileMapping_data();
    void metafileMapping();
    void loadOutsizedMetafiles_data();
    void loadOutsizedMetafiles();
    void metafileHeaderClaimsNoHugeRecord();
    void metafileRefusalSaysWhy_data();
    void metafileRefusalSaysWhy();
    void loadOtherTypesAreRefused_data();
    void loadOtherTypesAreRefused();
    void loadDamagedFile();
    void filterStrings();
    void nameFilters();
    void defaultSuffix();
    void printPlacement_data();
    void printPlacement();
    void errorTexts();

private:
    // Every test writes into this one temporary directory, which is deleted with the test object.
    // Tests that reuse a name remove or truncate the file first.
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // The bytes written to a file of that name, opened as the dialog opens it.
    ImageFiles::LoadResult loadWritten(const QString& name, const QByteArray& bytes) const;
};

ImageFiles::LoadResult TestImageFiles::loadWritten(const QString& name, const QByteArray& bytes) const
{
    QFile f(path(name));
    // A failed open or a short write returns a default-constructed LoadResult. The caller's
    // comparison of its kind against Picture then reports the failure.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) return {};
    f.close();
    cGdiPlus codec;
    return ImageFiles::load(path(name), codec);
}

// The rows show that matching ignores case ("*.BMP", "*.Dib", "*.Png") and maps several extensions
// to one Qt format. An unknown extension and a pattern without "*." get no encoder.
void TestImageFiles::encoderTable_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("bmp") << "*.bmp" << QByteArray("bmp");
    QTest::newRow("BMP") << "*.BMP" << QByteArray("bmp");
    QTest::newRow("dib") << "*.Dib" << QByteArray("bmp");
    QTest::newRow("jpg") << "*.jpg" << QByteArray("jpeg");
    QTest::newRow("jpeg") << "*.JPEG" << QByteArray("jpeg");
    QTest::newRow("jfif") << "*.jfif" << QByteArray("jpeg");
    QTest::newRow("gif") << "*.gif" << QByteArray("gif");
    QTest::newRow("tif") << "*.tif" << QByteArray("tiff");
    QTest::newRow("tiff") << "*.tiff" << QByteArray("tiff");
    QTest::newRow("png") << "*.Png" << QByteArray("png");
    QTest::newRow("pcx") << "*.pcx" << QByteArray();
    QTest::newRow("no dot") << "*png" << QByteArray();
}

void TestImageFiles::encoderTable()
{
    QFETCH(QString, pattern);
    QFETCH(QByteArray, format);
    cGdiPlus codec;
    // encoderFor gives an index into encoders(), or -1. When an index is returned, the test checks
    // the entry there carries the expected Qt format name.
    const int n = codec.encoderFor(pattern);
    if (format.isEmpty()) {
        QCOMPARE(n, -1);
    } else {
        QVERIFY(n >= 0);
        QCOMPARE(codec.encoders().at(n).format, format);
    }
}

// Each row pairs a name with the leading bytes its file must begin with. TIFF is expected in
// little-endian "II" order, and the explicit length 4 keeps the trailing zero byte in the
// QByteArray.
void TestImageFiles::saveEachFormat_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("signature");
    QTest::newRow("bmp") << "a.bmp" << QByteArray("BM");
    QTest::newRow("gif") << "a.gif" << QByteArray("GIF8");
    QTest::newRow("jpg") << "a.jpg" << QByteArray("\xFF\xD8\xFF");
    QTest::newRow("jpeg") << "a2.jpeg" << QByteArray("\xFF\xD8\xFF");
    QTest::newRow("png") << "a.png" << QByteArray("\x89PNG\r\n\x1A\n");
    QTest::newRow("tif") << "a.tif" << QByteArray("II*\0", 4);
    QTest::newRow("tiff upper") << "A.TIFF" << QByteArray("II*\0", 4);
}

void TestImageFiles::saveEachFormat()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, signature);
    const QImage canvas = drawing();
    cGdiPlus codec;
    // The format follows the name's extension. A successful save must come with no message at all.
    const ImageFiles::SaveResult r = ImageFiles::save(canvas, path(name), codec);
    QVERIFY2(r.saved, qPrintable(r.message));
    QVERIFY(r.message.isEmpty());
    QCOMPARE(head(path(name), int(signature.size())), signature);

    // Qt's own reader, independent of the codec, checks that the file is a well-formed image of
    // the canvas size.
    QImageReader reader(path(name));
    QCOMPARE(reader.size(), canvas.size());
    const QImage back = reader.read().convertToFormat(QImage::Format_RGB32);
    if (name.endsWith(QStringLiteral("bmp"))) {
        // 24 bits a pixel, rows padded to four bytes, after the two headers.
        const qint64 row = (canvas.width() * 3 + 3) / 4 * 4;
        QCOMPARE(QFileInfo(path(name)).size(), 14 + 40 + row * canvas.height());
    }
    // JPEG is lossy, so only names containing "jp" skip the exact comparison. Every other format
    // must return each pixel unchanged.
    if (!name.contains(QStringLiteral("jp")))
        QCOMPARE(differingPixels(back, canvas), 0);
}

void TestImageFiles::gifKeepsExactColours()
{
    // A size other than the default also checks the GIF's width and height fields. The picture is
    // read back through giflib rather than Qt, and its five flat colours must survive exactly.
    const QImage canvas = drawing(123, 77);
    cGdiPlus codec;
    QVERIFY(ImageFiles::save(canvas, path("exact.gif"), codec).saved);
    const QImage back = readGif(path("exact.gif"));
    QCOMPARE(back.size(), canvas.size());
    QCOMPARE(differingPixels(back, canvas), 0);
}

void TestImageFiles::gifOfManyColours()
{
    // The 4800 distinct colours force the encoder to reduce the picture to at most 256 palette
    // entries.
    const QImage canvas = rainbow();
    cGdiPlus codec;
    QVERIFY(ImageFiles::save(canvas, path("many.gif"), codec).saved);
    const QImage back = readGif(path("many.gif"));
    QCOMPARE(back.size(), canvas.size());
    // Reduced to at most 256 colours, each pixel close to the original.
    int worst = 0;
    for (int y = 0; y < back.height(); ++y)
        for (int x = 0; x < back.width(); ++x) {
            const QRgb a = back.pixel(x, y), b = canvas.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    QVERIFY2(worst < 64, qPrintable(QString::number(worst)));
}

void TestImageFiles::gifKeepsTheDrawingsOwnColours_data()
{
    QTest::addColumn<QColor>("ground");
    QTest::addColumn<QSize>("size");
    QTest::newRow("white ground") << QColor(255, 255, 255) << QSize(300, 200);
    QTest::newRow("coloured ground") << QColor(255, 250, 205) << QSize(300, 200);
    QTest::newRow("large canvas") << QColor(255, 255, 255) << QSize(800, 600);
}

// Unlike gifOfManyColours, the palette must give exact entries to the colours the drawing itself
// uses, while still approximating the many colours of the shaded ellipse.
void TestImageFiles::gifKeepsTheDrawingsOwnColours()
{
    // A drawing with a few solid colours on its ground, and a placed
    // picture drawn smoothly (far more than 256 colours): the ground and the
    // solid colours come back exact, the picture close.
    QFETCH(QColor, ground);
    QFETCH(QSize, size);
    QImage canvas(size, QImage::Format_RGB32);
    canvas.fill(ground);
    const QList<QColor> solid = {QColor(255, 0, 0), QColor(0, 0, 255), QColor(12, 200, 99), QColor(250, 240, 7),
                                 QColor(0, 0, 0)};
    QPainter p(&canvas);
    for (int i = 0; i < solid.size(); ++i)
        p.fillRect(10 + i * 25, 10, 20, 30, solid[i]);
    // Antialiasing is switched on only after the solid rectangles, so these stay single exact
    // colours. The ellipse's soft edge and gradient produce the many in-between colours.
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient shade(QPointF(200, 120), 90);
    shade.setColorAt(0, QColor(250, 120, 30));
    shade.setColorAt(0.5, QColor(40, 160, 220));
    shade.setColorAt(1, QColor(120, 20, 140));
    p.setBrush(shade);
    p.setPen(QPen(QColor(30, 30, 30), 2.5));
    p.drawEllipse(QRectF(115.3, 55.7, 170.2, 130.6));
    p.end();
    // The count proves the canvas really exceeds 256 colours, so the encoder cannot simply store
    // every colour as it is.
    QSet<QRgb> colours;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            colours.insert(canvas.pixel(x, y));
    QVERIFY2(colours.size() > 256, qPrintable(QString::number(colours.size())));

    cGdiPlus codec;
    QVERIFY(ImageFiles::save(canvas, path("ricco.gif"), codec).saved);
    const QImage back = readGif(path("ricco.gif"));
    QCOMPARE(back.size(), canvas.size());
    // own holds the ground and the five solid colours. Any canvas pixel of one of these must come
    // back identical, wherever it lies.
    QSet<QRgb> own = {ground.rgb()};
    for (const QColor& c : solid)
        own.insert(c.rgb());
    int worst = 0;
    for (int y = 0; y < back.height(); ++y)
        for (int x = 0; x < back.width(); ++x) {
            const QRgb was = canvas.pixel(x, y), got = back.pixel(x, y);
            if (own.contains(was))
                QVERIFY2(got == was, qPrintable(QStringLiteral("(%1, %2): %3 for %4").arg(x).arg(y)
                                                    .arg(got, 6, 16).arg(was, 6, 16)));
            worst = std::max({worst, std::abs(qRed(got) - qRed(was)), std::abs(qGreen(got) - qGreen(was)),
                              std::abs(qBlue(got) - qBlue(was))});
        }
    // The bound here is tighter than the 64 allowed for the rainbow, since most palette entries go
    // to a smooth gradient.
    QVERIFY2(worst < 48, qPrintable(QString::number(worst)));
}

void TestImageFiles::typedExtensionDecides()
{
    // Whatever the chosen filter, the name's extension picks the format.
    cGdiPlus codec;
    // The name ends in .jpg, so the file must start with the JPEG marker bytes and Qt must detect
    // JPEG from its content. The second save checks that a mixed-case "Png" still gives PNG.
    QVERIFY(ImageFiles::save(drawing(), path("picked-gif-typed.jpg"), codec).saved);
    QCOMPARE(head(path("picked-gif-typed.jpg"), 3), QByteArray("\xFF\xD8\xFF"));
    QCOMPARE(QImageReader(path("picked-gif-typed.jpg")).format(), QByteArray("jpeg"));
    QVERIFY(ImageFiles::save(drawing(), path("Disegno.Png"), codec).saved);
    QCOMPARE(QImageReader(path("Disegno.Png")).format(), QByteArray("png"));
}

void TestImageFiles::jpegQualityIs90()
{
    const QImage canvas = rainbow();
    cGdiPlus codec;
    // The codec's file must equal, byte for byte, Qt's own JPEG writer at quality 90. The
    // quality-50 reference must be smaller, which shows that quality really changes the output and
    // that the equality is no accident of quality being ignored.
    QVERIFY(ImageFiles::save(canvas, path("q.jpg"), codec).saved);
    for (int quality : {90, 50}) {
        QImageWriter w(path(QStringLiteral("ref%1.jpg").arg(quality)), "jpeg");
        w.setQuality(quality);
        QVERIFY(w.write(canvas));
    }
    QFile a(path("q.jpg")), b(path("ref90.jpg")), c(path("ref50.jpg"));
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && c.open(QIODevice::ReadOnly));
    const QByteArray written = a.readAll();
    QCOMPARE(written, b.readAll());
    // QFile::size reads the size from the file system; c is never read.
    QVERIFY(written.size() > c.size());
}

void TestImageFiles::saveWithoutEncoderWritesNothing_data()
{
    QTest::addColumn<QString>("name");
    // These names have no encoder: an unknown extension, no extension at all, and WMF, which the
    // program opens but cannot save.
    QTest::newRow("pcx") << "disegno.pcx";
    QTest::newRow("no extension") << "disegno";
    QTest::newRow("wmf") << "disegno.wmf";
}

void TestImageFiles::saveWithoutEncoderWritesNothing()
{
    QFETCH(QString, name);
    cGdiPlus codec;
    QSignalSpy errors(&codec, &cGdiPlus::Error);
    const ImageFiles::SaveResult r = ImageFiles::save(drawing(), path(name), codec);
    QVERIFY(!r.saved);
    // Nothing may be created on disk. The message must say the picture was not saved and mention
    // .png.
    QVERIFY(!QFileInfo::exists(path(name)));
    QVERIFY(r.message.contains(QStringLiteral("non è stato salvato")));
    QVERIFY(r.message.contains(QStringLiteral(".png")));
    // A direct call with quality 90 returns 0 for these names, while loadEachFormat treats -1 as a
    // successful write.
    QCOMPARE(codec.PictureBoxToFile(drawing(), path(name), 90), 0);
}

void TestImageFiles::failedWriteIsReported()
{
    cGdiPlus codec;
    QSignalSpy errors(&codec, &cGdiPlus::Error);
    // The directory does not exist, so the write fails even though the PNG encoder is found.
    const QString name = path("non-esiste/disegno.png");
    const ImageFiles::SaveResult r = ImageFiles::save(drawing(), name, codec);
    QVERIFY(!r.saved);
    QVERIFY(!QFileInfo::exists(name));
    QVERIFY(r.message.contains(QStringLiteral("non è stato salvato")));
    // The message quotes only the file name in « », not the whole path, and the codec must emit
    // Error exactly once.
    QVERIFY(r.message.contains(QStringLiteral("«disegno.png»")));
    QCOMPARE(errors.count(), 1);
}

void TestImageFiles::failedWriteKeepsOldFile()
{
    // A picture too big for a GIF fails while writing: the old file stays whole.
    const QString name = path("keep.gif");
    cGdiPlus codec;
    QVERIFY(ImageFiles::save(drawing(), name, codec).saved);
    // Reading up to 1 MiB takes in the whole small GIF, so before and after compare complete
    // files.
    const QByteArray before = head(name, 1 << 20);
    // 70000 pixels is wider than GIF's 16-bit width field can record, so this save must fail. The
    // earlier GIF must keep its bytes, which rules out truncating the target before the new
    // picture is fully written.
    QImage huge(70000, 1, QImage::Format_RGB32);
    huge.fill(Qt::red);
    const ImageFiles::SaveResult r = ImageFiles::save(huge, name, codec);
    QVERIFY(!r.saved);
    QVERIFY(!r.message.isEmpty());
    QCOMPARE(head(name, 1 << 20), before);
}

void TestImageFiles::loadEachFormat_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<bool>("exact");
    // exact is false only for the JPEG rows. The rows also cover the extensions jpe and jfif and
    // names in capitals.
    QTest::newRow("bmp") << "l.bmp" << QByteArray("bmp") << true;
    QTest::newRow("gif") << "l.gif" << QByteArray("gif") << true;
    QTest::newRow("jpg") << "l.jpg" << QByteArray("jpeg") << false;
    QTest::newRow("jpeg") << "l.JPEG" << QByteArray("jpeg") << false;
    QTest::newRow("jpe") << "l.jpe" << QByteArray("jpeg") << false;
    QTest::newRow("jfif") << "l.jfif" << QByteArray("jpeg") << false;
    QTest::newRow("png") << "l.png" << QByteArray("png") << true;
    QTest::newRow("tif") << "l.tif" << QByteArray("tiff") << true;
    QTest::newRow("tiff") << "l.TIFF" << QByteArray("tiff") << true;
}

void TestImageFiles::loadEachFormat()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    QFETCH(bool, exact);
    const QImage source = drawing();
    // Qt's GIF plugin only reads, so the GIF file is written with the codec itself, whose
    // PictureBoxToFile returns -1 on success.
    if (format == "gif") {
        cGdiPlus writer;
        QVERIFY(writer.PictureBoxToFile(source, path(name), 90) == -1);
    } else {
        QVERIFY(source.save(path(name), format.constData(), 95));
    }
    cGdiPlus codec;
    const ImageFiles::LoadResult r = ImageFiles::load(path(name), codec);
    QCOMPARE(r.kind, ImageFiles::LoadResult::Picture);
    QVERIFY(r.message.isEmpty());
    QCOMPARE(r.image.size(), source.size());
    const QImage got = r.image.convertToFormat(QImage::Format_RGB32);
    if (exact)
        QCOMPARE(differingPixels(got, source), 0);
    else
        QVERIFY(qAbs(qRed(got.pixel(10, 7)) - 255) < 20 && qBlue(got.pixel(10, 7)) < 40);
}

void TestImageFiles::loadPutsTransparencyOnWhite()
{
    // The ground is fully transparent, one square opaque green, one black at alpha 128. Loading
    // must lay the picture on white and drop alpha, for both PNG and TIFF.
    QImage img(40, 30, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.fillRect(10, 10, 10, 10, QColor(0, 128, 0));
    p.fillRect(25, 10, 10, 10, QColor(0, 0, 0, 128)); // half transparent black
    p.end();
    for (const char* name : {"t.png", "t.tif"}) {
        QVERIFY(img.save(path(QString::fromLatin1(name))));
        cGdiPlus codec;
        const ImageFiles::LoadResult r = ImageFiles::load(path(QString::fromLatin1(name)), codec);
        QCOMPARE(r.kind, ImageFiles::LoadResult::Picture);
        QVERIFY(!r.image.hasAlphaChannel());
        // The corners are fully transparent, so both must become pure white.
        QCOMPARE(r.image.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
        QCOMPARE(r.image.pixel(39, 29) & 0xFFFFFF, 0xFFFFFFu);
        QCOMPARE(r.image.pixel(15, 15) & 0xFFFFFF, 0x008000u);
        // Worked numbers: black at alpha 128 over white gives about 255 * (1 - 128 / 255) = 127 in
        // each channel, within 2 either way.
        QVERIFY(qAbs(qRed(r.image.pixel(30, 15)) - 127) <= 2); // black half over white
    }
}

void TestImageFiles::loadMetafiles_data()
{
    // The fixtures (made by fixtures/make_metafiles.py) are 200 x 150 pixels:
    // each shape lies in its area, drawn in its colour with a black outline.
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("openedAs");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("area");     // where the shape lies (outline included)
    QTest::addColumn<QPoint>("inside");  // a pixel of its colour ((-1, -1): none chosen)
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QPoint>("empty");   // a transparent pixel, within the area where the shape allows
    // The WMF and EMF fixtures of each shape share one geometry, so the same area, pixels and
    // colour serve both rows.
    const QSize own(200, 150);
    for (const char* ext : {"wmf", "emf"}) {
        const QString e = QString::fromLatin1(ext);
        QTest::addRow("rectangle %s", ext) << "rettangolo." + e << "rettangolo." + e << own
                                           << QRect(19, 19, 83, 63) << QPoint(60, 50) << QColor(255, 0, 0)
                                           << QPoint(150, 50);
        QTest::addRow("ellipse %s", ext) << "ellisse." + e << "ellisse." + e << own << QRect(109, 19, 83, 63)
                                         << QPoint(150, 50) << QColor(0, 0, 255) << QPoint(113, 23);
        QTest::addRow("polygon %s", ext) << "poligono." + e << "poligono." + e << own << QRect(19, 89, 83, 53)
                                         << QPoint(60, 125) << QColor(0, 128, 0) << QPoint(25, 95);
        QTest::addRow("text %s", ext) << "testo." + e << "testo." + e << own << QRect(108, 93, 92, 50)
                                      << QPoint(-1, -1) << QColor(0, 0, 0) << QPoint(112, 97);
    }
    // A name in capitals must still be recognised as a metafile.
    QTest::newRow("extension in capitals") << "rettangolo.emf" << "RETTANGOLO.EMF" << own
                                           << QRect(19, 19, 83, 63) << QPoint(60, 50) << QColor(255, 0, 0)
                                           << QPoint(150, 50);
    // An EMF under a .wmf name must load as the ellipse, so the file's content, not its extension,
    // chooses how it is read.
    QTest::newRow("the content decides") << "ellisse.emf" << "ellisse.wmf" << own << QRect(109, 19, 83, 63)
                                         << QPoint(150, 50) << QColor(0, 0, 255) << QPoint(113, 23);
    // No placeable header: the window extent's proportions, made to fit 800 x 600.
    QTest::newRow("no placeable header") << "senza_intestazione.wmf" << "senza_intestazione.wmf"
                                         << QSize(800, 600) << QRect(76, 76, 329, 249) << QPoint(240, 200)
                                         << QColor(255, 0, 0) << QPoint(600, 500);
}

void TestImageFiles::loadMetafiles()
{
    QFETCH(QString, fixture);
    QFETCH(QString, openedAs);
    QFETCH(QSize, size);
    QFETCH(QRect, area);
    QFETCH(QPoint, inside);
    QFETCH(QColor, colour);
    QFETCH(QPoint, empty);
    // Fixtures come from the directory named in LURENA_FIXTURES. When that is unset the path
    // starts with "/", the copy fails and the message shows the path tried.
    const QString source = qEnvironmentVariable("LURENA_FIXTURES") + QLatin1Char('/') + fixture;
    // QFile::copy does not overwrite an existing file, so an earlier row's copy is removed first.
    QFile::remove(path(openedAs));
    QVERIFY2(QFile::copy(source, path(openedAs)), qPrintable(source));

    cGdiPlus codec;
    const ImageFiles::LoadResult r = ImageFiles::load(path(openedAs), codec);
    QCOMPARE(r.kind, ImageFiles::LoadResult::Picture);
    QVERIFY(r.message.isEmpty());
    QCOMPARE(r.image.size(), size);
    // Metafiles are drawn on a transparent ground, so the image is converted to ARGB32 to read
    // alpha.
    const QImage img = r.image.convertToFormat(QImage::Format_ARGB32);
    // Nothing drawn outside the shape's area: the ground stays transparent.
    int drawn = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            // Only fully transparent pixels are skipped. Every other pixel, even a faint
            // antialiased one, must lie inside area.
            if (qAlpha(img.pixel(x, y)) == 0)
                continue;
            QVERIFY2(area.contains(x, y), qPrintable(QStringLiteral("drawn at %1, %2").arg(x).arg(y)));
            const QColor c = QColor::fromRgba(img.pixel(x, y));
            // Only opaque pixels within 60 of the expected colour in every channel are counted.
            // More than 300 of them shows the shape was really drawn in its colour, not only
            // outlined.
            if (c.alpha() == 255 && qAbs(c.red() - colour.red()) < 60 && qAbs(c.green() - colour.green()) < 60
                && qAbs(c.blue() - colour.blue()) < 60)
                ++drawn;
        }
    QVERIFY2(drawn > 300, qPrintable(QString::number(drawn)));
    // The text rows give (-1, -1): glyph shapes vary between fonts, so no single pixel of them is
    // checked.
    if (inside.x() >= 0)
        QCOMPARE(QColor::fromRgba(img.pixel(inside)), colour);
    QCOMPARE(qAlpha(img.pixel(empty)), 0);
}

void TestImageFiles::loadDamagedMetafiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    const QString fixtures = qEnvironmentVariable("LURENA_FIXTURES") + QLatin1Char('/');
    auto fixture = [&](const char* name) {
        QFile f(fixtures + QLatin1String(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray wmf = fixture("disegno.wmf");
    const QByteArray emf = fixture("disegno.emf");
    // The rows below write at fixed offsets into these arrays, so both fixtures must have been
    // read.
    QVERIFY(!wmf.isEmpty() && !emf.isEmpty());
    QTest::newRow("empty wmf") << "vuoto.wmf" << QByteArray();
    QTest::newRow("empty emf") << "vuoto.emf" << QByteArray();
    QTest::newRow("not a metafile") << "testo.wmf" << QByteArray("questo non è un disegno");
    // Only the first eight bytes of a header, with nothing after them.
    QTest::newRow("old header only") << "clip.wmf" << QByteArray("\xD7\xCD\xC6\x9A\0\0\0\0", 8);
    QTest::newRow("wmf cut short") << "corto.wmf" << wmf.left(wmf.size() / 2);
    QTest::newRow("emf cut short") << "corto.emf" << emf.left(emf.size() / 2);
    QTest::newRow("wmf drawing nothing") << "niente.wmf" << fixture("niente.wmf");
    QTest::newRow("emf drawing nothing") << "niente.emf" << fixture("niente.emf");
    // The first record (after the placeable header and the header, 40 bytes
    // in) claims more words than the file holds.
    QByteArray wmfRecord = wmf;
    // Offset 40 lies past the 22-byte placeable header and the 18-byte header. A WMF record begins
    // with its size in 16-bit words, and 0x0FFFFFFF words is about 512 MiB, far beyond the file.
    qToLittleEndian<quint32>(0x0FFFFFFF, wmfRecord.data() + 40);
    QTest::newRow("wmf record past the end") << "lungo.wmf" << wmfRecord;
    QByteArray emfRecord = emf;
    // An EMF record begins with its type and then its size in bytes. This writes about 2 GiB into
    // the size of the record that starts 108 bytes in.
    qToLittleEndian<quint32>(0x7FFFFFF0, emfRecord.data() + 108 + 4);
    QTest::newRow("emf record past the end") << "lungo.emf" << emfRecord;
    // A frame of 20 km a side, the drawing a few centimetres in its corner:
    // scaled down to fit, nothing of it is left.
    QByteArray emfHuge = emf;
    // Offsets 32 and 36 are the right and bottom of the EMF header's frame, in hundredths of a
    // millimetre. 2,000,000,000 of them is 20 km.
    qToLittleEndian<qint32>(2000000000, emfHuge.data() + 32);
    qToLittleEndian<qint32>(2000000000, emfHuge.data() + 36);
    QTest::newRow("emf outsized") << "enorme.emf" << emfHuge;
}

void TestImageFiles::loadDamagedMetafiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFile f(path(name));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    cGdiPlus codec;
    // Every damaged row must be refused with a null image and a message that quotes the file name
    // in « ».
    const ImageFiles::LoadResult r = ImageFiles::load(path(name), codec);
    QCOMPARE(r.kind, ImageFiles::LoadResult::Refused);
    QVERIFY(r.image.isNull());
    QVERIFY2(r.message.contains(QStringLiteral("Non riesco ad aprire l'immagine «") + name + QStringLiteral("»")),
             qPrintable(r.message));
}

void TestImageFiles::metafileMapping_data()
{
    // Records played from a fresh device (MM_TEXT), then a logical point
    // mapped to the device, as Windows maps it.
    QTest::addColumn<QVector<MappingRecord>>("records");
    QTest::addColumn<QPointF>("logical");
    QTest::addColumn<QPointF>("device");
    // Function numbers of the WMF records the rows use, named as in the calls. Mode values 2 to 8
    // select the mapping modes the rows below name.
    const quint16 mode = 0x0103, windowOrg = 0x020B, windowExt = 0x020C, viewportOrg = 0x020D,
                  viewportExt = 0x020E, offsetWindow = 0x020F, scaleWindow = 0x0410, save = 0x001E,
                  restore = 0x0127;
    const MappingRecord anisotropic{mode, {8}};
    QTest::newRow("fresh: a unit a pixel") << QVector<MappingRecord>{} << QPointF(10, 20) << QPointF(10, 20);
    QTest::newRow("text ignores extents")
        << QVector<MappingRecord>{{windowExt, {10, -10}}, {viewportExt, {500, 500}}} << QPointF(10, 20)
        << QPointF(10, 20);
    // Only the origin is expected to count here: (110 - 100, 70 - 50) = (10, 20). The window
    // extent set alone leaves the scale at one unit a pixel.
    QTest::newRow("window without viewport")
        << QVector<MappingRecord>{anisotropic, {windowOrg, {100, 50}}, {windowExt, {1000, 500}}} << QPointF(110, 70)
        << QPointF(10, 20);
    // Worked numbers: x is (1000 - 0) * 200 / 1000 = 200, and y is (0 - 500) * 100 / -500 = 100,
    // so the negative window extent turns y upward.
    QTest::newRow("window y up")
        << QVector<MappingRecord>{anisotropic, {windowOrg, {0, 500}}, {windowExt, {1000, -500}},
                                  {viewportExt, {200, 100}}}
        << QPointF(1000, 0) << QPointF(200, 100);
    // Worked numbers: x is 500 * 200 / 1000 = 100, and y is 500 * -100 / 500 + 100 = 0.
    QTest::newRow("viewport y up")
        << QVector<MappingRecord>{anisotropic, {windowExt, {1000, 500}}, {viewportOrg, {0, 100}},
                                  {viewportExt, {200, -100}}}
        << QPointF(500, 500) << QPointF(100, 0);
    // Isotropic mode takes the smaller ratio, 200 / 100 = 2, for both axes, so (100, 100) goes to
    // (200, 200) rather than (400, 200).
    QTest::newRow("isotropic shrinks the viewport's longer side")
        << QVector<MappingRecord>{{mode, {7}}, {windowExt, {100, 100}}, {viewportExt, {400, 200}}}
        << QPointF(100, 100) << QPointF(200, 200);
    // Here the viewport is set before the window. The longer side, -600, shrinks to -300 and keeps
    // its sign, giving (300, -300).
    QTest::newRow("isotropic keeps the signs")
        << QVector<MappingRecord>{{mode, {7}}, {viewportExt, {300, -600}}, {windowExt, {100, 100}}}
        << QPointF(100, 100) << QPointF(300, -300);
    QTest::newRow("anisotropic stretches")
        << QVector<MappingRecord>{anisotropic, {windowExt, {100, 100}}, {viewportExt, {400, 200}}}
        << QPointF(100, 100) << QPointF(400, 200);
    // Fixed modes map at 96 pixels an inch with y upward. At 254 units an inch, 254 becomes 96 and
    // -508 becomes 192.
    QTest::newRow("low metric: y up, 254 to the inch")
        << QVector<MappingRecord>{{mode, {2}}} << QPointF(254, -508) << QPointF(96, 192);
    // 2540 units an inch: 2540 and -2540 both become 96.
    QTest::newRow("high metric") << QVector<MappingRecord>{{mode, {3}}} << QPointF(2540, -2540) << QPointF(96, 96);
    // 100 units an inch: 100 becomes 96 and -50 becomes 48.
    QTest::newRow("low english") << QVector<MappingRecord>{{mode, {4}}} << QPointF(100, -50) << QPointF(96, 48);
    QTest::newRow("high english") << QVector<MappingRecord>{{mode, {5}}} << QPointF(1000, 0) << QPointF(96, 0);
    // 1440 units an inch: 1440 becomes 96 and -2880 becomes 192.
    QTest::newRow("twips") << QVector<MappingRecord>{{mode, {6}}} << QPointF(1440, -2880) << QPointF(96, 192);
    // The origins are set before the mode and must survive it: the window origin (0, -254) maps
    // onto the viewport origin (10, 10).
    QTest::newRow("metric keeps the origins")
        << QVector<MappingRecord>{{windowOrg, {0, -254}}, {viewportOrg, {10, 10}}, {mode, {2}}} << QPointF(0, -254)
        << QPointF(10, 10);
    // The scale parameters come in call order: x times 1/2 and y times 3/1. The window extent
    // becomes 50 x 300, so with a 100 x 100 viewport, (50, 300) maps to (100, 100).
    QTest::newRow("scaled window extent")
        << QVector<MappingRecord>{anisotropic, {windowExt, {100, 100}}, {viewportExt, {100, 100}},
                                  {scaleWindow, {1, 2, 3, 1}}}
        << QPointF(50, 300) << QPointF(100, 100);
    // The offset moves the origin to (10 + 5, 10 - 20) = (15, -10), which then maps to the device
    // origin.
    QTest::newRow("window origin moved")
        << QVector<MappingRecord>{{windowOrg, {10, 10}}, {offsetWindow, {5, -20}}} << QPointF(15, -10)
        << QPointF(0, 0);
    // Restoring -1 returns to the last saved state: window 100 and viewport 200, so (10, 10) maps
    // to (20, 20). The later extent and origin are discarded.
    QTest::newRow("restored: the state before the save")
        << QVector<MappingRecord>{anisotropic, {windowExt, {100, 100}}, {viewportExt, {200, 200}}, {save, {}},
                                  {windowExt, {400, 400}}, {windowOrg, {7, 7}}, {restore, {-1}}}
        << QPointF(10, 10) << QPointF(20, 20);
    // A positive number counts from the first save, so 1 returns to the fresh state, where the
    // origin is (0, 0).
    QTest::newRow("restored by number: the first state saved")
        << QVector<MappingRecord>{{save, {}}, {windowOrg, {100, 0}}, {save, {}}, {windowOrg, {200, 0}},
                                  {restore, {1}}}
        << QPointF(0, 0) << QPointF(0, 0);
    // With nothing saved, the restore leaves the window origin at (100, 0), which still maps to
    // (0, 0).
    QTest::newRow("a restore past the saves changes nothing")
        << QVector<MappingRecord>{{windowOrg, {100, 0}}, {restore, {-1}}} << QPointF(100, 0) << QPointF(0, 0);
}

void TestImageFiles::metafileMapping()
{
    QFETCH(QVector<MappingRecord>, records);
    QFETCH(QPointF, logical);
    QFETCH(QPointF, device);
    WmfMapping mapping;
    for (const MappingRecord& r : records)
        mapping.apply(r.function, params(r.values));
    const QPointF got = mapping.map(logical);
    QVERIFY2(std::abs(got.x() - device.x()) < 1e-9 && std::abs(got.y() - device.y()) < 1e-9,
             qPrintable(QStringLiteral("%1, %2").arg(got.x()).arg(got.y())));
}

void TestImageFiles::loadOutsizedMetafiles_data()
{
    // The rectangle's picture (its window fills the frame) with a frame far
    // larger than a picture may be: it opens scaled down, not refused.
    QTest::addColumn<int>("unitsPerInch");
    QTest::addColumn<QSize>("frame"); // in those units
    QTest::addColumn<QSize>("own");   // at 96 dots per inch
    // own is frame * 96 / unitsPerInch. For example, 3000 inches at 96 gives 288000 pixels, and
    // 20000 at 48 units an inch gives 40000.
    QTest::newRow("a frame of 3000 x 2250 inches") << 1 << QSize(3000, 2250) << QSize(288000, 216000);
    QTest::newRow("a poster of 12047 x 15591 pixels") << 96 << QSize(12047, 15591) << QSize(12047, 15591);
    QTest::newRow("a side past 32767 pixels") << 48 << QSize(20000, 600) << QSize(40000, 1200);
}

void TestImageFiles::loadOutsizedMetafiles()
{
    QFETCH(int, unitsPerInch);
    QFETCH(QSize, frame);
    QFETCH(QSize, own);
    QFile f(qEnvironmentVariable("LURENA_FIXTURES") + QStringLiteral("/rettangolo.wmf"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    // Offsets 10 and 12 of the placeable header are the right and bottom of its box, and offset 14
    // its units per inch.
    qToLittleEndian<qint16>(qint16(frame.width()), bytes.data() + 10);
    qToLittleEndian<qint16>(qint16(frame.height()), bytes.data() + 12);
    qToLittleEndian<quint16>(quint16(unitsPerInch), bytes.data() + 14);
    // The header's checksum is the XOR of its first ten 16-bit words, stored at offset 20. It is
    // recomputed so the edited header still matches.
    quint16 sum = 0;
    for (int i = 0; i < 10; ++i)
        sum ^= qFromLittleEndian<quint16>(bytes.constData() + 2 * i);
    qToLittleEndian<quint16>(sum, bytes.data() + 20);

    const ImageFiles::LoadResult r = loadWritten(QStringLiteral("poster.wmf"), bytes);
    QCOMPARE(r.kind, ImageFiles::LoadResult::Picture);
    const QSize got = r.image.size();
    // allocationLimit is in MiB, and four bytes a pixel turns it into a pixel count. For example,
    // a limit of 256 allows 67,108,864 pixels.
    const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024 / 4;
    const QString shown = QStringLiteral("%1 x %2").arg(got.width()).arg(got.height());
    QVERIFY2(qint64(got.width()) * got.height() <= limit, qPrintable(shown));
    QVERIFY2(got.width() <= 32767 && got.height() <= 32767, qPrintable(shown));
    // No smaller than the limits ask, and of the frame's proportions.
    QVERIFY2(qint64(got.width()) * got.height() > limit * 98 / 100 || got.width() > 32000, qPrintable(shown));
    // The proportions must match own to within 0.2%.
    QVERIFY2(std::abs(double(got.width()) / got.height() / (double(own.width()) / own.height()) - 1) < 0.002,
             qPrintable(shown));
    // The rectangle where it lies in the frame, red inside.
    QCOMPARE(r.image.pixel(got.width() * 60 / 200, got.height() * 50 / 150), qRgb(255, 0, 0));
    QCOMPARE(qAlpha(r.image.pixel(got.width() * 150 / 200, got.height() * 50 / 150)), 0);
}

void TestImageFiles::metafileHeaderClaimsNoHugeRecord()
{
    // A reader allocates a buffer of the header's "largest record" size; a
    // header claiming four thousand million words is set right from the
    // records, and the picture opens.
    QFile f(qEnvironmentVariable("LURENA_FIXTURES") + QStringLiteral("/rettangolo.wmf"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    // Offset 22 + 12 lies past the placeable header, at the header's 32-bit field for the largest
    // record, in words.
    qToLittleEndian<quint32>(0xFFFFFFF0, bytes.data() + 22 + 12);
    const ImageFiles::LoadResult r = loadWritten(QStringLiteral("grande.wmf"), bytes);
    QCOMPARE(r.kind, ImageFiles::LoadResult::Picture);
    QCOMPARE(r.image.pixel(60, 50), qRgb(255, 0, 0));
}

void TestImageFiles::metafileRefusalSaysWhy_data()
{
    // The message tells a damaged file from a picture the program cannot
    // draw; only the former is called damaged.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("helper"); // "": the real one
    QTest::addColumn<QString>("said");
    QTest::addColumn<bool>("damaged");
    const QString fixtures = qEnvironmentVariable("LURENA_FIXTURES") + QLatin1Char('/');
    auto fixture = [&](const char* name) {
        QFile f(fixtures + QLatin1String(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray wmf = fixture("disegno.wmf");
    // A sound picture followed by more bytes than a metafile may have.
    QByteArray wmfHuge = wmf;
    // The picture is padded with zero bytes to exactly one byte more than MaxFileBytes.
    wmfHuge.resize(MetafileReader::MaxFileBytes + 1, '\0');
    const QString crashing = path("crolla.sh");
    QFile script(crashing);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The script ends itself with a segmentation fault signal, which must be reported as an
    // interrupted drawing, not as a damaged file.
    script.write("#!/bin/sh\nkill -SEGV $$\n");
    script.close();
    // Owner read and execute permission are needed to run the script.
    script.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    // A helper that waits for nothing: the picture is not to blame.
    const QString hanging = path("aspetta.sh");
    QFile hangingScript(hanging);
    QVERIFY(hangingScript.open(QIODevice::WriteOnly));
    // sleep uses no processor time, so the one-second processor limit never ends it. The expected
    // message blames the drawing part, not the picture.
    hangingScript.write("#!/bin/sh\nexec sleep 600\n");
    hangingScript.close();
    hangingScript.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    QTest::newRow("cut short") << wmf.left(wmf.size() / 2) << "" << "il file è rovinato" << true;
    QTest::newRow("not a picture") << QByteArray(200, 'x') << "" << "il file è rovinato" << true;
    QTest::newRow("draws nothing") << fixture("niente.wmf") << "" << "non contiene nessun disegno" << false;
    QTest::newRow("too large") << wmfHuge << "" << "è troppo grande" << false;
    // This picture is expected to outlast the one-second processor limit the test sets, and to be
    // called too complicated rather than damaged.
    QTest::newRow("too slow") << SlowPicture::wmf(20000) << "" << "è troppo complicata" << false;
    QTest::newRow("drawing crashes") << wmf << crashing << "il disegno si è interrotto" << false;
    // A helper path that does not exist must be named in the message.
    QTest::newRow("helper missing") << wmf << path("manca") << "manca «specchiole-metafile»" << false;
    QTest::newRow("helper does not answer")
        << wmf << hanging << "la parte di Specchiole che disegna le immagini WMF ed EMF non ha risposto, "
                             "l'immagine non c'entra.\nRiprova fra poco." << false;
}

void TestImageFiles::metafileRefusalSaysWhy()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, helper);
    QFETCH(QString, said);
    QFETCH(bool, damaged);
    QFile f(path("figura.wmf"));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    // An empty string selects the real helper, as the helper column's comment says.
    MetafileReader::setHelperProgram(helper);
    // One processor second keeps the slow rows short.
    MetafileReader::setProcessorSeconds(1);
    cGdiPlus codec;
    const ImageFiles::LoadResult r = ImageFiles::load(f.fileName(), codec);
    // Both settings are restored before any comparison. A failing QCOMPARE returns from the slot,
    // which would otherwise leave them changed for later tests.
    MetafileReader::setHelperProgram(QString());
    MetafileReader::setProcessorSeconds(ConfinedRun::Limits{}.cpuSeconds);
    QCOMPARE(r.kind, ImageFiles::LoadResult::Refused);
    QVERIFY(r.image.isNull());
    // The reason must follow the colon right after the quoted name.
    QVERIFY2(r.message.startsWith(QStringLiteral("Non riesco ad aprire l'immagine «figura.wmf»: ") + said),
             qPrintable(r.message));
    // Only the rows marked damaged may contain "rovinato".
    QCOMPARE(r.message.contains(QStringLiteral("rovinato")), damaged);
}

void TestImageFiles::loadOtherTypesAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("said");
    QTest::newRow("pcx") << "strano.pcx" << "«.pcx»";
    QTest::newRow("upper case") << "STRANO.PSD" << "«.PSD»";
    QTest::newRow("no extension") << "senzanome" << "il nome non dice";
}

void TestImageFiles::loadOtherTypesAreRefused()
{
    // Even a real picture under a name the program does not read is refused,
    // with a message that names the file.
    QFETCH(QString, name);
    QFETCH(QString, said);
    QVERIFY(drawing().save(path("real.png"), "png"));
    // QFile::copy does not overwrite, so a leftover file of that name is removed first.
    QFile::remove(path(name));
    QVERIFY(QFile::copy(path("real.png"), path(name)));
    cGdiPlus codec;
    const ImageFiles::LoadResult r = ImageFiles::load(path(name), codec);
    QCOMPARE(r.kind, ImageFiles::LoadResult::Refused);
    QVERIFY(r.image.isNull());
    QVERIFY2(r.message.contains(QStringLiteral("«") + name + QStringLiteral("»")), qPrintable(r.message));
    QVERIFY2(r.message.contains(said), qPrintable(r.message));
    // The refusal must also list the formats the program does open.
    QVERIFY(r.message.contains(QStringLiteral("BMP, GIF, JPEG, PNG, TIFF, WMF o EMF")));
}

void TestImageFiles::loadDamagedFile()
{
    for (const char* name : {"rotto.png", "rotto.bmp"}) {
        QFile f(path(QString::fromLatin1(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Text under a picture's name is refused as unreadable. A missing file below gets "Non
        // trovo" instead, so the two cases can be told apart.
        f.write("questo non e' un'immagine");
        f.close();
        cGdiPlus codec;
        const ImageFiles::LoadResult r = ImageFiles::load(path(QString::fromLatin1(name)), codec);
        QCOMPARE(r.kind, ImageFiles::LoadResult::Refused);
        QVERIFY(r.message.contains(QStringLiteral("Non riesco ad aprire")));
    }
    cGdiPlus codec;
    const ImageFiles::LoadResult missing = ImageFiles::load(path("manca.png"), codec);
    QCOMPARE(missing.kind, ImageFiles::LoadResult::Refused);
    QVERIFY(missing.message.contains(QStringLiteral("Non trovo")));
}

void TestImageFiles::filterStrings()
{
    // Each filter is a chain of "description|patterns|" pairs, with patterns separated by ";". The
    // first argument adds the formats beyond BMP, and the second chooses the single all-in-one
    // entry used for opening.
    QCOMPARE(DialogFilter::ImageFilter(true, true),
             QStringLiteral("Immagini  (*.bmp,*.gif,*.jpg,*.wmf,*.emf,*.png,*.tif)|*.bmp;*.gif;*.jpg;"
                            "*.jpeg;*.jpe;*.jfif;*.png;*.tif;*.tiff;*.wmf;*.emf|"));
    QCOMPARE(DialogFilter::ImageFilter(true, false),
             QStringLiteral("Immagini  *.BMP|*.bmp|*.GIF|*.gif|*.JPEG|*.jpg;*jpeg|*.PNG|*.png|*.TIF|"
                            "*.tif;*.tiff|"));
    QCOMPARE(DialogFilter::ImageFilter(false, true),
             QStringLiteral("Immagini  (*.bmp,*.gif,*.jpg,*.wmf,*.emf)|*.bmp;*.gif;*.jpg;*.jpeg;*.wmf;"
                            "*.emf|"));
    QCOMPARE(DialogFilter::ImageFilter(false, false), QStringLiteral("Immagini  *.BMP|*.bmp|"));
    // count gives the number of pairs. patterns takes a 1-based index, so 3 is the JPEG entry and
    // 6, past the last of five, gives an empty list.
    QCOMPARE(DialogFilter::count(DialogFilter::ImageFilter(true, false)), 5);
    QCOMPARE(DialogFilter::count(DialogFilter::ImageFilter(true, true)), 1);
    QCOMPARE(DialogFilter::patterns(DialogFilter::ImageFilter(true, false), 3),
             QStringList({"*.jpg", "*jpeg"}));
    QVERIFY(DialogFilter::patterns(DialogFilter::ImageFilter(true, false), 6).isEmpty());
}

void TestImageFiles::nameFilters()
{
    // nameFilters turns each pair into Qt's "description (patterns)" form, replacing ";" with
    // spaces. The first entry keeps the "Immagini  " prefix.
    const QStringList save = DialogFilter::nameFilters(DialogFilter::ImageFilter(true, false));
    QCOMPARE(save, QStringList({"Immagini  *.BMP (*.bmp)", "*.GIF (*.gif)", "*.JPEG (*.jpg *jpeg)",
                                "*.PNG (*.png)", "*.TIF (*.tif *.tiff)"}));
    const QStringList open = DialogFilter::nameFilters(DialogFilter::ImageFilter(true, true));
    QCOMPARE(open.size(), 1);
    QVERIFY(open.first().endsWith(
        QStringLiteral(" (*.bmp *.gif *.jpg *.jpeg *.jpe *.jfif *.png *.tif *.tiff *.wmf *.emf)")));
}

void TestImageFiles::defaultSuffix()
{
    const QString f = DialogFilter::ImageFilter(true, false);
    // The index is 1-based and the result is the entry's first pattern without "*.". Index 9 is
    // out of range, so the fallback ".gif" is returned without its dot.
    QCOMPARE(DialogFilter::defaultSuffix(f, 1, ".gif"), QStringLiteral("bmp"));
    QCOMPARE(DialogFilter::defaultSuffix(f, 2, ".gif"), QStringLiteral("gif"));
    QCOMPARE(DialogFilter::defaultSuffix(f, 3, ".gif"), QStringLiteral("jpg"));
    QCOMPARE(DialogFilter::defaultSuffix(f, 9, ".gif"), QStringLiteral("gif"));
}

void TestImageFiles::printPlacement_data()
{
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<QSize>("printable");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<QRect>("expected");
    // A4 at 300 dpi is about 2480 x 3508 printer pixels.
    QTest::newRow("own size") << QSize(480, 240) << QSize(2400, 3400) << 300.0
                              << QRect(32, 32, 1500, 750);
    QTest::newRow("same dpi") << QSize(500, 500) << QSize(800, 1000) << 96.0
                              << QRect(32, 32, 500, 500);
    QTest::newRow("too wide") << QSize(1000, 500) << QSize(800, 1000) << 96.0
                              << QRect(32, 32, 736, 368);
    QTest::newRow("too tall") << QSize(300, 1500) << QSize(800, 1000) << 96.0
                              << QRect(32, 32, 187, 936);
    QTest::newRow("exactly fits") << QSize(736, 936) << QSize(800, 1000) << 96.0
                                  << QRect(32, 32, 736, 936);
}

void TestImageFiles::printPlacement()
{
    QFETCH(QSize, canvas);
    QFETCH(QSize, printable);
    QFETCH(double, dpi);
    QFETCH(QRect, expected);
    QCOMPARE(PrintLayout::placement(canvas, 96, printable, dpi), expected);
}

void TestImageFiles::errorTexts()
{
    // Codes 1 to 20 have names, while 0 and 21 fall back to the generic text.
    QCOMPARE(cGdiPlus::GdiErrorString(1), QStringLiteral("Generic Error"));
    QCOMPARE(cGdiPlus::GdiErrorString(13), QStringLiteral("Unknown Image Format"));
    QCOMPARE(cGdiPlus::GdiErrorString(20), QStringLiteral("Property Not Supported"));
    QCOMPARE(cGdiPlus::GdiErrorString(0), QStringLiteral("Unknown GDI+ Error"));
    QCOMPARE(cGdiPlus::GdiErrorString(21), QStringLiteral("Unknown GDI+ Error"));
    // A dot in a directory name does not count as an extension, the extension keeps its case, and
    // a name without a dot has none.
    QCOMPARE(cGdiPlus::fileExtension(QStringLiteral("/a.b/c")), QString());
    QCOMPARE(cGdiPlus::fileExtension(QStringLiteral("/a/c.Tif")), QStringLiteral("Tif"));
    QCOMPARE(cGdiPlus::fileExtension(QStringLiteral("c")), QString());
}

// QTEST_MAIN supplies main(). The moc include is needed because this .cpp file declares a Q_OBJECT
// class itself.
QTEST_MAIN(TestImageFiles)
#include "tst_ImageFiles.moc"
