// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServerSuonoProva.h"
#include "SoundPlayer.h"
#include "SoundServerOutput.h"
#include "WavBytes.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

// The short sounds through the program's sound output, with a PulseAudio
// server of the test's own: play() never waits, a new sound cuts the one
// playing, a sound and the voice play together, and a server that hangs,
// goes away or starts late holds nothing up and is used from the next sound.
class TestSoundPlayer : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_short, m_long;
    qint64 m_shortBytes = 0, m_longBytes = 0;

    // Bytes of a sound as given to the server: its samples and the fifth of
    // a second of silence after it.
    static qint64 withTail(qint64 bytes, int rate) { return bytes + qint64(rate) / 5 * 2; }

    QString writeWav(const QString& name, int frames)
    {
        const QByteArray pcm = WavBytes::tone16(frames, 22050);
        QFile f(m_dir.filePath(name));
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(WavBytes::file(1, 1, 22050, 16, pcm));
        return f.fileName();
    }

    // The player plays through this output, on the sounds' lane.
    static void playThrough(SoundServerOutput& output)
    {
        SoundPlayer::instance().setOutput(output.client(SoundServerOutput::Lane::Sounds));
    }

    // Plays a sound; play() must come back at once, whatever the server does.
    static void playNow(const QString& path)
    {
        QElapsedTimer clock;
        clock.start();
        SoundPlayer::instance().play(path);
        QVERIFY2(clock.elapsed() < 100, qPrintable(QString::number(clock.elapsed())));
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(ServerSuonoProva::disponibile(), "pulseaudio (package pulseaudio) is needed");
        m_short = writeWav(QStringLiteral("corto.wav"), 22050 / 4);
        m_long = writeWav(QStringLiteral("lungo.wav"), 22050 * 3);
        m_shortBytes = 22050 / 4 * 2;
        m_longBytes = 22050 * 3 * 2;
    }

    void cleanup() { SoundPlayer::instance().setOutput(nullptr); }

    void playsWholeAndRestsClosed()
    {
        ServerSuonoProva server;
        QVERIFY(server.avvia());
        SoundServerOutput output(server.indirizzo());
        playThrough(output);
        playNow(m_short);
        QTRY_VERIFY(output.hasStream(SoundServerOutput::Lane::Sounds));
        QTRY_COMPARE_WITH_TIMEOUT(output.bytesPlayed(SoundServerOutput::Lane::Sounds),
                                  withTail(m_shortBytes, 22050), 5000);
        QCOMPARE(output.bytesPlayed(SoundServerOutput::Lane::Voice), 0);
        // Once heard, the stream is closed; the connection stays.
        QTRY_VERIFY_WITH_TIMEOUT(!output.hasStream(), 3000);
        QVERIFY(server.flussi().isEmpty());
        QVERIFY(output.isConnected());
        QCOMPARE(output.connectionAttempts(), 1);

        // A missing or damaged file is silent, and opens nothing.
        QFile damaged(m_dir.filePath(QStringLiteral("rotto.wav")));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("RIFF\x04\x00\x00\x00WAVE");
        damaged.close();
        playNow(damaged.fileName());
        playNow(m_dir.filePath(QStringLiteral("manca.wav")));
        QTest::qWait(300);
        QVERIFY(!output.hasStream());
        QCOMPARE(output.bytesPlayed(SoundServerOutput::Lane::Sounds), withTail(m_shortBytes, 22050));
    }

    void newSoundCutsTheOneThatPlays()
    {
        ServerSuonoProva server;
        QVERIFY(server.avvia());
        SoundServerOutput output(server.indirizzo());
        playThrough(output);
        playNow(m_long);
        QTRY_VERIFY(output.bytesPlayed(SoundServerOutput::Lane::Sounds) > 0);
        QTest::qWait(300);
        playNow(m_short);
        QTRY_VERIFY_WITH_TIMEOUT(!output.hasStream(), 5000);
        // The long sound was given only up to the cut, the short one whole.
        const qint64 played = output.bytesPlayed(SoundServerOutput::Lane::Sounds);
        QVERIFY2(played < m_longBytes / 2 + withTail(m_shortBytes, 22050), qPrintable(QString::number(played)));
        QVERIFY(played >= withTail(m_shortBytes, 22050));
    }

    // The voice and a sound on the one connection, each in its own stream:
    // neither cuts the other.
    void soundAndVoiceTogether()
    {
        ServerSuonoProva server;
        QVERIFY(server.avvia());
        SoundServerOutput output(server.indirizzo());
        playThrough(output);
        auto voice = output.client(SoundServerOutput::Lane::Voice);
        const QByteArray words = WavBytes::tone16(22050, 22050, 4000);
        voice->begin(22050, 1);
        voice->write(words.left(words.size() / 2));
        playNow(m_short);
        voice->write(words.mid(words.size() / 2));
        voice->finish();
        QTRY_COMPARE(server.flussi().size(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(output.bytesPlayed(SoundServerOutput::Lane::Voice), withTail(words.size(), 22050),
                                  5000);
        QTRY_COMPARE_WITH_TIMEOUT(output.bytesPlayed(SoundServerOutput::Lane::Sounds),
                                  withTail(m_shortBytes, 22050), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!output.hasStream(), 3000);
        QCOMPARE(output.connectionAttempts(), 1);
    }

    // A server that hangs (SIGSTOP), both before the first sound and with a
    // connection made: play() comes back at once every time; what was played
    // more than three seconds before the server goes on is not heard late,
    // and the next sound is heard.
    void hungServerHoldsNothingUp_data()
    {
        QTest::addColumn<bool>("connectedBefore");
        QTest::newRow("connected before") << true;
        QTest::newRow("first sound") << false;
    }

    void hungServerHoldsNothingUp()
    {
        QFETCH(bool, connectedBefore);
        ServerSuonoProva server;
        QVERIFY(server.avvia());
        SoundServerOutput output(server.indirizzo());
        playThrough(output);
        if (connectedBefore) {
            playNow(m_short);
            QTRY_VERIFY_WITH_TIMEOUT(!output.hasStream() && output.bytesPlayed() > 0, 5000);
        }
        const qint64 before = output.bytesPlayed();
        QCOMPARE(::kill(pid_t(server.pid()), SIGSTOP), 0);
        for (int i = 0; i < 5; ++i) {
            playNow(i % 2 ? m_long : m_short);
            QTest::qWait(300);
        }
        // The last sound waited over three seconds when the server goes on.
        QTest::qWait(3200);
        QCOMPARE(::kill(pid_t(server.pid()), SIGCONT), 0);
        QTest::qWait(500);
        QTRY_VERIFY_WITH_TIMEOUT(!output.hasStream(), 5000);
        // What waited for the hung server is dropped, not played late.
        QCOMPARE(output.bytesPlayed() - before, 0);
        const qint64 afterHang = output.bytesPlayed();
        QTest::qWait(1100); // the next look for the server may come
        playNow(m_short);
        QTRY_COMPARE_WITH_TIMEOUT(output.bytesPlayed() - afterHang, withTail(m_shortBytes, 22050), 5000);
    }

    // The server goes away and comes back on the same socket, or starts
    // after the program: the next sound after it answers is heard.
    void serverThatComesBackIsUsed_data()
    {
        QTest::addColumn<bool>("startedBefore");
        QTest::newRow("stopped and started again") << true;
        QTest::newRow("started after the program") << false;
    }

    void serverThatComesBackIsUsed()
    {
        QFETCH(bool, startedBefore);
        ServerSuonoProva server;
        SoundServerOutput output(server.indirizzo());
        playThrough(output);
        if (startedBefore) {
            QVERIFY(server.avvia());
            playNow(m_short);
            QTRY_COMPARE_WITH_TIMEOUT(output.bytesPlayed(), withTail(m_shortBytes, 22050), 5000);
            server.ferma();
            QTRY_VERIFY(!output.isConnected());
        }
        // No server: silent, and looked for at most once a second.
        const qint64 silent = output.bytesPlayed();
        const int attempts = output.connectionAttempts();
        for (int i = 0; i < 4; ++i) {
            playNow(m_short);
            QTest::qWait(300);
        }
        QCOMPARE(output.bytesPlayed(), silent);
        QVERIFY(output.connectionAttempts() - attempts <= 2);
        QVERIFY(!output.hasStream());
        // At rest it is not looked for.
        const int atRest = output.connectionAttempts();
        QTest::qWait(1500);
        QCOMPARE(output.connectionAttempts(), atRest);

        QVERIFY(server.avvia());
        QElapsedTimer back;
        back.start();
        while (output.bytesPlayed() == silent && back.elapsed() < 5000) {
            playNow(m_short);
            QTest::qWait(300);
        }
        qInfo("sound back %lld ms after the server answered", back.elapsed());
        QVERIFY2(back.elapsed() < 2000, qPrintable(QString::number(back.elapsed())));
        QTRY_VERIFY_WITH_TIMEOUT(!output.hasStream(), 3000);
        QVERIFY(output.isConnected());
    }
};

QTEST_GUILESS_MAIN(TestSoundPlayer)
#include "tst_SoundPlayer.moc"
