// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

// The image codec of the drawing program: reads PNG, TIFF and JPEG pictures onto
// a white ground and writes a picture as BMP, GIF, JPEG, PNG or TIFF, the format
// chosen by the file's extension through the encoder table.  Qt's image I/O does
// the work; GIF is written with giflib.
class cGdiPlus : public QObject
{
    Q_OBJECT
public:
    // Status codes, as the texts of GdiErrorString number them.
    enum Status {
        Ok = 0,
        GenericError = 1,
        InvalidParameter = 2,
        OutOfMemory = 3,
        Win32Error = 7,
        FileNotFound = 10,
        AccessDenied = 12,
        UnknownImageFormat = 13,
    };

    struct Encoder {
        QString mimeType;    // "image/png"
        QByteArray format;   // Qt's format name, "png"
        QString extensions;  // "*.PNG"
    };

    explicit cGdiPlus(QObject* parent = nullptr);

    const QVector<Encoder>& encoders() const { return m_encoders; }
    // Encoder number for a file pattern ("*.JPG", without regard to case), or -1.
    int encoderFor(const QString& pattern) const;

    // The picture in the file, drawn at its own size onto white; a null image
    // when the file cannot be read.
    QImage LoadPictureEx(const QString& sFilename);

    // Saves the picture under the name; the extension chooses the encoder and a
    // JPEG takes the quality (0..100).  Returns -1 when saved, 0 when nothing was
    // written (no encoder for the extension, or a failed write: the latter raises
    // Error as well).  Every write and the final replacement are checked: after
    // a failure the file under that name is exactly as it was before (or still
    // absent).
    int PictureBoxToFile(const QImage& pic, const QString& sFilename, int lQuality);

    static QString GdiErrorString(int lError);
    // The extension of a file name: the text after the last ".", or empty when
    // there is none or a folder separator follows it.
    static QString fileExtension(const QString& fileName);

    int lastStatus() const { return m_lastStatus; }
    QString lastDetail() const { return m_lastDetail; }

signals:
    void Error(const QString& text, int code);

private:
    void fail(int status, const QString& detail);

    QVector<Encoder> m_encoders;
    QVector<QPair<QString, int>> m_patterns; // upper-cased pattern -> encoder
    int m_lastStatus = Ok;
    QString m_lastDetail;
};
