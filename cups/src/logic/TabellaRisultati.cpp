// SPDX-License-Identifier: GPL-3.0-or-later
#include "TabellaRisultati.h"

#include <QFile>

namespace {

// With LURENA_RESULTS_LOG naming a file, every row as it is completed is
// appended to it: its four cells separated by tabs (end-to-end tests read it).
void registra(const TabellaRisultati::Riga& r)
{
    const QString nome = qEnvironmentVariable("LURENA_RESULTS_LOG");
    if (nome.isEmpty())
        return;
    QFile f(nome);
    if (f.open(QIODevice::WriteOnly | QIODevice::Append))
        f.write((r[0] + u'\t' + r[1] + u'\t' + r[2] + u'\t' + r[3] + u'\n').toUtf8());
}

} // namespace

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
    registra(r);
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
