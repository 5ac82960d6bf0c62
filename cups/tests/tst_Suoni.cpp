// SPDX-License-Identifier: GPL-3.0-or-later
#include "RandomSource.h"
#include "SoundPlayer.h"
#include "StatoBrolle.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The answer sounds: a random numbered file of suoni/si or suoni/no.
class TestSuoni : public QObject
{
    Q_OBJECT

    QTemporaryDir programma;

    // Recreates suoni/<nome> under the temporary program folder, holding empty files with exactly
    // these names; removing it first keeps files from an earlier row or test out of the count. A
    // failing QVERIFY here ends only this helper, but QtTest still records the failure.
    void cartella(const QString& nome, const QStringList& file)
    {
        const QString dir = programma.path() + "/suoni/" + nome;
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        for (const QString& f : file) {
            QFile w(dir + "/" + f);
            QVERIFY(w.open(QIODevice::WriteOnly));
        }
    }

private slots:
    void initTestCase()
    {
        // Set before any sound is asked for, so the suoni folders are looked up under the
        // temporary folder that cartella fills.
        qputenv("LURENA_PROGRAM_DIR", programma.path().toUtf8());
        // Starts from default settings, under which sceglieUnFileNumerato expects sounds to play.
        Brolle::Imp = Impostazioni();
    }

    void sceglieUnFileNumerato_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QStringList>("file");
        QTest::addColumn<QList<double>>("estrazioni");
        QTest::addColumn<QStringList>("attesi");
        // With three files each draw gives one of them, by the integer part of rnd * 3 + 1.
        QTest::newRow("tre giusti") << "si" << QStringList{"1.wav", "2.wav", "3.wav"}
                                    << QList<double>{0.0, 0.34, 0.99} << QStringList{"1.wav", "2.wav", "3.wav"};
        // A name that is not a number counts but is never asked for by name.
        QTest::newRow("nome non numerico") << "no" << QStringList{"1.wav", "2.wav", "bravo.wav"}
                                           << QList<double>{0.1, 0.5} << QStringList{"1.wav", "2.wav"};
        // The extension in capitals counts too.
        QTest::newRow("maiuscole") << "si" << QStringList{"1.WAV", "2.wav"} << QList<double>{0.2}
                                   << QStringList{"1.WAV"};
    }

    void sceglieUnFileNumerato()
    {
        QFETCH(QString, nome);
        QFETCH(QStringList, file);
        QFETCH(QList<double>, estrazioni);
        QFETCH(QStringList, attesi);
        cartella(nome, file);
        // Queues the draws in order. Each SuonoSi or SuonoNo call below consumes one of them.
        RandomSource::instance().script(estrazioni);
        for (const QString& atteso : attesi) {
            // Worked row "nome non numerico": three files are counted, so 0.1 gives 1.3 and 1.wav,
            // and 0.5 gives 2.5 and 2.wav. bravo.wav is never reached. The ternary only chooses
            // which call to make.
            nome == "si" ? Brolle::SuonoSi() : Brolle::SuonoNo();
            QCOMPARE(SoundPlayer::instance().lastPlayed(), programma.path() + "/suoni/" + nome + "/" + atteso);
        }
        // Every queued draw must be used, one per sound and none more.
        QCOMPARE(RandomSource::instance().scriptLeft(), 0);
    }

    void cartellaVuotaOMancanteNonSuona_data()
    {
        QTest::addColumn<bool>("esiste");
        QTest::newRow("vuota") << true;
        QTest::newRow("mancante") << false;
    }

    void cartellaVuotaOMancanteNonSuona()
    {
        QFETCH(bool, esiste);
        // Each row starts with no folder. The "vuota" row then creates it with no files.
        QDir(programma.path() + "/suoni/no").removeRecursively();
        if (esiste)
            cartella("no", {});
        // Plays a marker path first, so an unchanged lastPlayed proves that SuonoNo played
        // nothing.
        SoundPlayer::instance().play(QStringLiteral("/prima"));
        Brolle::SuonoNo();
        QCOMPARE(SoundPlayer::instance().lastPlayed(), QStringLiteral("/prima"));
    }

    void suoniSpentiNonTocca()
    {
        cartella("si", {"1.wav"});
        // Sounds off: neither call below may play or draw.
        Brolle::Imp.SuoniAttivi = false;
        RandomSource::instance().script({0.5});
        SoundPlayer::instance().play(QStringLiteral("/prima"));
        Brolle::SuonoSi();
        Brolle::SuonoNo();
        QCOMPARE(SoundPlayer::instance().lastPlayed(), QStringLiteral("/prima"));
        // The single queued draw is still there, so turning sounds off skips the random choice as
        // well as the playback.
        QCOMPARE(RandomSource::instance().scriptLeft(), 1); // no draw
        Brolle::Imp.SuoniAttivi = true;
        // Empties the queue so a leftover draw cannot reach a later test.
        RandomSource::instance().script({});
    }
};

QTEST_MAIN(TestSuoni)
#include "tst_Suoni.moc"
