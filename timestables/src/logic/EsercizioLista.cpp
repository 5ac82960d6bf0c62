// SPDX-License-Identifier: GPL-3.0-or-later
#include "EsercizioLista.h"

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

EsercizioLista::EsercizioLista(mdlApplicazione& mm)
    : m(mm)
{
    studente = QStringLiteral("ATTENZIONE: ") + m.NomeStudente + QStringLiteral(" al lavoro! ");
    stato = mdlApplicazione::ParolaModo(m.Modo) + QStringLiteral("tentativi a disposizione: ")
            + QString::number(m.TentativiRimasti);
    titolo1 = m.intestazione.titolo1;
    titolo2 = m.intestazione.titolo2;
    msg = m.intestazione.msg;
    for (int i = 0; i <= 10; ++i) {
        righe[i].domanda = m.intestazione.righe[i];
        righe[i].atteso = mdlApplicazione::Prodotto(m.Tabelle[i], m.Moltiplicatori[i]);
    }
}

void EsercizioLista::AvviaOrologio(const QDateTime& ora)
{
    if (orologioPartito)
        return;
    orologioPartito = true;
    m_oraInizio = aSecondi(ora);
    controllaAbilitato = true;
}

QString EsercizioLista::SegnaTempo(const QDateTime& ora)
{
    m.FaseMani = 1;
    tempo = mdlApplicazione::TempoUtilizzato(m_oraInizio.secsTo(aSecondi(ora)));
    return tempo;
}

EsercizioLista::Esito EsercizioLista::ControllaTabella()
{
    fuoco = -1;
    if (m.TentativiRimasti == mdlApplicazione::LavoroFinito)
        return Esito::Nessuno;
    m.Giuste = 0;
    m.Sbagliate = 0;
    m.PrimoErrore = mdlApplicazione::NessunErrore;
    msg.clear();
    m.TentativiRimasti -= 1;
    const bool ultimo = m.TentativiRimasti <= 0;
    for (int i = 0; i <= 10; ++i) {
        Riga& r = righe[i];
        if (Risposte::giustaLista(r.risposta, r.atteso)) {
            r.verdetto = QStringLiteral("ok");
            ++m.Giuste;
            r.abilitata = false;
        } else {
            ++m.Sbagliate;
            if (i < m.PrimoErrore)
                m.PrimoErrore = i;
            if (ultimo) {
                r.verdetto = QStringLiteral("errore .....era ") + QString::number(r.atteso);
                r.abilitata = false;
            } else {
                r.verdetto = QStringLiteral("errore - ritenta");
                r.risposta.clear();
            }
        }
    }
    MostraRisultato();
    if (!m.ChiudiTentativo(m.Giuste == 11, msg, riproviamo))
        return Esito::Continua;
    controllaAbilitato = false;
    return Esito::Finito;
}

void EsercizioLista::MostraRisultato()
{
    risp = QStringLiteral("GIUSTE %1, SBAGLIATE %2").arg(m.Giuste).arg(m.Sbagliate);
    if (m.PrimoErrore < mdlApplicazione::NessunErrore && righe[m.PrimoErrore].abilitata)
        fuoco = m.PrimoErrore;
    mani = m.Giuste == 11;
    faccia = m.Giuste > m.Sbagliate ? 0 : (m.Giuste == m.Sbagliate ? 1 : 2);
    m.PrimoErrore = mdlApplicazione::NessunErrore;
}
