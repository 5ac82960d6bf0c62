// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

class Scene;

// The rules side of every Zembrini exercise window: its movie (a Scene), the
// right/wrong feedback with counters, sounds and pauses, and the current figure.
// It holds no widget, so an exercise is tested against a Scene and its log.
//
// How a derived exercise uses it (see Form1Logic):
//   - construct with the window's number N (the movie is swf/fN.svg);
//   - override Avvia() with the exercise's own start (it runs after the common
//     part of the activation: movie loaded, counters 0, a pause of 0.5 s);
//     override PrimaDelFilmato() for what must happen before the movie loads;
//   - override Giudica(command, args) to judge the movie's commands.  It is
//     called only while the window is open, its start has run (Avvia) and no
//     answer pause runs;
//   - give feedback with ContaEsatta()/ContaErrata() (counter + 1, its panel,
//     the sound) and PausaRisposta(p), or with RispostaEsatta()/RispostaErrata()
//     which do both.  During PausaRisposta the movie's commands are not judged;
//     use Pausa() for a wait that lets them through;
//   - after every pause: `if (!Pausa(...)) return;` -- false means the window
//     was closed (or this object destroyed) meanwhile: touch nothing more;
//   - draw the current figure with ScegliFormaColore() then ScegliBuchi() on
//     clipFiguraCorrente() ("_root.f" + NumeroZembrino unless overridden);
//     override ContaFigura() to count a drawn figure (called before the body
//     is sent);
//   - where placed figures stay on the stage: PresentaFigura() when a figure
//     comes on show, FissaFigura() when it has been placed; PresentaNuovaFigura()
//     brings the next figure to the presentation point and draws it, and
//     TogliZembrini() clears the stage for a new exercise.
// The window (ExerciseWindow in the program) calls Apri() when it loads,
// Chiudi() when it unloads and Attiva() when it is shown; it connects the
// player's command event to FSCommand() and pannelliCambiati() to its status bar.
class ExerciseLogic : public QObject
{
    Q_OBJECT
public:
    enum class Suono { Appartiene, NonAppartiene };

    explicit ExerciseLogic(int numero, QObject* parent = nullptr);

    int numero() const { return m_numero; }
    void setScene(Scene* scene) { m_scene = scene; }
    Scene* scene() const { return m_scene; }

    // --- Lifecycle ----------------------------------------------------------
    void Apri();               // the window was loaded
    void Chiudi();             // the window was unloaded: waiting handlers stop
    bool isOpen() const { return m_open; }
    // The exercise's own start has run in this opening: commands are judged.
    bool isStarted() const { return m_started; }

    // The common part of the activation from the movie on: PrimaDelFilmato(),
    // ApriFileSwf(), counters 0 and both panels, Pausa(0.5), then Avvia().
    void Attiva();
    // Loads swf/fN.svg from the program folder.
    void ApriFileSwf();
    // The movie of exercise numero (swf/fN.swf in the program folder).
    static QString FileSwf(int numero);
    // Has the movies of the nine exercises read ahead, so that a window
    // opens without reading its movie.
    static void LeggiFilmatiInAnticipo();
    // "&Azzera esercizi": both counters 0, both panels rewritten.
    void AzzeraContatori();

    // --- Feedback -------------------------------------------------------------
    void ContaEsatta(Suono suono = Suono::Appartiene); // Esatti + 1, panel 1, sound
    void ContaErrata();                                  // Errati + 1, panel 2, SuonaNo
    bool PausaRisposta(double secondi); // commands are not judged meanwhile
    bool Pausa(double secondi);         // commands are judged meanwhile
    bool RispostaEsatta(double pausa, Suono suono = Suono::Appartiene);
    bool RispostaErrata(double pausa);
    bool inPausaRisposta() const { return m_answerPauses > 0; }

    // --- Current figure -------------------------------------------------------
    int NumeroZembrino = 0;
    int Forma = 0;
    int Buchi = 0;
    int Colore = 0;
    QString PercorsoClip;

    virtual QString clipFiguraCorrente() const;
    // Forma = random 1-4, then Colore = random 1-3, ContaFigura(), the body.
    virtual void ScegliFormaColore();
    // Buchi = random 0-3, the holes.
    virtual void ScegliBuchi();

    // Where the figures placed earlier stay on the stage (houses, meadows),
    // only the figure on show may be dragged: a drop is always judged as the
    // figure on show.  PresentaFigura() lets the current figure's clip answer
    // again (a clip placed in an earlier exercise comes back for a new one);
    // FissaFigura() makes the figure just placed answer nothing more.
    void PresentaFigura();
    void FissaFigura();

    // The next figure comes on show: NumeroZembrino + 1, its clip scaled to
    // scala % and moved to the stage point (x, y), PresentaFigura(), then
    // ScegliFormaColore() and ScegliBuchi().
    void PresentaNuovaFigura(int scala, int x, int y);
    // Every figure clip (_root.f1 ... _root.f10) off the stage.
    void TogliZembrini();

public slots:
    // The movie's command event: judged unless the window is closed or an
    // answer pause runs.
    void FSCommand(const QString& command, const QString& args);

signals:
    // The counters changed: the status bar shows Modulo1::TestoPannello1/2().
    void pannelliCambiati();

protected:
    virtual void PrimaDelFilmato() {}
    virtual void Avvia() {}
    virtual void Giudica(const QString& command, const QString& args) {}
    virtual void ContaFigura() {}

private:
    int m_numero;
    Scene* m_scene = nullptr;
    bool m_open = false;
    bool m_started = false;
    quint64 m_session = 0;
    int m_answerPauses = 0;
};
