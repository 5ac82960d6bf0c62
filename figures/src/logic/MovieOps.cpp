// SPDX-License-Identifier: GPL-3.0-or-later
#include "MovieOps.h"

#include "Scene.h"

namespace MovieOps {

void colour(Scene* scene, const QString& path, const QString& rrggbb)
{
    // With a null scene, nothing is sent.
    if (!scene)
        return;
    // QualeOggetto is always assigned first; the second variable comes after it, as in disable and
    // enable below.
    scene->SetVariable(QStringLiteral("QualeOggetto"), path);
    scene->SetVariable(QStringLiteral("TestoColore.QualeColore"), rrggbb);
}

void disable(Scene* scene, const QString& path)
{
    if (!scene)
        return;
    scene->SetVariable(QStringLiteral("QualeOggetto"), path);
    scene->SetVariable(QStringLiteral("TestoDisabilita.QualeColore"), path);
}

void enable(Scene* scene, const QString& path)
{
    if (!scene)
        return;
    scene->SetVariable(QStringLiteral("QualeOggetto"), path);
    scene->SetVariable(QStringLiteral("TestoRiabilita.QualeColore"), path);
}

void setProperty(Scene* scene, const QString& path, int property, int value)
{
    if (!scene)
        return;
    // The value goes to the movie as decimal text: for example, 1 is sent as "1".
    scene->TSetProperty(path, property, QString::number(value));
}

} // namespace MovieOps
