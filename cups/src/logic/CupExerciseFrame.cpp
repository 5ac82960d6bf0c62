// SPDX-License-Identifier: GPL-3.0-or-later
#include "CupExerciseFrame.h"

#include "StatoBrolle.h"

#include "ProgramFolder.h"
#include "RandomSource.h"
#include "Scene.h"

#include <QDir>

CupExerciseFrame::CupExerciseFrame(const Parametri& parametri, QObject* parent)
    : QObject(parent), m_par(parametri)
{
}

QString CupExerciseFrame::pannello(int i, int livello)
{
    switch (i) {
    case 1:
        return QStringLiteral("Esatti ") + QString::number(Brolle::Esatti);
    case 2:
        return QStringLiteral("Errati ") + QString::number(Brolle::Errati);
    case 3:
        return QStringLiteral("Livello ") + QString::number(livello);
    default:
        return {};
    }
}

void CupExerciseFrame::Apri()
{
    m_attivo = false;
}

void CupExerciseFrame::azzeraContatori()
{
    Brolle::Esatti = 0;
    Brolle::Errati = 0;
    emit pannelliCambiati();
}

void CupExerciseFrame::Attiva()
{
    // Coming back from the gallery or the print dialog starts the exercise
    // over: what was answered at the level left is kept as its row first.
    if (m_attivo && (Brolle::Esatti != 0 || Brolle::Errati != 0))
        RegistraRiga();
    m_attivo = true;
    LivelloCorrente = 1;
    emit pannelliCambiati();
    azzeraContatori();
    if (caricaFilmatoInAttivazione())
        ApriFileBrolle();
    PrimaDelPrimoEsercizio();
    GeneraEsercizio();
}

bool CupExerciseFrame::RegistraRiga()
{
    return Brolle::EserciziEseguiti.chiudiLivello(LivelloCorrente, Brolle::Esatti, Brolle::Errati);
}

void CupExerciseFrame::mnuLiv_Click(int Index)
{
    if (Index < 1 || Index > m_par.livelloMassimo)
        return;
    RegistraRiga();
    azzeraContatori();
    LivelloCorrente = Index;
    emit segnoLivello(Index);
    GeneraEsercizio();
    emit pannelliCambiati();
}

void CupExerciseFrame::CambiaLivello()
{
    if (Brolle::Errati >= SogliaErrati)
        UnLivelloInMeno();
    if (Brolle::Esatti - static_cast<long long>(Brolle::Errati) >= m_par.margine)
        UnLivelloInPiu();
    emit pannelliCambiati();
}

void CupExerciseFrame::UnLivelloInMeno()
{
    if (LivelloCorrente <= 1)
        return;
    RegistraRiga();
    azzeraContatori();
    LivelloCorrente -= 1;
    DopoCambioLivello();
}

void CupExerciseFrame::UnLivelloInPiu()
{
    if (LivelloCorrente >= m_par.livelloMassimo)
        return;
    RegistraRiga();
    azzeraContatori();
    LivelloCorrente += 1;
    DopoCambioLivello();
}

void CupExerciseFrame::Esci()
{
    RegistraRiga();
    m_attivo = false;
}

void CupExerciseFrame::ContaEsatta()
{
    Brolle::Esatti += 1;
    emit pannelliCambiati();
}

void CupExerciseFrame::ContaErrata()
{
    if (Brolle::Errati < Brolle::MassimoContatore)
        Brolle::Errati += 1;
    emit pannelliCambiati();
}

int CupExerciseFrame::ContaPremi()
{
    const QString cartella = ProgramFolder::file(QStringLiteral("animazioni"));
    const QDir dir(cartella);
    if (!dir.exists())
        return 0;
    const QStringList voci = dir.entryList({QStringLiteral("*.svg")},
                                           QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                                           QDir::Name | QDir::IgnoreCase);
    return static_cast<int>(qMin<qsizetype>(voci.size(), 32767));
}

bool CupExerciseFrame::MostraPremio()
{
    const int conta = ContaPremi();
    if (conta <= 0)
        return false;
    ContaFrasi = 0;
    const int n = RandomSource::instance().draw1(conta);
    if (m_scene)
        m_scene->setMovie(ProgramFolder::file(QStringLiteral("animazioni/") + QString::number(n) + QStringLiteral(".svg")));
    RicaricaFilmato = true;
    emit premioMostrato();
    return true;
}
