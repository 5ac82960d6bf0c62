// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ExerciseLogic.h"

#include <QList>
#include <array>
#include <functional>

// Sentence membership: N figures on the stage and one to three sentences
// joined by "o" (a figure belongs when one holds) or by "e" (when all hold).
// The child takes a stamp and stamps the figures; each is judged at once.
class EsercizioAppartenenza : public ExerciseLogic
{
    Q_OBJECT
public:
    // congiunzioneE: the "e" window (24 figures, every sentence must hold);
    // otherwise the "o" window (15 figures, one sentence is enough).
    explicit EsercizioAppartenenza(bool congiunzioneE, QObject* parent = nullptr);

    int N() const { return m_n; }
    bool congiunzioneE() const { return m_e; }
    QString congiunzione() const { return m_e ? QStringLiteral("e") : QStringLiteral("o"); }

    // Reads the 22 sentence texts through the numbered texts given.
    void LeggiFrasi(const std::function<QString(const QString&)>& testo);
    // Where the window's start reads the numbered texts (the language file by default).
    void setTesti(std::function<QString(const QString&)> testi) { m_testi = std::move(testi); }

    // The menu "&Livello": a level other than the one in force builds a new exercise.
    void sceltaLivello(int livello);
    // A stamp picked: 1 belongs, 2 does not belong.
    void sceltaTimbro(int timbro);
    // The button "avanti": only while it is enabled.
    void avanti();

    // The window's own start: level 2 and a new exercise, the stamp
    // indicator at half size.
    void Avvia() override;
    void GeneraEsercizio();
    void ScegliCaratteristiche();
    void SistemaCartellini();
    void PreparaZembriniDiversi();
    void DeterminaAppartenenza();
    void SistemaFormaColore(const int& QualeZembrino);
    void SistemaBuchi(const int& QualeZembrino);

    // The sentence caption: one line per sentence, the later ones joined.
    QString testoFrasi() const { return m_testoFrasi; }
    // The sentence slot whose icon icon i (0-2) shows; 0 while it never showed one.
    int icona(int i) const { return m_icone[i]; }
    // Icon i is shown at the level in force.
    bool iconaVisibile(int i) const { return i == 0 || (i == 1 && LivelloScelto >= 2) || (i == 2 && LivelloScelto == 3); }
    bool avantiAbilitato() const { return m_avanti; }
    // Tag of the exercise in force: a new one for every build.
    quint32 esercizio() const { return m_esercizio; }

    int LivelloScelto = 0;
    int Timbro = 0;
    int RisposteEsatte = 0;
    std::array<QString, 23> Frasi;
    std::array<int, 4> FrasiScelte {};
    // Row n = figure n: column 1 shape, 2 colour, 3 holes.
    QList<std::array<int, 4>> Caratteristiche;
    QList<bool> Appartiene;

signals:
    void timbroCambiato(int timbro);
    void livelloCambiato(int livello);
    void avantiCambiato(bool abilitato);
    // A new exercise stands: sentences, icons and figures.
    void esercizioCostruito();

protected:
    // Before the movie loads: the sentence texts.
    void PrimaDelFilmato() override;
    // A figure clicked.
    void Giudica(const QString& command, const QString& args) override;

private:
    void impostaTimbro(int timbro);
    void impostaAvanti(bool si);
    QString figura(int n) const { return QStringLiteral("_root.f") + QString::number(n); }

    bool m_e;
    int m_n;
    std::function<QString(const QString&)> m_testi;
    QString m_testoFrasi;
    std::array<int, 3> m_icone {};
    bool m_avanti = false;
    quint32 m_esercizio = 0;
};
