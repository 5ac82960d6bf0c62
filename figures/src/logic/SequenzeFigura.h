// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class Scene;

// Movie steps shared by the exercise windows (provisional until the frame's
// figure drawing is in).
namespace SequenzeFigura {

// RRGGBB of colour codes 1-3; index 0 is empty.
QString colore(int codice);

// Body of shape s (1-4) in colour c (1-3) on the figure clip: fourteen steps.
void corpo(Scene* scene, QString& percorsoClip, const QString& figura, int forma, int colore);
// Holes (0-3) on the figure clip: three steps.
void buchi(Scene* scene, QString& percorsoClip, const QString& figura, int buchi);

void disabilita(Scene* scene, const QString& clip);
void riabilita(Scene* scene, const QString& clip);
void colora(Scene* scene, const QString& clip, const QString& rrggbb);

} // namespace SequenzeFigura
