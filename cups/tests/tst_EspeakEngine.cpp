// SPDX-License-Identifier: GPL-3.0-or-later
// The speech engine's set-up beside a sound server that takes a connection
// and never answers (a hung server: the socket listens, nothing accepts).
// The engine only synthesises: setting it up and speaking neither connect to
// the server nor wait on it.  The socket's own queue tells whether anything
// connected.
#include "EspeakEngine.h"

#include <QSemaphore>
#include <QTemporaryDir>
#include <QtTest>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <thread>

class TestEspeakEngine : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    int m_server = -1;

    // A connection is waiting in the listening socket's queue.
    bool someoneConnected() const
    {
        pollfd p{m_server, POLLIN, 0};
        return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
    }

    // Runs f on a thread of its own and waits for it at most seconds:
    // false when it is still running then (it is left to run).
    static bool endsWithin(int seconds, std::function<void()> f)
    {
        auto* done = new QSemaphore; // left to the thread when it outlives the wait
        std::thread([f = std::move(f), done] {
            f();
            done->release();
        }).detach();
        return done->tryAcquire(1, seconds * 1000);
    }

private slots:
    void initTestCase()
    {
        // Before the engine exists: every client library of the sound server
        // finds this socket, and ALSA's default device goes there too.
        QVERIFY(m_dir.isValid());
        const QByteArray path = QFile::encodeName(m_dir.filePath(QStringLiteral("native")));
        m_server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        QVERIFY(m_server >= 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        QVERIFY(size_t(path.size()) < sizeof a.sun_path);
        memcpy(a.sun_path, path.constData(), size_t(path.size()));
        QCOMPARE(::bind(m_server, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        QCOMPARE(::listen(m_server, 16), 0);
        qputenv("PULSE_SERVER", "unix:" + path);
    }
    void cleanupTestCase()
    {
        if (m_server >= 0)
            ::close(m_server);
    }

    // The set-up and a sentence: over in far less than the half minute the
    // sound server's client library waits for an answer, and nothing
    // connected to the server.
    void setUpAndSpeechLeaveTheServerAlone()
    {
        bool available = false;
        QVERIFY2(endsWithin(10, [&available] { available = EspeakEngine::instance().isAvailable(); }),
                 "setting up the speech engine waits on the sound server");
        QVERIFY(available);
        QVERIFY2(!someoneConnected(), "the speech engine connected to the sound server");
        QVERIFY(!EspeakEngine::instance().italianVoices().isEmpty());

        qint64 samples = 0;
        QVERIFY(endsWithin(10, [&samples] {
            EspeakEngine::instance().synthesize(EspeakEngine::defaultVoiceId(), 175, 50,
                                                QStringLiteral("Ciao bambini, oggi giochiamo con le brolle."),
                                                [&samples](const qint16*, int count, const QList<EspeakEngine::WordMark>&) {
                                                    samples += count;
                                                    return true;
                                                });
        }));
        // About two seconds of speech, all of it through the callback.
        QVERIFY2(samples > EspeakEngine::instance().sampleRate(), qPrintable(QString::number(samples)));
        QVERIFY2(!someoneConnected(), "speaking connected to the sound server");
    }
};

QTEST_GUILESS_MAIN(TestEspeakEngine)
#include "tst_EspeakEngine.moc"
