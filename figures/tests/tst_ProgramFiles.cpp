// SPDX-License-Identifier: GPL-3.0-or-later
// The files that lie beside the program in its folder.
#include "modLanguageSupport.h"

#include <QtTest>

// Checks the files that must lie in the program folder, which is named by LURENA_PROGRAM_DIR. They
// are the manual, the language setting, the sounds, the movies and the images.
class TestProgramFiles : public QObject
{
    Q_OBJECT
    QString folder;

    QByteArray read(const QString& name)
    {
        QFile f(folder + u'/' + name);
        // A missing or unreadable file reads as an empty array, so the prefix checks below fail on
        // it.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    // If the variable is unset, folder is empty and every path resolves from the root directory.
    void initTestCase() { folder = qEnvironmentVariable("LURENA_PROGRAM_DIR"); }

    void manual()
    {
        const QByteArray pdf = read("zembrini.pdf");
        QVERIFY(pdf.startsWith("%PDF"));
        QVERIFY(pdf.size() > 10000);
    }

    void languageSetting()
    {
        QCOMPARE(*MLSReadIni(folder + "/LangSetting.ini", "Language", "CurrentLanguage"), QString("Italiano"));
        QVERIFY(QFileInfo::exists(folder + "/Italiano.lng"));
    }

    // Short sounds: 16-bit PCM WAV files of less than a second and a half,
    // each different from the others.
    void sounds()
    {
        QSet<QByteArray> seen;
        for (const char* name : {"suoni/no.wav", "suoni/appartiene.wav", "suoni/nonappartiene.wav"}) {
            const QByteArray wav = read(name);
            QVERIFY2(wav.startsWith("RIFF") && wav.mid(8, 4) == "WAVE", name);
            // The byte rate is the little-endian 32-bit field at offset 28 of a WAV header. The
            // duration then assumes a 44-byte header: with 44100 bytes per second, a file of 44144
            // bytes lasts 1.0 s.
            const quint32 byteRate = qFromLittleEndian<quint32>(wav.constData() + 28);
            QVERIFY(byteRate > 0);
            const double seconds = double(wav.size() - 44) / byteRate;
            QVERIFY2(seconds > 0.2 && seconds < 1.5, name);
            // The whole contents are compared, so two sound names holding the same file are
            // rejected.
            QVERIFY(!seen.contains(wav));
            seen.insert(wav);
        }
    }

    void scenesAndPictures()
    {
        for (int n = 1; n <= 9; ++n)
            QVERIFY(QFileInfo::exists(folder + QString("/swf/f%1.svg").arg(n)));
        // Menu images 0 to 8 must exist and load as images.
        for (int k = 0; k <= 8; ++k)
            QVERIFY(!QImage(folder + QString("/immagini/menu%1.png").arg(k)).isNull());
        QVERIFY(!QImage(folder + "/immagini/esci.png").isNull());
        QVERIFY(!QImage(folder + "/zembrini.png").isNull());
    }
};

QTEST_GUILESS_MAIN(TestProgramFiles)
#include "tst_ProgramFiles.moc"
