// SPDX-License-Identifier: GPL-3.0-or-later
// Real metafiles, made by other programs (tests/metafiles/make_corpus.sh),
// opened as the open dialog opens them and compared with what independent
// renderers draw of them (what each draws, cut to its inked part and scaled
// to one size): libwmf's wmf2svg and libemf2svg's emf2svg-conv,
// their SVG rasterised by rsvg-convert, run here so that the reference is
// always the renderers' own; and LibreOffice, whose pictures of the files
// (NAME.libreoffice.png, made by make_corpus.sh) lie beside them.  Set LURENA_METAFILE_OUT to a folder to keep both
// pictures of every row there.
#include "EmfFile.h"
#include "EmfPlayer.h"
#include "ImageFiles.h"
#include "MetafileDrawing.h"
#include "MetafileReader.h"
#include "WmfPlayer.h"
#include "cGdiPlus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QRawFont>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <functional>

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

// An enhanced metafile's text records: where each lies in the file and the
// bounds its recording program wrote for it (device pixels, inclusive).
struct TextRecord
{
    qsizetype at = 0;
    QRect bounds;
};

constexpr quint32 ExtTextOutA = 83, ExtTextOutW = 84, Comment = 70;

QVector<TextRecord> textRecords(const QByteArray& emf)
{
    QVector<TextRecord> out;
    for (qsizetype at = 0; at + 8 <= emf.size();) {
        const quint32 type = qFromLittleEndian<quint32>(emf.constData() + at);
        const quint32 size = qFromLittleEndian<quint32>(emf.constData() + at + 4);
        if (size < 8 || size > emf.size() - at) break;
        if ((type == ExtTextOutA || type == ExtTextOutW) && size >= 24) {
            qint32 box[4];
            for (int i = 0; i < 4; ++i)
                box[i] = qFromLittleEndian<qint32>(emf.constData() + at + 8 + 4 * i);
            out.append({at, QRect(QPoint(box[0], box[1]), QPoint(box[2], box[3]))});
        }
        at += size;
    }
    return out;
}

// The file with one record made a comment of the same size: drawn without it.
QByteArray without(const QByteArray& emf, qsizetype at)
{
    QByteArray out = emf;
    const quint32 size = qFromLittleEndian<quint32>(emf.constData() + at + 4);
    qToLittleEndian<quint32>(Comment, out.data() + at);
    qToLittleEndian<quint32>(size - 12, out.data() + at + 8);
    return out;
}

// The pixels in which two pictures of one size differ.
QRect differing(const QImage& a, const QImage& b)
{
    QRect box;
    for (int y = 0; y < a.height(); ++y) {
        const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (la[x] != lb[x]) box |= QRect(x, y, 1, 1);
    }
    return box;
}

} // namespace

class TestMetafileCorpus : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void textsLieInTheirRecordedBounds_data();
    void textsLieInTheirRecordedBounds();
    void symbolFacesHaveTheirCharacters_data();
    void symbolFacesHaveTheirCharacters();
    void mathTypeExtrasAreUnicode_data();
    void mathTypeExtrasAreUnicode();
    void matchesReference_data();
    void matchesReference();
    void outsizedPictureIsScaledDown_data();
    void outsizedPictureIsScaledDown();
    void edgeValuesDrawAsWindowsDraws_data();
    void edgeValuesDrawAsWindowsDraws();
    void rasterOperationsCombineBitmaps_data();
    void rasterOperationsCombineBitmaps();
    void crossingEdgesAreFilledInTime();
    void drawnAlikeEveryTime_data();
    void drawnAlikeEveryTime();
    void largeTextIgnoresTextsBefore_data();
    void largeTextIgnoresTextsBefore();
    void restoresNameTheirStates();
    void manyClippingPartsClip_data();
    void manyClippingPartsClip();
    void clipsCostWhatTheyDraw_data();
    void clipsCostWhatTheyDraw();
    void drawingsCutToALargeRegion_data();
    void drawingsCutToALargeRegion();
    void placesComeBack_data();
    void placesComeBack();
    void shortBitmapsDrawWhatTheyHold_data();
    void shortBitmapsDrawWhatTheyHold();
    void shortBitmapsReadNoMemory_data();
    void shortBitmapsReadNoMemory();
    void regionsClip_data();
    void regionsClip();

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

void TestMetafileCorpus::textsLieInTheirRecordedBounds_data()
{
    // Every enhanced metafile of the folder: each text record carries the
    // bounds of what it drew, written by the program that recorded it, in
    // the reference device's pixels.  etichetta_windows.emf holds a record
    // as Windows wrote it (make_texts.py); the files of LibreOffice write
    // their texts' bounds in logical units, those of gnuplot and the ones
    // made here none: their rows are passed over, saying so.
    QTest::addColumn<QString>("file");
    const QDir folder(corpus(QString()));
    const QStringList files = folder.entryList({QStringLiteral("*.emf")}, QDir::Files, QDir::Name);
    QVERIFY(files.contains(QStringLiteral("etichetta_windows.emf")));
    for (const QString& file : files)
        QTest::newRow(qPrintable(file)) << file;
}

void TestMetafileCorpus::textsLieInTheirRecordedBounds()
{
    QFETCH(QString, file);
    constexpr int Tolerance = 2; // pixels: smoothing, and faces a little unlike the recording one's
    QFile f(corpus(file));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const std::optional<EmfFile> emf = EmfFile::check(f.readAll());
    QVERIFY(emf);
    const QRectF area = emf->deviceArea();
    const QSize size = area.size().toSize();
    // The picture's own bounds on the device: a record's bounds outside
    // them are not in the device's pixels.
    const QRect picture = QRectF(area).toAlignedRect().adjusted(-Tolerance, -Tolerance, Tolerance, Tolerance);
    QVector<TextRecord> checked;
    for (const TextRecord& r : textRecords(emf->bytes())) {
        if (r.bounds.right() <= r.bounds.left() || r.bounds.bottom() <= r.bounds.top()) continue;
        if (!picture.contains(r.bounds))
            QSKIP(qPrintable(QStringLiteral("%1: its texts' bounds are not in device pixels").arg(file)));
        checked.append(r);
    }
    if (checked.isEmpty()) QSKIP(qPrintable(QStringLiteral("%1: no text record carries bounds").arg(file)));

    const QImage whole = EmfPlayer::paint(*emf, size);
    QVERIFY(!whole.isNull());
    for (const TextRecord& r : std::as_const(checked)) {
        const std::optional<EmfFile> less = EmfFile::check(without(emf->bytes(), r.at));
        QVERIFY(less);
        const QRect ink = differing(whole, EmfPlayer::paint(*less, size));
        // Device pixels to the picture's: one to one here, from the area's corner.
        const QRect bounds = r.bounds.translated(-area.topLeft().toPoint());
        const QRect allowed = bounds.adjusted(-Tolerance, -Tolerance, Tolerance, Tolerance);
        const QString figures = QStringLiteral("%1, record at byte %2: drawn at (%3, %4)-(%5, %6), its bounds "
                                               "(%7, %8)-(%9, %10)")
                                    .arg(file)
                                    .arg(r.at)
                                    .arg(ink.left())
                                    .arg(ink.top())
                                    .arg(ink.right())
                                    .arg(ink.bottom())
                                    .arg(bounds.left())
                                    .arg(bounds.top())
                                    .arg(bounds.right())
                                    .arg(bounds.bottom());
        qInfo().noquote() << figures;
        QVERIFY2(!ink.isEmpty(), qPrintable(figures));
        QVERIFY2(allowed.contains(ink), qPrintable(figures));
        // Most of the bounds are inked over: the text lies along them, not
        // across a corner of them.
        QVERIFY2(ink.width() * 2 >= bounds.width() || ink.height() * 2 >= bounds.height(), qPrintable(figures));
    }
}

