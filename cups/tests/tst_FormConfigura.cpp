// SPDX-License-Identifier: GPL-3.0-or-later
// The configuration window: what it shows when it opens, the handler rules of
// controls changed by code, the voice controls and the prefix, the palette
// and its colour words, the players, the text styles and the exit.
#include "AmbienteProva.h"
#include "FormConfigura.h"
#include "FormMenu.h"
#include "ImpostazioniFile.h"
#include "SpeakingCharacter.h"
#include "Speaker.h"
#include "SpeechBalloon.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QWindow>

using Brolle::Imp;

namespace {
// Types text into a field key by key, letters beyond ASCII included.
void digita(QWidget* campo, const QString& testo)
{
    // Each character becomes one key press and one key release. ASCII characters use their
    // upper-case code, which matches Qt's letter keys: 'a' is sent as 0x41, that is Qt::Key_A. Any
    // other character, such as 'é', is sent as Qt::Key_unknown. In both cases the event's text
    // carries the character itself, so the field can insert letters that have no key code.
    for (QChar c : testo) {
        const int tasto = c.unicode() < 128 ? QChar(c).toUpper().unicode() : int(Qt::Key_unknown);
        QKeyEvent giu(QEvent::KeyPress, tasto, Qt::NoModifier, QString(c));
        QKeyEvent su(QEvent::KeyRelease, tasto, Qt::NoModifier, QString(c));
        // sendEvent delivers the event straight to the field and returns only after it has been
        // handled, so the field does not need keyboard focus and the next line sees the text
        // already inserted.
        QApplication::sendEvent(campo, &giu);
        QApplication::sendEvent(campo, &su);
    }
}
} // namespace

// Every slot runs against the single configuration window, which init has shown and waited to be
// activated. Slots share the global settings Imp and the current player and file in Brolle, so
// each one changes them as it needs and relies on init and cleanup to start again from a fresh
// environment.
class TestFormConfigura : public QObject
{
    Q_OBJECT
private slots:
    // Sets up the locale and the two hooks once for the whole run; init and cleanup then handle
    // each slot.
    void initTestCase();
    void init();
    void cleanup();

    void opensOnPlayersTabWithSettingsShown();
    void samplesFollowStyle_data();
    void samplesFollowStyle();
    void codeChangesRunHandlersOnlyOnRealChange();
    void openingSaysNothing_data();
    void openingSaysNothing();
    void speechControlsEnabled_data();
    void speechControlsEnabled();
    void speedAndPitchRebuildPrefix();
    void scanningStepLabel_data();
    void scanningStepLabel();
    void inputModeRadioReactsToNewButtonOnly();
    void paletteAsksFourWordsForCupRows();
    void paletteBackgroundRowAsksNothing();
    void defaultColoursRestoreOnlyColours();
    void cursiveThenLowerRestoresFont();
    void listedPlayersAndChoosingOne();
    void listFocusChoosesNoPlayer_data();
    void listFocusChoosesNoPlayer();
    void confirmedNamesKeepTheirFiles();
    void newPlayerNameTakenOnConfirm();
    void newPlayerNames_data();
    void newPlayerNames();
    void newPlayerNameOnTheWayToAnother();
    void newPlayerNameOfExistingPlayerLoadsIt();
    void defaultPlayerSavesPrevious();
    void voiceTabShowsCharacterAndLists();
    void choosingVoiceSetsMode();
    void voiceTestQueues();
    void balloonCheckBoxesConfirmAloud();
    void exitSavesAndShowsMenu_data();
    void exitSavesAndShowsMenu();

private:
    // A player's settings file with its own speech speed (its bytes), then
    // the default player again with the defaults in memory.
    static QByteArray giocatoreSalvato(const QString& nome, int velocita)
    {
        // FileImpostazioni must point at the player's file before SalvaImpostazioni, because the
        // save writes to that path with the current Imp.
        Brolle::Utente = nome;
        Brolle::FileImpostazioni = Brolle::FilePerUtente(nome);
        Imp.VelocitaVoce = velocita;
        Brolle::SalvaImpostazioni();
        // The bytes are read back so a test can later prove that this file was left untouched,
        // byte for byte.
        const QByteArray file = AmbienteProva::leggi(Brolle::FileImpostazioni);
        // The globals are put back on the default player, and Imp is reset to a
        // default-constructed Impostazioni. The window still shows what it showed before, and
        // speed 130 is what tests expect afterwards.
        Brolle::Utente = Brolle::UtentePredefinito;
        Brolle::FileImpostazioni = Brolle::FilePerUtente(Brolle::UtentePredefinito);
        Imp = Impostazioni();
        return file;
    }

    // Created anew in init and destroyed last in cleanup. Tests use its cartella() to list and
    // read the players' files.
    std::unique_ptr<AmbienteProva> m_env;
    // Points at the window's singleton instance. The test does not own it; cleanup only unloads
    // it.
    FormConfigura* f = nullptr;
    // Every prompt the window passed to the word-asking hook, in order.
    QStringList m_prompts;
    // Queued answers, used first in first out. When the queue is empty the hook returns an empty
    // QString, which the palette test treats as a cancelled prompt.
    QStringList m_answers;
};

void TestFormConfigura::initTestCase()
{
    // The Italian locale gives the decimal comma in the scanning label, such as "1,50".
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    // Installs an empty callback as FormMenu's end-of-program hook, so whatever the menu does
    // through it has no effect while the slots run.
    FormMenu::setFineProgramma([] {});
    // Replaces the window's word prompt with a lambda that records the prompt and pops the next
    // answer. It captures this and lives for the whole run, which is why init clears both lists.
    FormConfigura::setChiediParola([this](QWidget*, const QString& prompt) {
        m_prompts << prompt;
        return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
    });
}

