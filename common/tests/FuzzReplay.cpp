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
#include <mutex>
#include <sys/resource.h>
#include <thread>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// Ends the program when one input runs longer than the bound (a hang would
// otherwise only show as the whole test timing out, without its input).
class Watchdog
{
public:
    Watchdog(const QString& name, std::chrono::seconds bound)
        : m_name(name.toLocal8Bit()), m_thread([this, bound] {
              std::unique_lock lock(m_mutex);
              if (!m_done.wait_for(lock, bound, [this] { return m_finished; })) {
                  fprintf(stderr, "FAIL: input %s still running after %lld s\n", m_name.constData(),
                          qlonglong(bound.count()));
                  fflush(stderr);
                  std::abort();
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
            // Generous: the kept inputs run in milliseconds; a hang runs for ever.
            Watchdog watchdog(QString::fromLatin1(QTest::currentDataTag()), std::chrono::seconds(20));
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.constData()), size_t(input.size()));
        }
        // The fuzzer's own memory bound.
        QVERIFY2(peakMegabytes() < 2048, qPrintable(QString::number(peakMegabytes())));
    }
};

QTEST_MAIN(FuzzReplay)
#include "FuzzReplay.moc"