void TestMetafileCorpus::symbolFacesHaveTheirCharacters_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("charset");
    QTest::newRow("Symbol") << "Symbol" << 2;
    QTest::newRow("Wingdings") << "Wingdings" << 2;
    QTest::newRow("Wingdings 2") << "Wingdings 2" << 2;
    QTest::newRow("Wingdings 3") << "Wingdings 3" << 2;
    QTest::newRow("Webdings") << "Webdings" << 2;
    // The face names as programs write them, the character set left at 0.
    QTest::newRow("wingdings 2, set 0") << "wingdings 2" << 0;
    QTest::newRow("WEBDINGS, set 0") << "WEBDINGS" << 0;
}

void TestMetafileCorpus::symbolFacesHaveTheirCharacters()
{
    QFETCH(QString, family);
    QFETCH(int, charset);
    const MetafileDrawing::SymbolFace face = MetafileDrawing::symbolFace(family, charset);
    QVERIFY2(face != MetafileDrawing::SymbolFace::None, qPrintable(family));
    const QString drawnWith = MetafileDrawing::symbolFamily(face);
    QVERIFY2(QFontDatabase::hasFamily(QStringLiteral("Symbola")), "the Symbola face is missing: ./lurena installs it");
    // Every code from 0x21 to 0xFE is a character of the face drawn with,
    // or of Symbola where Qt looks for a character the face lacks; none is
    // the code's own Latin letter.  (Wingdings 2 and 3 leave their last
    // codes and 0x7F empty.)
    const QRawFont primary = QRawFont::fromFont(QFont(drawnWith));
    const QRawFont symbola = QRawFont::fromFont(QFont(QStringLiteral("Symbola")));
    QVERIFY(primary.isValid() && symbola.isValid());
    QStringList missing;
    for (quint16 code = 0x21; code <= 0xFE; ++code) {
        const QString text = MetafileDrawing::symbolText({code}, face);
        const QString privateArea = MetafileDrawing::symbolText({quint16(0xF000 + code)}, face);
        QCOMPARE(privateArea, text);
        const char32_t c = text.toUcs4().value(0);
        if (c == U' ' && code >= 0x7F) continue; // an empty place of the face
        const bool letter = (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
        if (letter)
            QVERIFY2(c != code, qPrintable(QStringLiteral("%1: 0x%2 is a letter").arg(family).arg(code, 0, 16)));
        if (!primary.supportsCharacter(c) && !symbola.supportsCharacter(c))
            missing << QStringLiteral("0x%1 (U+%2)").arg(code, 2, 16).arg(quint32(c), 4, 16, QLatin1Char('0'));
    }
    QVERIFY2(missing.isEmpty(), qPrintable(family + QStringLiteral(": no face has ") + missing.join(QLatin1Char(' '))));
}

void TestMetafileCorpus::mathTypeExtrasAreUnicode_data()
{
    // MathType's extra face: the accents formula editors set over letters,
    // as spacing accents; signs and letters of its published encoding; its
    // pieces of large brackets, which Unicode has no characters of, as
    // nothing drawn.
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("unicode");
    QTest::newRow("dot accent") << 0x26 << 0x02D9;
    QTest::newRow("hat accent") << 0x24 << 0x02C6;
    QTest::newRow("tilde accent") << 0x25 << 0x02DC;
    QTest::newRow("much less than") << 0x3D << 0x226A;
    QTest::newRow("ellipsis on the axis") << 0x4C << 0x22EF;
    QTest::newRow("script l") << 0x6C << 0x2113;
    QTest::newRow("h bar") << 0x68 << 0x210F;
    QTest::newRow("minus plus") << 0x6D << 0x2213;
    QTest::newRow("double-struck R") << 0xA1 << 0x211D;
    QTest::newRow("in the private area") << 0xF026 << 0x02D9;
    QTest::newRow("curly bracket piece") << 0x31 << 0x20;
}

void TestMetafileCorpus::mathTypeExtrasAreUnicode()
{
    QFETCH(int, code);
    QFETCH(int, unicode);
    for (const int charset : {0, 2}) {
        const MetafileDrawing::SymbolFace face = MetafileDrawing::symbolFace(QStringLiteral("MT Extra"), charset);
        QCOMPARE(face, MetafileDrawing::SymbolFace::MtExtra);
        const QString text = MetafileDrawing::symbolText({quint16(code)}, face);
        QCOMPARE(text.toUcs4().value(0), char32_t(unicode));
        // Drawn by the face it is drawn with, or by Symbola where Qt looks
        // for a character that face lacks.
        const QRawFont primary = QRawFont::fromFont(QFont(MetafileDrawing::symbolFamily(face)));
        const QRawFont symbola = QRawFont::fromFont(QFont(QStringLiteral("Symbola")));
        QVERIFY(primary.supportsCharacter(char32_t(unicode)) || symbola.supportsCharacter(char32_t(unicode)));
    }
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
    // Texts only, turned in a y-up window: faces and their sizes differ a
    // little.  wmf2svg turns them counter-clockwise on the device whatever
    // the mapping, as LibreOffice and Windows do not.
    QTest::newRow("rotated texts") << "testo_ruotato.wmf" << "testo_ruotato.libreoffice.png" << 0.7;
    // Texts placed through mappings that flip an axis, and grounds painted
    // by text records without characters (make_texts.py), against
    // LibreOffice; the label as a Windows program recorded it.
    QTest::newRow("windows label emf") << "etichetta_windows.emf" << "etichetta_windows.libreoffice.png" << 0.7;
    QTest::newRow("texts y up emf") << "testo_su.emf" << "testo_su.libreoffice.png" << 0.7;
    QTest::newRow("texts y up wmf") << "testo_su.wmf" << "testo_su.libreoffice.png" << 0.7;
    QTest::newRow("opaque grounds emf") << "sfondo_opaco.emf" << "sfondo_opaco.libreoffice.png" << 0.9;
    QTest::newRow("opaque grounds wmf") << "sfondo_opaco.wmf" << "sfondo_opaco.libreoffice.png" << 0.9;
    // libwmf leaves the metric modes' y axis down, stretches isotropic
    // mappings, maps a window without a viewport onto a square of its own
    // and sizes the last one by what it draws.
    for (const char* mode : {"lometric", "himetric", "loenglish", "hienglish", "twips"})
        QTest::addRow("metric %s", mode) << QStringLiteral("metrica_%1.wmf").arg(QLatin1String(mode)) << "pixel.wmf"
                                         << 0.8;
    QTest::newRow("isotropic") << "isotropico.wmf" << "pixel.wmf" << 0.8;
    QTest::newRow("window y up, no frame") << "finestra_su_senza_cornice.wmf" << "pixel.wmf" << 0.8;
    QTest::newRow("scaled and moved") << "scala_sposta.wmf" << "pixel.wmf" << 0.8;
    // Drawing states that keep their objects while the object table changes
    // (make_objects.py): a saved state's pen, brush and font deleted while
    // selected and their places taken by objects of other kinds, then the
    // state restored; a selected pen deleted and its place taken.
    for (const char* name : {"oggetti_penna", "oggetti_pennello", "oggetti_carattere", "oggetti_cancellati"}) {
        for (const char* suffix : {".wmf", ".emf"}) {
            const QString file = QLatin1String(name) + QLatin1String(suffix);
            QTest::newRow(qPrintable(file)) << file << file + QStringLiteral(".libreoffice.png") << 0.9;
        }
    }
    // Clipping (make_regions.py) where LibreOffice clips as the published
    // records say: a rectangle intersected, and regions combined by
    // RGN_OR, RGN_XOR and RGN_DIFF.  (The other clipping files are checked
    // by their pixels, regionsClip.)
    for (const char* file : {"ritaglio_intersecato.wmf", "ritaglio_intersecato.emf", "regioni_modi.emf"})
        QTest::newRow(file) << file << QLatin1String(file) + QStringLiteral(".libreoffice.png") << 0.9;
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
    // A poster as office programs fill one (make_poster.py): a frame of
    // 12047 x 15591 pixels, tens of thousands of records; it opens within
    // the processor time a drawing may take.
    QTest::newRow("office poster wmf") << "manifesto.wmf" << QSize(12028, 15566);
    QTest::newRow("office poster emf") << "manifesto.emf" << QSize(12047, 15591);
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

void TestMetafileCorpus::edgeValuesDrawAsWindowsDraws_data()
{
    // Records with values at the edge of what they may hold
    // (make_degenerate.py), whose pixels are known from the records
    // themselves: neither independent renderer draws these right
    // (LibreOffice loses the arcs, emf2svg-conv the lines to their starts).
    QTest::addColumn<QString>("file");
    QTest::addColumn<QVector<QPoint>>("black");
    QTest::addColumn<QVector<QPoint>>("red");
    QTest::addColumn<QVector<QPoint>>("empty");
    // An ANGLEARC of radius 0 is a line from the current position to its
    // centre, where the position moves; the red one of radius 40 starts with
    // a line to its start and leaves the position at its end.
    QTest::newRow("angle arc of radius 0")
        << "arco_raggio_zero.emf" << QVector<QPoint>{{40, 40}, {100, 40}, {145, 40}, {150, 60}, {150, 105}}
        << QVector<QPoint>{{40, 168}, {145, 150}, {255, 131}, {220, 90}, {183, 114}, {180, 160}}
        << QVector<QPoint>{{100, 100}, {150, 20}, {165, 40}, {220, 130}, {220, 170}};
    // CREATEPEN pens 9 pixels wide, dashed, dotted and dash-dot: wider than a
    // pixel, they draw solid lines.
    QVector<QPoint> along;
    for (int y = 50; y <= 150; y += 50)
        for (int x = 25; x <= 275; x += 10)
            along.append(QPoint(x, y));
    QTest::newRow("wide pens of a dashed style") << "penna_larga.emf" << along << QVector<QPoint>{}
                                                 << QVector<QPoint>{{150, 75}, {150, 125}, {10, 50}, {290, 150}};
}

void TestMetafileCorpus::edgeValuesDrawAsWindowsDraws()
{
    QFETCH(QString, file);
    QFETCH(QVector<QPoint>, black);
    QFETCH(QVector<QPoint>, red);
    QFETCH(QVector<QPoint>, empty);
    cGdiPlus codec;
    const ImageFiles::LoadResult opened = ImageFiles::load(corpus(file), codec);
    QVERIFY2(opened.kind == ImageFiles::LoadResult::Picture, qPrintable(opened.message));
    const QImage picture = onWhite(opened.image);
    // A pen three pixels wide: its colour within a pixel of each point.
    auto near = [&](const QPoint& at, QRgb colour) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const QRgb c = picture.pixel(at + QPoint(dx, dy));
                if (std::abs(qRed(c) - qRed(colour)) < 60 && std::abs(qGreen(c) - qGreen(colour)) < 60 &&
                    std::abs(qBlue(c) - qBlue(colour)) < 60)
                    return true;
            }
        return false;
    };
    for (const QPoint& p : black)
        QVERIFY2(near(p, qRgb(0, 0, 0)), qPrintable(QStringLiteral("no black at %1, %2").arg(p.x()).arg(p.y())));
    for (const QPoint& p : red)
        QVERIFY2(near(p, qRgb(255, 0, 0)), qPrintable(QStringLiteral("no red at %1, %2").arg(p.x()).arg(p.y())));
    for (const QPoint& p : empty)
        QVERIFY2(picture.pixel(p) == qRgb(255, 255, 255),
                 qPrintable(QStringLiteral("ink at %1, %2").arg(p.x()).arg(p.y())));
}

