// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing the real WMF and EMF pictures of the test corpus
// (tests/metafiles/), as the helper program draws them: the records checked,
// the picture drawn at its own size (scaled down to what a picture may be).
// The processor time a drawing may take in the helper is 8 s; the largest
// pictures of the corpus must take at most a quarter of that, 2 s, on a
// machine whose every core is busy: grande.emf (a frame of 1360 x 1760 mm
// drawn at 5093 x 6588 pixels, a few shapes) and manifesto.emf and .wmf
// (LibreOffice's poster of 12047 x 15591 pixels, drawn at 5092 x 6589, tens
// of thousands of records: a chart, a table, shaded bars and ground), and
// the poster as fuzzing changed it (tests/fuzz-regressions/wmf/
// hundreds-of-crossing-edges: a shape of hundreds of long edges across the
// whole picture, which took 2.5 to 7.5 s to fill smoothed, and is filled
// without smoothing, as Windows fills it).
// BM_Helper draws them through the helper itself (a process of its own, its
// answer read back): its real time, and helper_cpu, the helper's processor
// time, which its limit counts.  So it draws posti_66000.wmf too (written at
// the build by make_places.py --rounds 66000): a pen made, selected, deleted
// while selected and a line drawn, 66,000 times, each round giving its place
// in libwmf's table back; its cost grows with its records, not faster.
// The helper also draws the bitmaps whose headers claim 8,192 x 8,192 pixels
// over a few rows or none (tests/metafiles/make_short_bitmaps.py:
// corta_enorme.wmf and .emf, five such pattern brushes and three or four
// such STRETCHDIBs, one run-length compressed holding only its last rows;
// corta_sedici.wmf, three pattern brushes and three STRETCHDIBs of 16
// bytes; corta_riga.emf, the same of one row): the rows their data lacks
// cost nothing, each within 0.3 s and 100 MB.  helper_peak_MB is the
// helper's peak resident memory drawing the picture once more.
// And the pictures of tests/metafiles/make_clip_costs.py, written when the
// benchmark starts: a red fill within clipping regions of many parts
// (regioni_100000.emf: 100,000 on 1,000 x 1,000 pixels; regioni_20000.wmf:
// 20,000 on 4,000 x 4,000; quadratini_11000.wmf: 11,000 squares on 5,000 x
// 6,500), each to be drawn within 2 s of the helper's processor time on a
// quiet machine, and within clips that 4,000 records change one by one
// (esclusi, intersecati, spostati, uniti, selezionati: EXCLUDECLIPRECT,
// INTERSECTCLIPRECT, OFFSETCLIPRGN, EXTSELECTCLIPRGN by RGN_OR and
// SELECTCLIPREGION), each within 1 s: their cost grows with their records.
// And that a record costs what it draws under any clip: 10,000 triangles,
// lines, two-letter texts or 8 x 8 bitmaps under 257 stripes the whole
// height of 4,096 pixels (strisce_257_*: more rectangle rows than Qt takes
// at once) within 1.2 times their cost under 256 (strisce_256_*), and
// 1,000 rectangles over the whole picture under a region of 4,096 rows of
// 32 parts each (bande_23, some 23 bands), within 2 s; that a region is
// read and united once: 10,000 FILLREGION, PAINTREGION, INVERTREGION or
// FRAMEREGION of one region of 32,767 parts (regione_riempita, _dipinta,
// _invertita, _incorniciata) and two such regions selected by turns 10,000
// times (regioni_alternate), each within 1 s; that nested saves cost what
// changed: 50,000 SAVEDC with an INTERSECTCLIPRECT each (salvati_50000,
// both formats, and ten times larger, salvati_50000_grande.emf) within
// 0.5 s and 40 MB, 4,000 with an EXCLUDECLIPRECT each
// (esclusi_salvati_4000.wmf); a clip moved out by 2^31 - 1 and back a
// thousand times (lontano_e_ritorno); clip paths whose edges cross each
// other hundreds of thousands of times far from the picture (incroci_2049,
// incroci_1025) and a star of 65,536 or 131,072 points (stella_*), the
// first three within 1 s; and FRAMERGN of 4,096 and 4,097 rectangles
// (cornici_*), alike; and a FRAMERGN of 4,096 rectangles of which a few,
// changed by fuzzing, reach far across the others
// (tests/fuzz-regressions/emf_drawing/framed-region-of-thousands-of-
// crossing-rectangles: past the 8 s limit when framed as one outline),
// within 1 s.
#include "ConfinedRun.h"
#include "MetafileReader.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void drawPicture(benchmark::State& state, const QByteArray& bytes)
{
    const MetafileReader::Format format = MetafileReader::formatOf(bytes);
    const qint64 most = qint64(QImageReader::allocationLimit()) * 1024 * 1024 / 4;
    for (auto _ : state) {
        const MetafileReader::Result drawn = MetafileReader::drawInProcess(bytes, format, most);
        if (drawn.failure != MetafileReader::Failure::None) {
            state.SkipWithError("the picture was not drawn");
            break;
        }
        benchmark::DoNotOptimize(drawn.image.constBits());
        state.counters["pixels"] = double(drawn.image.width()) * drawn.image.height();
    }
}