void TestFormConfigura::init()
{
    // The environment is replaced before the window is shown, so each slot starts from it.
    m_env = std::make_unique<AmbienteProva>();
    m_prompts.clear();
    m_answers.clear();
    f = &FormConfigura::instance();
    // Activation arrives through the event loop after mostra. The count is taken first, and
    // QTRY_VERIFY then spins the loop until it grows, so every slot starts after the activation
    // work is done.
    const quint64 before = f->attivazioni();
    f->mostra();
    QTRY_VERIFY(f->attivazioni() > before);
}

void TestFormConfigura::cleanup()
{
    // Some slots already leave through the exit, which unloads the window, so it is unloaded here
    // only if still loaded.
    if (f->isLoaded())
        f->scarica();
    // The exit path loads the menu; it is unloaded too so the next slot starts with neither
    // window.
    FormMenu::instance().scarica();
    m_env.reset();
}

void TestFormConfigura::opensOnPlayersTabWithSettingsShown()
{
    // Only the players' frame is visible at opening; the other five frames are hidden.
    QVERIFY(!f->FrameUtente->isHidden());
    for (QWidget* w : {f->FrameBrolle, f->FrameScelteDid, f->FrameFonts, f->FrameSuoni, f->FramePunt})
        QVERIFY(w->isHidden());
    // Six tabs. Later slots use index 1 for the palette, 2 for text styles, 4 for the voice and 5
    // for input mode.
    QCOMPARE(f->TabStrip1->count(), 6);
    QCOMPARE(f->TabStrip1->tabText(5), QStringLiteral("Modalità di input"));
    QCOMPARE(f->Label4->text(), QStringLiteral("_predefinito"));
    QCOMPARE(f->Text1->text(), QStringLiteral("Questa è la mia voce."));
    QVERIFY(f->Option4[0]->isChecked());
    QCOMPARE(f->HScroll1->value(), 130);
    // Two spaces follow the equals sign. The pitch label starts with lower-case "tono" when filled
    // by ImpostaConfigurazioni, but with "Tono" after the scroll bar's handler (see
    // speedAndPitchRebuildPrefix).
    QCOMPARE(f->Label5->text(), QStringLiteral("Velocità =  130"));
    QCOMPARE(f->Label2->text(), QStringLiteral("tono =  100"));
    QVERIFY(f->Check2->isChecked());
    QVERIFY(!f->ChkFumetto->isChecked());
    QVERIFY(f->CheckContieneTesto->isChecked());
    QVERIFY(f->minuscolo->isChecked());
    QVERIFY(f->OptionColoreCasualeFisso[0]->isChecked());
    QVERIFY(!f->CommandSceltaColori->isEnabled());
    // Built from speed 130 and pitch 100. Without the C++ escapes it reads \Spd=130\\Pit=100\.
    QCOMPARE(Brolle::PrefissoVoce, QStringLiteral("\\Spd=130\\\\Pit=100\\"));
    // The character is loaded but shown only on the voice tab.
    QVERIFY(f->personaggio() && f->personaggio()->isLoaded());
    QVERIFY(f->personaggio()->isHidden());
    // Speaking confirmations are not triggered by opening the window.
    QVERIFY(!f->personaggio()->isSpeaking());
}

void TestFormConfigura::samplesFollowStyle_data()
{
    QTest::addColumn<QString>("stile");
    QTest::addColumn<QString>("campione");
    // Columns: the value written into Imp.StileTesto, and the sample text expected in both labels.
    QTest::newRow("minuscolo") << "minuscolo" << "esempio di font e colore del testo";
    QTest::newRow("maiuscolo") << "maiuscolo" << "ESEMPIO DI FONT E COLORE DEL TESTO";
    QTest::newRow("corsivo") << "corsivo" << "esempio di font e colore del testo";
    // Capital "Maiuscolo" matches no radio button, so none is checked and the sample stays lower
    // case.
    QTest::newRow("unknown, none selected") << "Maiuscolo" << "esempio di font e colore del testo";
}

void TestFormConfigura::samplesFollowStyle()
{
    QFETCH(QString, stile);
    QFETCH(QString, campione);
    Imp.StileTesto = stile;
    // Pushes the current Imp into the controls, as happens when the window is filled.
    f->ImpostaConfigurazioni();
    QCOMPARE(f->LabelFontSelezionato[0]->text(), campione);
    QCOMPARE(f->LabelFontSelezionato[1]->text(), campione);
    // The comparisons are exact and case-sensitive, so for "Maiuscolo" all three buttons must be
    // unchecked.
    QCOMPARE(f->minuscolo->isChecked(), stile == QStringLiteral("minuscolo"));
    QCOMPARE(f->maiuscolo->isChecked(), stile == QStringLiteral("maiuscolo"));
    QCOMPARE(f->corsivo->isChecked(), stile == QStringLiteral("corsivo"));
    if (stile == QStringLiteral("Maiuscolo")) // a hand-edited file: left as it is
        QCOMPARE(Imp.StileTesto, stile);
}

void TestFormConfigura::codeChangesRunHandlersOnlyOnRealChange()
{
    SpeakingCharacter* m = f->personaggio();
    // Each Speaker::started emission is one utterance, so the spy's size counts what was said.
    QSignalSpy spoken(m->speaker(), &Speaker::started);
    // Nothing differs: no handler speaks.
    f->ImpostaConfigurazioni();
    // The second call changes no control, so no handler has anything to react to.
    f->ImpostaConfigurazioni();
    QCOMPARE(spoken.size(), 0);

    // A player whose balloon is shown: the check box changes and its handler
    // runs once (the balloon is on), without a word: only the teacher's own
    // change is confirmed aloud.
    Imp.FumettoVisibile = true;
    // The check box goes from off to on. Its handler sets BalloonOn on the character, but the
    // change comes from code, so it says nothing.
    f->ImpostaConfigurazioni();
    QVERIFY(f->ChkFumetto->isChecked());
    QVERIFY(m->balloonStyle() & SpeakingCharacter::BalloonOn);
    // Now the check box already matches Imp: no handler runs and nothing is spoken.
    f->ImpostaConfigurazioni();
    QCOMPARE(spoken.size(), 0);
    QVERIFY(!m->isSpeaking());
}