void TestMetafileCorpus::rasterOperationsCombineBitmaps_data()
{
    // A bitmap of 2 x 2 pixels stretched over 200 x 100 and combined with
    // the picture by SRCINVERT (make_raster.py): each quarter's colour is its
    // pixel's XOR what lies under it, the ground counting as white.
    // LibreOffice puts the bitmap's quarters in the same places, but ignores
    // the operation.  Upright (each pixel's source found at once) and turned
    // (through a layer) alike.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QVector<QPoint>>("at"); // the quarters, then the ground beside them
    const QVector<QPoint> upright{{100, 75}, {200, 75}, {100, 125}, {200, 125}, {275, 100}};
    QTest::newRow("in pixels") << "maschera.emf" << upright;
    QTest::newRow("y up") << "maschera_su.emf" << upright;
    QTest::newRow("turned a quarter") << "maschera_girata.emf"
                                      << QVector<QPoint>{{175, 50}, {175, 150}, {125, 50}, {125, 150}, {225, 150}};
}

void TestMetafileCorpus::rasterOperationsCombineBitmaps()
{
    QFETCH(QString, file);
    QFETCH(QVector<QPoint>, at);
    cGdiPlus codec;
    const ImageFiles::LoadResult opened = ImageFiles::load(corpus(file), codec);
    QVERIFY2(opened.kind == ImageFiles::LoadResult::Picture, qPrintable(opened.message));
    QCOMPARE(opened.image.size(), QSize(300, 200));
    const QImage picture = opened.image.convertToFormat(QImage::Format_ARGB32);
    // Red over green, white over the ground, black over green, blue over the
    // ground; the ground beside them stays empty.
    const QVector<QRgb> colours{qRgb(255, 128, 0), qRgb(0, 0, 0), qRgb(0, 128, 0), qRgb(255, 255, 0), 0};
    for (int i = 0; i < at.size(); ++i)
        QVERIFY2(picture.pixel(at[i]) == colours[i], qPrintable(QStringLiteral("%1, %2: %3")
                                                                    .arg(at[i].x())
                                                                    .arg(at[i].y())
                                                                    .arg(picture.pixel(at[i]), 8, 16)));
}

void TestMetafileCorpus::crossingEdgesAreFilledInTime()
{
    // The poster with a shape of hundreds of long edges crossing the whole
    // picture (made by fuzzing the helper): Windows fills it at once, without
    // smoothing, and so must the helper, within the processor time Specchiole
    // gives any picture.  Smoothed, its edges took seconds of processor time
    // and left some 350,000 pixels of its blue blended with the cream ground;
    // filled whole, only a few such pixels stay, along the thin lines of the
    // poster's own that cross it.  (How long it takes: the benchmark
    // specchiole_bench_Metafiles.)
    const QString file = qEnvironmentVariable("LURENA_FIXTURES")
                         + QStringLiteral("/../fuzz-regressions/wmf/hundreds-of-crossing-edges");
    const QString copy = m_work.filePath(QStringLiteral("incroci.wmf"));
    QFile::remove(copy);
    QVERIFY(QFile::copy(file, copy));
    cGdiPlus codec;
    const ImageFiles::LoadResult opened = ImageFiles::load(copy, codec);
    QVERIFY2(opened.kind == ImageFiles::LoadResult::Picture, qPrintable(opened.message));
    QCOMPARE(opened.image.size(), QSize(5093, 6588));
    const QImage image = opened.image.convertToFormat(QImage::Format_ARGB32);
    const QColor blue(0x20, 0x40, 0xe0), cream(0xff, 0xf8, 0xe0);
    qint64 blended = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = line[x];
            if (qAlpha(c) != 255) continue;
            // Its share of blue, from the red; green and blue must agree.
            const double t = double(qRed(c) - cream.red()) / (blue.red() - cream.red());
            if (t <= 0.02 || t >= 0.98) continue;
            if (qAbs(qGreen(c) - (cream.green() + t * (blue.green() - cream.green()))) <= 3
                && qAbs(qBlue(c) - (cream.blue() + t * (blue.blue() - cream.blue()))) <= 3)
                ++blended;
        }
    }
    QVERIFY2(blended <= 1000, qPrintable(QStringLiteral("%1 pixels of blue blended with the ground").arg(blended)));
}

