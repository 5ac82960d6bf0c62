// SPDX-License-Identifier: GPL-3.0-or-later
#include "AmbienteProva.h"
#include "FormEs1Logic.h"
#include "FormEs2Logic.h"
#include "FormEs5Logic.h"
#include "FormEs7Logic.h"
#include "FormEs8Logic.h"
#include "RandomSource.h"
#include "Scene.h"
#include "StatoBrolle.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <set>

using namespace Brolle;

// Every sentence a child reads or hears in the cup exercises, at every level
// and in both letter styles, over many draws: none carries a misspelling.
// The sentences are taken where the windows take them: the label the
// exercise shows and the texts it gives the character to say.
class TestOrtografia : public QObject
{
    Q_OBJECT

    AmbienteProva ambiente;
    // The scenes live for the whole test function because each exercise built in a loop holds raw
    // pointers to them. nuoveScene only appends and never frees earlier ones.
    std::vector<std::unique_ptr<Scene>> scene;
    QStringList frasi; // every sentence met, as shown or said

    QList<Scene*> nuoveScene(int quante)
    {
        QList<Scene*> l;
        for (int i = 0; i < quante; ++i) {
            scene.push_back(std::make_unique<Scene>());
            l << scene.back().get();
        }
        return l;
    }

    // Resets shared state with the given letter style, mouse input and no passing of levels. Each
    // seed gives a different run of draws, so looping over seeds widens the sentences covered.
    static void prepara(const QString& stile, quint32 seme)
    {
        AvviaStato();
        Imp.SuoniAttivi = false;
        Imp.ModalitaInput = 0;
        Imp.PassaggioLivelli = false;
        Imp.StileTesto = stile;
        RandomSource::instance().seed(seme);
        EserciziEseguiti.iniziaEsercizio(QStringLiteral("prova"));
    }

    void raccogli(const QString& testo)
    {
        frasi << testo;
    }

    // Opens the exercise l and runs passo giri times at each of its levels,
    // gathering every text it gives the character to say.
    template <class Logica, class Passo>
    void ogniLivello(Logica& l, int giri, Passo passo)
    {
        // Every text the exercise sends through parla joins frasi, alongside the labels each step
        // gathers itself.
        connect(&l, &Logica::parla, this, &TestOrtografia::raccogli);
        l.Apri();
        l.Attiva();
        // Levels run from 1 to the exercise's own livelloMassimo, each chosen through its menu
        // handler. So the number of levels comes from parametri(), not from this test.
        for (int livello = 1; livello <= l.parametri().livelloMassimo; ++livello) {
            l.mnuLiv_Click(livello);
            for (int i = 0; i < giri; ++i)
                passo();
        }
    }

    // What is wrong in one sentence, or an empty text.
    static QString errore(const QString& frase)
    {
        const auto ci = QRegularExpression::CaseInsensitiveOption;
        // Each rule pairs the reason shown on failure with its pattern, and the static table is
        // built once. Only the word rules ignore case, so upper-case sentences are caught as well;
        // the blank rules need no case.
        static const struct
        {
            const char* motivo;
            QRegularExpression re;
        } regole[] = {
            {"\"diegnati\" / \"diegnate\"", QRegularExpression(QStringLiteral("diegnat"), ci)},
            {"\"brollè\"", QRegularExpression(QStringLiteral("brollè"), ci)},
            {"\"nè\" for \"né\"", QRegularExpression(QStringLiteral("(^|\\W)nè(\\W|$)"), ci)},
            {"a blank before a full stop", QRegularExpression(QStringLiteral(" \\."))},
            {"two blanks", QRegularExpression(QStringLiteral("  "))},
            {"a blank at an end", QRegularExpression(QStringLiteral("^ | $"))},
            {"\"sia il ... che\" without its article", QRegularExpression(QStringLiteral("sia il \\w+ che (?!il )"), ci)},
        };
        // The first matching rule gives the reason, so a sentence with two faults reports only the
        // one earlier in the table.
        for (const auto& r : regole)
            if (r.re.match(frase).hasMatch())
                return QString::fromUtf8(r.motivo);
        return {};
    }

private slots:
    // frasi is emptied before each test function and judged in cleanup after it, so a bad sentence
    // fails the function that produced it.
    void init() { frasi.clear(); }