void TestFormConfigura::openingSaysNothing_data()
{
    // Rows give the saved balloon visibility and the saved "contains text" setting.
    QTest::addColumn<bool>("fumetto");
    QTest::addColumn<bool>("contiene");
    QTest::newRow("balloon shown") << true << true;
    QTest::newRow("balloon shown, cut short") << true << false;
    QTest::newRow("balloon hidden, cut short") << false << false;
}

// A player whose balloon settings differ from the window's design: opening
// the window says nothing; the teacher's change afterwards still speaks.
void TestFormConfigura::openingSaysNothing()
{
    QFETCH(bool, fumetto);
    QFETCH(bool, contiene);
    // Unloaded first, so the next mostra builds the window and its character again from the saved
    // settings.
    f->scarica();
    Imp.FumettoVisibile = fumetto;
    Imp.FumettoContieneTesto = contiene;
    // Saved to the default player's file, so the stored settings equal Imp when the window is
    // shown again.
    QVERIFY(Brolle::SalvaImpostazioni());
    const quint64 before = f->attivazioni();
    f->mostra(); // loads a new character; the activation follows
    SpeakingCharacter* m = f->personaggio();
    // The spy is attached right after mostra has created the new character, before the activation
    // runs, so any speech caused by the activation would be counted.
    QSignalSpy spoken(m->speaker(), &Speaker::started);
    QTRY_VERIFY(f->attivazioni() > before);
    QCOMPARE(f->ChkFumetto->isChecked(), fumetto);
    QCOMPARE(f->CheckContieneTesto->isChecked(), contiene);
    QCOMPARE(bool(m->balloonStyle() & SpeakingCharacter::BalloonOn), fumetto);
    QCOMPARE(bool(m->balloonStyle() & SpeakingCharacter::BalloonSizeToText), contiene);
    // Gives any queued speech 50 ms to start before checking that none did.
    QTest::qWait(50);
    QCOMPARE(spoken.size(), 0);
    QVERIFY(!m->isSpeaking());

    // The voice tab, where the balloon check box is clicked as a user would. The message depends
    // on the new state: a balloon that was shown is hidden, and one that was hidden becomes
    // visible.
    f->TabStrip1->setCurrentIndex(4);
    f->ChkFumetto->click();
    QCOMPARE(spoken.size(), 1);
    QCOMPARE(spoken.at(0).at(0).toString(), fumetto ? QStringLiteral("Il fumetto non sarà visualizzato.")
                                                    : QStringLiteral("Il fumetto è visibile."));
}

void TestFormConfigura::speechControlsEnabled_data()
{
    QTest::addColumn<bool>("parlato");
    QTest::addColumn<bool>("fumetto");
    // True only when speech is on and the balloon is shown; in every other row the "contains text"
    // box is disabled.
    QTest::addColumn<bool>("contieneAbilitato");
    QTest::newRow("speech off") << false << true << false;
    QTest::newRow("speech on, balloon hidden") << true << false << false;
    QTest::newRow("speech on, balloon shown") << true << true << true;
}

void TestFormConfigura::speechControlsEnabled()
{
    QFETCH(bool, parlato);
    QFETCH(bool, fumetto);
    QFETCH(bool, contieneAbilitato);
    Imp.FumettoVisibile = fumetto;
    f->ImpostaConfigurazioni();
    // The user turns speech on or off.
    f->Check2->setChecked(!parlato);
    f->Check2->click();
    QCOMPARE(Imp.ParlatoAttivo, parlato);
    // All five controls follow the speech setting.
    for (QWidget* w : QList<QWidget*>{f->CommandProvaVoce, f->HScroll1, f->HScroll2, f->ChkFumetto,
                                      f->CommandFontFumetto})
        QCOMPARE(w->isEnabled(), parlato);
    QCOMPARE(f->CheckContieneTesto->isEnabled(), contieneAbilitato);
}

void TestFormConfigura::speedAndPitchRebuildPrefix()
{
    // setValue emits valueChanged. The handler stores the speed, rebuilds the prefix and rewrites
    // the label.
    f->HScroll1->setValue(200);
    QCOMPARE(Imp.VelocitaVoce, 200);
    QCOMPARE(Brolle::PrefissoVoce, QStringLiteral("\\Spd=200\\\\Pit=100\\"));
    QCOMPARE(f->Label5->text(), QStringLiteral("Velocità =  200"));
    // One single step raises the pitch from 100 to 101. The handler's label uses a capital "Tono".
    f->HScroll2->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(Imp.TonoVoce, 101);
    QCOMPARE(f->Label2->text(), QStringLiteral("Tono =  101"));
    QCOMPARE(Brolle::PrefissoVoce, QStringLiteral("\\Spd=200\\\\Pit=101\\"));
    // Refilling from Imp writes the label again, with lower-case "tono".
    f->ImpostaConfigurazioni();
    QCOMPARE(f->Label2->text(), QStringLiteral("tono =  101"));
    // The scroll bars keep to their ranges.
    f->HScroll1->setValue(400);
    QCOMPARE(Imp.VelocitaVoce, 250);
}

void TestFormConfigura::scanningStepLabel_data()
{
    // The value counts quarters of a second. For example, 6 is 6/4 = 1.5 seconds, shown with two
    // decimals and an Italian comma as "1,50".
    QTest::addColumn<int>("quarti");
    QTest::addColumn<QString>("testo");
    QTest::newRow("4") << 4 << "Velocità scansione: 1,00 secondi";
    QTest::newRow("6") << 6 << "Velocità scansione: 1,50 secondi";
    QTest::newRow("60") << 60 << "Velocità scansione: 15,00 secondi";
}