void TestMetafileCorpus::drawnAlikeEveryTime_data()
{
    // Every metafile of the folder.
    QTest::addColumn<QString>("file");
    const QDir folder(corpus(QString()));
    const QStringList files =
        folder.entryList({QStringLiteral("*.wmf"), QStringLiteral("*.emf")}, QDir::Files, QDir::Name);
    QVERIFY(files.contains(QStringLiteral("manifesto.wmf")));
    for (const QString& file : files)
        QTest::newRow(qPrintable(file)) << file;
}

void TestMetafileCorpus::drawnAlikeEveryTime()
{
    // The same picture whenever a file is drawn: by two helper processes
    // (each its first drawing, its memory laid out anew, as the system
    // places it at random) and twice more in this process, after every
    // drawing before; nothing a drawing reads may depend on where memory
    // lies or on what was drawn before.  Pictures are kept to 8 million
    // pixels here: the poster's are scaled down.
    QFETCH(QString, file);
    QFile f(corpus(file));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const MetafileReader::Format format = MetafileReader::formatOf(bytes);
    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(32);
    const auto restoreLimit = qScopeGuard([limit] { QImageReader::setAllocationLimit(limit); });
    constexpr qint64 MostPixels = qint64(32) * 1024 * 1024 / 4;

    const MetafileReader::Result first = MetafileReader::read(bytes, format);
    QVERIFY2(first.failure == MetafileReader::Failure::None, qPrintable(file));
    auto differences = [](const QImage& a, const QImage& b) {
        if (a.size() != b.size()) return qint64(-1);
        qint64 n = 0;
        for (int y = 0; y < a.height(); ++y) {
            const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
            const auto* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
            for (int x = 0; x < a.width(); ++x)
                n += la[x] != lb[x];
        }
        return n;
    };
    auto same = [&](const MetafileReader::Result& other, const char* how) {
        QVERIFY2(other.failure == MetafileReader::Failure::None, qPrintable(file + QLatin1String(how)));
        QCOMPARE(other.image.format(), first.image.format());
        const qint64 n = differences(first.image, other.image);
        QVERIFY2(n == 0, qPrintable(QStringLiteral("%1 %2: %3 pixels differ (-1: another size)")
                                        .arg(file, QLatin1String(how))
                                        .arg(n)));
    };
    same(MetafileReader::read(bytes, format), "drawn by another helper");
    if (QTest::currentTestFailed()) return;
    same(MetafileReader::drawInProcess(bytes, format, MostPixels), "drawn in this process");
    if (QTest::currentTestFailed()) return;
    const MetafileReader::Result again = MetafileReader::drawInProcess(bytes, format, MostPixels);
    const qint64 n = again.failure == MetafileReader::Failure::None ? differences(first.image, again.image) : -2;
    QVERIFY2(n == 0, qPrintable(QStringLiteral("%1 drawn in this process again: %2 pixels differ (-1: another "
                                               "size, -2: no picture)")
                                    .arg(file)
                                    .arg(n)));
}

void TestMetafileCorpus::largeTextIgnoresTextsBefore_data()
{
    // A text drawn from its letters' outlines (too large for Qt's glyph
    // cache), then small texts of the same faces at every
    // quarter of a pixel, then the first text again: the same pixels.  (Qt's
    // FreeType faces, one for all sizes of a file, kept the fraction of the
    // last cached glyph and shifted later outlines by it.)
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<double>("angle");
    QTest::addColumn<QString>("text");
    QTest::newRow("large") << "Liberation Sans" << 106 << 0.0 << "Il tempo";
    QTest::newRow("large, turned") << "Liberation Sans" << 90 << 30.0 << "Il tempo";
    // The chess king is not in Liberation Sans: Qt takes it from another face.
    QTest::newRow("another face's character") << "Liberation Sans" << 106 << 0.0 << QStringLiteral("I\u2654");
}

void TestMetafileCorpus::largeTextIgnoresTextsBefore()
{
    QFETCH(QString, family);
    QFETCH(int, pixels);
    QFETCH(double, angle);
    QFETCH(QString, text);
    QImage canvas(900, 500, QImage::Format_ARGB32_Premultiplied);
    auto draw = [&](const MetafileDrawing::TextRun& run) {
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing, true);
        MetafileDrawing::drawText(painter, run);
        painter.end();
        return canvas.copy();
    };
    MetafileDrawing::TextRun large;
    large.at = QPointF(20.5, 300.25);
    large.text = text;
    large.font = MetafileDrawing::fontFor(family, pixels, 700, false, false, false);
    large.angle = angle;
    const QImage first = draw(large);
    QImage blank(first.size(), first.format());
    blank.fill(Qt::white);
    QVERIFY(!differing(first, blank).isEmpty());
    for (const double fraction : {0.25, 0.5, 0.75}) {
        MetafileDrawing::TextRun small = large;
        small.at = QPointF(30 + fraction, 50);
        small.angle = 0;
        small.font = MetafileDrawing::fontFor(family, 23, 700, false, false, false);
        draw(small);
        const QRect moved = differing(first, draw(large));
        QVERIFY2(moved.isEmpty(), qPrintable(QStringLiteral("after a text at +%1: pixels differ in %2, %3, %4 x %5")
                                                 .arg(fraction)
                                                 .arg(moved.x())
                                                 .arg(moved.y())
                                                 .arg(moved.width())
                                                 .arg(moved.height())));
    }
}

void TestMetafileCorpus::restoresNameTheirStates()
{
    // ripristini.wmf (make_objects.py): two states saved (red on cyan, then
    // green on yellow) and a blue pen selected; a restore further back than
    // saved changes nothing (blue on yellow), one naming the first state
    // restores it (red on cyan), and restores with nothing saved, or of
    // state 0, change nothing again.  The outlines are 10 pixels wide on the
    // squares' edges.
    cGdiPlus codec;
    const ImageFiles::LoadResult opened = ImageFiles::load(corpus(QStringLiteral("ripristini.wmf")), codec);
    QVERIFY2(opened.kind == ImageFiles::LoadResult::Picture, qPrintable(opened.message));
    const QImage picture = onWhite(opened.image);
    QCOMPARE(picture.size(), QSize(300, 200));
    const struct
    {
        QPoint at;
        QColor colour;
    } expected[] = {{{20, 100}, Qt::blue},  {{60, 100}, Qt::yellow}, {{110, 100}, Qt::red},
                    {{150, 100}, Qt::cyan}, {{200, 100}, Qt::red},   {{240, 100}, Qt::cyan}};
    for (const auto& e : expected)
        QVERIFY2(near(picture.pixel(e.at), e.colour.rgb()),
                 qPrintable(QStringLiteral("(%1, %2): %3, %4 wanted")
                                .arg(e.at.x())
                                .arg(e.at.y())
                                .arg(QColor(picture.pixel(e.at)).name(), e.colour.name())));
}

namespace {

// A file (of the corpus, or a whole path) opened as the open dialog opens
// it: a picture of the given size, opaque and about the colour given at each
// of its points, nothing drawn (transparent) at the empty ones.
void drawsAt(const QString& file, const QSize& size, const QVector<std::pair<QRgb, QVector<QPoint>>>& coloured,
             const QVector<QPoint>& empty)
{
    cGdiPlus codec;
    const ImageFiles::LoadResult opened =
        ImageFiles::load(QFileInfo(file).isAbsolute() ? file : corpus(file), codec);
    QVERIFY2(opened.kind == ImageFiles::LoadResult::Picture, qPrintable(opened.message));
    const QImage picture = opened.image.convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(picture.size(), size);
    auto at = [&](const QPoint& p) {
        return QStringLiteral("(%1, %2): %3").arg(p.x()).arg(p.y()).arg(picture.pixel(p), 8, 16, QLatin1Char('0'));
    };
    for (const auto& [colour, points] : coloured)
        for (const QPoint& p : points)
            QVERIFY2(near(picture.pixel(p), colour) && qAlpha(picture.pixel(p)) == 255, qPrintable(at(p)));
    for (const QPoint& p : empty)
        QVERIFY2(qAlpha(picture.pixel(p)) == 0, qPrintable(at(p)));
}

} // namespace

