// SPDX-License-Identifier: GPL-3.0-or-later
// The character routines of the talking windows: loading, the voice prefix and
// balloon from the player's settings, placing and growing at each activation,
// the speaking step and the unloading.
#include "CharacterPlacement.h"
#include "PersonaggioFinestra.h"
#include "SpeakingCharacter.h"
#include "Speaker.h"
#include "SpeechBalloon.h"
#include "StatoBrolle.h"

#include <QSignalSpy>
#include <QtTest>

using namespace PersonaggioFinestra;

class TestSpeakingRoutines : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void loadGivesHiddenConfiguredCharacter();
    void brokenCharacterNeverStopsTheWindow();
    void prefixFromSettings();
    void balloonBitsFollowSettings_data();
    void balloonBitsFollowSettings();
    void threeActivationsGrowSixty();
    void placedOnMarkerInLiveGeometry();
    void neverOutgrowsItsPlace_data();
    void neverOutgrowsItsPlace();
    void keptInPlaceWhenTheWindowShrinks();
    void speakingStepStopsThenSpeaksWithPrefix();
    void unloadWhileSpeakingStops();
    void languageText_data();
    void languageText();

private:
    QWidget* m_window = nullptr;
    QWidget* m_client = nullptr;
    QWidget* m_pic = nullptr;
    std::unique_ptr<SpeakingCharacter> Merlino;
};

void TestSpeakingRoutines::init()
{
    Brolle::Imp = Impostazioni();
    Brolle::LinguaPersonaggio = QStringLiteral("&H410");
    Brolle::PrefissoVoce.clear();
    m_window = new QWidget;
    m_window->resize(1280, 1000);
    m_client = new QWidget(m_window);
    m_client->setGeometry(0, 30, 1280, 970); // below a menu bar
    m_pic = new QWidget(m_client);
    m_pic->setGeometry(264, 176, 113, 177); // 3960, 2640, 1695, 2655 twips
    m_window->show();
}

void TestSpeakingRoutines::cleanup()
{
    Merlino.reset();
    delete m_window;
    m_window = nullptr;
}