void TestFormConfigura::scanningStepLabel()
{
    QFETCH(int, quarti);
    QFETCH(QString, testo);
    // Selects the scanning input mode, the one that shows HScroll3 and Label7.
    f->Option4[2]->setChecked(true);
    // A different value is set first, so the next setValue is a real change; QAbstractSlider emits
    // valueChanged only on change.
    f->HScroll3->setValue(quarti == 4 ? 5 : 4);
    f->HScroll3->setValue(quarti);
    QCOMPARE(Imp.VelocitaScansione, quarti);
    QCOMPARE(f->Label7->text(), testo);
}

void TestFormConfigura::inputModeRadioReactsToNewButtonOnly()
{
    // In the radio group, the button that was on toggles off as well. The stored mode must come
    // only from the button that went on.
    f->Option4[2]->click();
    QCOMPARE(Imp.ModalitaInput, 2); // the button that went off did not set 0
    QVERIFY(!f->HScroll3->isHidden());
    QVERIFY(!f->Label7->isHidden());
    // Mode 2 shows the scanning step controls and hides the custom-mouse check box. Mode 3 hides
    // the step control, and mode 0 shows the check box again.
    QVERIFY(f->CheckDisabilitaMousePersonalizzato->isHidden());
    f->Option4[3]->click();
    QCOMPARE(Imp.ModalitaInput, 3);
    QVERIFY(f->HScroll3->isHidden());
    QVERIFY(f->CheckDisabilitaMousePersonalizzato->isHidden());
    f->Option4[0]->click();
    QCOMPARE(Imp.ModalitaInput, 0);
    QVERIFY(!f->CheckDisabilitaMousePersonalizzato->isHidden());
}

void TestFormConfigura::paletteAsksFourWordsForCupRows()
{
    // The palette tab. Each Option2 row shows its four colour words joined by " - ".
    f->TabStrip1->setCurrentIndex(1);
    QVERIFY(!f->FrameBrolle->isHidden());
    QCOMPARE(f->Option2[2]->text(), QStringLiteral("rosso - rossi - rossa - rosse"));
    QCOMPARE(f->Option2[0]->text(), QStringLiteral("sfondo - sfondo - sfondo - sfondo"));
    // No row chosen: a click does nothing.
    const auto before = Imp.TabellaColori;
    QTest::mouseClick(f->CasellaColorata[17], Qt::LeftButton);
    QCOMPARE(Imp.TabellaColori, before);
    QVERIFY(m_prompts.isEmpty());

    f->Option2[2]->click();
    // Three answers for four prompts: the fourth prompt gets an empty string and counts as
    // cancelled.
    m_answers = {QStringLiteral("viola"), QStringLiteral("viola"), QStringLiteral("viola")}; // the last cancelled
    QTest::mouseClick(f->CasellaColorata[17], Qt::LeftButton);
    // Only the first prompt is a full sentence; the other three name just gender and number.
    QCOMPARE(m_prompts, (QStringList{QStringLiteral("Inserisci la parola che descrive il colore al MASCHILE SINGOLARE"),
                                     QStringLiteral("MASCHILE PLURALE"), QStringLiteral("FEMMINILE SINGOLARE"),
                                     QStringLiteral("FEMMINILE PLURALE")}));
    // Entry 0 of a row holds the cell's hex colour, and entries 1 to 4 hold the words. The
    // cancelled fourth word is left empty, so the label ends with "- ".
    QCOMPARE(Imp.TabellaColori[2][0], Brolle::TavolozzaHex[17]);
    QCOMPARE(Imp.TabellaColori[2][4], QString());
    QCOMPARE(f->Option2[2]->text(), QStringLiteral("viola - viola - viola - "));
    // Other rows keep their words.
    QCOMPARE(Imp.TabellaColori[1], before[1]);
}

void TestFormConfigura::paletteBackgroundRowAsksNothing()
{
    f->TabStrip1->setCurrentIndex(1);
    // Row 0 is the background row. Choosing a cell stores its colour without prompts, and the
    // label keeps "sfondo" four times.
    f->Option2[0]->click();
    QTest::mouseClick(f->CasellaColorata[0], Qt::LeftButton);
    QVERIFY(m_prompts.isEmpty());
    QCOMPARE(Imp.TabellaColori[0][0], Brolle::TavolozzaHex[0]);
    QCOMPARE(f->Option2[0]->text(), QStringLiteral("sfondo - sfondo - sfondo - sfondo"));
}

void TestFormConfigura::defaultColoursRestoreOnlyColours()
{
    Imp.TabellaColori[3][1] = QStringLiteral("celeste");
    Imp.TabellaColori[0][0] = QStringLiteral("000000");
    Imp.VelocitaVoce = 77;
    // Command4 restores the whole colour table to Impostazioni::coloriPredefiniti() and leaves
    // other settings, such as the speed of 77, untouched.
    f->Command4->click();
    QCOMPARE(Imp.TabellaColori, Impostazioni::coloriPredefiniti());
    QCOMPARE(Imp.TabellaColori[0][0], QStringLiteral("FFFFCC"));
    QCOMPARE(Imp.VelocitaVoce, 77);
    QCOMPARE(f->Option2[3]->text(), QStringLiteral("blu - blu - blu - blu"));
}

