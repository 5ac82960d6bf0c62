// SPDX-License-Identifier: GPL-3.0-or-later
// Outsized settings and results files, 1 GB each (sparse: they take no disk
// space): reading one costs what its 50 lines or the table's 500 rows cost
// (goal: well under a second, a few MB of memory at most).
#include "Cartelle.h"
#include "FileRisultati.h"
#include "ImpostazioniFile.h"
#include "StatoBrolle.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

long piccoKilobyte()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// A 1 GB file starting with the given bytes, zeros after them.
QString fileGrande(const QTemporaryDir& dir, const QByteArray& inizio)
{
    const QString nome = dir.filePath(QStringLiteral("grande"));
    QFile f(nome);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(inizio);
    f.resize(qint64(1) << 30);
    return nome;
}

QByteArray righeDichiarate(int righe, int scritte)
{
    FileRisultati::Dati d{QStringLiteral("Anna"), QStringLiteral("Data 03/12/2005"), {}, QStringLiteral("x")};
    for (int i = 0; i < scritte; ++i)
        d.righe << FileRisultati::Riga{QStringLiteral("Insiemi"), QStringLiteral("1"), QString::number(i),
                                       QStringLiteral("0")};
    QByteArray b = FileRisultati::scrivi(d);
    return b.replace(QByteArray(" %1 \r\n").replace("%1", QByteArray::number(scritte + 1)),
                     QByteArray(" %1 \r\n").replace("%1", QByteArray::number(righe)));
}

void impostazioni(benchmark::State& state, const QByteArray& inizio)
{
    QTemporaryDir radice;
    qputenv("XDG_DATA_HOME", radice.path().toUtf8());
    Cartelle::PreparaCartelle();
    Brolle::AvviaStato();
    Brolle::FileImpostazioni = fileGrande(radice, inizio);
    const long prima = piccoKilobyte();
    for (auto _ : state)
        Brolle::LeggiImpostazioni();
    state.counters["MB_in_piu"] = double(piccoKilobyte() - prima) / 1024;
}

void risultati(benchmark::State& state, const QByteArray& inizio)
{
    QTemporaryDir dir;
    const QString nome = fileGrande(dir, inizio);
    const long prima = piccoKilobyte();
    qsizetype righe = 0;
    for (auto _ : state) {
        QFile f(nome);
        f.open(QIODevice::ReadOnly);
        righe = FileRisultati::leggi(f).righe.size();
    }
    state.counters["MB_in_piu"] = double(piccoKilobyte() - prima) / 1024;
    state.counters["righe"] = double(righe);
}

} // namespace

BENCHMARK_CAPTURE(impostazioni, zeri_1GB, QByteArray())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(impostazioni, buone_poi_zeri_1GB, ImpostazioniFile::scrivi(Impostazioni()))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(risultati, zeri_1GB, QByteArray())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(risultati, 32767_righe_dichiarate_1GB, righeDichiarate(32767, 600))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(risultati, 500_righe_poi_zeri_1GB, righeDichiarate(501, 500))->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
