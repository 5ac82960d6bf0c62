// SPDX-License-Identifier: GPL-3.0-or-later
// Replays the kept inputs of one fuzz target (built with it, without any fuzzing
// or sanitizer flags): every input that once crashed, hung or took too much
// memory must now run through, each within a time bound.
#include <QDir>
#include <QFile>
#include <QTest>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <sys/resource.h>
#include <thread>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// Processor time used so far, in seconds: this process's (all its threads)
// and that of its children waited for (a helper program it ran).
double processorSeconds()
{
    timespec own{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &own);
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    return double(own.tv_sec) + double(own.tv_nsec) / 1e9 + double(children.ru_utime.tv_sec) +
           double(children.ru_stime.tv_sec) + double(children.ru_utime.tv_usec + children.ru_stime.tv_usec) / 1e6;
}

// Ends the program when one input takes more than the bound of processor
// time (a hang would otherwise only show as the whole test timing out,
// without its input).  Processor time, as the metafile helper's own limit
// counts it, not the wall clock: on a busy machine a good input still gets
// its share, however small.  The wall clock judges only an input that stops
// using the processor without coming to an end (it waits on a lock), after
// a ceiling far past what any input at work takes.
class Watchdog
{
public:
    Watchdog(const QString& name, double processorBound, std::chrono::seconds wallCeiling)
        : m_name(name.toLocal8Bit()), m_thread([this, processorBound, wallCeiling] {
              const double start = processorSeconds();
              const auto deadline = std::chrono::steady_clock::now() + wallCeiling;
              std::unique_lock lock(m_mutex);
              while (!m_done.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_finished; })) {
                  const double used = processorSeconds() - start;
                  const bool late = std::chrono::steady_clock::now() > deadline;
                  if (used > processorBound || late) {
                      if (late)
                          fprintf(stderr, "FAIL: input %s still running after %lld s (%.1f s of processor time)\n",
                                  m_name.constData(), qlonglong(wallCeiling.count()), used);
                      else
                          fprintf(stderr, "FAIL: input %s took more than %.0f s of processor time\n",
                                  m_name.constData(), processorBound);
                      fflush(stderr);
                      std::abort();
                  }
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        m_thread.join();
    }

private:
    QByteArray m_name;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};

long peakMegabytes()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

} // namespace

class FuzzReplay : public QObject
{
    Q_OBJECT
private slots:
    void replay_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("(empty)") << QByteArray();
        const QDir dir(QStringLiteral(LURENA_FUZZ_REGRESSIONS));
        for (const QFileInfo& fi : dir.entryInfoList(QDir::Files, QDir::Name)) {
            QFile f(fi.filePath());
            QVERIFY(f.open(QIODevice::ReadOnly));
            QTest::newRow(qPrintable(fi.fileName())) << f.readAll();
        }
    }
    void replay()
    {
        QFETCH(QByteArray, input);
        {
            // Generous: the kept inputs take at most a few seconds of
            // processor time; a hang runs for ever.  20 s: a target that
            // draws each input twice in its own process, each drawing within
            // the 8 s the metafile helper may take, and some to spare.
            Watchdog watchdog(QString::fromLatin1(QTest::currentDataTag()), 20.0, std::chrono::seconds(240));
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.constData()), size_t(input.size()));
        }
        // The fuzzer's own memory bound.
        QVERIFY2(peakMegabytes() < 2048, qPrintable(QString::number(peakMegabytes())));
    }
};

QTEST_MAIN(FuzzReplay)
#include "FuzzReplay.moc"