void TestFormConfigura::cursiveThenLowerRestoresFont()
{
    // Both fonts start equal. Italic replaces FontTesto with "Indis1" but keeps FontScelto, and
    // lower case then restores FontTesto from FontScelto.
    Imp.FontTesto = Imp.FontScelto = QStringLiteral("DejaVu Sans");
    f->ImpostaConfigurazioni();
    f->TabStrip1->setCurrentIndex(2);
    f->corsivo->click();
    QCOMPARE(Imp.StileTesto, QStringLiteral("corsivo"));
    QCOMPARE(Imp.FontTesto, QStringLiteral("Indis1"));
    QCOMPARE(Imp.FontScelto, QStringLiteral("DejaVu Sans"));
    f->minuscolo->click();
    QCOMPARE(Imp.FontTesto, QStringLiteral("DejaVu Sans"));
    f->maiuscolo->click();
    QCOMPARE(f->LabelFontSelezionato[1]->text(), QStringLiteral("ESEMPIO DI FONT E COLORE DEL TESTO"));
}

void TestFormConfigura::listedPlayersAndChoosingOne()
{
    // Anna's file, with her own speed.
    Brolle::Utente = QStringLiteral("Anna");
    Brolle::FileImpostazioni = Brolle::FilePerUtente(QStringLiteral("Anna"));
    Imp.VelocitaVoce = 210;
    QVERIFY(Brolle::SalvaImpostazioni());
    Brolle::Utente = QStringLiteral("Bruno");
    Brolle::FileImpostazioni = Brolle::FilePerUtente(QStringLiteral("Bruno"));
    Imp.VelocitaVoce = 90;
    QVERIFY(Brolle::SalvaImpostazioni());
    Brolle::Utente = Brolle::UtentePredefinito;
    Brolle::FileImpostazioni = Brolle::FilePerUtente(Brolle::UtentePredefinito);
    Imp = Impostazioni();
    QVERIFY(Brolle::SalvaImpostazioni());

    // The "edit player" option shows the list and hides the new-name field.
    f->OptionUtente[1]->click();
    QVERIFY(!f->ListModificaUtente->isHidden());
    QVERIFY(f->TextNuovoUtente->isHidden());
    QStringList listed;
    for (int i = 0; i < f->ListModificaUtente->count(); ++i)
        listed << f->ListModificaUtente->item(i)->text();
    // Names are listed in capitals, and the default player is not among them.
    QCOMPARE(listed, (QStringList{QStringLiteral("ANNA"), QStringLiteral("BRUNO")}));

    // Choosing a row makes it the player. The name keeps the list's capitals, while the file keeps
    // its case on disk ("Anna.ini"). The player's settings are loaded, and the scroll bar shows
    // them.
    f->ListModificaUtente->setCurrentRow(0);
    QCOMPARE(Brolle::Utente, QStringLiteral("ANNA"));
    QCOMPARE(f->Label4->text(), QStringLiteral("ANNA"));
    QCOMPARE(QFileInfo(Brolle::FileImpostazioni).fileName(), QStringLiteral("Anna.ini"));
    QCOMPARE(Imp.VelocitaVoce, 210);
    QCOMPARE(f->HScroll1->value(), 210);
}

void TestFormConfigura::listFocusChoosesNoPlayer_data()
{
    QTest::addColumn<int>("reason");
    QTest::newRow("Tab") << int(Qt::TabFocusReason);
    QTest::newRow("Shift+Tab") << int(Qt::BacktabFocusReason);
    QTest::newRow("window active again") << int(Qt::ActiveWindowFocusReason);
    QTest::newRow("other") << int(Qt::OtherFocusReason);
}

// The list of players takes a player only when an entry is chosen: the focus
// coming to it (which makes its first entry the current one) chooses nobody,
// and a new player made afterwards starts with the settings shown.  A click
// on an entry, and the arrow keys, choose as before.
void TestFormConfigura::listFocusChoosesNoPlayer()
{
    QFETCH(int, reason);
    // Anna's bytes are kept for the final comparison; Bruno's file is only needed as a second
    // entry.
    const QByteArray anna = giocatoreSalvato(QStringLiteral("Anna"), 210);
    giocatoreSalvato(QStringLiteral("Bruno"), 90);
    f->OptionUtente[1]->click();
    QCOMPARE(f->ListModificaUtente->count(), 2);
    // A pitch of 321 marks the settings currently shown, so a later check can tell whether they
    // were replaced.
    f->HScroll2->setValue(321); // the settings shown
    // The focus comes to the list as the window gives it (the event the
    // list gets, whatever the window's activation on this platform).
    QFocusEvent arriva(QEvent::FocusIn, Qt::FocusReason(reason));
    QApplication::sendEvent(f->ListModificaUtente, &arriva);
    QVERIFY(f->ListModificaUtente->currentItem()); // its first entry, made current
    // Lets any queued handler run before the checks.
    QCoreApplication::processEvents();
    QCOMPARE(Brolle::Utente, QStringLiteral("_predefinito"));
    QCOMPARE(f->Label4->text(), QStringLiteral("_predefinito"));
    QCOMPARE(Imp.TonoVoce, 321);
    QCOMPARE(Imp.VelocitaVoce, 130);

    // A new name typed with a non-ASCII letter and confirmed takes the settings shown: pitch 321
    // and speed 130.
    f->OptionUtente[2]->click();
    digita(f->TextNuovoUtente, QStringLiteral("Léa"));
    QTest::keyClick(f->TextNuovoUtente, Qt::Key_Return);
    QCOMPARE(Brolle::Utente, QStringLiteral("Léa"));
    QCOMPARE(Imp.TonoVoce, 321);
    QCOMPARE(Imp.VelocitaVoce, 130);

    // Chosen with the mouse, then with the arrow keys.
    f->OptionUtente[1]->click();
    QListWidget* l = f->ListModificaUtente;
    QCOMPARE(l->item(1)->text(), QStringLiteral("BRUNO"));
    // Clicks the centre of Bruno's row inside the viewport, where the list receives mouse events.
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(1)).center());
    QCOMPARE(Brolle::Utente, QStringLiteral("BRUNO"));
    QCOMPARE(Imp.VelocitaVoce, 90);
    // Up from Bruno moves to Anna's row and loads her settings.
    QTest::keyClick(l, Qt::Key_Up);
    QCOMPARE(Brolle::Utente, QStringLiteral("ANNA"));
    QCOMPARE(Imp.VelocitaVoce, 210);
    // Exit saves the current player. Léa's file must hold the values shown when her name was
    // confirmed, and Anna's file must match the bytes giocatoreSalvato wrote.
    f->mnuEsci_Click();
    Brolle::FileImpostazioni = Brolle::FilePerUtente(QStringLiteral("Léa"));
    Brolle::LeggiImpostazioni();
    QCOMPARE(Imp.TonoVoce, 321);
    QCOMPARE(Imp.VelocitaVoce, 130);
    QCOMPARE(AmbienteProva::leggi(m_env->cartella() + QStringLiteral("/Anna.ini")), anna);
}

