// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ServerSuonoProva.h"

#include <QFile>
#include <QList>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

// What a test's sound server really played: its null sink's monitor
// ("aula.monitor") recorded by parec, mono (8000 Hz unless asked otherwise),
// from the moment the server has the recording stream.  The sound is read as 20 ms frames, each
// loud or silent, and as stretches of sound.  The recorder never outlives the
// test (killed with it).
class RegistrazioneSuono
{
public:
    static constexpr int kFrameMs = 20;

    struct Tratto
    {
        int inizioMs = 0;
        int durataMs = 0;
    };

    RegistrazioneSuono()
    {
        m_process.setChildProcessModifier([parent = ::getpid()] {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent)
                ::_exit(1);
        });
    }
    ~RegistrazioneSuono() { ferma(); }
    RegistrazioneSuono(const RegistrazioneSuono&) = delete;
    RegistrazioneSuono& operator=(const RegistrazioneSuono&) = delete;

    // Starts recording, at `rate` with the server asked for `latenzaMs` of
    // latency, and returns once the server records (false if it never does
    // within thirty seconds).  At the sink's own rate (44100 Hz) the
    // recording holds a sound played at that rate sample for sample.
    bool avvia(const ServerSuonoProva& server, int rate = 8000, int latenzaMs = 20)
    {
        m_rate = rate;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PULSE_SERVER"), server.indirizzo());
        m_process.setProcessEnvironment(env);
        m_process.setStandardOutputFile(m_dir.filePath(QStringLiteral("rec.raw")));
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start(QStringLiteral("parec"),
                        {QStringLiteral("-d"), QStringLiteral("aula.monitor"), QStringLiteral("--latency-msec=%1").arg(latenzaMs),
                         QStringLiteral("--raw"), QStringLiteral("--format=s16le"), QStringLiteral("--rate=%1").arg(rate),
                         QStringLiteral("--channels=1")});
        if (!m_process.waitForStarted(10000))
            return false;
        for (int i = 0; i < 300; ++i) {
            if (!server.pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("source-outputs")})
                     .value_or(QString())
                     .trimmed()
                     .isEmpty())
                return true;
            QTest::qWait(100);
        }
        return false;
    }

    void ferma() { ServerSuonoProva::finisci(m_process); }

    // The samples recorded so far (16-bit, mono).
    QByteArray campioni() const
    {
        QFile f(m_dir.filePath(QStringLiteral("rec.raw")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QByteArray pcm = f.readAll();
        return pcm.left(pcm.size() / 2 * 2);
    }

    // The frames recorded so far, true where louder than silence.
    QList<bool> fotogrammi() const { return forti(campioni(), m_rate); }

    // Waits (up to `entroMs`) until some sound has been recorded and then
    // `silenzioMs` of silence after it; false if not.
    bool aspettaFine(int silenzioMs = 600, int entroMs = 30000) const
    {
        for (int waited = 0; waited < entroMs; waited += 50) {
            const QList<bool> f = fotogrammi();
            const qsizetype last = f.lastIndexOf(true);
            if (last >= 0 && (f.size() - 1 - last) * kFrameMs >= silenzioMs)
                return true;
            QTest::qWait(50);
        }
        return false;
    }

    // Some sound has been recorded.
    bool suona() const { return fotogrammi().contains(true); }

    // The frames of 16-bit mono samples at `rate`: loud where their RMS is
    // above 150.
    static QList<bool> forti(const QByteArray& pcm, int rate)
    {
        const auto* s = reinterpret_cast<const qint16*>(pcm.constData());
        const qsizetype n = pcm.size() / 2;
        const qsizetype per = qsizetype(rate) * kFrameMs / 1000;
        QList<bool> out;
        for (qsizetype i = 0; i + per <= n; i += per) {
            double sum = 0;
            for (qsizetype j = i; j < i + per; ++j)
                sum += double(s[j]) * s[j];
            out.append(std::sqrt(sum / double(per)) > 150);
        }
        return out;
    }

    // The stretches of sound: loud frames with silences of at most `giuntaMs`
    // between them are one stretch.
    static QList<Tratto> tratti(const QList<bool>& f, int giuntaMs = 0)
    {
        QList<Tratto> out;
        int end = -1;
        for (qsizetype i = 0; i < f.size(); ++i) {
            if (!f[i])
                continue;
            const int at = int(i) * kFrameMs;
            if (!out.isEmpty() && at - end <= giuntaMs)
                out.last().durataMs = at + kFrameMs - out.last().inizioMs;
            else
                out.append({at, kFrameMs});
            end = at + kFrameMs;
        }
        return out;
    }

    // The longest silence between the first and the last loud frame (ms).
    static int silenzioPiuLungo(const QList<bool>& f)
    {
        const qsizetype first = f.indexOf(true), last = f.lastIndexOf(true);
        int longest = 0, run = 0;
        for (qsizetype i = first; first >= 0 && i <= last; ++i) {
            run = f[i] ? 0 : run + kFrameMs;
            longest = qMax(longest, run);
        }
        return longest;
    }

    static int fortiMs(const QList<bool>& f) { return int(f.count(true)) * kFrameMs; }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_rate = 8000;
};
