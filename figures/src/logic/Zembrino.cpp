// SPDX-License-Identifier: GPL-3.0-or-later
#include "Zembrino.h"

#include "Modulo1.h"
#include "MovieOps.h"
#include "Scene.h"

namespace Zembrino {

QString clipFigura(int numero)
{
    // Example: figure 3 is "_root.f3".
    return QStringLiteral("_root.f") + QString::number(numero);
}

// Colori must already be filled by Modulo1::AvviaStato, otherwise the colour sent is empty.
// Out-of-range codes return without any step.
void DisegnaCorpo(Scene* scene, const QString& figureClip, int forma, int colore, QString& percorsoClip)
{
    if (forma < 1 || forma > 4 || colore < 1 || colore > 3)
        return;
    static const char* const bodies[] = {"tondo", "quadrato", "rettangolo", "triangolo"};
    auto visible = [&](const QString& sub, int value) {
        percorsoClip = figureClip + u'.' + sub;
        MovieOps::setProperty(scene, percorsoClip, Scene::Visible, value);
    };
    // The colour goes to the body right after it is shown, while percorsoClip still holds the body
    // path. The shadow follows.
    for (int s = 1; s <= 4; ++s) {
        const QString body = QLatin1String(bodies[s - 1]);
        visible(body, s == forma ? 1 : 0);
        if (s == forma)
            MovieOps::colour(scene, percorsoClip, Modulo1::Colori[colore]);
        visible(QStringLiteral("ombra") + body, s == forma ? 1 : 0);
    }
    // A triangle swaps the limbs and eyes for their "artit" and "occhit" versions.
    const bool triangle = forma == Triangolo;
    visible(QStringLiteral("arti"), triangle ? 0 : 1);
    visible(QStringLiteral("artit"), triangle ? 1 : 0);
    visible(QStringLiteral("occhi"), triangle ? 0 : 1);
    visible(QStringLiteral("occhit"), triangle ? 1 : 0);
    // percorsoClip is emptied once all the steps have been sent.
    percorsoClip.clear();
}

void DisegnaBuchi(Scene* scene, const QString& figureClip, int buchi, QString& percorsoClip, bool shownAsOne)
{
    if (buchi < 0 || buchi > 3)
        return;
    for (int h = 3; h >= 1; --h) {
        percorsoClip = figureClip + QStringLiteral(".buchi") + QString::number(h);
        // Example: 3 holes show buchi3 with value 3, or with value 1 when shownAsOne is set. 0
        // holes set all three to 0.
        MovieOps::setProperty(scene, percorsoClip, Scene::Visible, buchi == h ? (shownAsOne ? 1 : h) : 0);
    }
    percorsoClip.clear();
}

} // namespace Zembrino
