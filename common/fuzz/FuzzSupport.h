// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the fuzz targets share: a quiet Qt application, a private folder for
// the files a reader wants on disk, and a reader of the bytes that choose
// operations.  The same target runs under libFuzzer and in the replay test of
// its kept inputs (which brings its own application).

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>

namespace FuzzSupport {

inline void dropMessages(QtMsgType type, const QMessageLogContext&, const QString& msg)
{
    if (type == QtFatalMsg) {
        fprintf(stderr, "%s\n", qPrintable(msg));
        abort();
    }
}

// Makes sure a GUI application exists (fonts, images); warnings of damaged
// files are dropped while fuzzing.
inline void init()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
        qInstallMessageHandler(dropMessages);
    }
}

// A file of the target's own private folder (in memory where the system
// offers it: the writers' safe saves wait for the disk).
inline QString file(const QString& name)
{
    static QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                 ? QStringLiteral("/dev/shm/lurena-fuzz-XXXXXX")
                                 : QString());
    return dir.filePath(name);
}

inline bool write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

// The input as the target's parts: the bytes of the file read, and a tail
// of operations whose length is the input's last byte.
struct Split
{
    QByteArray file;
    QByteArray ops;
};
inline Split split(const uint8_t* data, size_t size)
{
    Split s;
    if (size == 0)
        return s;
    const auto all = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size) - 1);
    const qsizetype n = std::min<qsizetype>(data[size - 1], all.size());
    s.file = all.left(all.size() - n);
    s.ops = all.right(n);
    return s;
}

// Reads choices from bytes; gives zeros once they run out.
class Bytes
{
public:
    explicit Bytes(const QByteArray& b) : m_b(b) {}
    bool atEnd() const { return m_pos >= m_b.size(); }
    uint8_t byte() { return atEnd() ? 0 : uint8_t(m_b[m_pos++]); }
    int16_t int16()
    {
        const int lo = byte();
        return int16_t(uint16_t(lo | (byte() << 8)));
    }
    // Up to max bytes, the first giving the length, as Latin-1 text.
    QString text(int max)
    {
        const int n = std::min<int>(byte() % (max + 1), int(m_b.size() - m_pos));
        const QString t = QString::fromLatin1(m_b.mid(m_pos, n));
        m_pos += n;
        return t;
    }

private:
    QByteArray m_b;
    qsizetype m_pos = 0;
};

} // namespace FuzzSupport
