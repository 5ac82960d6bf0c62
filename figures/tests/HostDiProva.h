// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ExerciseHost.h"
#include "Scene.h"
#include "TimedWait.h"

#include <QStringList>
#include <functional>

// A window stand-in for the exercise rules: records the feedback and the
// pauses, and can run something while a pause goes on.
class HostDiProva : public ExerciseHost
{
public:
    void rispostaEsatta(Suono s) override
    {
        ++esatti;
        eventi << (s == Suono::Appartiene ? QStringLiteral("esatta appartiene")
                                          : QStringLiteral("esatta non appartiene"));
    }
    void rispostaErrata() override
    {
        ++errati;
        eventi << QStringLiteral("errata");
    }
    void pausa(double secondi) override
    {
        eventi << QStringLiteral("pausa %1").arg(secondi);
        if (duranteLaPausa) {
            auto f = std::move(duranteLaPausa);
            duranteLaPausa = nullptr;
            f();
        }
        TimedWait::wait(secondi);
    }

    int esatti = 0;
    int errati = 0;
    QStringList eventi;
    // Runs once, inside the next pause.
    std::function<void()> duranteLaPausa;
};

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

// The value of Rnd() whose integer part of (value * k) is v.
inline double per(int k, int v)
{
    return (v + 0.5) / k;
}
