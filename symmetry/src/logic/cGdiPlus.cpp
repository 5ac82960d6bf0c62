// SPDX-License-Identifier: GPL-3.0-or-later
#include "cGdiPlus.h"

#include "GifWriter.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

#include <cerrno>
#include <unistd.h>

namespace {

// Writes the whole file and puts it in place.  Every step is checked, the
// forcing onto the disk included: a full disk or a failing stick shows up
// at the latest there (QSaveFile::commit alone does not see a failure of the
// last buffered write).  On any failure the half-written copy is dropped and
// the file under that name stays as it was.
bool writeAndCommit(QSaveFile& file, const QByteArray& bytes, QString* detail)
{
    auto failed = [&](const QString& why) {
        *detail = why;
        file.cancelWriting();
        return false;
    };
    if (file.write(bytes) != bytes.size() || file.error() != QFileDevice::NoError)
        return failed(file.errorString());
    if (!file.flush() || file.error() != QFileDevice::NoError)
        return failed(file.errorString());
    if (::fsync(file.handle()) != 0 && errno != EINVAL && errno != ENOTSUP)
        return failed(qt_error_string(errno));
    if (!file.commit()) {
        *detail = file.errorString();
        return false;
    }
    return true;
}

} // namespace

cGdiPlus::cGdiPlus(QObject* parent)
    : QObject(parent)
{
    // The image encoders, in the order the platform lists them.
    m_encoders = {
        {QStringLiteral("image/bmp"), "bmp", QStringLiteral("*.BMP;*.DIB;*.RLE")},
        {QStringLiteral("image/jpeg"), "jpeg", QStringLiteral("*.JPG;*.JPEG;*.JPE;*.JFIF")},
        {QStringLiteral("image/gif"), "gif", QStringLiteral("*.GIF")},
        {QStringLiteral("image/tiff"), "tiff", QStringLiteral("*.TIF;*.TIFF")},
        {QStringLiteral("image/png"), "png", QStringLiteral("*.PNG")},
    };
    // The pattern table, built from the last encoder to the first.
    for (int i = int(m_encoders.size()) - 1; i >= 0; --i) {
        const QStringList pieces = m_encoders[i].extensions.split(QLatin1Char(';'));
        for (int k = 0; k < pieces.size(); ++k) {
            QString piece = pieces[k];
            if (k == pieces.size() - 1) {
                piece = piece.trimmed();
                if (piece.isEmpty())
                    continue;
            }
            m_patterns.append({piece.toUpper(), i});
        }
    }
}

int cGdiPlus::encoderFor(const QString& pattern) const
{
    const QString key = pattern.toUpper();
    for (const auto& entry : m_patterns)
        if (entry.first == key)
            return entry.second;
    return -1;
}

QString cGdiPlus::fileExtension(const QString& fileName)
{
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return {};
    const QString ext = fileName.mid(dot + 1);
    if (ext.contains(QLatin1Char('/')) || ext.contains(QLatin1Char('\\')))
        return {};
    return ext;
}

void cGdiPlus::fail(int status, const QString& detail)
{
    m_lastStatus = status;
    m_lastDetail = detail;
    emit Error(GdiErrorString(status), status);
}

QImage cGdiPlus::LoadPictureEx(const QString& sFilename)
{
    m_lastStatus = Ok;
    m_lastDetail.clear();
    if (!QFileInfo(sFilename).isFile()) {
        m_lastStatus = FileNotFound;
        return {};
    }
    QImageReader reader(sFilename);
    reader.setDecideFormatFromContent(true);
    const QImage source = reader.read();
    if (source.isNull()) {
        m_lastStatus = UnknownImageFormat;
        m_lastDetail = reader.errorString();
        return {};
    }
    // A bitmap of the picture's size filled with white, the picture drawn on it:
    // transparent parts become white.
    QImage result(source.size(), QImage::Format_RGB32);
    result.fill(Qt::white);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(0, 0, source);
    painter.end();
    return result;
}

int cGdiPlus::PictureBoxToFile(const QImage& pic, const QString& sFilename, int lQuality)
{
    m_lastStatus = Ok;
    m_lastDetail.clear();
    const QString ext = fileExtension(sFilename);
    if (pic.isNull()) {
        m_lastStatus = InvalidParameter;
        return 0;
    }
    const int encoder = encoderFor(QStringLiteral("*.") + ext);
    if (ext.isEmpty() || encoder < 0) {
        // No encoder for this extension: nothing is written.
        m_lastStatus = UnknownImageFormat;
        return 0;
    }
    const QImage image = pic.convertToFormat(QImage::Format_RGB32);

    // The picture is encoded in memory first: encoders seek and rewrite, and
    // some (TIFF) do not pass a failed write on.  The file then gets the
    // bytes in one checked write.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QByteArray format = m_encoders[encoder].format;
    bool written = false;
    QString detail;
    if (format == "gif") {
        written = GifWriter::write(image, &buffer, &detail);
    } else {
        QImageWriter writer(&buffer, format);
        if (ext.startsWith(QLatin1Char('J'), Qt::CaseInsensitive))
            writer.setQuality(lQuality);
        written = writer.write(image);
        if (!written)
            detail = writer.errorString();
    }
    buffer.close();
    if (!written || bytes.isEmpty()) {
        fail(Win32Error, detail);
        return 0;
    }

    QSaveFile file(sFilename);
    if (!file.open(QIODevice::WriteOnly)) {
        fail(file.error() == QFileDevice::PermissionsError ? AccessDenied : Win32Error,
             file.errorString());
        return 0;
    }
    if (!writeAndCommit(file, bytes, &detail)) {
        fail(file.error() == QFileDevice::PermissionsError ? AccessDenied : Win32Error, detail);
        return 0;
    }
    return -1;
}

QString cGdiPlus::GdiErrorString(int lError)
{
    switch (lError) {
    case 1: return QStringLiteral("Generic Error");
    case 2: return QStringLiteral("Invalid Parameter");
    case 3: return QStringLiteral("Out Of Memory");
    case 4: return QStringLiteral("Object Busy");
    case 5: return QStringLiteral("Insufficient Buffer");
    case 6: return QStringLiteral("Not Implemented");
    case 7: return QStringLiteral("Win32 Error");
    case 8: return QStringLiteral("Wrong State");
    case 9: return QStringLiteral("Aborted");
    case 10: return QStringLiteral("File Not Found");
    case 11: return QStringLiteral("Value Overflow");
    case 12: return QStringLiteral("Access Denied");
    case 13: return QStringLiteral("Unknown Image Format");
    case 14: return QStringLiteral("FontFamily Not Found");
    case 15: return QStringLiteral("FontStyle Not Found");
    case 16: return QStringLiteral("Not TrueType Font");
    case 17: return QStringLiteral("Unsupported Gdiplus Version");
    case 18: return QStringLiteral("Gdiplus Not Initialized");
    case 19: return QStringLiteral("Property Not Found");
    case 20: return QStringLiteral("Property Not Supported");
    default: return QStringLiteral("Unknown GDI+ Error");
    }
}
