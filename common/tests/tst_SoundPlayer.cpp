// SPDX-License-Identifier: GPL-3.0-or-later
#include "FermoProcessore.h"
#include "RegistrazioneSuono.h"
#include "ServerSuonoProva.h"
#include "SoundPlayer.h"
#include "SoundServerOutput.h"
#include "WavBytes.h"
#include "WavSound.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>
#include <optional>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <unistd.h>

// The short sounds through the program's sound output, with a PulseAudio
// server of the test's own: play() never waits, a new sound cuts the one
// playing, a sound and the voice play together, a program held off the
// processor loses nothing of a sound, and a server that hangs, goes away or
// starts late holds nothing up, is used from the next sound and is left with
// no stream of ours.  What was heard is read from the server's own record:
// its monitor recorded, its list of streams.
class TestSoundPlayer : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_short, m_long, m_long44;
    qint64 m_shortBytes = 0, m_longBytes = 0;

    // Bytes of a sound as given to the server: its samples and the fifth of
    // a second of silence after it.
    static qint64 withTail(qint64 bytes, int rate) { return bytes + qint64(rate) / 5 * 2; }

    QString writeWav(const QString& name, int frames, int rate = 22050)
    {
        const QByteArray pcm = WavBytes::tone16(frames, rate);
        QFile f(m_dir.filePath(name));
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(WavBytes::file(1, 1, quint32(rate), 16, pcm));
        return f.fileName();
    }

    // How many of the first samples of this sound (16-bit mono at 44100 Hz)
    // a recording of the sink at its own rate does not hold: the sound is
    // found there by its samples a tenth of a second in, and must be there
    // from that point back to that many samples after its start and on to
    // its end, sample for sample; -1 when it is not (yet).
    static qsizetype firstSamplesLost(const QByteArray& rec, const QByteArray& sound)
    {
        constexpr qsizetype kAt = 4410, kProbe = 256;
        const auto* r = reinterpret_cast<const qint16*>(rec.constData());
        const auto* w = reinterpret_cast<const qint16*>(sound.constData());
        const qsizetype nr = rec.size() / 2, nw = sound.size() / 2;
        if (nw < kAt + kProbe)
            return -1;
        const QByteArray probe = sound.mid(kAt * 2, kProbe * 2);
        qsizetype at = rec.indexOf(probe);
        while (at >= 0 && at % 2)
            at = rec.indexOf(probe, at + 1);
        if (at < 0)
            return -1;
        const qsizetype start = at / 2 - kAt;
        if (start + nw > nr)
            return -1; // not all recorded yet
        for (qsizetype i = kAt; i < nw; ++i)
            if (r[start + i] != w[i])
                return -1;
        qsizetype k = kAt;
        while (k > 0 && start + k - 1 >= 0 && r[start + k - 1] == w[k - 1])
            --k;
        return k;
    }

    // The latency the server set its sink to (what it may go back over when
    // a stream starts), from its own list of sinks; -1 if it does not tell.
    static qint64 sinkLatencyUsec(const ServerSuonoProva& server)
    {
        const QString sinks = server.pactl({QStringLiteral("list"), QStringLiteral("sinks")}).value_or(QString());
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("Latency: \\d+ usec, configured (\\d+) usec")).match(sinks);
        return m.hasMatch() ? m.captured(1).toLongLong() : -1;
    }

    // Processes that keep every processor busy while this lives (and never
    // outlive the test), once no other test on this machine has busy loops
    // of its own: the machine-wide lock the end-to-end runs take too
    // (cmake/busy_loops.inc.sh), held by this process while they run.
    class BusyLoops
    {
    public:
        explicit BusyLoops(int n)
        {
            QByteArray lock = qgetenv("LURENA_BUSY_LOCK");
            if (lock.isEmpty())
                lock = "/tmp/lurena-busy-loops.lock";
            // Read only: a file another user made may be locked too.
            m_lock = ::open(lock.constData(), O_RDONLY | O_CLOEXEC);
            if (m_lock < 0)
                m_lock = ::open(lock.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
            if (m_lock >= 0 && ::flock(m_lock, LOCK_EX | LOCK_NB) != 0) {
                qInfo("waiting for another run's busy loops to end");
                while (::flock(m_lock, LOCK_EX) != 0 && errno == EINTR) {
                }
            }
            for (int i = 0; i < n; ++i) {
                auto p = std::make_unique<QProcess>();
                p->setChildProcessModifier([parent = ::getpid()] {
                    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                    if (::getppid() != parent)
                        ::_exit(1);
                });
                p->start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
                if (p->waitForStarted(5000))
                    m_loops.push_back(std::move(p));
            }
        }
        ~BusyLoops()
        {
            for (auto& p : m_loops) {
                p->kill();
                p->waitForFinished(5000);
            }
            if (m_lock >= 0)
                ::close(m_lock);
        }
        BusyLoops(const BusyLoops&) = delete;
        BusyLoops& operator=(const BusyLoops&) = delete;

    private:
        int m_lock = -1;
        std::vector<std::unique_ptr<QProcess>> m_loops;
    };

    // The player plays through this output, on the sounds' lane.
    static void playThrough(SoundServerOutput& output)
    {
        SoundPlayer::instance().setOutput(output.client(SoundServerOutput::Lane::Sounds));
    }

    static void play(const QString& path) { SoundPlayer::instance().play(path); }

    // Every stream the server tells it opened it has closed, and it has none.
    // (A stream made and closed at once may be told only as closed.)
    static bool noStreamLeft(const ServerSuonoProva& server)
    {
        const QStringList closed = server.flussiChiusi();
        for (const QString& s : server.flussiAperti())
            if (!closed.contains(s))
                return false;
        return server.flussi().isEmpty();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(ServerSuonoProva::disponibile(), "pulseaudio (package pulseaudio) is needed");
        m_short = writeWav(QStringLiteral("corto.wav"), 22050 / 4);
        m_long = writeWav(QStringLiteral("lungo.wav"), 22050 * 3);
        m_long44 = writeWav(QStringLiteral("lungo44.wav"), 44100 * 3, 44100);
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
        play(m_short);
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
        play(damaged.fileName());
        play(m_dir.filePath(QStringLiteral("manca.wav")));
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
        RegistrazioneSuono rec;
        QVERIFY(rec.avvia(server));
        play(m_long);
        // Heard: the short sound cuts it.
        QTRY_VERIFY_WITH_TIMEOUT(rec.suona(), 10000);
        play(m_short);
        QVERIFY(rec.aspettaFine());
        // What was heard of the long sound and the short one whole: far less
        // than the long sound's three seconds.
        const QList<bool> heard = rec.fotogrammi();
        const int ms = RegistrazioneSuono::fortiMs(heard);
        QVERIFY2(ms >= 250 - 2 * RegistrazioneSuono::kFrameMs && ms < 1500, qPrintable(QString::number(ms)));
        QTRY_VERIFY_WITH_TIMEOUT(!output.hasStream(), 10000);
    }

    // An answer sound is heard from its first sample: the sink's monitor,
    // recorded at the sink's own rate, holds the sound sample for sample to
    // its end, and from its start but for what the server went back over
    // when the stream started.  (A stream that starts makes the server go
    // back over what it had already mixed, at most its sink's latency, to mix
    // the new sound in at once: the sink mixes that stretch again with the
    // sound in it, but its monitor had already passed the stretch on, silent.
    // The recorder asks for a short latency, so that bound is short.)  The
    // first sound, one after rest, one that replaces a sound playing, and
    // both beside busy loops.
    void answerSoundHeardFromItsStart_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("busy");
        QTest::newRow("first sound") << QString() << false;
        QTest::newRow("after rest") << QStringLiteral("rest") << false;
        QTest::newRow("replacing one that plays") << QStringLiteral("playing") << false;
        QTest::newRow("after rest, busy loops") << QStringLiteral("rest") << true;
        QTest::newRow("replacing, busy loops") << QStringLiteral("playing") << true;
    }

    void answerSoundHeardFromItsStart()
    {
        QFETCH(QString, before);
        QFETCH(bool, busy);
        const QString path = QStringLiteral(LURENA_SOURCE "/figures/data/suoni/appartiene.wav");
        const WavSound sound = WavSound::fromFile(path);
        QVERIFY(sound.isValid() && sound.sampleRate() == 44100 && sound.channels() == 1);
        ServerSuonoProva server;
        QVERIFY(server.avvia());
        RegistrazioneSuono rec;
        QVERIFY(rec.avvia(server, 44100, 5));
        // Recorded from before the sound on.
        QTRY_VERIFY_WITH_TIMEOUT(!rec.campioni().isEmpty(), 10000);
        const qint64 latencyUsec = sinkLatencyUsec(server);
        QVERIFY2(latencyUsec > 0 && latencyUsec <= 10000, qPrintable(QString::number(latencyUsec)));
        SoundServerOutput output(server.indirizzo());
        playThrough(output);
        std::optional<BusyLoops> loops;
        if (busy)
            loops.emplace(4 * QThread::idealThreadCount());
        if (before == QLatin1String("rest")) {
            play(m_short);
            QTRY_VERIFY_WITH_TIMEOUT(rec.suona(), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(!output.hasStream(), 10000);
            QTest::qWait(500);
        } else if (before == QLatin1String("playing")) {
            play(m_long44);
            QTRY_VERIFY_WITH_TIMEOUT(rec.suona(), 10000);
            QTest::qWait(300);
            QVERIFY(output.hasStream());
        }
        play(path);
        QTRY_VERIFY_WITH_TIMEOUT(!output.hasStream(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(firstSamplesLost(rec.campioni(), sound.pcm()) >= 0, 10000);
        loops.reset();
        const qint64 lostUsec = qint64(firstSamplesLost(rec.campioni(), sound.pcm())) * 1000000 / 44100;
        qInfo("first %lld us of the sound not recorded (the sink's latency %lld us)", lostUsec, latencyUsec);
        // The latency as the server rounds it to whole samples, and a few more.
        QVERIFY2(lostUsec <= latencyUsec + 100,
                 qPrintable(QStringLiteral("%1 us lost, the sink's latency %2 us").arg(lostUsec).arg(latencyUsec)));
    }

    // The program held off the processor for two seconds while a sound of
    // three plays (as a busy computer does to it): the sound is heard whole,
    // without a gap.
    void heldOffTheProcessorLosesNothing()
    {
        ServerSuonoProva server;
        QVERIFY(server.avvia());
        SoundServerOutput output(server.indirizzo());
        playThrough(output);
        RegistrazioneSuono rec;
        QVERIFY(rec.avvia(server));
        play(m_long);
        QTRY_VERIFY_WITH_TIMEOUT(rec.suona(), 10000);
        QVERIFY(fermaProcesso(2));
        // Played to its end (the stream closed), and recorded so.
        QTRY_VERIFY_WITH_TIMEOUT(!output.hasStream(), 15000);
        QVERIFY(rec.aspettaFine());
        const QList<bool> heard = rec.fotogrammi();
        const auto stretches = RegistrazioneSuono::tratti(heard);
        QVERIFY2(stretches.size() == 1,
                 qPrintable(QStringLiteral("%1 stretches, the longest silence %2 ms")
                                .arg(stretches.size())
                                .arg(RegistrazioneSuono::silenzioPiuLungo(heard))));
        QVERIFY2(qAbs(stretches.first().durataMs - 3000) <= 2 * RegistrazioneSuono::kFrameMs,
                 qPrintable(QString::number(stretches.first().durataMs)));
    }

    // The voice and a sound on the one connection, each in its own stream:
    // neither cuts the other.
    void soundAndVoiceTogether()
    {
        ServerSuonoProva server;
        QVERIFY(server.avvia());
        QVERIFY(server.ascolta());
        SoundServerOutput output(server.indirizzo());
        playThrough(output);
        auto voice = output.client(SoundServerOutput::Lane::Voice);
        const QByteArray words = WavBytes::tone16(22050, 22050, 4000);
        voice->begin(22050, 1);
        voice->write(words.left(words.size() / 2));
        play(m_short);
        voice->write(words.mid(words.size() / 2));
        voice->finish();
        QTRY_COMPARE_WITH_TIMEOUT(output.bytesPlayed(SoundServerOutput::Lane::Voice), withTail(words.size(), 22050),
                                  10000);
        QTRY_COMPARE_WITH_TIMEOUT(output.bytesPlayed(SoundServerOutput::Lane::Sounds),
                                  withTail(m_shortBytes, 22050), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!output.hasStream(), 15000);
        QCOMPARE(output.connectionAttempts(), 1);
        // The server's record: two streams, both open before either closed.
        QTRY_VERIFY_WITH_TIMEOUT(noStreamLeft(server), 10000);
        QCOMPARE(server.flussiAperti().size(), 2);
        const QStringList events = server.eventi().filter(
            QRegularExpression(QStringLiteral("^Event '(new|remove)' on sink-input #")));
        QVERIFY2(events.size() == 4 && events.at(0).contains(QLatin1String("'new'"))
                     && events.at(1).contains(QLatin1String("'new'")),
                 qPrintable(events.join(u'\n')));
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
            play(m_short);
            QTRY_VERIFY_WITH_TIMEOUT(!output.hasStream() && output.bytesPlayed() > 0, 5000);
        }
        const qint64 before = output.bytesPlayed();
        QCOMPARE(::kill(pid_t(server.pid()), SIGSTOP), 0);
        // Let go on by a watchdog half a minute later, if not before: a
        // play() that waited for the server would come back only then.
        QProcess watchdog;
        watchdog.start(QStringLiteral("/bin/sh"),
                       {QStringLiteral("-c"), QStringLiteral("sleep 30; kill -CONT %1").arg(server.pid())});
        QVERIFY(watchdog.waitForStarted());
        for (int i = 0; i < 5; ++i) {
            play(i % 2 ? m_long : m_short);
            QTest::qWait(300);
        }
        // The last sound waited over three seconds when the server goes on.
        QTest::qWait(3200);
        QVERIFY2(server.inPausa(), "play() waited for the paused server");
        watchdog.kill();
        watchdog.waitForFinished();
        QCOMPARE(::kill(pid_t(server.pid()), SIGCONT), 0);
        QTest::qWait(500);
        QTRY_VERIFY_WITH_TIMEOUT(!output.hasStream(), 5000);
        // What waited for the hung server is dropped, not played late.
        QCOMPARE(output.bytesPlayed() - before, 0);
        const qint64 afterHang = output.bytesPlayed();
        QTest::qWait(1100); // the next look for the server may come
        play(m_short);
        QTRY_COMPARE_WITH_TIMEOUT(output.bytesPlayed() - afterHang, withTail(m_shortBytes, 22050), 5000);
    }

    // A server that hangs longer than the sound library waits for an answer
    // (half a minute): sounds and a voice's text asked for meanwhile, each
    // sound cutting the one before, open streams that the server makes only
    // once it goes on.  Every one of them is closed then: at rest the server
    // has no stream of ours.
    void streamsAskedForInALongHangAreClosed()
    {
        ServerSuonoProva server;
        QVERIFY(server.avvia());
        QVERIFY(server.ascolta());
        SoundServerOutput output(server.indirizzo());
        playThrough(output);
        auto voice = output.client(SoundServerOutput::Lane::Voice);
        SoundPlayer::instance().play(m_short);
        QTRY_VERIFY_WITH_TIMEOUT(!output.hasStream() && output.bytesPlayed() > 0, 10000);

        QCOMPARE(::kill(pid_t(server.pid()), SIGSTOP), 0);
        const QByteArray words = WavBytes::tone16(22050, 22050, 4000);
        voice->begin(22050, 1);
        voice->write(words);
        voice->finish();
        for (const QString& s : {m_short, m_long, m_short, m_long, m_short, m_short}) {
            SoundPlayer::instance().play(s);
            QTest::qWait(200);
        }
        QTest::qWait(40000);
        QCOMPARE(::kill(pid_t(server.pid()), SIGCONT), 0);
        // The server makes the streams asked for meanwhile once it goes on:
        // those of the six sounds and of the text, after the first sound's.
        QTRY_VERIFY2_WITH_TIMEOUT(server.flussiChiusi().size() >= 8, qPrintable(server.eventi().join(u'\n')), 20000);

        // The server has worked off what it was sent while it hung once a
        // sound asked for after it has been played to its end.
        for (int round = 0; round < 2; ++round) {
            const qint64 before = output.bytesPlayed(SoundServerOutput::Lane::Sounds);
            QElapsedTimer back;
            back.start();
            while (output.bytesPlayed(SoundServerOutput::Lane::Sounds) == before && back.elapsed() < 20000) {
                SoundPlayer::instance().play(m_short);
                QTest::qWait(500);
            }
            QTRY_VERIFY_WITH_TIMEOUT(!output.hasStream(), 10000);
            QTRY_VERIFY2_WITH_TIMEOUT(noStreamLeft(server),
                                      qPrintable(server.flussi().join(u'\n') + u'\n' + server.eventi().join(u'\n')), 5000);
        }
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
            play(m_short);
            QTRY_COMPARE_WITH_TIMEOUT(output.bytesPlayed(), withTail(m_shortBytes, 22050), 5000);
            server.ferma();
            QTRY_VERIFY(!output.isConnected());
        }
        // No server: silent, and looked for at most once a second.
        const qint64 silent = output.bytesPlayed();
        const int attempts = output.connectionAttempts();
        for (int i = 0; i < 4; ++i) {
            play(m_short);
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
            play(m_short);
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
