// SPDX-License-Identifier: GPL-3.0-or-later
// Character files bounded by what their poses cost to draw (goal: a pose of
// any accepted file in under 50 ms at the largest size, 1024 x 1024 pixels).
// For each kind of costly drawing, the largest amount of it that a file may
// hold is found (the file is loaded as the program loads it), and a pose of
// that file is drawn; the counter "quanti" says how much of it was accepted.
// Also: our own character, and loading the files that are refused.
#include "CharacterArt.h"
#include "CharacterFiles.h"

#include <QFile>
#include <QGuiApplication>
#include <QPixmap>

#include <benchmark/benchmark.h>
#include <cmath>
#include <functional>

namespace {

QByteArray nostro()
{
    QFile f(CharacterFiles::builtInPath());
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Our character (viewBox 200 x 225) with more drawing put before its eyes.
QByteArray con(const QByteArray& disegno)
{
    return nostro().replace("<!-- eyes -->", disegno);
}

QByteArray numero(double v) { return QByteArray::number(v, 'f', 2); }

using Disegno = std::function<QByteArray(int)>;

// Edges from top to bottom of the picture, side by side.
QByteArray pettine(int n)
{
    QByteArray d = "M0,0";
    for (int i = 0; i < n; ++i)
        d += " L" + numero(i * 200.0 / n) + "," + (i % 2 ? "225" : "0");
    return d + " Z";
}

// Edges across the whole picture, crossing each other.
QByteArray intreccio(int n)
{
    QByteArray d = "M0,0";
    for (int i = 0; i < n; ++i)
        d += " L" + numero((i * 37) % 200) + "," + (i % 2 ? "225" : "0");
    return d + " Z";
}

// Many short edges along a circle.
QByteArray curva(int n)
{
    QByteArray d = "M100,12";
    for (int i = 0; i < n; ++i)
        d += " L" + numero(100 + 95 * std::sin(i * 6.2832 / n)) + "," + numero(112 - 100 * std::cos(i * 6.2832 / n));
    return d + " Z";
}

QByteArray ripetuto(const QByteArray& elemento, int n)
{
    QByteArray b;
    for (int i = 0; i < n; ++i)
        b += elemento;
    return b;
}

const QByteArray kGradiente = "<defs><radialGradient id=\"sf\" cx=\"100\" cy=\"112\" r=\"100\" "
                              "gradientUnits=\"userSpaceOnUse\"><stop offset=\"0\" stop-color=\"red\"/>"
                              "<stop offset=\"1\" stop-color=\"blue\" stop-opacity=\"0.3\"/></radialGradient></defs>";

const std::vector<std::pair<const char*, Disegno>> kDisegni = {
    {"pettine_riempito", [](int n) { return con("<path d=\"" + pettine(n) + "\" fill=\"red\"/>"); }},
    {"intreccio_riempito", [](int n) { return con("<path d=\"" + intreccio(n) + "\" fill=\"red\"/>"); }},
    {"intreccio_tratto_3",
     [](int n) { return con("<path d=\"" + intreccio(n) + "\" fill=\"none\" stroke=\"blue\" stroke-width=\"3\"/>"); }},
    {"intreccio_tratto_sottile",
     [](int n) { return con("<path d=\"" + intreccio(n) + "\" fill=\"none\" stroke=\"blue\" stroke-width=\"0.1\"/>"); }},
    {"spigoli_a_punta",
     [](int n) {
         return con("<path d=\"" + intreccio(n) + "\" fill=\"none\" stroke=\"blue\" stroke-width=\"10\" "
                    "stroke-miterlimit=\"1000\"/>");
     }},
    {"tratteggio",
     [](int n) {
         return con("<path d=\"" + pettine(n) + "\" fill=\"none\" stroke=\"blue\" stroke-width=\"2\" "
                    "stroke-dasharray=\"1 1\"/>");
     }},
    {"curva_di_tanti_punti", [](int n) { return con("<path d=\"" + curva(n) + "\" fill=\"red\" stroke=\"black\"/>"); }},
    {"strati_trasparenti",
     [](int n) { return con(ripetuto("<rect width=\"200\" height=\"225\" fill=\"red\" opacity=\"0.1\"/>", n)); }},
    {"strati_sfumati",
     [](int n) { return con(kGradiente + ripetuto("<rect width=\"200\" height=\"225\" fill=\"url(#sf)\"/>", n)); }},
    {"cerchi_grandi",
     [](int n) {
         return con(ripetuto("<circle cx=\"100\" cy=\"112\" r=\"150\" fill=\"red\" fill-opacity=\"0.5\" "
                             "stroke=\"black\" stroke-width=\"8\"/>",
                             n));
     }},
    {"curve_e_archi",
     [](int n) {
         return con(ripetuto("<path d=\"M0,0 C 200,0 0,225 200,225 A 100 100 0 1 1 0 0\" fill=\"red\" "
                             "fill-opacity=\"0.3\" stroke=\"blue\" stroke-width=\"8\"/>",
                             n));
     }},
    {"forme_minuscole", [](int n) { return con(ripetuto("<rect x=\"5\" y=\"5\" width=\"0.2\" height=\"0.2\"/>", n)); }},
    {"gruppi_vuoti", [](int n) { return con(ripetuto("<g><g/></g>", n)); }},
};

bool accettato(const QByteArray& file)
{
    CharacterArt a;
    return a.loadData(file);
}

// The largest n (up to limite) whose drawing is accepted.
int piuGrandeAccettato(const Disegno& disegno, int limite)
{
    int si = 0, no = limite + 1;
    while (no - si > 1) {
        const int n = si + (no - si) / 2;
        (accettato(disegno(n)) ? si : no) = n;
    }
    return si;
}

void disegnaPosa(benchmark::State& state, const QByteArray& file, QSize dimensione)
{
    CharacterArt a;
    if (!a.loadData(file)) {
        state.SkipWithError("not accepted");
        return;
    }
    const QSize altra = dimensione - QSize(0, 1);
    bool pari = false;
    for (auto _ : state) {
        // Another size each time: the pose is drawn afresh.
        benchmark::DoNotOptimize(a.pose(false, 2, (pari = !pari) ? dimensione : altra, 1.0).cacheKey());
    }
}

void carica(benchmark::State& state, const QByteArray& file)
{
    bool ok = true;
    for (auto _ : state) {
        CharacterArt a;
        ok = a.loadData(file);
    }
    state.counters["accettato"] = ok;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    benchmark::RegisterBenchmark("nostro_personaggio/128x144", disegnaPosa, nostro(), QSize(128, 144))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("nostro_personaggio/1024x1024", disegnaPosa, nostro(), QSize(1024, 1024))
        ->Unit(benchmark::kMillisecond);
    for (const auto& [nome, disegno] : kDisegni) {
        const int n = piuGrandeAccettato(disegno, 200000);
        benchmark::RegisterBenchmark((std::string("piu_costoso_accettato/") + nome).c_str(),
                                     [disegno = disegno, n](benchmark::State& s) {
                                         disegnaPosa(s, disegno(n), QSize(1024, 1024));
                                         s.counters["quanti"] = n;
                                     })
            ->Unit(benchmark::kMillisecond);
    }
    // The file of the report: one path of 200,000 points across the picture,
    // 1.6 MB; and the largest file there can be.
    QByteArray punti = "M0,0";
    for (int i = 0; i < 200000; ++i)
        punti += " L" + numero(100 + 95 * std::cos(i * 0.7)) + "," + numero(112 + 110 * std::sin(i * 1.1));
    benchmark::RegisterBenchmark("carica/200000_punti", carica, con("<path d=\"" + punti + " Z\" fill=\"red\"/>"))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("carica/4MB_di_forme_minuscole", carica,
                                 con(ripetuto("<rect x=\"5\" y=\"5\" width=\"1\" height=\"1\"/>", 90000)))
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