    void cleanup()
    {
        // A function that gathered nothing would pass unchecked. This is why regole and differenze
        // also add text.
        QVERIFY(!frasi.isEmpty());
        for (const QString& f : std::as_const(frasi)) {
            const QString e = errore(f);
            if (!e.isEmpty())
                QFAIL(qPrintable(QStringLiteral("%1: \"%2\"").arg(e, f)));
        }
    }

    // The checks themselves find each fault.
    void regole_data()
    {
        QTest::addColumn<QString>("frase");
        QTest::addColumn<bool>("giusta");
        QTest::newRow("diegnati") << "Sulla brolla sono diegnati pallini." << false;
        QTest::newRow("DIEGNATE") << "SULLA BROLLA SONO DIEGNATE STELLINE." << false;
        QTest::newRow("brollè") << "Il disegno sulle brollè non è uguale" << false;
        // "né" with the acute accent must pass while "nè" fails. The pattern needs a non-word
        // character or an end on both sides of the word.
        QTest::newRow("nè") << "Non c'è nè il latte nè il piattino." << false;
        QTest::newRow("NÈ") << "NON C'È NÈ IL LATTE NÈ IL PIATTINO." << false;
        QTest::newRow("blank before stop") << "C'è il piattino ." << false;
        QTest::newRow("two blanks") << "L'esserci il latte è  diverso" << false;
        QTest::newRow("blank at the end") << "L'esserci il latte è " << false;
        // The lookahead objects only when the word after "che " is not "il ". "sia il piattino che
        // cucchiaino" matches; "sia il piattino che il cucchiaino" does not.
        QTest::newRow("sia ... che") << "Ci sono sia il piattino che cucchiaino." << false;
        QTest::newRow("né") << "Non c'è né il latte né il piattino." << true;
        QTest::newRow("sia ... che il") << "Ci sono sia il piattino che il cucchiaino." << true;
        QTest::newRow("disegnati") << "Sulla brolla sono disegnati pallini." << true;
    }
    void regole()
    {
        QFETCH(QString, frase);
        QFETCH(bool, giusta);
        QCOMPARE(errore(frase).isEmpty(), giusta);
        // A placeholder that keeps cleanup's non-empty check true for this function; "ok" breaks
        // no rule.
        frasi << QStringLiteral("ok");
    }

    void stili_data()
    {
        QTest::addColumn<QString>("stile");
        QTest::newRow("minuscolo") << QStringLiteral("minuscolo");
        QTest::newRow("maiuscolo") << QStringLiteral("maiuscolo");
    }

    // "Vero - falso", levels 1 to 6.
    void veroFalso_data() { stili_data(); }
    void veroFalso()
    {
        QFETCH(QString, stile);
        bool entrambi = false, neNe = false;
        for (quint32 seme = 1; seme <= 4; ++seme) {
            prepara(stile, seme);
            FormEs1Logic l;
            l.setScene(nuoveScene(1).first());
            ogniLivello(l, 150, [&] {
                l.GeneraEsercizio();
                raccogli(l.Label1);
                // The two flags prove that sentences with "sia il" and " né " were really
                // produced. Otherwise the rules against their faults would have been checked on
                // nothing.
                entrambi |= l.Label1.contains(QStringLiteral("sia il"), Qt::CaseInsensitive);
                neNe |= l.Label1.contains(QStringLiteral(" né "), Qt::CaseInsensitive);
            });
        }
        QVERIFY(entrambi && neNe);
    }