// The processor time of the processes waited for, in seconds.
double childrenSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The helper's peak resident memory drawing the picture, in megabytes, as
// Specchiole starts it (with its limits); 0 when it could not be run.  Read
// from its own high-water mark (VmHWM) every millisecond until it ends: its
// rusage would count this process's memory too, which it shares until it
// starts the helper's program.
double helperPeakMegabytes(const QByteArray& bytes, MetafileReader::Format format)
{
    QTemporaryFile input;
    if (!input.open() || input.write(bytes) != bytes.size() || !input.flush()) return 0;
    const ConfinedRun::Limits limits;
    const QByteArray program = QFile::encodeName(MetafileReader::helperProgram());
    const QByteArray confined = "--confined=" + QByteArray::number(limits.cpuSeconds) + ',' +
                                QByteArray::number(limits.memoryBytes);
    const QByteArray kind = format == MetafileReader::Format::Emf ? "emf" : "wmf";
    const QByteArray most = QByteArray::number(qint64(QImageReader::allocationLimit()) * 1024 * 1024 / 4);
    const QByteArray path = QFile::encodeName(input.fileName());
    char* argv[] = {const_cast<char*>(program.constData()), const_cast<char*>(confined.constData()),
                    const_cast<char*>(kind.constData()), const_cast<char*>(most.constData()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, path.constData(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.constData(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return 0;
    const QString status = QStringLiteral("/proc/%1/status").arg(pid);
    qint64 peakKilobytes = 0;
    for (;;) {
        QFile f(status);
        if (f.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : f.readAll().split('\n'))
                if (line.startsWith("VmHWM:"))
                    peakKilobytes = std::max(peakKilobytes, line.mid(6).trimmed().split(' ').value(0).toLongLong());
        }
        int ended = 0;
        const pid_t done = waitpid(pid, &ended, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) break;
        usleep(1000);
    }
    return double(peakKilobytes) / 1024.0;
}

// Through the helper, as Specchiole opens a picture; helper_cpu is the
// helper's own processor time, which its limit counts.
void helperDraws(benchmark::State& state, const QByteArray& bytes)
{
    const MetafileReader::Format format = MetafileReader::formatOf(bytes);
    const double before = childrenSeconds();
    for (auto _ : state) {
        const MetafileReader::Result drawn = MetafileReader::read(bytes, format);
        if (drawn.failure != MetafileReader::Failure::None) {
            state.SkipWithError("the helper did not draw the picture");
            break;
        }
        benchmark::DoNotOptimize(drawn.image.constBits());
    }
    state.counters["helper_cpu"] =
        benchmark::Counter((childrenSeconds() - before), benchmark::Counter::kAvgIterations);
    state.counters["helper_peak_MB"] = helperPeakMegabytes(bytes, format);
}

} // namespace

int main(int argc, char** argv)
{
    // Texts need fonts, and fonts a GUI application, as in the helper.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QDir corpus(QStringLiteral(LURENA_METAFILES_DIR));
    auto add = [](const QString& name, const QString& path, bool throughHelper) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return;
        const QByteArray bytes = f.readAll();
        benchmark::RegisterBenchmark(qPrintable(QStringLiteral("BM_Draw/") + name),
                                     [bytes](benchmark::State& state) { drawPicture(state, bytes); })
            ->Unit(benchmark::kMillisecond)
            ->MeasureProcessCPUTime()
            ->UseRealTime();
        if (throughHelper)
            benchmark::RegisterBenchmark(qPrintable(QStringLiteral("BM_Helper/") + name),
                                         [bytes](benchmark::State& state) { helperDraws(state, bytes); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
    };
    for (const QString& name : corpus.entryList({QStringLiteral("*.wmf"), QStringLiteral("*.emf")}, QDir::Files,
                                                QDir::Name))
        add(name, corpus.filePath(name),
            name.startsWith(QLatin1String("grande.")) || name.startsWith(QLatin1String("manifesto.")) ||
                name.startsWith(QLatin1String("corta_enorme.")) || name == QLatin1String("corta_sedici.wmf") ||
                name == QLatin1String("corta_riga.emf"));
    add(QStringLiteral("hundreds-of-crossing-edges"),
        corpus.filePath(QStringLiteral("../fuzz-regressions/wmf/hundreds-of-crossing-edges")), true);
    add(QStringLiteral("framed-region-of-thousands-of-crossing-rectangles"),
        corpus.filePath(QStringLiteral("../fuzz-regressions/emf_drawing/framed-region-of-thousands-of-crossing-rectangles")),
        true);
    QFile places(QStringLiteral(LURENA_PLACES_PICTURE));
    if (places.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = places.readAll();
        benchmark::RegisterBenchmark("BM_Helper/posti_66000.wmf",
                                     [bytes](benchmark::State& state) { helperDraws(state, bytes); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    // The clipping pictures, written by their generator.
    QTemporaryDir clips;
    QProcess writer;
    writer.setWorkingDirectory(corpus.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PYTHONDONTWRITEBYTECODE"), QStringLiteral("1"));
    writer.setProcessEnvironment(environment);
    writer.setProcessChannelMode(QProcess::ForwardedChannels);
    writer.start(QStringLiteral("python3"), {QStringLiteral("make_clip_costs.py"), clips.path()});
    if (clips.isValid() && writer.waitForFinished(300000) && writer.exitCode() == 0) {
        const QDir written(clips.path());
        for (const QString& name : written.entryList(QDir::Files, QDir::Name)) {
            QFile f(written.filePath(name));
            if (!f.open(QIODevice::ReadOnly)) continue;
            const QByteArray bytes = f.readAll();
            benchmark::RegisterBenchmark(qPrintable(QStringLiteral("BM_Helper/") + name),
                                         [bytes](benchmark::State& state) { helperDraws(state, bytes); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
    MetafileReader::setHelperProgram(QStringLiteral(LURENA_METAFILE_HELPER));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
