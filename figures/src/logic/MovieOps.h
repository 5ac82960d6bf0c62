// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class Scene;

// The clip operations every exercise sends to its movie.  Colouring, disabling
// and re-enabling are two variable assignments in a row, QualeOggetto first.
namespace MovieOps {

// QualeOggetto = path, TestoColore.QualeColore = RRGGBB.
void colour(Scene* scene, const QString& path, const QString& rrggbb);
// QualeOggetto = path, TestoDisabilita.QualeColore = path: no more clicks or drops.
void disable(Scene* scene, const QString& path);
// QualeOggetto = path, TestoRiabilita.QualeColore = path: answers again.
void enable(Scene* scene, const QString& path);
// TSetProperty(path, property, decimal text of value).
void setProperty(Scene* scene, const QString& path, int property, int value);

} // namespace MovieOps
