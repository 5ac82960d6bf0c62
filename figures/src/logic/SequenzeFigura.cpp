// SPDX-License-Identifier: GPL-3.0-or-later
#include "SequenzeFigura.h"

#include "Scene.h"

namespace SequenzeFigura {

QString colore(int codice)
{
    static const char* const tabella[4] = {"", "0000FF", "FF0000", "FFFF00"};
    // Codes outside 0..3 give an empty string, and code 0 also yields the empty entry.
    return codice >= 0 && codice <= 3 ? QString::fromLatin1(tabella[codice]) : QString();
}

// The scene must not be null; it is used without a check. Out-of-range shape or colour codes
// return before any step.
void corpo(Scene* scene, QString& percorsoClip, const QString& figura, int forma, int colore)
{
    if (forma < 1 || forma > 4 || colore < 1 || colore > 3)
        return;
    static const char* const corpi[4] = {".tondo", ".quadrato", ".rettangolo", ".triangolo"};
    static const char* const ombre[4] = {".ombratondo", ".ombraquadrato", ".ombrarettangolo",
                                         ".ombratriangolo"};
    // Each shape sets property 7 on its body and on its shadow: "1" for the chosen shape and "0"
    // for the others. Only the chosen body is coloured, right after it is shown. Together with the
    // limbs and eyes this makes 12 property steps and 2 variable steps, fourteen in all.
    for (int s = 1; s <= 4; ++s) {
        percorsoClip = figura + QLatin1String(corpi[s - 1]);
        scene->TSetProperty(percorsoClip, 7, s == forma ? QStringLiteral("1") : QStringLiteral("0"));
        if (s == forma) {
            scene->SetVariable(QStringLiteral("QualeOggetto"), percorsoClip);
            scene->SetVariable(QStringLiteral("TestoColore.QualeColore"), SequenzeFigura::colore(colore));
        }
        percorsoClip = figura + QLatin1String(ombre[s - 1]);
        scene->TSetProperty(percorsoClip, 7, s == forma ? QStringLiteral("1") : QStringLiteral("0"));
    }
    // Shape 4 swaps the limbs and eyes for their ".artit" and ".occhit" versions.
    const bool t = forma == 4;
    const struct { const char* nome; bool mostra; } resto[4] = {
        {".arti", !t}, {".artit", t}, {".occhi", !t}, {".occhit", t}};
    for (const auto& r : resto) {
        // percorsoClip is left holding the last path written, the ".occhit" clip.
        percorsoClip = figura + QLatin1String(r.nome);
        scene->TSetProperty(percorsoClip, 7, r.mostra ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

void buchi(Scene* scene, QString& percorsoClip, const QString& figura, int buchi)
{
    if (buchi < 0 || buchi > 3)
        return;
    // Example: buchi 2 sets buchi3 to "0", buchi2 to "2" and buchi1 to "0". Buchi 0 sets all three
    // to "0".
    for (int h = 3; h >= 1; --h) {
        percorsoClip = figura + QStringLiteral(".buchi") + QString::number(h);
        scene->TSetProperty(percorsoClip, 7, QString::number(h == buchi ? h : 0));
    }
}

void disabilita(Scene* scene, const QString& clip)
{
    // Like colora and riabilita, this sends QualeOggetto first and does not check the scene for
    // null.
    scene->SetVariable(QStringLiteral("QualeOggetto"), clip);
    scene->SetVariable(QStringLiteral("TestoDisabilita.QualeColore"), clip);
}

void riabilita(Scene* scene, const QString& clip)
{
    scene->SetVariable(QStringLiteral("QualeOggetto"), clip);
    scene->SetVariable(QStringLiteral("TestoRiabilita.QualeColore"), clip);
}

void colora(Scene* scene, const QString& clip, const QString& rrggbb)
{
    scene->SetVariable(QStringLiteral("QualeOggetto"), clip);
    scene->SetVariable(QStringLiteral("TestoColore.QualeColore"), rrggbb);
}

} // namespace SequenzeFigura
