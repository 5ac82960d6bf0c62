// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the texts of a 5 MB language file.
//   the main menu's texts, file read and parsed afresh   < 1 s  (target)
//   the same, file already parsed and unchanged           < 10 ms
// The menu asks for the caption, tooltip and tag of each of its controls and
// for the 18 lines of its nine buttons, as the real menu does when it loads.
#include "IniFile.h"
#include "modLanguageSupport.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <memory>

namespace {

constexpr int kFileSize = 5 * 1024 * 1024;

struct Fixture
{
    QTemporaryDir dir;
    std::unique_ptr<QWidget> menu;

    Fixture()
    {
        qputenv("LURENA_PROGRAM_DIR", dir.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/config")).toUtf8());
        QFile source(QStringLiteral(LURENA_SOURCE_DATA "/Italiano.lng"));
        if (!source.open(QIODevice::ReadOnly)) qFatal("Italiano.lng not found");
        const QByteArray texts = source.readAll();
        // Many more windows before the real texts: every key the menu asks
        // for stands near the end of the file.
        QByteArray bytes;
        bytes.reserve(kFileSize + texts.size());
        for (int w = 0; bytes.size() < kFileSize - texts.size(); ++w) {
            bytes += "[Finestra" + QByteArray::number(w) + "]\r\n";
            for (int c = 0; c < 40; ++c)
                bytes += "Controllo" + QByteArray::number(c) + '(' + QByteArray::number(w) +
                         ").Caption=\"Testo " + QByteArray::number(w * 40 + c) +
                         " di una finestra che il menu non apre\"\r\n";
        }
        bytes += texts;
        QFile out(dir.path() + QStringLiteral("/Italiano.lng"));
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            qFatal("cannot write the language file");
        out.close();
        MLSWriteIni(dir.path() + QStringLiteral("/LangSetting.ini"), QStringLiteral("Language"),
                    QStringLiteral("CurrentLanguage"), QStringLiteral("Italiano"));

        // The menu's controls, named as the real ones.
        menu = std::make_unique<QWidget>();
        menu->setObjectName(QStringLiteral("FormMenu"));
        menu->setWindowTitle(QStringLiteral("Zembrini"));
        for (int k = 0; k < 10; ++k)
            for (const char* name : {"Image1", "Command1"}) {
                auto* l = new QLabel(menu.get());
                l->setObjectName(QLatin1String(name));
                l->setProperty("Index", k);
            }
        for (const char* name : {"Check1", "mnuInfo", "mnudocum", "mnuAbout", "mnuLanguages"})
            (new QLabel(menu.get()))->setObjectName(QLatin1String(name));
    }

    void readMenuTexts()
    {
        MLSCurrentLanguage.clear();
        benchmark::DoNotOptimize(MLSGetString(QStringLiteral("0001")));
        benchmark::DoNotOptimize(MLSGetString(QStringLiteral("0002")));
        MLSApplyLanguage(menu.get());
        for (int k = 3; k <= 20; ++k)
            benchmark::DoNotOptimize(MLSGetString(QStringLiteral("%1").arg(k, 4, 10, QLatin1Char('0'))));
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_MenuTextsFirstOpening(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        IniFile::forgetAll();
        f.readMenuTexts();
    }
    if (MLSGetString(QStringLiteral("0003")) != QStringLiteral("Le tre case"))
        state.SkipWithError("wrong text");
}
BENCHMARK(BM_MenuTextsFirstOpening)->Unit(benchmark::kMillisecond);

void BM_MenuTextsFileUnchanged(benchmark::State& state)
{
    Fixture& f = fixture();
    f.readMenuTexts();
    for (auto _ : state)
        f.readMenuTexts();
}
BENCHMARK(BM_MenuTextsFileUnchanged)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Zembrini"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