void TestMetafileCorpus::manyClippingPartsClip_data()
{
    // make_clip_costs.py, written here: a red rectangle filled over the
    // whole picture within clipping regions of tens of thousands of parts
    // (which Qt, handed them at once, lays out for every row of the picture:
    // more memory than the helper may take) and within a clip that 4,000
    // records cut holes in, one by one (each worked out again from all of
    // them before: the helper ran out of time).
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QVector<QPoint>>("red");
    QTest::addColumn<QVector<QPoint>>("empty");
    // One-pixel squares at (5 + 20i, 5 + 40j).
    QTest::newRow("regioni_20000.wmf") << "regioni_20000.wmf" << QSize(4000, 4000)
                                       << QVector<QPoint>{{5, 5}, {25, 45}, {2005, 2005}, {3985, 3965}}
                                       << QVector<QPoint>{{6, 5}, {5, 6}, {0, 0}, {2000, 2000}, {3986, 3965}};
    // One-pixel squares at (100 + 2i, 100 + 3j).
    QTest::newRow("regioni_100000.emf") << "regioni_100000.emf" << QSize(1000, 1000)
                                        << QVector<QPoint>{{100, 100}, {500, 499}, {898, 847}}
                                        << QVector<QPoint>{{101, 100}, {100, 101}, {0, 0}, {899, 847}, {900, 850}};
    // Squares of 8 pixels at (20 + 50i, 20 + 59j), on a picture of the size
    // large pictures are drawn at.
    QTest::newRow("quadratini_11000.wmf") << "quadratini_11000.wmf" << QSize(5000, 6500)
                                          << QVector<QPoint>{{20, 20}, {27, 27}, {2520, 3265}, {4977, 6458}}
                                          << QVector<QPoint>{{28, 28}, {19, 20}, {2519, 3265}, {4978, 6458}};
    // Squares of 2 pixels at (2 + 5i, 2 + 5j) cut out.
    for (const char* file : {"esclusi_4000.wmf", "esclusi_4000.emf"})
        QTest::newRow(file) << file << QSize(400, 250)
                            << QVector<QPoint>{{0, 0}, {4, 4}, {201, 126}, {399, 249}, {1, 200}}
                            << QVector<QPoint>{{2, 2}, {3, 3}, {202, 127}, {397, 247}, {398, 248}};
    // EXTSELECTCLIPRGN without region data for a mode other than RGN_COPY
    // changes nothing: all is filled.
    QTest::newRow("senza_regione.emf") << "senza_regione.emf" << QSize(300, 200)
                                       << QVector<QPoint>{{0, 0}, {150, 100}, {299, 199}} << QVector<QPoint>{};
}

namespace {

// Files of make_clip_costs.py, written into a folder.
void writeClipCosts(const QString& folder, const QStringList& files)
{
    QProcess writer;
    writer.setWorkingDirectory(corpus(QString()));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PYTHONDONTWRITEBYTECODE"), QStringLiteral("1"));
    writer.setProcessEnvironment(environment);
    writer.setProcessChannelMode(QProcess::ForwardedChannels);
    writer.start(QStringLiteral("python3"), QStringList{QStringLiteral("make_clip_costs.py"), folder} + files);
    QVERIFY(writer.waitForFinished(120000));
    QCOMPARE(writer.exitCode(), 0);
}

} // namespace

void TestMetafileCorpus::manyClippingPartsClip()
{
    QFETCH(QString, file);
    QFETCH(QSize, size);
    QFETCH(QVector<QPoint>, red);
    QFETCH(QVector<QPoint>, empty);
    writeClipCosts(m_work.path(), {file});
    if (QTest::currentTestFailed()) return;
    drawsAt(m_work.filePath(file), size, {{qRgb(255, 0, 0), red}}, empty);
}

void TestMetafileCorpus::clipsCostWhatTheyDraw_data()
{
    // make_clip_costs.py, written here: pictures whose clips cost the helper
    // its whole processor time (past it, no picture), or were drawn wrong:
    // drawings under a region of more rectangle rows than Qt takes at once
    // (each set it on the painter again), regions read and united again
    // for every record that paints or selects them, nested saves, a clip
    // moved away and back, clip paths whose edges cross thousands of times
    // or that hold 131,072 points.  Each as its rules draw it.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QVector<QPoint>>("red");
    QTest::addColumn<QVector<QPoint>>("green");
    QTest::addColumn<QVector<QPoint>>("blue");
    QTest::addColumn<QVector<QPoint>>("empty");
    const QVector<QPoint> none;
    // Stripes [15k, 15k + 7) the whole height.  Triangles at x, y = 20 + 40i,
    // 20 + 40j: on the row y + 12 they cover the columns x + 3 to x + 12
    // whole, in the stripes; not the columns x and x + 15, nor anything
    // below y + 16.  Lines 3 pixels wide from x to x + 16 on the row y + 8.
    const auto inStripe = [](int x) { return x % 15 < 7 && x < 257 * 15; };
    QVector<QPoint> triangleRed, triangleEmpty, lineRed, lineEmpty;
    for (const QPoint& cell : {QPoint(0, 0), QPoint(37, 51), QPoint(99, 99), QPoint(50, 0), QPoint(0, 99)}) {
        const int x = 20 + 40 * cell.x(), y = 20 + 40 * cell.y();
        for (int c = x + 3; c <= x + 12; ++c)
            (inStripe(c) ? triangleRed : triangleEmpty) << QPoint(c, y + 12);
        triangleEmpty << QPoint(x, y + 12) << QPoint(x + 15, y + 12) << QPoint(x + 8, y + 17);
        for (int c = x + 2; c <= x + 14; ++c)
            (inStripe(c) ? lineRed : lineEmpty) << QPoint(c, y + 8);
        lineEmpty << QPoint(x + 8, y + 5) << QPoint(x + 8, y + 11);
    }
    QTest::newRow("strisce_257_triangoli.wmf") << "strisce_257_triangoli.wmf" << QSize(4096, 4096) << triangleRed
                                               << none << none << triangleEmpty;
    QTest::newRow("strisce_257_linee.emf") << "strisce_257_linee.emf" << QSize(4096, 4096) << lineRed << none << none
                                           << lineEmpty;
    // Two bars, (20, 0)-(148, 256) and (200, 0)-(328, 256) but their last
    // unit, filled 10,000 times, or framed 3 pixels wide and 2 high.
    QTest::newRow("regione_riempita.wmf")
        << "regione_riempita.wmf" << QSize(400, 256)
        << QVector<QPoint>{{20, 0}, {147, 255}, {200, 100}, {327, 253}} << none << none
        << QVector<QPoint>{{19, 100}, {148, 100}, {199, 100}, {328, 100}, {327, 255}, {10, 10}, {350, 100}};
    QTest::newRow("regione_incorniciata.wmf")
        << "regione_incorniciata.wmf" << QSize(400, 256)
        << QVector<QPoint>{{20, 100}, {22, 100}, {145, 100}, {147, 100}, {80, 0}, {80, 1}, {200, 100}, {327, 100}}
        << none << none << QVector<QPoint>{{19, 100}, {23, 100}, {144, 100}, {80, 2}, {80, 100}, {350, 100}};
    // Rows filled by turns within the bars (even rows) and within the bars
    // 20 pixels to the right (odd ones).
    QTest::newRow("regioni_alternate.wmf")
        << "regioni_alternate.wmf" << QSize(400, 256)
        << QVector<QPoint>{{25, 100}, {147, 100}, {45, 101}, {167, 101}} << none << none
        << QVector<QPoint>{{160, 100}, {148, 100}, {25, 101}, {168, 101}, {19, 100}, {350, 101}};
    // 50,000 nested saves, each clip narrower: (99, 49)-(301, 201) filled,
    // or (990, 490)-(3,010, 2,010) ten times larger (the EMF's rectangles
    // at fractional pixels).
    QTest::newRow("salvati_50000.wmf") << "salvati_50000.wmf" << QSize(400, 250)
                                       << QVector<QPoint>{{99, 49}, {300, 200}, {200, 125}} << none << none
                                       << QVector<QPoint>{{98, 100}, {301, 100}, {100, 48}, {100, 201}};
    QTest::newRow("salvati_50000_grande.emf")
        << "salvati_50000_grande.emf" << QSize(4000, 2500) << QVector<QPoint>{{991, 491}, {3008, 2008}, {2000, 1250}}
        << none << none << QVector<QPoint>{{988, 1000}, {3011, 1000}, {2000, 488}, {2000, 2011}};
    // 4,000 nested saves, each clip narrower; a strip filled at the last,
    // at the 2,000th (restored) and at the 1,000th (restored).
    for (const char* file : {"salvati_ripristinati.wmf", "salvati_ripristinati.emf"})
        QTest::newRow(file) << file << QSize(400, 250) << QVector<QPoint>{{99, 125}, {300, 125}}
                            << QVector<QPoint>{{49, 65}, {350, 65}} << QVector<QPoint>{{24, 35}, {375, 35}}
                            << QVector<QPoint>{{98, 125}, {301, 125}, {48, 65}, {351, 65}, {23, 35}, {376, 35},
                                               {200, 100}};
    // The square (100, 50)-(200, 150) moved far away and back.
    for (const char* file : {"lontano_e_ritorno.emf", "lontano_e_ritorno.wmf"})
        QTest::newRow(file) << file << QSize(300, 200) << QVector<QPoint>{{100, 50}, {199, 149}, {150, 100}} << none
                            << none << QVector<QPoint>{{99, 100}, {200, 100}, {150, 49}, {150, 150}};
    // A path round the picture and round a hole (100, 50)-(200, 150), with a
    // tangle far away: the picture red but the hole.
    for (const char* file : {"incroci_2049.emf", "incroci_1025.emf"})
        QTest::newRow(file) << file << QSize(300, 200)
                            << QVector<QPoint>{{0, 0}, {299, 199}, {99, 100}, {200, 100}, {150, 49}} << none << none
                            << QVector<QPoint>{{100, 100}, {199, 149}, {150, 50}};
    // A star of 65,536 spikes between radii 120 and 190 round (200, 200).
    QTest::newRow("stella_131072.emf") << "stella_131072.emf" << QSize(400, 400)
                                       << QVector<QPoint>{{200, 200}, {310, 200}, {200, 310}} << none << none
                                       << QVector<QPoint>{{396, 200}, {5, 5}, {395, 395}};
}

