// SPDX-License-Identifier: GPL-3.0-or-later
#include "TabellaRisultati.h"

QString TabellaRisultati::cella(int r, int c) const
{
    if (r < 0 || r > UltimaRiga || c < 0 || c > 3)
        return {};
    return m_righe[r][c];
}

const TabellaRisultati::Riga& TabellaRisultati::riga(int r) const
{
    static const Riga vuota{};
    if (r < 0 || r > UltimaRiga)
        return vuota;
    return m_righe[r];
}

bool TabellaRisultati::iniziaEsercizio(const QString& titolo)
{
    if (m_fermata || NumeroEsercizi >= UltimaRiga) {
        m_fermata = true;
        return false;
    }
    ++NumeroEsercizi;
    m_righe[NumeroEsercizi][0] = titolo;
    return true;
}

bool TabellaRisultati::chiudiLivello(int livello, long long esatti, int errati)
{
    if (m_fermata || NumeroEsercizi < 0 || NumeroEsercizi > UltimaRiga)
        return false;
    Riga& r = m_righe[NumeroEsercizi];
    r[1] = QString::number(livello);
    r[2] = QString::number(esatti);
    r[3] = QString::number(errati);
    if (NumeroEsercizi == UltimaRiga)
        m_fermata = true; // no row left for what follows
    else
        ++NumeroEsercizi;
    return true;
}

void TabellaRisultati::svuota()
{
    for (Riga& r : m_righe)
        r = Riga{};
    NumeroEsercizi = 0;
    m_fermata = false;
}
