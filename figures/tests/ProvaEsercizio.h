// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Modulo1.h"
#include "RandomSource.h"
#include "Scene.h"
#include "SoundPlayer.h"
#include "TimedWait.h"

#include <QStringList>
#include <QTimer>
#include <functional>

// Helpers of the exercise tests: a scripted generator, shortened pauses, and a
// way to act while a pause runs.
namespace ProvaEsercizio {

// Run state as at start, pauses a hundred times shorter.
inline void prepara()
{
    Modulo1::AvviaStato();
    TimedWait::setScale(0.01);
}

inline void azzera()
{
    Modulo1::Esatti = 0;
    Modulo1::Errati = 0;
}

// Runs f inside the next pause.
inline void duranteLaPausa(std::function<void()> f)
{
    QTimer::singleShot(0, std::move(f));
}

// The value of Rnd() whose integer part of (value * k) is v.
inline double per(int k, int v)
{
    return (v + 0.5) / k;
}

// The draws of one figure: shape, colour, holes.
inline QList<double> figura(int forma, int colore, int buchi)
{
    return {per(4, forma - 1), per(3, colore - 1), per(4, buchi)};
}

inline void script(const QList<double>& valori)
{
    RandomSource::instance().script(valori);
}

// Opens an exercise on scene as its window does, with the given draws for its start.
template <class Esercizio>
void apri(Esercizio& es, Scene& scene, const QList<double>& estrazioni)
{
    es.setScene(&scene);
    es.Apri();
    script(estrazioni);
    es.Attiva();
}
inline int scriptRimasto()
{
    return RandomSource::instance().scriptLeft();
}

// The name of the last answer sound ("no.wav", "appartiene.wav", ...).
inline QString ultimoSuono()
{
    return SoundPlayer::instance().lastPlayed().section(u'/', -1);
}

// The operations of the log that name a clip path starting with prefix.
inline QStringList operazioniSu(const Scene& scene, const QString& prefisso)
{
    QStringList out;
    for (const QString& riga : scene.operationLog()) {
        const QStringList c = riga.split(u'\t');
        if (c.size() >= 2 && (c[1].startsWith(prefisso) || (c.size() >= 3 && c[2].startsWith(prefisso))))
            out << riga;
    }
    return out;
}

inline QString tsp(const QString& clip, int p, const QString& v)
{
    return QStringLiteral("TSetProperty\t%1\t%2\t%3").arg(clip).arg(p).arg(v);
}
inline QString setv(const QString& n, const QString& v)
{
    return QStringLiteral("SetVariable\t%1\t%2").arg(n, v);
}

} // namespace ProvaEsercizio