void TestMetafileCorpus::clipsCostWhatTheyDraw()
{
    QFETCH(QString, file);
    QFETCH(QSize, size);
    QFETCH(QVector<QPoint>, red);
    QFETCH(QVector<QPoint>, green);
    QFETCH(QVector<QPoint>, blue);
    QFETCH(QVector<QPoint>, empty);
    writeClipCosts(m_work.path(), {file});
    if (QTest::currentTestFailed()) return;
    drawsAt(m_work.filePath(file), size,
            {{qRgb(255, 0, 0), red}, {qRgb(0, 255, 0), green}, {qRgb(0, 0, 255), blue}}, empty);
}

void TestMetafileCorpus::drawingsCutToALargeRegion_data()
{
    // make_clip_costs.py: shapes across a picture of 4,096 x 4,096 pixels
    // (hatched, outlined 9 pixels wide, a polyline, a large text, a
    // stretched bitmap; EMF: a shaded rectangle too) within 257 stripes the
    // whole height, more rectangle rows than Qt takes at once, so that each
    // drawing is clipped to the stripes' part it reaches (on each band's
    // rows of its own where it crosses bands), and the same shapes
    // unclipped.
    QTest::addColumn<QString>("clipped");
    QTest::addColumn<QString>("whole");
    for (const char* suffix : {".wmf", ".emf"})
        QTest::newRow(suffix) << QStringLiteral("strisce_257_misti") + QLatin1String(suffix)
                              << QStringLiteral("senza_strisce_misti") + QLatin1String(suffix);
}

void TestMetafileCorpus::drawingsCutToALargeRegion()
{
    // The same pixels in the stripes [15k, 15k + 7), k < 257 (a shade's
    // colours a step apart: Qt works a gradient out span by span), and
    // none elsewhere.
    QFETCH(QString, clipped);
    QFETCH(QString, whole);
    writeClipCosts(m_work.path(), {clipped, whole});
    if (QTest::currentTestFailed()) return;
    cGdiPlus codec;
    const ImageFiles::LoadResult in = ImageFiles::load(m_work.filePath(clipped), codec);
    const ImageFiles::LoadResult all = ImageFiles::load(m_work.filePath(whole), codec);
    QVERIFY2(in.kind == ImageFiles::LoadResult::Picture, qPrintable(in.message));
    QVERIFY2(all.kind == ImageFiles::LoadResult::Picture, qPrintable(all.message));
    const QImage a = in.image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage b = all.image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(a.size(), QSize(4096, 4096));
    QCOMPARE(b.size(), a.size());
    qint64 drawn = 0, wrong = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < a.height(); ++y) {
        const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const bool inStripe = x % 15 < 7 && x < 257 * 15;
            drawn += inStripe && la[x] != 0;
            const QRgb want = inStripe ? lb[x] : 0u;
            const bool alike = std::abs(qRed(la[x]) - qRed(want)) <= 2 && std::abs(qGreen(la[x]) - qGreen(want)) <= 2 &&
                               std::abs(qBlue(la[x]) - qBlue(want)) <= 2 && std::abs(qAlpha(la[x]) - qAlpha(want)) <= 2 &&
                               (la[x] == 0) == (want == 0);
            if (!alike && wrong++ == 0) first = QPoint(x, y);
        }
    }
    QVERIFY2(drawn > 100000, qPrintable(QStringLiteral("%1 pixels drawn").arg(drawn)));
    QVERIFY2(wrong == 0, qPrintable(QStringLiteral("%1 pixels differ, the first at (%2, %3)")
                                        .arg(wrong)
                                        .arg(first.x())
                                        .arg(first.y())));
}

void TestMetafileCorpus::placesComeBack_data()
{
    // make_places.py: far more objects made, selected and deleted than the
    // library's table holds, played with a table of 64 places.  The k-th
    // line (or bar) lies across y = 4 + 4k, in its own colour: a place never
    // given back would leave the later ones with a pen or brush of before.
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("lines");
    QTest::newRow("pens deleted while selected, then deselected") << "posti_deselezionati.wmf" << 100;
    QTest::newRow("a pen held by a saved state, restored, deselected") << "posti_ripristinati.wmf" << 100;
    QTest::newRow("pens held by states a restore discards") << "posti_scartati.wmf" << 100;
    QTest::newRow("brushes deleted while selected") << "posti_pennelli.wmf" << 100;
    // The library's own pen, brush and font take no place of the file's.
    QTest::newRow("a table filled with the file's own pens") << "posti_pieni.wmf" << 64;
}

