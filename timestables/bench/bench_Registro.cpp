// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher area's readings of the work register: the pupil list and the
// works text, on a register of 40,000 records and on a 2 GB one.
#include "RegistroLavori.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

// 40,000 records: works of 15 records by 2,000 pupils, each name met again
// and again across the file.
QList<RegistroLavori::Record> records(int quanti)
{
    QList<RegistroLavori::Record> r;
    r.reserve(quanti);
    for (int i = 0; i < quanti; ++i) {
        RegistroLavori::Record x;
        x.numeroRiga = i + 1;
        x.studente = QStringLiteral("Alunno %1").arg((i / 15) % 2000);
        x.testo = QStringLiteral("7 x %1 = \t%2\tok").arg(i % 11).arg(7 * (i % 11));
        x.fineLavoro = i % 15 == 14;
        r << x;
    }
    return r;
}

QString registro(QTemporaryDir& dir, int quanti)
{
    const QString path = dir.filePath(QStringLiteral("Numbolario.txt"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    QByteArray dati;
    for (const auto& r : records(quanti))
        dati += RegistroLavori::record(r.numeroRiga, r.studente, r.testo, r.fineLavoro);
    f.write(dati);
    return path;
}

long picco()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss; // kB
}

void BM_StudentiDaiRecord(benchmark::State& state)
{
    const auto r = records(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(RegistroLavori::Studenti(r));
}
BENCHMARK(BM_StudentiDaiRecord)->Arg(40000)->Unit(benchmark::kMillisecond);

// What "Elenco studenti" costs: the file read and the names listed.
void BM_ElencoStudenti(benchmark::State& state)
{
    QTemporaryDir dir;
    const RegistroLavori reg(registro(dir, int(state.range(0))));
    for (auto _ : state) {
        QStringList nomi;
        reg.studenti(&nomi);
        benchmark::DoNotOptimize(nomi);
    }
}
BENCHMARK(BM_ElencoStudenti)->Arg(40000)->Unit(benchmark::kMillisecond);

// What "Tutti i lavori" costs.
void BM_TuttiILavori(benchmark::State& state)
{
    QTemporaryDir dir;
    const RegistroLavori reg(registro(dir, int(state.range(0))));
    for (auto _ : state) {
        QString t;
        reg.testoLavori(RegistroLavori::tutti(), &t);
        benchmark::DoNotOptimize(t);
    }
}
BENCHMARK(BM_TuttiILavori)->Arg(40000)->Unit(benchmark::kMillisecond);

// A 2 GB register (sparse: no disk is used): no more time nor memory than a
// full one.  "picco_kB" is the process's peak memory after the runs.
void BM_RegistroDa2GB(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = registro(dir, 15);
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite) || !f.resize(qint64(2) << 30)) {
        state.SkipWithError("cannot make the file");
        return;
    }
    f.close();
    const RegistroLavori reg(path);
    for (auto _ : state) {
        QStringList nomi;
        QString t;
        reg.studenti(&nomi);
        reg.testoLavori(QStringLiteral("Alunno 0"), &t);
        benchmark::DoNotOptimize(nomi);
        benchmark::DoNotOptimize(t);
    }
    state.counters["picco_kB"] = double(picco());
}
BENCHMARK(BM_RegistroDa2GB)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