// A name confirmed, then another typed over it and confirmed: each name has
// a file of its own, with the settings shown.
void TestFormConfigura::confirmedNamesKeepTheirFiles()
{
    f->OptionUtente[2]->click();
    f->HScroll2->setValue(321);
    digita(f->TextNuovoUtente, QStringLiteral("Élodie"));
    QTest::keyClick(f->TextNuovoUtente, Qt::Key_Return);
    QCOMPARE(Brolle::Utente, QStringLiteral("Élodie"));
    // Selecting all lets the next name replace the first one instead of adding to it.
    f->TextNuovoUtente->selectAll();
    digita(f->TextNuovoUtente, QStringLiteral("Zoë"));
    QTest::keyClick(f->TextNuovoUtente, Qt::Key_Return);
    QCOMPARE(Brolle::Utente, QStringLiteral("Zoë"));
    QCOMPARE(f->Label4->text(), QStringLiteral("Zoë"));
    f->mnuEsci_Click();
    for (const QString& nome : {QStringLiteral("Élodie"), QStringLiteral("Zoë")}) {
        Brolle::FileImpostazioni = Brolle::FilePerUtente(nome);
        QVERIFY2(QFileInfo::exists(Brolle::FileImpostazioni), qPrintable(nome));
        // Imp is reset before each read, so the pitch of 321 must come from the file itself.
        Imp = Impostazioni();
        Brolle::LeggiImpostazioni();
        QCOMPARE(Imp.TonoVoce, 321);
    }
}

void TestFormConfigura::newPlayerNameTakenOnConfirm()
{
    f->OptionUtente[2]->click(); // saves the current player first
    // The snapshot is taken after the option's own save, so later comparisons see only what
    // confirming a name writes.
    const QStringList before = QDir(m_env->cartella()).entryList(QDir::Files);
    QVERIFY(!f->TextNuovoUtente->isHidden());
    QVERIFY(f->ListModificaUtente->isHidden());
    // Set directly in Imp. Confirming a new name must carry it over as part of the settings shown.
    Imp.TonoVoce = 300;
    QTest::keyClicks(f->TextNuovoUtente, QStringLiteral("   "));
    QTest::keyClick(f->TextNuovoUtente, Qt::Key_Return);
    // Blanks only are not an invalid name: nothing changes and no reason is shown.
    QCOMPARE(Brolle::Utente, QStringLiteral("_predefinito")); // blanks change nothing
    QVERIFY(f->LabelMotivoNome->isHidden());
    // The blanks are still in the field and would otherwise come before "Luca".
    f->TextNuovoUtente->clear();
    // Typing changes no player; the name is taken when confirmed.
    QTest::keyClicks(f->TextNuovoUtente, QStringLiteral("Luca"));
    QCOMPARE(Brolle::Utente, QStringLiteral("_predefinito"));
    QCOMPARE(f->Label4->text(), QStringLiteral("_predefinito"));
    QTest::keyClick(f->TextNuovoUtente, Qt::Key_Return);
    QCOMPARE(Brolle::Utente, QStringLiteral("Luca"));
    QCOMPARE(f->Label4->text(), QStringLiteral("Luca"));
    // Confirming writes no file; Luca.ini appears only at exit.
    QCOMPARE(QDir(m_env->cartella()).entryList(QDir::Files), before); // nothing written yet
    QCOMPARE(Imp.TonoVoce, 300); // a copy of the settings shown
    f->mnuEsci_Click();
    QVERIFY(QFileInfo::exists(m_env->cartella() + QStringLiteral("/Luca.ini")));
}

void TestFormConfigura::newPlayerNames_data()
{
    QTest::addColumn<QString>("digitato");
    QTest::addColumn<QString>("utente");  // the player after confirming
    QTest::addColumn<QString>("motivo");  // the reason shown, or empty
    QTest::addColumn<bool>("esistente");  // Nicolò has a file already
    // A rejected name leaves the default player in place.
    const QString prima = QStringLiteral("_predefinito");
    const QString barre = QStringLiteral("Il nome del giocatore non può contenere / oppure \\ né caratteri di controllo.");
    const QString punto = QStringLiteral("Il nome del giocatore non può cominciare con un punto.");
    QTest::newRow("plain") << "Nicolò" << "Nicolò" << "" << false;
    // Names are trimmed, while blanks inside them are kept. The leading-dot rule applies after
    // trimming, so "  .nascosto" is rejected.
    QTest::newRow("blanks around") << "  Nicolò  " << "Nicolò" << "" << false;
    QTest::newRow("blanks inside kept") << "Anna Maria" << "Anna Maria" << "" << false;
    QTest::newRow("comma") << "Rossi, Dario" << "Rossi, Dario" << "" << false;
    QTest::newRow("only blanks") << "    " << prima << "" << false;
    QTest::newRow("slash") << "a/b" << prima << barre << false;
    QTest::newRow("backslash") << "a\\b" << prima << barre << false;
    QTest::newRow("up a folder") << "../x" << prima << punto << false;
    QTest::newRow("dot first after blanks") << "  .nascosto" << prima << punto << false;
    // An existing player typed in another case, with blanks around, becomes that player under the
    // stored spelling "Nicolò".
    QTest::newRow("existing, other case, blanks") << " nicolò " << "Nicolò" << "" << true;
}

