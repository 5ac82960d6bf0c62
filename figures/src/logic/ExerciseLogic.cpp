// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExerciseLogic.h"

#include "Modulo1.h"
#include "ModuloSuoni.h"
#include "MovieOps.h"
#include "ProgramFolder.h"
#include "RandomSource.h"
#include "Scene.h"
#include "Zembrino.h"

#include <QPointer>

// Only the exercise number is fixed here; the scene is attached later through setScene.
ExerciseLogic::ExerciseLogic(int numero, QObject* parent) : QObject(parent), m_numero(numero) {}

void ExerciseLogic::Apri()
{
    // Apri bumps the session, so a pause begun in an earlier opening still ends with false even
    // though the window is open again.
    m_open = true;
    // The exercise counts as not started until Attiva reaches Avvia.
    m_started = false;
    ++m_session;
}

void ExerciseLogic::Chiudi()
{
    m_open = false;
    m_started = false;
    // Bumping the session makes every pending Pausa and PausaRisposta return false, and those
    // pauses then skip their own decrement, so the answer-pause count is reset here.
    ++m_session;
    m_answerPauses = 0;
}

void ExerciseLogic::Attiva()
{
    PrimaDelFilmato();
    ApriFileSwf();
    AzzeraContatori();
    // If the window closes during the half-second pause, m_started stays false and Avvia never
    // runs, so FSCommand keeps dropping commands.
    if (!Pausa(0.5))
        return;
    // Set before Avvia so that commands arriving during pauses inside Avvia are already judged.
    m_started = true;
    Avvia();
}

void ExerciseLogic::ApriFileSwf()
{
    if (m_scene)
        m_scene->setMovie(FileSwf(m_numero));
}

QString ExerciseLogic::FileSwf(int numero)
{
    // For example, numero 3 gives "swf/f3.swf", resolved in the program folder.
    return ProgramFolder::file(QStringLiteral("swf/f%1.swf").arg(numero));
}

void ExerciseLogic::LeggiFilmatiInAnticipo()
{
    QStringList files;
    // Exercises 1 to 9, one movie per window.
    for (int numero = 1; numero <= 9; ++numero)
        files << FileSwf(numero);
    Scene::preload(files);
}

void ExerciseLogic::AzzeraContatori()
{
    Modulo1::Esatti = 0;
    Modulo1::Errati = 0;
    emit pannelliCambiati();
}

void ExerciseLogic::ContaEsatta(Suono suono)
{
    Modulo1::Esatti = Modulo1::piuUno(Modulo1::Esatti);
    emit pannelliCambiati();
    // NonAppartiene only chooses the other "right" sound; the counter rises the same way in both
    // cases.
    if (suono == Suono::NonAppartiene)
        ModuloSuoni::SuonaNonAppartiene();
    else
        ModuloSuoni::SuonaAppartiene();
}

void ExerciseLogic::ContaErrata()
{
    Modulo1::Errati = Modulo1::piuUno(Modulo1::Errati);
    emit pannelliCambiati();
    ModuloSuoni::SuonaNo();
}

bool ExerciseLogic::Pausa(double secondi)
{
    // The wait may outlive this object or the opening, so the pointer and the session number are
    // taken before it and checked after: the result is false when the object was destroyed, or the
    // window was closed (or closed and reopened) meanwhile.
    QPointer<ExerciseLogic> self(this);
    const quint64 session = m_session;
    Modulo1::Pausa(secondi);
    return self && self->m_open && self->m_session == session;
}

bool ExerciseLogic::PausaRisposta(double secondi)
{
    QPointer<ExerciseLogic> self(this);
    const quint64 session = m_session;
    // While this count is above zero, inPausaRisposta is true and FSCommand drops every command;
    // nested answer pauses each add one.
    ++m_answerPauses;
    Modulo1::Pausa(secondi);
    if (!self)
        return false;
    if (m_session != session)
        return false; // closed meanwhile: Chiudi() has cleared the count
    // This is reached only in the same session, so the count goes back to what it was before this
    // pause.
    --m_answerPauses;
    return m_open;
}

bool ExerciseLogic::RispostaEsatta(double pausa, Suono suono)
{
    // The counter, panel and sound change before the wait starts.
    ContaEsatta(suono);
    return PausaRisposta(pausa);
}

bool ExerciseLogic::RispostaErrata(double pausa)
{
    ContaErrata();
    return PausaRisposta(pausa);
}

QString ExerciseLogic::clipFiguraCorrente() const
{
    return Zembrino::clipFigura(NumeroZembrino);
}

void ExerciseLogic::ScegliFormaColore()
{
    auto& rnd = RandomSource::instance();
    // Shape is drawn before colour, and ContaFigura runs only after both, so an override counting
    // by colour sees the new Colore.
    Forma = rnd.draw1(4);
    Colore = rnd.draw1(3);
    ContaFigura();
    if (m_scene)
        Zembrino::DisegnaCorpo(m_scene, clipFiguraCorrente(), Forma, Colore, PercorsoClip);
    // Cleared after drawing so the next routine starts with an empty path.
    PercorsoClip.clear();
}

void ExerciseLogic::ScegliBuchi()
{
    // The hole count is kept on the object, where later routines read it back.
    Buchi = RandomSource::instance().draw(4);
    if (m_scene)
        Zembrino::DisegnaBuchi(m_scene, clipFiguraCorrente(), Buchi, PercorsoClip);
    PercorsoClip.clear();
}

void ExerciseLogic::PresentaFigura()
{
    MovieOps::enable(m_scene, clipFiguraCorrente());
}

void ExerciseLogic::FissaFigura()
{
    MovieOps::disable(m_scene, clipFiguraCorrente());
}

void ExerciseLogic::PresentaNuovaFigura(int scala, int x, int y)
{
    // The number goes up first, so clipFiguraCorrente names the new figure's clip.
    ++NumeroZembrino;
    PercorsoClip = clipFiguraCorrente();
    // Form1Logic passes 100, 100, 250: the clip is shown at full size at (100, 250).
    MovieOps::setProperty(m_scene, PercorsoClip, Scene::XScale, scala);
    MovieOps::setProperty(m_scene, PercorsoClip, Scene::YScale, scala);
    MovieOps::setProperty(m_scene, PercorsoClip, Scene::X, x);
    MovieOps::setProperty(m_scene, PercorsoClip, Scene::Y, y);
    PercorsoClip.clear();
    // The clip is made to answer again before it is redrawn, because a clip placed in an earlier
    // exercise was turned off by FissaFigura.
    PresentaFigura();
    ScegliFormaColore();
    ScegliBuchi();
}

void ExerciseLogic::TogliZembrini()
{
    // Clips 1 to 10 are each moved to -300 on both axes, outside the stage.
    for (int n = 1; n <= 10; ++n) {
        MovieOps::setProperty(m_scene, Zembrino::clipFigura(n), Scene::X, -300);
        MovieOps::setProperty(m_scene, Zembrino::clipFigura(n), Scene::Y, -300);
    }
}

void ExerciseLogic::FSCommand(const QString& command, const QString& args)
{
    // Commands are dropped while the window is closed, before Avvia has been reached in this
    // opening, or during an answer pause, so Giudica never sees them.
    if (!m_open || !m_started || inPausaRisposta())
        return;
    Giudica(command, args);
}