void TestSpeakingRoutines::loadGivesHiddenConfiguredCharacter()
{
    Brolle::Imp.FontFumetto = QStringLiteral("DejaVu Sans");
    Brolle::Imp.DimensioneFontFumetto = 18;
    CaricaPersonaggio(Merlino, m_window);
    QVERIFY(Merlino);
    QVERIFY(Merlino->isLoaded()); // "Merlin" gives our own character
    QVERIFY(Merlino->isHidden());
    QCOMPARE(Merlino->languageId(), 1040);
    QCOMPARE(Merlino->balloonFontName(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(Merlino->balloonFontSize(), 18);
    QVERIFY(Brolle::PrefissoVoce.isEmpty()); // until the first ImpostaMerlino

    // Loading again (another character chosen) replaces the character.
    QPointer<SpeakingCharacter> first = Merlino.get();
    CaricaPersonaggio(Merlino, m_window);
    QVERIFY(first.isNull());
    QCOMPARE(m_window->findChildren<SpeakingCharacter*>().size(), 1);
    QCOMPARE(m_window->findChildren<SpeechBalloon*>().size(), 1);
}

void TestSpeakingRoutines::brokenCharacterNeverStopsTheWindow()
{
    QTemporaryDir dir;
    const QByteArray programDir = qgetenv("LURENA_PROGRAM_DIR");
    qputenv("LURENA_PROGRAM_DIR", dir.path().toUtf8());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("personaggi")));
    QFile f(dir.filePath(QStringLiteral("personaggi/rotto.chr")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("<svg xmlns=\"http://www.w3.org/2000/svg\"><g data-part=\"eyes-open\"/></svg>");
    f.close();
    Brolle::Imp.Personaggio = QStringLiteral("Rotto");
    CaricaPersonaggio(Merlino, m_window);
    qputenv("LURENA_PROGRAM_DIR", programDir);
    QVERIFY(Merlino && !Merlino->isLoaded());
    ImpostaMerlino(Merlino.get());
    QCOMPARE(Brolle::PrefissoVoce, QStringLiteral("\\Spd=130\\\\Pit=100\\"));
    PosizionaPersonaggio(Merlino.get(), m_pic);
    QVERIFY(Merlino->isHidden());
    Parla(Merlino.get(), QStringLiteral("Ciao"));
    QVERIFY(!Merlino->isSpeaking());
    ScaricaPersonaggio(Merlino);
    QVERIFY(!Merlino);
    // And without any character object at all.
    ImpostaMerlino(nullptr);
    PosizionaPersonaggio(nullptr, m_pic);
    Parla(nullptr, QStringLiteral("Ciao"));
}

void TestSpeakingRoutines::prefixFromSettings()
{
    CaricaPersonaggio(Merlino, m_window);
    Brolle::Imp.VelocitaVoce = 130;
    Brolle::Imp.TonoVoce = 100;
    Brolle::Imp.ModoVoce = QStringLiteral("{it+f3}");
    ImpostaMerlino(Merlino.get());
    QCOMPARE(Brolle::PrefissoVoce, QStringLiteral("\\Spd=130\\\\Pit=100\\"));
    QCOMPARE(Brolle::PrefissoVoce.size(), 18);
    QCOMPARE(Merlino->voiceMode(), QStringLiteral("{it+f3}"));
    QCOMPARE(Merlino->voiceId(), QStringLiteral("it+f3"));
    Brolle::Imp.ModoVoce = Impostazioni().ModoVoce;
    ImpostaMerlino(Merlino.get());
    QCOMPARE(Merlino->voiceId(), QStringLiteral("it"));
}

void TestSpeakingRoutines::balloonBitsFollowSettings_data()
{
    QTest::addColumn<bool>("visibile");
    QTest::addColumn<bool>("contiene");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::newRow("hidden, whole text") << false << true << (0x1C | 0x1) << (0x1C | 0x2);
    QTest::newRow("shown, reduced") << true << false << 0x2 << 0x1;
    QTest::newRow("both") << true << true << 0x100 << 0x103;
    QTest::newRow("neither") << false << false << 0xFF << 0xFC;
}

void TestSpeakingRoutines::balloonBitsFollowSettings()
{
    QFETCH(bool, visibile);
    QFETCH(bool, contiene);
    QFETCH(int, before);
    QFETCH(int, after);
    CaricaPersonaggio(Merlino, m_window);
    Merlino->setBalloonStyle(before);
    Brolle::Imp.FumettoVisibile = visibile;
    Brolle::Imp.FumettoContieneTesto = contiene;
    ImpostaMerlino(Merlino.get());
    QCOMPARE(Merlino->balloonStyle(), after);
}

void TestSpeakingRoutines::threeActivationsGrowSixty()
{
    m_pic->setGeometry(264, 176, 600, 700); // room to grow to twice the size
    CaricaPersonaggio(Merlino, m_window);
    const QSize loaded = Merlino->size();
    for (int i = 0; i < 3; ++i) {
        ImpostaMerlino(Merlino.get());
        PosizionaPersonaggio(Merlino.get(), m_pic);
    }
    QVERIFY(!Merlino->isHidden());
    QCOMPARE(Merlino->size(), loaded + QSize(60, 60));
    for (int i = 0; i < 100; ++i)
        PosizionaPersonaggio(Merlino.get(), m_pic);
    QCOMPARE(Merlino->size(), 2 * Merlino->designSize());
}

void TestSpeakingRoutines::placedOnMarkerInLiveGeometry()
{
    m_pic->setGeometry(264, 176, 339, 531); // 3960, 2640, 5085, 7965 twips
    CaricaPersonaggio(Merlino, m_window);
    PosizionaPersonaggio(Merlino.get(), m_pic);
    // A third into the box, in the window's coordinates (the box lies in the
    // client area, 30 pixels down): (3960 + 1695) / 15, (2640 + 2655) / 15.
    QCOMPARE(Merlino->pos(), QPoint(377, 30 + 353));
    // The window was rescaled: the box moved and grew.
    m_pic->setGeometry(440, 293, 565, 885);
    PosizionaPersonaggio(Merlino.get(), m_pic);
    QCOMPARE(Merlino->pos(), QPoint(628, 30 + 588));
    // Hiding the marker (as every activation does) does not move it.
    m_pic->hide();
    PosizionaPersonaggio(Merlino.get(), m_pic);
    QCOMPARE(Merlino->pos(), QPoint(628, 30 + 588));
}

void TestSpeakingRoutines::neverOutgrowsItsPlace_data()
{
    QTest::addColumn<QRect>("box");
    QTest::addRow("narrower than the character") << QRect(264, 176, 113, 177);
    QTest::addRow("flat") << QRect(580, 453, 200, 40);
    QTest::addRow("roomy, grows to twice") << QRect(100, 100, 700, 700);
    QTest::addRow("past the client's foot") << QRect(1000, 800, 400, 400);
}

// However many activations, the character stays whole in its box (and in
// the client area), in its own proportions, never more than twice its size.
void TestSpeakingRoutines::neverOutgrowsItsPlace()
{
    QFETCH(QRect, box);
    m_pic->setGeometry(box);
    CaricaPersonaggio(Merlino, m_window);
    const QSize natura = Merlino->designSize();
    const QRect posto = box.translated(0, 30) & QRect(0, 30, 1280, 970);
    for (int i = 0; i < 10; ++i) {
        PosizionaPersonaggio(Merlino.get(), m_pic);
        const QRect r = Merlino->geometry();
        QVERIFY2(posto.contains(r), qPrintable(QDebug::toString(r)));
        QVERIFY(r.width() <= 2 * natura.width() && r.height() <= 2 * natura.height());
        // The proportions of the size grown so far (20 pixels each way each time).
        const QSize cresciuta = Merlino->grownSize();
        QCOMPARE(cresciuta, (natura + QSize(20, 20) * (i + 1)).boundedTo(2 * natura));
        const double rapporto = double(cresciuta.width()) / cresciuta.height();
        QVERIFY(std::abs(r.width() - r.height() * rapporto) < 1.5); // whole pixels
    }
    // A third into the box when it fits there.
    const QPoint terzo = CharacterPlacement::fromGeometry(box) + QPoint(0, 30);
    const QRect r = Merlino->geometry();
    if (posto.contains(QRect(terzo, r.size())))
        QCOMPARE(r.topLeft(), terzo);
}

// The window made smaller: the character follows its place at once.
void TestSpeakingRoutines::keptInPlaceWhenTheWindowShrinks()
{
    m_pic->setGeometry(500, 300, 600, 600);
    CaricaPersonaggio(Merlino, m_window);
    for (int i = 0; i < 5; ++i)
        PosizionaPersonaggio(Merlino.get(), m_pic);
    const QSize prima = Merlino->size();
    m_pic->setGeometry(250, 150, 120, 100);
    SistemaPersonaggio(Merlino.get(), m_pic);
    QVERIFY(QRect(250, 180, 120, 100).contains(Merlino->geometry()));
    QVERIFY(Merlino->width() < prima.width());
}

void TestSpeakingRoutines::speakingStepStopsThenSpeaksWithPrefix()
{
    CaricaPersonaggio(Merlino, m_window);
    Merlino->setOutput(nullptr);
    Brolle::Imp.FumettoVisibile = true;
    ImpostaMerlino(Merlino.get());
    PosizionaPersonaggio(Merlino.get(), m_pic);
    QSignalSpy started(Merlino->speaker(), &Speaker::started);
    Merlino->speak(Brolle::PrefissoVoce + QStringLiteral("Una frase vecchia e lunga che resta indietro."));
    Merlino->speak(Brolle::PrefissoVoce + QStringLiteral("E anche una in coda."));
    Parla(Merlino.get(), QStringLiteral("La brolla è blu."));
    QCOMPARE(started.size(), 2);
    QCOMPARE(started.last().at(0).toString(), QStringLiteral("La brolla è blu."));
    QCOMPARE(Merlino->speaker()->queuedCount(), 0);
    QCOMPARE(Merlino->balloon()->text(), QStringLiteral("La brolla è blu."));
}

void TestSpeakingRoutines::unloadWhileSpeakingStops()
{
    CaricaPersonaggio(Merlino, m_window);
    Merlino->setOutput(nullptr);
    Parla(Merlino.get(), QStringLiteral("Una frase che non finirà."));
    QVERIFY(Merlino->isSpeaking());
    QSignalSpy idle(Merlino->speaker(), &Speaker::idle);
    ScaricaPersonaggio(Merlino);
    QCOMPARE(idle.size(), 1); // stopped before it went away
    QVERIFY(!Merlino);
    QVERIFY(m_window->findChildren<SpeechBalloon*>().isEmpty());
}

void TestSpeakingRoutines::languageText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("id");
    QTest::newRow("hex") << "&H410" << 1040;
    QTest::newRow("lower") << "&h410" << 1040;
    QTest::newRow("decimal") << "1040" << 1040;
    QTest::newRow("junk") << "italiano" << 0;
}

void TestSpeakingRoutines::languageText()
{
    QFETCH(QString, text);
    QFETCH(int, id);
    QCOMPARE(LinguaDaTesto(text), id);
}

QTEST_MAIN(TestSpeakingRoutines)
#include "tst_SpeakingRoutines.moc"
