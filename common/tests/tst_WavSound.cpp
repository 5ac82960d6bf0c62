// SPDX-License-Identifier: GPL-3.0-or-later
#include "WavBytes.h"
#include "WavSound.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// The wave-file reader of the sound output: the formats a sound folder may
// hold, read as 16-bit samples, and damaged files refused.
class TestWavSound : public QObject
{
    Q_OBJECT

    static QByteArray le16(std::initializer_list<int> samples)
    {
        QByteArray b;
        for (int v : samples)
            WavBytes::put16(b, quint16(qint16(v)));
        return b;
    }

private slots:
    void readsFormats_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<QByteArray>("pcm");
        using WavBytes::file;
        const QByteArray s16 = le16({0, 1000, -1000, 32767, -32768});
        QTest::newRow("16-bit mono 22050") << file(1, 1, 22050, 16, s16) << 22050 << 1 << s16;
        QTest::newRow("16-bit stereo 44100") << file(1, 2, 44100, 16, le16({1, -1, 2, -2})) << 44100 << 2
                                             << le16({1, -1, 2, -2});
        // Unsigned 8-bit: 128 is silence.
        QTest::newRow("8-bit") << file(1, 1, 11025, 8, QByteArray("\x80\xFF\x00", 3)) << 11025 << 1
                               << le16({0, 127 * 256, -32768});
        // 24 and 32 bits: the top 16 bits.
        QTest::newRow("24-bit") << file(1, 1, 48000, 24, QByteArray("\x00\x34\x12\xFF\x00\x80", 6)) << 48000 << 1
                                << le16({0x1234, -32768});
        QTest::newRow("32-bit") << file(1, 1, 8000, 32, QByteArray("\x00\x00\x34\x12", 4)) << 8000 << 1
                                << le16({0x1234});
        QByteArray f32;
        for (float v : {0.0f, 0.5f, -1.0f, 2.0f}) {
            quint32 u;
            std::memcpy(&u, &v, 4);
            WavBytes::put32(f32, u);
        }
        QTest::newRow("float, clipped") << file(3, 1, 22050, 32, f32) << 22050 << 1
                                        << le16({0, 16384, -32768, 32767});
        QTest::newRow("extensible 16-bit") << file(0xFFFE, 2, 44100, 16, le16({5, 6})) << 44100 << 2 << le16({5, 6});
        // Other chunks (odd-sized, so padded) are skipped.
        QTest::newRow("list chunk before the data")
            << file(1, 1, 22050, 16, s16, 1, QByteArray("LIST\x03\x00\x00\x00" "abc\x00", 12)) << 22050 << 1 << s16;
        // A recording cut short: its whole frames.
        QByteArray cut = file(1, 2, 22050, 16, le16({1, 2, 3, 4}));
        cut.chop(3);
        QTest::newRow("cut short") << cut << 22050 << 2 << le16({1, 2});
    }

    void readsFormats()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, rate);
        QFETCH(int, channels);
        QFETCH(QByteArray, pcm);
        const WavSound s = WavSound::fromBytes(file);
        QVERIFY(s.isValid());
        QCOMPARE(s.sampleRate(), rate);
        QCOMPARE(s.channels(), channels);
        QCOMPARE(s.pcm().toHex(' '), pcm.toHex(' '));
    }

    void refusesDamagedFiles_data()
    {
        QTest::addColumn<QByteArray>("file");
        using WavBytes::file;
        const QByteArray s16 = le16({1, 2, 3});
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not RIFF") << QByteArray("RIFX\x10\x00\x00\x00WAVEfmt ", 16);
        QTest::newRow("no data chunk") << file(1, 1, 22050, 16, {}).chopped(8);
        QTest::newRow("no frame") << file(1, 1, 22050, 16, QByteArray("\x01", 1));
        QTest::newRow("compressed (ADPCM)") << file(2, 1, 22050, 16, s16);
        QTest::newRow("12-bit") << file(1, 1, 22050, 12, s16);
        QTest::newRow("six channels") << file(1, 6, 22050, 16, le16({1, 2, 3, 4, 5, 6}));
        QTest::newRow("no channel") << file(1, 0, 22050, 16, s16);
        QTest::newRow("rate 0") << file(1, 1, 0, 16, s16);
        QTest::newRow("rate 4 GHz") << file(1, 1, 0xFFFFFFFF, 16, s16);
        QTest::newRow("extensible, compressed") << file(0xFFFE, 1, 22050, 16, s16, 2);
        QByteArray badAlign = file(1, 1, 22050, 16, s16);
        badAlign[32] = 3; // block align
        QTest::newRow("block align") << badAlign;
        QByteArray shortFmt = file(1, 1, 22050, 16, s16);
        shortFmt[16] = 8; // a "fmt " chunk of 8 bytes
        QTest::newRow("short fmt") << shortFmt;
        QByteArray hugeFmt = file(1, 1, 22050, 16, s16);
        hugeFmt[19] = '\x7F'; // a "fmt " chunk past the end
        QTest::newRow("fmt past the end") << hugeFmt;
        const QByteArray twice = file(1, 1, 22050, 16, s16);
        QTest::newRow("two data chunks") << twice + twice.mid(36);
    }

    void refusesDamagedFiles()
    {
        QFETCH(QByteArray, file);
        const WavSound s = WavSound::fromBytes(file);
        QVERIFY(!s.isValid());
        QVERIFY(s.pcm().isEmpty());
        QCOMPARE(s.durationMs(), 0);
    }

    // Every sound the programs ship is read, whole.
    void readsTheProgramsSounds()
    {
        int n = 0;
        for (const QString& folder : {QStringLiteral(LURENA_SOURCE "/figures/data/suoni"),
                                      QStringLiteral(LURENA_SOURCE "/cups/data/suoni/si"),
                                      QStringLiteral(LURENA_SOURCE "/cups/data/suoni/no")}) {
            for (const QFileInfo& fi : QDir(folder).entryInfoList({QStringLiteral("*.wav")}, QDir::Files)) {
                const WavSound s = WavSound::fromFile(fi.filePath());
                QVERIFY2(s.isValid(), qPrintable(fi.filePath()));
                QVERIFY(s.sampleRate() == 22050 || s.sampleRate() == 44100);
                QCOMPARE(s.channels(), 1);
                // The data chunk is the file but for its 44-byte header.
                QCOMPARE(s.pcm().size(), fi.size() - 44);
                QVERIFY(s.durationMs() > 300);
                ++n;
            }
        }
        QCOMPARE(n, 12);
    }

    void missingFileIsNoSound()
    {
        QTemporaryDir dir;
        QVERIFY(!WavSound::fromFile(dir.filePath(QStringLiteral("manca.wav"))).isValid());
        QVERIFY(!WavSound::fromFile(dir.path()).isValid()); // a folder
    }
};

QTEST_GUILESS_MAIN(TestWavSound)
#include "tst_WavSound.moc"