void TestMetafileCorpus::placesComeBack()
{
    QFETCH(QString, file);
    QFETCH(int, lines);
    QFile f(corpus(file));
    QVERIFY(f.open(QIODevice::ReadOnly));
    WmfPlayer::setLibraryPlaces(64);
    const auto back = qScopeGuard([] { WmfPlayer::setLibraryPlaces(0); });
    const MetafileReader::Result drawn =
        MetafileReader::drawInProcess(f.readAll(), MetafileReader::Format::Wmf, qint64(1) << 22);
    QVERIFY2(drawn.failure == MetafileReader::Failure::None, qPrintable(file));
    const QImage picture = onWhite(drawn.image);
    QCOMPARE(picture.size(), QSize(100, 408));
    QStringList wrong;
    for (int k = 0; k < lines; ++k) {
        const QRgb wanted = qRgb((k * 53) % 256, (k * 97) % 256, (k * 151) % 256);
        const QRgb got = picture.pixel(50, 4 + 4 * k);
        if (got != wanted)
            wrong << QStringLiteral("%1: %2 for %3").arg(k).arg(QColor(got).name(), QColor(wanted).name());
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("%1 of %2 lines in another colour: ").arg(wrong.size()).arg(lines)
                                         + wrong.mid(0, 8).join(QStringLiteral(", "))));
}

namespace {

// The rows of the bitmaps of make_short_bitmaps.py: stretched from 40 x 40
// onto (50, 50)-(250, 250), or copied at (50, 50) as they are; their bottom
// halves (green over red) are there, their top halves are not.
struct Expected
{
    QVector<QPoint> red, green, empty;
};

Expected stretched()
{
    return {{{150, 225}, {60, 245}, {240, 205}}, {{150, 175}, {60, 155}, {240, 195}},
            {{150, 60}, {150, 100}, {60, 140}, {240, 55}, {20, 20}, {280, 280}}};
}

Expected copied()
{
    return {{{70, 85}, {55, 87}, {85, 82}}, {{70, 75}, {55, 72}, {85, 77}}, {{70, 55}, {55, 52}, {85, 67}, {100, 85}}};
}

// An 8 x 8 pattern whose bottom four rows (red) are there, over
// (40, 40)-(260, 260): rows 4 to 7 of every eight red, the others empty.
Expected halfPattern()
{
    return {{{100, 101}, {150, 157}, {200, 244}}, {}, {{100, 97}, {150, 153}, {200, 240}, {20, 20}}};
}

// make_short_bitmaps.py's bitmaps of 8,192 x 8,192 pixels holding a few
// rows: the pattern's first two rows (red, green) along the top; the
// bottom 8 x 8 pixels of the others stretched onto (50, 50)-(250, 250),
// each row 25 pixels high: nothing above y = 150, green to 200, red to 250
// (blended where they meet).
Expected hugeButShort()
{
    return {{{150, 0}, {20, 0}, {280, 0}, {150, 225}, {60, 245}, {240, 220}},
            {{150, 1}, {20, 1}, {150, 175}, {60, 166}, {240, 184}},
            {{150, 3}, {150, 30}, {150, 60}, {150, 100}, {60, 130}, {240, 55}, {20, 20}, {280, 280}}};
}

} // namespace

void TestMetafileCorpus::shortBitmapsDrawWhatTheyHold_data()
{
    // Bitmaps shorter than their headers say (make_short_bitmaps.py), in
    // every bitmap record of both formats: the rows they hold are drawn,
    // nothing (transparent) where the missing ones go, never what memory held.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QVector<QPoint>>("red");
    QTest::addColumn<QVector<QPoint>>("green");
    QTest::addColumn<QVector<QPoint>>("empty");
    const struct
    {
        const char* file;
        Expected expected;
    } rows[] = {
        {"corta_stretchdib.wmf", stretched()},
        {"corta_dibstretchblt.wmf", stretched()},
        {"corta_dibbitblt.wmf", copied()},
        {"corta_setdibtodev.wmf", copied()},
        {"corta_pennello.wmf", halfPattern()},
        // 32 bytes of a pattern of 2000 x 8 pixels at 1 bit: not one row.
        {"corta_pennello_largo.wmf", {{}, {}, {{100, 100}, {150, 150}, {250, 250}, {45, 45}}}},
        {"corta_stretchdibits.emf", stretched()},
        // Run-length compressed, its data ending after the green rows.
        {"corta_rle.emf", stretched()},
        {"corta_setdibitstodevice.emf", copied()},
        {"corta_pennello.emf", halfPattern()},
        // Headers of 8,192 x 8,192 pixels over a few rows, drawn as the
        // program draws them (in the helper, within its limits): patterns
        // larger than the picture and a run-length bitmap holding only its
        // last rows among them.
        {"corta_enorme.wmf", hugeButShort()},
        {"corta_enorme.emf", hugeButShort()},
        // Holding nothing (16 bytes; one row out of sight in an EMF, whose
        // bitmaps must hold a row): only the black square in the corner.
        {"corta_sedici.wmf", {{}, {}, {{150, 150}, {20, 20}, {290, 290}, {150, 0}, {150, 299}}}},
        {"corta_riga.emf", {{}, {}, {{150, 150}, {20, 20}, {290, 290}, {150, 0}}}},
    };
    for (const auto& row : rows)
        QTest::newRow(row.file) << row.file << row.expected.red << row.expected.green << row.expected.empty;
}

void TestMetafileCorpus::shortBitmapsDrawWhatTheyHold()
{
    QFETCH(QString, file);
    QFETCH(QVector<QPoint>, red);
    QFETCH(QVector<QPoint>, green);
    QFETCH(QVector<QPoint>, empty);
    drawsAt(file, QSize(300, 300), {{qRgb(255, 0, 0), red}, {qRgb(0, 255, 0), green}}, empty);
}

// Whether the tests and the helper are built with AddressSanitizer.
#if defined(__SANITIZE_ADDRESS__)
#define LURENA_ADDRESS_SANITIZER
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LURENA_ADDRESS_SANITIZER
#endif
#endif

namespace {

// The helper's answer (see MetafileReader): its status, then for a picture
// its width, height and rows, each its pixels or the runs of one colour
// they make.  A null image for anything else.
QImage answered(const QByteArray& answer)
{
    qsizetype at = 0;
    auto next = [&]() -> std::optional<quint32> {
        if (answer.size() - at < 4) return std::nullopt;
        const quint32 v = qFromLittleEndian<quint32>(answer.constData() + at);
        at += 4;
        return v;
    };
    const auto status = next(), width = next(), height = next();
    if (!status || *status != 0 || !width || !height || *width > 32767 || *height > 32767) return {};
    QImage image(int(*width), int(*height), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        const auto runs = next();
        if (!runs) return {};
        if (*runs == 0) {
            for (int x = 0; x < image.width(); ++x) {
                const auto p = next();
                if (!p) return {};
                line[x] = *p;
            }
            continue;
        }
        int x = 0;
        for (quint32 r = 0; r < *runs; ++r) {
            const auto count = next(), colour = next();
            if (!count || !colour || *count > quint32(image.width() - x)) return {};
            std::fill(line + x, line + x + *count, *colour);
            x += int(*count);
        }
        if (x != image.width()) return {};
    }
    return at == answer.size() ? image : QImage();
}

} // namespace

void TestMetafileCorpus::shortBitmapsReadNoMemory_data()
{
    // The short pattern brush and STRETCHDIB records, the compressed
    // bitmap whose data ends early, and the huge headers over a few rows
    // (patterns, STRETCHDIBITS, a run-length one jumping to its last rows,
    // each kept as the parts it holds), drawn by the helper under valgrind's
    // memcheck: no use of memory nobody wrote, and the same picture as
    // without it.
    QTest::addColumn<QString>("file");
    for (const char* file : {"corta_pennello_largo.wmf", "corta_pennello.wmf", "corta_stretchdib.wmf", "corta_rle.emf",
                             "corta_enorme.emf"})
        QTest::newRow(file) << file;
}

