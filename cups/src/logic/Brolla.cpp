// SPDX-License-Identifier: GPL-3.0-or-later
#include "Brolla.h"

#include "ProgramFolder.h"
#include "RandomSource.h"
#include "Scene.h"

namespace Brolle {

int NumeroValori(int attributo)
{
    switch (attributo) {
    case Colore: return 4;
    case Decorazione: return 3;
    default: return 2;
    }
}

int PrimoValore(int attributo)
{
    return attributo == Colore ? 1 : 0;
}

int ValoreCasuale(int attributo, RandomSource& rnd)
{
    return rnd.draw(NumeroValori(attributo)) + PrimoValore(attributo);
}

int AltroValore(int attributo, int escluso, RandomSource& rnd)
{
    int v = ValoreCasuale(attributo, rnd);
    while (v == escluso)
        v = ValoreCasuale(attributo, rnd);
    return v;
}

Brolla BrollaCasuale(RandomSource& rnd, OrdineEstrazione ordine)
{
    Brolla b;
    if (ordine == OrdineEstrazione::PerNumero) {
        for (int k = 1; k <= NumeroAttributi; ++k)
            b[k] = ValoreCasuale(k, rnd);
        return b;
    }
    for (int k : {Piattino, Latte, Manico, Biscotto, Cucchiaino, Colore, Decorazione})
        b[k] = ValoreCasuale(k, rnd);
    return b;
}

QString ParolaColore(const Impostazioni::Tabella& tabella, int colore)
{
    if (colore < 0 || colore >= static_cast<int>(tabella.size()))
        return {};
    return tabella[static_cast<std::size_t>(colore)][3];
}

int AltroColore(int colore, RandomSource& rnd)
{
    return AltroValore(Colore, colore, rnd);
}

namespace {
QString visibile(bool si)
{
    return si ? QStringLiteral("1") : QStringLiteral("0");
}
} // namespace

void ColoraBrolla(const Brolla& b, Scene& scene, const Impostazioni::Tabella& tabella)
{
    scene.setBGColor(tabella[0][0]);
    scene.TSetProperty(ClipPiattino, Scene::Visible, visibile(b[Piattino] == 1));
    const int colore = b[Colore];
    const QString hex = colore >= 0 && colore < static_cast<int>(tabella.size())
        ? tabella[static_cast<std::size_t>(colore)][0] : QString();
    for (const QString& parte : PartiColorate) {
        scene.SetVariable(QStringLiteral("QualeOggetto"), parte);
        scene.SetVariable(QStringLiteral("TestoColore.QualeColore"), hex);
    }
    scene.TSetProperty(ClipLatte, Scene::Visible, visibile(b[Latte] == 1));
    scene.TSetProperty(ClipManico, Scene::Visible, visibile(b[Manico] == 1));
    scene.TSetProperty(ClipBiscotto, Scene::Visible, visibile(b[Biscotto] == 1));
    scene.TSetProperty(ClipCucchiaino, Scene::Visible, visibile(b[Cucchiaino] == 1));
    scene.TSetProperty(ClipPallini, Scene::Visible, visibile(b[Decorazione] == Pallini));
    scene.TSetProperty(ClipStelline, Scene::Visible, visibile(b[Decorazione] == Stelline));
}

QString PercorsoFilmatoBrolle()
{
    return ProgramFolder::file(QStringLiteral("swf/brolle1.swf"));
}

void ApriFileBrolle(const QList<Scene*>& scene, int frame)
{
    const QString percorso = PercorsoFilmatoBrolle();
    for (Scene* s : scene) {
        if (!s)
            continue;
        s->setMovie(percorso);
        if (frame >= 0)
            s->GotoFrame(frame);
    }
}

} // namespace Brolle