// Names typed into the real field and confirmed with Enter: trimmed; an
// invalid one shows its reason and changes nothing; an existing one (any
// case) is that player.
void TestFormConfigura::newPlayerNames()
{
    QFETCH(QString, digitato);
    QFETCH(QString, utente);
    QFETCH(QString, motivo);
    QFETCH(bool, esistente);
    if (esistente)
        QVERIFY(!giocatoreSalvato(QStringLiteral("Nicolò"), 222).isEmpty());
    const QString filePrima = Brolle::FileImpostazioni;
    f->OptionUtente[2]->click();
    Imp.TonoVoce = 333;
    const QStringList filesPrima = QDir(m_env->cartella()).entryList(QDir::Files);
    digita(f->TextNuovoUtente, digitato);
    // The reason label is already shown or hidden while typing, before Enter.
    QCOMPARE(f->LabelMotivoNome->isHidden(), motivo.isEmpty()); // told while typing
    QTest::keyClick(f->TextNuovoUtente, Qt::Key_Return);
    QCOMPARE(Brolle::Utente, utente);
    QCOMPARE(f->Label4->text(), utente);
    QCOMPARE(f->LabelMotivoNome->isHidden(), motivo.isEmpty());
    if (!motivo.isEmpty()) {
        QCOMPARE(f->LabelMotivoNome->text(), motivo);
        // Plain text, so Qt does not treat the name's reason as rich text.
        QCOMPARE(f->LabelMotivoNome->textFormat(), Qt::PlainText);
        QCOMPARE(Brolle::FileImpostazioni, filePrima);
        QCOMPARE(Imp.TonoVoce, 333);
    }
    // In every row, confirming leaves the folder's files as they were.
    QCOMPARE(QDir(m_env->cartella()).entryList(QDir::Files), filesPrima);
    f->mnuEsci_Click();
    // Exactly the player's own file is there, named without blanks around.
    const QStringList dopo = QDir(m_env->cartella()).entryList(QDir::Files);
    // Case-insensitive, because the existing row's file was written under "Nicolò" while the name
    // was typed in lower case.
    QVERIFY2(dopo.contains(utente + QStringLiteral(".ini"), Qt::CaseInsensitive), qPrintable(dopo.join(u',')));
    for (const QString& nome : dopo)
        QVERIFY2(!nome.startsWith(u' ') && !nome.contains(QStringLiteral(" .ini")), qPrintable(nome));
    // Reads whatever file is now current. For rejected names that is the default player's file, so
    // the speed is 130; only the existing Nicolò gives 222.
    Brolle::LeggiImpostazioni();
    QCOMPARE(Imp.VelocitaVoce, esistente ? 222 : 130);
}

// "Annalisa" typed while "Anna" exists: Anna is passed on the way and never
// taken up; Annalisa starts with the settings shown, and Anna's file stays.
void TestFormConfigura::newPlayerNameOnTheWayToAnother()
{
    const QByteArray anna = giocatoreSalvato(QStringLiteral("Anna"), 210);

    f->OptionUtente[2]->click();
    f->HScroll2->setValue(321); // the settings shown
    f->TextNuovoUtente->setFocus();
    QStringList visti;
    for (QChar c : QStringLiteral("Annalisa")) {
        // One key at a time, so the checks see the state after each letter, including after
        // "Anna".
        QTest::keyClick(f->TextNuovoUtente, c.toLatin1());
        visti << Brolle::Utente;
        QCOMPARE(Imp.VelocitaVoce, 130);
    }
    // Eight letters, and after each of them the player is still the default one.
    QCOMPARE(visti, QStringList(8, QStringLiteral("_predefinito")));
    QTest::keyClick(f->TextNuovoUtente, Qt::Key_Return);
    QCOMPARE(Brolle::Utente, QStringLiteral("Annalisa"));
    QCOMPARE(Imp.TonoVoce, 321);
    QCOMPARE(Imp.VelocitaVoce, 130);
    // The scroll bar still shows the pitch it had before the name was confirmed.
    QCOMPARE(f->HScroll2->value(), 321);
    f->mnuEsci_Click();
    QCOMPARE(AmbienteProva::leggi(m_env->cartella() + QStringLiteral("/Anna.ini")), anna);
    Brolle::FileImpostazioni = Brolle::FilePerUtente(QStringLiteral("Annalisa"));
    Brolle::LeggiImpostazioni();
    QCOMPARE(Imp.TonoVoce, 321);
}

void TestFormConfigura::newPlayerNameOfExistingPlayerLoadsIt()
{
    const QByteArray anna = giocatoreSalvato(QStringLiteral("Anna"), 210);

    f->OptionUtente[2]->click();
    // keyClicks types the name without confirming, so Anna's settings are not loaded yet.
    QTest::keyClicks(f->TextNuovoUtente, QStringLiteral("anna"));
    QCOMPARE(Imp.VelocitaVoce, 130); // nothing taken up while typing
    // Leaving the field confirms the name as Enter does.
    f->OptionUtente[0]->setFocus();
    // The existing spelling "Anna" is used. Her speed of 210 replaces the settings shown, and the
    // scroll bar follows.
    QCOMPARE(Brolle::Utente, QStringLiteral("Anna"));
    QCOMPARE(Imp.VelocitaVoce, 210); // Anna's settings, not the ones shown before
    QCOMPARE(f->HScroll1->value(), 210);
    f->mnuEsci_Click();
    QCOMPARE(AmbienteProva::leggi(m_env->cartella() + QStringLiteral("/Anna.ini")), anna);
}

