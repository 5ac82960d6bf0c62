// SPDX-License-Identifier: GPL-3.0-or-later
// The player list of a settings folder holding 20,000 players' files: made
// afresh in one pass (goal: under 0.2 s), and given again while the folder is
// unchanged (the menu coming back).
#include "Cartelle.h"
#include "Giocatori.h"
#include "StatoBrolle.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

namespace {

// A settings root with n players' files (empty: only their names count).
struct CartellaConGiocatori
{
    QTemporaryDir radice;
    explicit CartellaConGiocatori(int n)
    {
        qputenv("XDG_DATA_HOME", radice.path().toUtf8());
        Cartelle::PreparaCartelle();
        const QString cartella = Brolle::CartellaImpostazioni();
        for (int i = 0; i < n; ++i) {
            // Names in several cases, some of them twice.
            QFile f(cartella + QStringLiteral("/Alunno %1%2.ini").arg(i).arg(i % 7 == 0 ? "a" : "B"));
            f.open(QIODevice::WriteOnly);
        }
    }
};

} // namespace

static void BM_ElencoLetto(benchmark::State& state)
{
    CartellaConGiocatori c(int(state.range(0)));
    const QString cartella = Brolle::CartellaImpostazioni();
    qsizetype n = 0;
    for (auto _ : state)
        n = Giocatori::leggiElenco(cartella).size();
    state.counters["giocatori"] = double(n);
}
BENCHMARK(BM_ElencoLetto)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

static void BM_ElencoInvariato(benchmark::State& state)
{
    CartellaConGiocatori c(int(state.range(0)));
    // A folder last changed an hour ago.
    const QByteArray cartella = QFile::encodeName(Brolle::CartellaImpostazioni());
    timespec tempi[2];
    clock_gettime(CLOCK_REALTIME, &tempi[0]);
    tempi[0].tv_sec -= 3600;
    tempi[1] = tempi[0];
    utimensat(AT_FDCWD, cartella.constData(), tempi, 0);
    Giocatori::elenco();
    for (auto _ : state)
        benchmark::DoNotOptimize(Giocatori::elenco(true).size());
}
BENCHMARK(BM_ElencoInvariato)->Arg(20000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