    // "Uguale - Diverso", levels 1 to 3, each sentence also as completed by
    // the right answer.
    void ugualeDiverso_data() { stili_data(); }
    void ugualeDiverso()
    {
        QFETCH(QString, stile);
        bool disegno = false;
        for (quint32 seme = 1; seme <= 4; ++seme) {
            prepara(stile, seme);
            FormEs2Logic l;
            const QList<Scene*> s = nuoveScene(2);
            l.setScene(s[0]);
            l.setScena2(s[1]);
            ogniLivello(l, 100, [&] {
                raccogli(l.Label1);
                // disegno proves that at least one drawn pair was about the decoration.
                disegno |= l.Coppia.Oggetto == Decorazione;
                // Answering right rewrites the label with the completed sentence. It is gathered a
                // second time before Avanti moves on to the next pair.
                l.Command1_Click(l.Coppia.RispostaGiusta);
                raccogli(l.Label1);
                l.Command1_Click(EsercizioPulsanti::Avanti);
            });
        }
        QVERIFY(disegno);
    }

    // "Insiemi", levels 1 to 4.
    void insiemi_data() { stili_data(); }
    void insiemi()
    {
        QFETCH(QString, stile);
        for (quint32 seme = 1; seme <= 4; ++seme) {
            prepara(stile, seme);
            FormEs5Logic l;
            // Same layout as the exercise window: scene 0 for the cup, 1 to 10 and 11 to 20 for
            // the two sets.
            const QList<Scene*> s = nuoveScene(21);
            std::array<Scene*, 10> si{}, no{};
            for (int i = 0; i < 10; ++i) {
                si[size_t(i)] = s[1 + i];
                no[size_t(i)] = s[11 + i];
            }
            l.setScene(s[0]);
            l.setInsiemi(si, no);
            ogniLivello(l, 150, [&] {
                l.GeneraEsercizio();
                raccogli(l.Label1);
            });
        }
    }

    // "Indovina chi?" and "Elimina gli intrusi", levels 1 to 5: the listed
    // clues, each clue read aloud, and the instruction.
    void indizi_data()
    {
        QTest::addColumn<QString>("stile");
        QTest::addColumn<bool>("intrusi");
        for (bool intrusi : {false, true})
            for (const char* stile : {"minuscolo", "maiuscolo"})
                QTest::addRow("%s %s", intrusi ? "intrusi" : "indovina", stile) << QString::fromLatin1(stile) << intrusi;
    }
    void indizi()
    {
        QFETCH(QString, stile);
        QFETCH(bool, intrusi);
        std::set<int> decorazioni;
        for (quint32 seme = 1; seme <= 4; ++seme) {
            prepara(stile, seme);
            FormEs7Logic l(intrusi);
            l.setScene(nuoveScene(12));
            // A clock fixed at zero takes real time out of the steps.
            l.orologio = [] { return qint64(0); };
            ogniLivello(l, 40, [&] {
                l.GeneraEsercizio();
                // The clue text is split on CRLF, skipping empty parts, into exactly seven lines.
                // Each line is gathered as its own sentence.
                const QStringList righe = l.Indizi.testo.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
                QCOMPARE(righe.size(), 7);
                for (const QString& riga : righe)
                    raccogli(riga);
                // Clicking all seven images lets the exercise send whatever it says for each
                // through parla, so spoken texts are gathered too.
                for (int k = 0; k < 7; ++k)
                    l.Image1_Click(k);
                decorazioni.insert(l.Schieramento.brolle[l.Schieramento.descritta][Decorazione]);
            });
        }
        // The described cup's decoration took three different values over all the runs. This shows
        // clue sentences were met for each of them.
        QCOMPARE(decorazioni.size(), std::size_t(3));
        // The instructions are fixed texts, gathered once after the loops in both rows.
        raccogli(FormEs7Logic::IstruzioneIndovina);
        raccogli(FormEs7Logic::IstruzioneIntrusi);
    }

    // "Trova le differenze": its instruction.
    void differenze()
    {
        // The instruction is the only text gathered here, which is enough for cleanup to check it.
        raccogli(FormEs8Logic::Istruzione);
    }
};

QTEST_MAIN(TestOrtografia)
#include "tst_Ortografia.moc"