void TestFormConfigura::defaultPlayerSavesPrevious()
{
    // Carla becomes the current player through the globals only; her file does not exist yet.
    Brolle::Utente = QStringLiteral("Carla");
    Brolle::FileImpostazioni = Brolle::FilePerUtente(QStringLiteral("Carla"));
    Imp.TonoVoce = 333;
    // The default-player option saves Carla's file first, then switches and loads the default
    // pitch of 100.
    f->OptionUtente[0]->click();
    QVERIFY(QFileInfo::exists(m_env->cartella() + QStringLiteral("/Carla.ini")));
    QCOMPARE(Brolle::Utente, QStringLiteral("_predefinito"));
    QCOMPARE(Imp.TonoVoce, 100);
    QCOMPARE(f->HScroll2->value(), 100);
}

void TestFormConfigura::voiceTabShowsCharacterAndLists()
{
    f->TabStrip1->setCurrentIndex(4);
    SpeakingCharacter* m = f->personaggio();
    QVERIFY(!m->isHidden());
    // The voice list has more than five entries, starting with "Italiano". No row is current, even
    // though a voice is in use.
    QVERIFY(f->List1->count() > 5);
    QCOMPARE(f->List1->item(0)->text(), QStringLiteral("Italiano"));
    QCOMPARE(f->List1->currentRow(), -1); // the current voice is not selected
    QVERIFY(f->List2->findItems(QStringLiteral("Tazzina"), Qt::MatchExactly).size() == 1);
    // Another tab hides the character again.
    f->TabStrip1->setCurrentIndex(5);
    QVERIFY(f->personaggio()->isHidden());

    // Choosing a character loads it (a new one) and shows it.
    f->TabStrip1->setCurrentIndex(4);
    // A QPointer becomes null when its object is deleted, which shows that choosing a character
    // replaced the old one.
    QPointer<SpeakingCharacter> old = f->personaggio();
    // Row 0's text is stored as the character, and the new one is shown because the voice tab is
    // current.
    f->List2->setCurrentRow(0);
    QCOMPARE(Imp.Personaggio, f->List2->item(0)->text());
    QVERIFY(old.isNull());
    QVERIFY(!f->personaggio()->isHidden());
}

void TestFormConfigura::choosingVoiceSetsMode()
{
    f->TabStrip1->setCurrentIndex(4);
    // idVoci() is read in the same order as List1's rows. Checking row > 0 proves the id was found
    // and is not the first entry.
    const int row = int(f->idVoci().indexOf(QStringLiteral("it+f3")));
    QVERIFY(row > 0);
    f->List1->setCurrentRow(row);
    // The mode stores the voice id wrapped in braces.
    QCOMPARE(Imp.ModoVoce, QStringLiteral("{it+f3}"));
    QCOMPARE(f->personaggio()->voiceId(), QStringLiteral("it+f3"));
}

void TestFormConfigura::voiceTestQueues()
{
    f->TabStrip1->setCurrentIndex(4);
    SpeakingCharacter* m = f->personaggio();
    QSignalSpy started(m->speaker(), &Speaker::started);
    f->CommandProvaVoce->click();
    // The second click is queued behind the first, so started has fired once and one item waits in
    // the queue.
    f->CommandProvaVoce->click();
    QVERIFY(m->isSpeaking());
    QCOMPARE(m->speaker()->queuedCount(), 1); // behind the first, not in its place
    QCOMPARE(started.size(), 1);
    // The spoken text is the field's default "Questa è la mia voce.".
    QCOMPARE(started.at(0).at(0).toString(), QStringLiteral("Questa è la mia voce."));
}

void TestFormConfigura::balloonCheckBoxesConfirmAloud()
{
    f->TabStrip1->setCurrentIndex(4);
    SpeakingCharacter* m = f->personaggio();
    QSignalSpy started(m->speaker(), &Speaker::started);
    // The balloon starts hidden. Clicking shows it, enables "contains text", and speaks one
    // confirmation, which also appears in the balloon.
    f->ChkFumetto->click();
    QVERIFY(Imp.FumettoVisibile);
    QVERIFY(f->CheckContieneTesto->isEnabled());
    QCOMPARE(started.size(), 1);
    QVERIFY(!m->balloon()->isHidden());
    QCOMPARE(m->balloon()->text(), QStringLiteral("Il fumetto è visibile."));
    // "Contains text" starts checked. The click clears it and the BalloonSizeToText bit, and its
    // confirmation waits behind the first.
    f->CheckContieneTesto->click();
    QVERIFY(!Imp.FumettoContieneTesto);
    QVERIFY(!(m->balloonStyle() & SpeakingCharacter::BalloonSizeToText));
    QCOMPARE(m->speaker()->queuedCount(), 1); // queued behind the first
}

// "Esci", and the window closed from outside (its close box, Alt+F4, the
// window manager), which leaves the same way.
void TestFormConfigura::exitSavesAndShowsMenu_data()
{
    QTest::addColumn<bool>("fromOutside");
    QTest::newRow("Esci") << false;
    QTest::newRow("closed from outside") << true;
}

void TestFormConfigura::exitSavesAndShowsMenu()
{
    QFETCH(bool, fromOutside);
    // A change made just before leaving; finding 180 after re-reading proves the exit saved it.
    f->HScroll1->setValue(180);
    if (fromOutside)
        f->windowHandle()->close();
    else
        f->mnuEsci_Click();
    // Either way, the window unloads, releases its character and loads the menu.
    QVERIFY(!f->isLoaded());
    QVERIFY(!f->personaggio()); // released at unload
    QVERIFY(FormMenu::instance().isLoaded());
    Impostazioni letto;
    // Reads the current player's file again into Imp.
    Brolle::LeggiImpostazioni();
    QCOMPARE(Imp.VelocitaVoce, 180);
}

// QTEST_MAIN creates the application object and runs every private slot. The .moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestFormConfigura)
#include "tst_FormConfigura.moc"
