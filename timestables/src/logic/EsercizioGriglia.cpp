// SPDX-License-Identifier: GPL-3.0-or-later
#include "EsercizioGriglia.h"

#include "RandomSource.h"
#include "Risposte.h"
#include "mdlApplicazione.h"

namespace {
QDateTime aSecondi(const QDateTime& t)
{
    QDateTime r = t;
    r.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
    return r;
}
} // namespace

EsercizioGriglia::EsercizioGriglia(mdlApplicazione& mm)
    : m(mm)
{
    for (int i = 0; i <= 120; ++i) {
        caselle[i].tag = QString::number((i % 11) * (i / 11));
        caselle[i].etichetta = QStringLiteral("%1 x %2").arg(i / 11).arg(i % 11);
    }
    studente = QStringLiteral("ATTENZIONE: ") + m.NomeStudente + QStringLiteral(" al lavoro!");
    stato = mdlApplicazione::ParolaModo(m.Modo) + QStringLiteral("tentativi a disposizione: ")
            + QString::number(m.TentativiRimasti);
}

int EsercizioGriglia::AvviaOrologio(const QDateTime& ora, RandomSource& rnd)
{
    if (orologioPartito)
        return SettaFuoco();
    orologioPartito = true;
    m_oraInizio = aSecondi(ora);
    controllaAbilitato = true;
    if (m.Modo == mdlApplicazione::ASalti)
        GrigliaASalti(rnd);
    int richiesti = 0;
    for (const Casella& c : caselle)
        if (c.abilitata)
            ++richiesti;
    m.Richiesti = richiesti;
    m.Giuste = 0;
    m.Sbagliate = richiesti;
    return SettaFuoco();
}

void EsercizioGriglia::GrigliaASalti(RandomSource& rnd)
{
    // The program's generator, seeded once at start: seeding it again here
    // from the clock could repeat the same cells from work to work.
    for (int n = 0; n < 50; ++n) {
        const int k = rnd.draw(120) + 1;
        if (k >= 1 && k <= 120) {
            caselle[k].grigia = true;
            caselle[k].abilitata = false;
        }
    }
}

QString EsercizioGriglia::SegnaTempo(const QDateTime& ora)
{
    m.FaseMani = 1;
    tempo = mdlApplicazione::TempoUtilizzato(m_oraInizio.secsTo(aSecondi(ora)));
    return tempo;
}

EsercizioGriglia::Esito EsercizioGriglia::GrigliaControlla()
{
    if (m.TentativiRimasti == mdlApplicazione::LavoroFinito)
        return Esito::Nessuno;
    msg.clear();
    m.TentativiRimasti -= 1;
    ControlloGriglia();
    RispostaGriglia();
    if (!m.ChiudiTentativo(m.Giuste == m.Richiesti, msg, riproviamo))
        return Esito::Continua;
    controllaAbilitato = false;
    return Esito::Finito;
}

void EsercizioGriglia::ControlloGriglia()
{
    for (Casella& c : caselle) {
        if (!c.abilitata)
            continue;
        if (Risposte::giustaGriglia(c.testo, c.tag)) {
            c.abilitata = false;
            c.rosa = false;
            ++m.Giuste;
            --m.Sbagliate;
        } else {
            c.rosa = true;
        }
    }
}

void EsercizioGriglia::RispostaGriglia()
{
    risp = QStringLiteral("GIUSTE %1, SBAGLIATE %2").arg(m.Giuste).arg(m.Sbagliate);
    mani = m.Giuste == m.Richiesti;
    if (mani)
        riproviamo = false;
    faccia = m.Giuste > m.Sbagliate ? 0 : (m.Giuste == m.Sbagliate ? 1 : 2);
}

void EsercizioGriglia::TastoPremuto(int i)
{
    if (i >= 0 && i <= 120)
        caselle[i].rosa = false;
}

int EsercizioGriglia::SettaFuoco() const
{
    for (int i = 0; i <= 120; ++i)
        if (caselle[i].abilitata)
            return i;
    return -1;
}