void TestMetafileCorpus::shortBitmapsReadNoMemory()
{
    QFETCH(QString, file);
#ifdef LURENA_ADDRESS_SANITIZER
    QSKIP("valgrind does not run a program built with AddressSanitizer, which checks its reads itself");
#endif
    const QString valgrind = QStandardPaths::findExecutable(QStringLiteral("valgrind"));
    QVERIFY2(!valgrind.isEmpty(), "valgrind is missing: ./lurena installs it");
    QFile f(corpus(file));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const MetafileReader::Format format = MetafileReader::formatOf(bytes);
    constexpr qint64 Pixels = qint64(1) << 20;
    const QString log = m_work.filePath(QStringLiteral("memcheck.log"));
    QFile::remove(log);
    QProcess helper;
    // The helper as Specchiole starts it (ConfinedRun's limits given it: an
    // hour of processor time, and address space enough for valgrind's own).
    helper.start(valgrind, {QStringLiteral("--tool=memcheck"), QStringLiteral("--error-exitcode=99"),
                            QStringLiteral("--log-file=") + log, MetafileReader::helperProgram(),
                            QStringLiteral("--confined=3600,%1").arg(qint64(8) << 30),
                            format == MetafileReader::Format::Emf ? QStringLiteral("emf") : QStringLiteral("wmf"),
                            QString::number(Pixels)});
    QVERIFY(helper.waitForStarted());
    helper.write(bytes);
    helper.closeWriteChannel();
    QVERIFY2(helper.waitForFinished(20 * 60 * 1000), "valgrind did not finish in 20 minutes");
    const QByteArray answer = helper.readAllStandardOutput();
    QFile report(log);
    QVERIFY(report.open(QIODevice::ReadOnly));
    const QByteArray text = report.readAll();
    QVERIFY2(helper.exitStatus() == QProcess::NormalExit && helper.exitCode() == 0, text.constData());
    QVERIFY2(text.contains("ERROR SUMMARY: 0 errors"), text.constData());
    const QImage underValgrind = answered(answer);
    QVERIFY(!underValgrind.isNull());
    const MetafileReader::Result here = MetafileReader::drawInProcess(bytes, format, Pixels);
    QVERIFY(here.failure == MetafileReader::Failure::None);
    QCOMPARE(underValgrind, here.image);
}

void TestMetafileCorpus::regionsClip_data()
{
    // make_regions.py: a red rectangle over (10, 10)-(290, 190) filled
    // within the clipping region each file sets, the same in WMF and EMF.
    // LibreOffice draws most of these as if there were no region (or passes
    // over RGN_COPY's region): they are checked by their pixels.  A
    // rectangle's right and bottom edges are not in it.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QVector<QPoint>>("red");
    QTest::addColumn<QVector<QPoint>>("blue");
    QTest::addColumn<QVector<QPoint>>("empty");
    // The L: (100, 50)-(200, 100) over (100, 100)-(150, 150).
    const QVector<QPoint> inL{{150, 75}, {125, 125}, {100, 50}, {199, 99}, {149, 149}};
    const QVector<QPoint> outL{{175, 125}, {50, 100}, {250, 100}, {150, 30}, {150, 170}, {200, 75}, {99, 75},
                               {125, 150}, {150, 49}};
    // Moved by (50, 20).
    QVector<QPoint> movedIn, movedOut{{125, 75}, {110, 140}};
    for (const QPoint& p : inL)
        movedIn << p + QPoint(50, 20);
    for (const QPoint& p : outL)
        if (p.x() + 50 < 300) movedOut << p + QPoint(50, 20);
    // The rectangle (100, 40)-(200, 120).
    const QVector<QPoint> inSquare{{150, 80}, {100, 40}, {199, 119}, {110, 50}};
    const QVector<QPoint> outSquare{{50, 100}, {150, 30}, {150, 170}, {200, 80}, {150, 120}, {99, 80}, {150, 39}};
    for (const char* suffix : {".wmf", ".emf"}) {
        auto row = [suffix](const char* name) -> QTestData& {
            const QString file = QLatin1String(name) + QLatin1String(suffix);
            return QTest::newRow(qPrintable(file)) << file;
        };
        // Selected (WMF: SELECTCLIPREGION, then deleted; EMF:
        // EXTSELECTCLIPRGN, RGN_COPY).
        row("regione_selezionata") << inL << QVector<QPoint>{} << outL;
        row("regione_spostata") << movedIn << QVector<QPoint>{} << movedOut;
        row("ritaglio_escluso") << outSquare << QVector<QPoint>{} << inSquare;
        row("ritaglio_intersecato") << inSquare << QVector<QPoint>{} << outSquare;
        // Saved, a hole excluded, restored (no hole), filled; restored (no
        // clipping), a blue band drawn whole.
        row("ritaglio_salvato") << inL + QVector<QPoint>{{130, 70}}
                                << QVector<QPoint>{{25, 175}, {150, 180}, {275, 185}}
                                << QVector<QPoint>{{175, 125}, {50, 100}, {250, 100}, {150, 30}};
    }
    // SELECTOBJECT of a region selects it as the clipping region.
    QTest::newRow("regione_oggetto.wmf") << "regione_oggetto.wmf" << inL << QVector<QPoint>{} << outL;
    // A region's scans are logical units, put on the device as the mapping
    // is when the region is selected: two units a pixel here.
    QTest::newRow("regione_mappata.wmf") << "regione_mappata.wmf" << inL << QVector<QPoint>{} << outL;
    // A comb of 2,000 parts under 10,000 lines: the teeth drawn, the gaps
    // not (and within the helper's processor time: drawnAlikeEveryTime).
    QTest::newRow("regione_pettine.wmf") << "regione_pettine.wmf"
                                         << QVector<QPoint>{{15, 50}, {43, 120}, {265, 150}, {10, 100}, {19, 100}}
                                         << QVector<QPoint>{}
                                         << QVector<QPoint>{{25, 50}, {5, 100}, {280, 100}, {165, 100}, {20, 100}};
    // Panels 100 pixels wide (or 150): in each, (5, 20)-(35, 120)
    // intersected, then combined with (20, 60)-(50, 180) by a mode.
    auto panels = [](int width, const QVector<std::function<bool(bool, bool)>>& modes) {
        QVector<QPoint> in, out;
        for (int i = 0; i < modes.size(); ++i)
            for (const int x : {12, 27, 42, 60})
                for (const int y : {40, 90, 150}) {
                    const bool a = x >= 5 && x < 35 && y >= 20 && y < 120, b = x >= 20 && x < 50 && y >= 60;
                    (modes[i](a, b) ? in : out) << QPoint(width * i + x, y);
                }
        return std::pair{in, out};
    };
    const auto modes = panels(100, {[](bool a, bool b) { return a || b; }, [](bool a, bool b) { return a != b; },
                                    [](bool a, bool b) { return a && !b; }});
    QTest::newRow("regioni_modi.emf") << "regioni_modi.emf" << modes.first << QVector<QPoint>{} << modes.second;
    const auto andCopy = panels(150, {[](bool a, bool b) { return a && b; }, [](bool, bool b) { return b; }});
    QTest::newRow("regioni_e_copia.emf") << "regioni_e_copia.emf" << andCopy.first << QVector<QPoint>{}
                                         << andCopy.second;
}

void TestMetafileCorpus::regionsClip()
{
    QFETCH(QString, file);
    QFETCH(QVector<QPoint>, red);
    QFETCH(QVector<QPoint>, blue);
    QFETCH(QVector<QPoint>, empty);
    drawsAt(file, QSize(300, 200), {{qRgb(255, 0, 0), red}, {qRgb(0, 0, 255), blue}}, empty);
}

QTEST_MAIN(TestMetafileCorpus)
#include "tst_MetafileCorpus.moc"
