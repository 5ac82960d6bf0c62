// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormConfigura.h"

#include "CharacterFiles.h"
#include "Dialoghi.h"
#include "EspeakEngine.h"
#include "FormMenu.h"
#include "FormRegistry.h"
#include "Giocatori.h"
#include "Messaggi.h"
#include "PersonaggioFinestra.h"
#include "ProgramFolder.h"
#include "Rounding.h"
#include "ScenePlayer.h"
#include "SpeakingCharacter.h"
#include "SpeechTags.h"
#include "StatoBrolle.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTabBar>

static FormRegistry::Registrar registrar(FormMenu::VoceConfigurazione, [] { FormConfigura::instance().mostra(); });

namespace {

using Brolle::Imp;

// The system's button face (0x8000000F) as the settings store it.
constexpr double kFacciaPulsante = -2147483633.0;

std::function<QString(QWidget*, const QString&)>& chiediParola()
{
    static std::function<QString(QWidget*, const QString&)> f = [](QWidget* owner, const QString& prompt) {
        QInputDialog d(owner);
        d.setObjectName(QStringLiteral("InputBox"));
        d.setWindowTitle(QStringLiteral("Brolle"));
        d.setLabelText(prompt);
        d.setTextValue(QString());
        d.setOkButtonText(QStringLiteral("OK"));
        d.setCancelButtonText(QStringLiteral("Annulla"));
        return d.exec() == QDialog::Accepted ? d.textValue() : QString();
    };
    return f;
}

void sfondo(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    p.setColor(w->backgroundRole(), c); // buttons fill with their Button role
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void sfondoPulsante(QPushButton* b, const QColor& c)
{
    b->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; }")
                         .arg(c.name(), c.lightness() < 110 ? QStringLiteral("white") : QStringLiteral("black")));
}

// A colour literal of the palette ("&H00BBGGRR&") as a stored colour number.
double numeroDaLetterale(const QString& letterale)
{
    QString t = letterale.trimmed();
    if (t.startsWith(QStringLiteral("&H"), Qt::CaseInsensitive))
        t = t.mid(2);
    if (t.endsWith(u'&'))
        t.chop(1);
    bool ok = false;
    const qint64 v = t.toLongLong(&ok, 16);
    return ok ? double(v) : 0.0;
}

void spunta(QCheckBox* c, bool on) { c->setChecked(on); }

} // namespace

FormConfigura& FormConfigura::instance()
{
    static auto* form = new FormConfigura;
    return *form;
}

void FormConfigura::setChiediParola(std::function<QString(QWidget*, const QString&)> f)
{
    chiediParola() = std::move(f);
}

FormConfigura::FormConfigura() : BrolleWindow(QStringLiteral("FormConfigura"), 13200, 9240)
{
    setSchermoIntero(true);
    setScaleFonts(true);
    setWindowTitle(QStringLiteral("Brolle - Configurazione"));
    costruisci();
}

FormConfigura::~FormConfigura() = default;

void FormConfigura::costruisci()
{
    QWidget* c = client();
    QFont base(QStringLiteral("Arial"));
    base.setPointSize(11);
    c->setFont(base);

    mnuEsci = barraMenu()->addAction(QStringLiteral("&Esci"));
    mnuEsci->setObjectName(QStringLiteral("mnuEsci"));
    connect(mnuEsci, &QAction::triggered, this, &FormConfigura::mnuEsci_Click);

    Label4 = new QLabel(c);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setTextFormat(Qt::PlainText);
    Label4->setFrameShape(QFrame::Box);
    Label4->setAlignment(Qt::AlignCenter);
    sfondo(Label4, Qt::white);
    placeTwips(Label4, 8760, 120, 4200, 420);

    TabStrip1 = new QTabBar(c);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->setExpanding(true);
    TabStrip1->setDrawBase(true);
    for (const char* t : {"Giocatori", "Colori brolle", "Scelte didattiche", "Font e colori", "Suoni e voce",
                          "Modalità di input"})
        TabStrip1->addTab(QString::fromUtf8(t));
    placeTwips(TabStrip1, 120, 660, 12960, 480);
    connect(TabStrip1, &QTabBar::currentChanged, this, [this] { TabStrip1_Click(); });

    const auto frame = [&](const char* name) {
        auto* f = new QFrame(c);
        f->setObjectName(QLatin1String(name));
        f->setFrameShape(QFrame::StyledPanel);
        f->setProperty("ResizeContainer", true);
        placeTwips(f, 120, 1140, 12960, 7920);
        return f;
    };
    const auto radio = [&](QWidget* parent, const QString& text, const char* name, int index, int l, int t, int w) {
        auto* r = new QRadioButton(text, parent);
        r->setObjectName(QLatin1String(name));
        if (index >= 0)
            r->setProperty("Index", index);
        placeTwips(r, l, t, w, 420);
        return r;
    };
    const auto check = [&](QWidget* parent, const QString& text, const char* name, int l, int t, int w) {
        auto* k = new QCheckBox(text, parent);
        k->setObjectName(QLatin1String(name));
        placeTwips(k, l, t, w, 420);
        return k;
    };
    const auto button = [&](QWidget* parent, const QString& text, const char* name, int l, int t, int w) {
        auto* b = new QPushButton(text, parent);
        b->setObjectName(QLatin1String(name));
        b->setCursor(Qt::PointingHandCursor);
        placeTwips(b, l, t, w, 540);
        return b;
    };
    const auto label = [&](QWidget* parent, const QString& text, const char* name, int l, int t, int w, int h) {
        auto* lab = new QLabel(text, parent);
        lab->setObjectName(QLatin1String(name));
        lab->setTextFormat(Qt::PlainText);
        lab->setWordWrap(true);
        placeTwips(lab, l, t, w, h);
        return lab;
    };
    const auto scroll = [&](QWidget* parent, const char* name, int min, int max, int l, int t, int w) {
        auto* s = new QScrollBar(Qt::Horizontal, parent);
        s->setObjectName(QLatin1String(name));
        s->setRange(min, max);
        s->setValue(min);
        s->setSingleStep(1);
        s->setPageStep(10);
        placeTwips(s, l, t, w, 300);
        return s;
    };

    // --- Giocatori ---
    FrameUtente = frame("FrameUtente");
    const char* utenti[] = {"Utente predefinito", "Modifica utente", "Nuovo utente"};
    for (int i = 0; i < 3; ++i) {
        OptionUtente[i] = radio(FrameUtente, QString::fromUtf8(utenti[i]), "OptionUtente", i, 480, 480 + i * 600, 4200);
        connect(OptionUtente[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                OptionUtente_Click(i);
        });
    }
    ListModificaUtente = new QListWidget(FrameUtente);
    ListModificaUtente->setObjectName(QStringLiteral("ListModificaUtente"));
    placeTwips(ListModificaUtente, 5040, 480, 5400, 4320);
    ListModificaUtente->hide();
    // A player is taken when an entry is chosen (a click, the arrow keys, or
    // code selecting it), not when the list merely gets the focus: the list
    // then makes its first entry the current one without choosing it.
    connect(ListModificaUtente, &QListWidget::itemSelectionChanged, this, [this] {
        if (!ListModificaUtente->selectedItems().isEmpty())
            ListModificaUtente_Click();
    });
    TextNuovoUtente = new QLineEdit(FrameUtente);
    TextNuovoUtente->setObjectName(QStringLiteral("TextNuovoUtente"));
    TextNuovoUtente->setMaxLength(Giocatori::LunghezzaMassima);
    placeTwips(TextNuovoUtente, 5040, 480, 5400, 480);
    TextNuovoUtente->hide();
    connect(TextNuovoUtente, &QLineEdit::textChanged, this, [this] { TextNuovoUtente_Change(); });
    connect(TextNuovoUtente, &QLineEdit::editingFinished, this, &FormConfigura::ConfermaNuovoUtente);
    LabelMotivoNome = label(FrameUtente, QString(), "LabelMotivoNome", 5040, 1080, 5400, 900);
    {
        QPalette p = LabelMotivoNome->palette();
        p.setColor(QPalette::WindowText, QColor(170, 0, 0));
        LabelMotivoNome->setPalette(p);
    }
    LabelMotivoNome->hide();
    CheckSalvaUtente = check(FrameUtente, QStringLiteral("Tieni traccia dell'attività eseguita"), "CheckSalvaUtente",
                             480, 5400, 8000);
    connect(CheckSalvaUtente, &QCheckBox::toggled, this, &FormConfigura::CheckSalvaUtente_Click);

    // --- Colori brolle ---
    FrameBrolle = frame("FrameBrolle");
    for (int i = 0; i < 216; ++i) {
        auto* cell = new QLabel(FrameBrolle);
        cell->setObjectName(QStringLiteral("CasellaColorata"));
        cell->setProperty("Index", i);
        cell->setFrameShape(QFrame::Box);
        cell->setCursor(Qt::PointingHandCursor);
        cell->installEventFilter(this);
        placeTwips(cell, 240 + (i % 16) * 330, 360 + (i / 16) * 330, 315, 315);
        CasellaColorata[i] = cell;
    }
    const char* righe[] = {"Sfondo", "Colore 2", "Colore 3", "Colore 4", "Colore 5"};
    for (int r = 0; r < 5; ++r) {
        Option2[r] = radio(FrameBrolle, QString::fromUtf8(righe[r]), "Option2", r, 5880, 360 + r * 540, 6840);
        Option2[r]->setAutoFillBackground(true);
    }
    Command4 = button(FrameBrolle, QStringLiteral("Configurazione predefinita"), "Command4", 5880, 3180, 4200);
    connect(Command4, &QPushButton::clicked, this, &FormConfigura::Command4_Click);
    ShockwaveFlash1 = new ScenePlayer(FrameBrolle);
    ShockwaveFlash1->setObjectName(QStringLiteral("ShockwaveFlash1"));
    placeTwips(ShockwaveFlash1, 240, 5160, 12480, 2520);

    // --- Scelte didattiche ---
    FrameScelteDid = frame("FrameScelteDid");
    Check1 = check(FrameScelteDid, QStringLiteral("Attiva passaggio livelli"), "Check1", 480, 480, 6000);
    connect(Check1, &QCheckBox::toggled, this, &FormConfigura::Check1_Click);
    FrameScelte = new QGroupBox(QStringLiteral("Tipo di carattere"), FrameScelteDid);
    FrameScelte->setObjectName(QStringLiteral("FrameScelte"));
    placeTwips(FrameScelte, 480, 1200, 4800, 2520);
    minuscolo = radio(FrameScelte, QStringLiteral("minuscolo"), "minuscolo", -1, 360, 480, 4200);
    maiuscolo = radio(FrameScelte, QStringLiteral("MAIUSCOLO"), "maiuscolo", -1, 360, 1080, 4200);
    corsivo = radio(FrameScelte, QStringLiteral("corsivo"), "corsivo", -1, 360, 1680, 4200);
    {
        QFont f(StiliTesto::FontCorsivo);
        f.setPointSize(14);
        corsivo->setFont(f);
    }
    connect(minuscolo, &QRadioButton::toggled, this, [this](bool on) { if (on) minuscolo_Click(); });
    connect(maiuscolo, &QRadioButton::toggled, this, [this](bool on) { if (on) maiuscolo_Click(); });
    connect(corsivo, &QRadioButton::toggled, this, [this](bool on) { if (on) corsivo_Click(); });

    // --- Font e colori ---
    FrameFonts = frame("FrameFonts");
    Frame5 = new QGroupBox(QString(), FrameFonts);
    Frame5->setObjectName(QStringLiteral("Frame5"));
    placeTwips(Frame5, 240, 240, 5400, 4080);
    Command1 = button(Frame5, QStringLiteral("Pulsanti selezionati"), "Command1", 240, 360, 4920);
    CommandSceltaColoreBottoni = button(Frame5, QStringLiteral("Pulsanti"), "CommandSceltaColoreBottoni", 240, 1080, 4920);
    CommandSceltaSfondoTesto = button(Frame5, QStringLiteral("Sfondo testo"), "CommandSceltaSfondoTesto", 240, 1800, 4920);
    CommandSceltaColoreFont = button(Frame5, QStringLiteral("Colore font"), "CommandSceltaColoreFont", 240, 2520, 4920);
    CommandSceltaFont = button(Frame5, QStringLiteral("Font"), "CommandSceltaFont", 240, 3240, 4920);
    connect(Command1, &QPushButton::clicked, this, &FormConfigura::Command1_Click);
    connect(CommandSceltaColoreBottoni, &QPushButton::clicked, this, &FormConfigura::CommandSceltaColoreBottoni_Click);
    connect(CommandSceltaSfondoTesto, &QPushButton::clicked, this, &FormConfigura::CommandSceltaSfondoTesto_Click);
    connect(CommandSceltaColoreFont, &QPushButton::clicked, this, &FormConfigura::CommandSceltaColoreFont_Click);
    connect(CommandSceltaFont, &QPushButton::clicked, this, &FormConfigura::CommandSceltaFont_Click);
    Frame6 = new QGroupBox(QStringLiteral("Colore sfondo"), FrameFonts);
    Frame6->setObjectName(QStringLiteral("Frame6"));
    placeTwips(Frame6, 240, 4560, 5400, 2760);
    CommandSceltaColori = button(Frame6, QStringLiteral("Colori"), "CommandSceltaColori", 240, 480, 2880);
    connect(CommandSceltaColori, &QPushButton::clicked, this, &FormConfigura::CommandSceltaColori_Click);
    OptionColoreCasualeFisso[0] = radio(Frame6, QStringLiteral("Colori vari"), "OptionColoreCasualeFisso", 0, 240, 1320, 4800);
    OptionColoreCasualeFisso[1] = radio(Frame6, QStringLiteral("Colore fisso"), "OptionColoreCasualeFisso", 1, 240, 1920, 4800);
    for (int i = 0; i < 2; ++i)
        connect(OptionColoreCasualeFisso[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                OptionColoreCasualeFisso_Click(i);
        });
    LabelPerColore = label(FrameFonts, QString(), "LabelPerColore", 0, 0, 15, 15);
    LabelPerColore->hide();
    LabelFontSelezionato[0] = label(FrameFonts, QStringLiteral("Esempio di font e colore del testo"),
                                    "LabelFontSelezionato", 6000, 360, 6600, 3600);
    LabelFontSelezionato[1] = label(FrameScelteDid, QStringLiteral("Esempio di font e colore del testo"),
                                    "LabelFontSelezionato", 5760, 1200, 6840, 3600);
    for (int i = 0; i < 2; ++i) {
        LabelFontSelezionato[i]->setProperty("Index", i);
        LabelFontSelezionato[i]->setAlignment(Qt::AlignCenter);
        LabelFontSelezionato[i]->setFrameShape(QFrame::Box);
        sfondo(LabelFontSelezionato[i], Qt::white);
    }

    // --- Suoni e voce ---
    FrameSuoni = frame("FrameSuoni");
    Label6 = label(FrameSuoni, QStringLiteral("modifica linguaggio di lettura"), "Label6", 240, 240, 4560, 360);
    List1 = new QListWidget(FrameSuoni);
    List1->setObjectName(QStringLiteral("List1"));
    placeTwips(List1, 240, 600, 4560, 2520);
    connect(List1, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            List1_Click();
    });
    List2 = new QListWidget(FrameSuoni);
    List2->setObjectName(QStringLiteral("List2"));
    placeTwips(List2, 5040, 600, 2640, 2520);
    connect(List2, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            List2_Click();
    });
    Text1 = new QLineEdit(QStringLiteral("Questa è la mia voce"), FrameSuoni);
    Text1->setObjectName(QStringLiteral("Text1"));
    placeTwips(Text1, 240, 3360, 4560, 480);
    CommandProvaVoce = button(FrameSuoni, QStringLiteral("Prova voce"), "CommandProvaVoce", 240, 3960, 2640);
    connect(CommandProvaVoce, &QPushButton::clicked, this, &FormConfigura::CommandProvaVoce_Click);
    Label5 = label(FrameSuoni, QStringLiteral("Velocità"), "Label5", 240, 4800, 4560, 360);
    HScroll1 = scroll(FrameSuoni, "HScroll1", Intervalli::VelocitaVoce.minimo, Intervalli::VelocitaVoce.massimo,
                      240, 5160, 4560);
    connect(HScroll1, &QScrollBar::valueChanged, this, &FormConfigura::HScroll1_Change);
    Label2 = label(FrameSuoni, QStringLiteral("Tono"), "Label2", 240, 5640, 4560, 360);
    HScroll2 = scroll(FrameSuoni, "HScroll2", Intervalli::TonoVoce.minimo, Intervalli::TonoVoce.massimo, 240,
                      6000, 4560);
    connect(HScroll2, &QScrollBar::valueChanged, this, &FormConfigura::HScroll2_Change);
    Check2 = check(FrameSuoni, QStringLiteral("Attiva parlato"), "Check2", 5040, 3360, 3600);
    connect(Check2, &QCheckBox::toggled, this, &FormConfigura::Check2_Click);
    ChkFumetto = check(FrameSuoni, QStringLiteral("Fumetto visibile"), "ChkFumetto", 5040, 3900, 3600);
    connect(ChkFumetto, &QCheckBox::toggled, this, &FormConfigura::ChkFumetto_Click);
    CheckContieneTesto = check(FrameSuoni, QStringLiteral("Fumetto che contiene tutto il testo"), "CheckContieneTesto",
                               5040, 4440, 7680);
    connect(CheckContieneTesto, &QCheckBox::toggled, this, &FormConfigura::CheckContieneTesto_Click);
    CommandFontFumetto = button(FrameSuoni, QStringLiteral("Font fumetto"), "CommandFontFumetto", 5040, 5040, 2640);
    connect(CommandFontFumetto, &QPushButton::clicked, this, &FormConfigura::CommandFontFumetto_Click);
    Label3 = label(FrameSuoni, QString(), "Label3", 0, 0, 15, 15);
    Label3->hide();
    CheckSuoni = check(FrameSuoni, QStringLiteral("Attiva suoni"), "CheckSuoni", 5040, 5880, 3600);
    connect(CheckSuoni, &QCheckBox::toggled, this, &FormConfigura::CheckSuoni_Click);
    PicMerlino = new QWidget(FrameSuoni);
    PicMerlino->setObjectName(QStringLiteral("PicMerlino"));
    placeTwips(PicMerlino, 8400, 600, 4200, 3600);
    PicMerlino->hide();

    // --- Modalità di input ---
    FramePunt = frame("FramePunt");
    const char* modi[] = {"Mouse", "Scansione manuale - spazio e invio ", "Scansione automatica - spazio",
                          "Tastiera - frecce e invio"};
    for (int i = 0; i < 4; ++i) {
        Option4[i] = radio(FramePunt, QString::fromUtf8(modi[i]), "Option4", i, 480, 480 + i * 600, 7200);
        connect(Option4[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                Option4_Click(i);
        });
    }
    Label7 = label(FramePunt, QString(), "Label7", 480, 3000, 7200, 360);
    HScroll3 = scroll(FramePunt, "HScroll3", Intervalli::VelocitaScansione.minimo,
                     Intervalli::VelocitaScansione.massimo, 480, 3420, 5400);
    connect(HScroll3, &QScrollBar::valueChanged, this, &FormConfigura::HScroll3_Change);
    CheckDisabilitaMousePersonalizzato = check(FramePunt, QStringLiteral("Usa cursore di sistema"),
                                               "CheckDisabilitaMousePersonalizzato", 480, 3000, 6000);
    connect(CheckDisabilitaMousePersonalizzato, &QCheckBox::toggled, this,
            &FormConfigura::CheckDisabilitaMousePersonalizzato_Click);
    Label1 = label(FramePunt, QStringLiteral("La scansione utilizza il colore scelto per i 'pulsanti selezionati'."),
                   "Label1", 480, 4200, 11760, 420);
    PictureScansione = new QWidget(FramePunt);
    PictureScansione->setObjectName(QStringLiteral("PictureScansione"));
    placeTwips(PictureScansione, 480, 4800, 15, 15);

    NascondiFrame();
}

// --- window -----------------------------------------------------------------

void FormConfigura::Form_Load()
{
    BrolleWindow::Form_Load();
    statoDiProgetto();
    PersonaggioFinestra::CaricaPersonaggio(Merlino, this);
}

void FormConfigura::statoDiProgetto()
{
    // A window loads from its design: the controls start as designed at every
    // opening (no handler runs for that), not as the last opening left them.
    const auto nessuno = [](QRadioButton* r) {
        const QSignalBlocker b(r);
        r->setAutoExclusive(false);
        r->setChecked(false);
        r->setAutoExclusive(true);
    };
    {
        const QSignalBlocker b(TabStrip1);
        TabStrip1->setCurrentIndex(0);
    }
    for (QRadioButton* r : OptionUtente)
        nessuno(r);
    for (QRadioButton* r : Option2)
        nessuno(r);
    for (QRadioButton* r : Option4)
        nessuno(r);
    for (QRadioButton* r : OptionColoreCasualeFisso)
        nessuno(r);
    for (QRadioButton* r : {minuscolo, maiuscolo, corsivo})
        nessuno(r);
    const std::pair<QCheckBox*, bool> spunte[] = {
        {CheckSalvaUtente, false}, {Check1, false},   {Check2, true},  {ChkFumetto, false},
        {CheckContieneTesto, true}, {CheckSuoni, true}, {CheckDisabilitaMousePersonalizzato, false}};
    for (const auto& [k, on] : spunte) {
        const QSignalBlocker b(k);
        k->setChecked(on);
    }
    for (QScrollBar* s : {HScroll1, HScroll2, HScroll3}) {
        const QSignalBlocker b(s);
        s->setValue(s->minimum());
    }
    {
        const QSignalBlocker b1(ListModificaUtente), b2(TextNuovoUtente), b3(List1), b4(List2);
        ListModificaUtente->clear();
        ListModificaUtente->hide();
        TextNuovoUtente->clear();
        TextNuovoUtente->hide();
        LabelMotivoNome->clear();
        LabelMotivoNome->hide();
        List1->clear();
        List2->clear();
    }
    Text1->setText(QStringLiteral("Questa è la mia voce"));
    Label5->setText(QStringLiteral("Velocità"));
    Label2->setText(QStringLiteral("Tono"));
    for (QLabel* l : LabelFontSelezionato) {
        l->setText(QStringLiteral("Esempio di font e colore del testo"));
        sfondo(l, Qt::white);
    }
    CommandSceltaColoreBottoni->setStyleSheet(QString());
    CommandSceltaColori->setEnabled(true);
    NascondiFrame();
}

void FormConfigura::Form_Activate()
{
    RiempiSchermo();
    ImpostaMerlino();
    Text1->setText(QStringLiteral("Questa è la mia voce."));
    if (Imp.ModalitaInput >= 0 && Imp.ModalitaInput <= 3)
        Option4[Imp.ModalitaInput]->setChecked(true);
    Label4->setText(Brolle::Utente);
    NascondiFrame();
    ImpostaConfigurazioni();
    FrameUtente->setVisible(true);
    FrameUtente->raise();
}

void FormConfigura::Form_Unload()
{
    PersonaggioFinestra::ScaricaPersonaggio(Merlino);
}

void FormConfigura::ImpostaMerlino()
{
    PersonaggioFinestra::ImpostaMerlino(Merlino.get());
}

bool FormConfigura::Form_QueryUnload()
{
    mnuEsci_Click();
    return true;
}

void FormConfigura::mnuEsci_Click()
{
    ConfermaNuovoUtente();
    Brolle::SalvaImpostazioni();
    FormMenu::instance().mostra();
    scarica();
}

void FormConfigura::NascondiFrame()
{
    for (QWidget* f : {FrameUtente, FrameBrolle, FramePunt, FrameFonts, FrameSuoni, FrameScelteDid})
        f->setVisible(false);
}

void FormConfigura::TabStrip1_Click()
{
    if (Merlino)
        Merlino->hide();
    NascondiFrame();
    switch (TabStrip1->currentIndex() + 1) {
    case 1:
        FrameUtente->setVisible(true);
        FrameUtente->raise();
        break;
    case 2:
        FrameBrolle->setVisible(true);
        FrameBrolle->raise();
        PreparaBrolle();
        break;
    case 3:
        FrameScelteDid->setVisible(true);
        FrameScelteDid->raise();
        break;
    case 4:
        FrameFonts->setVisible(true);
        FrameFonts->raise();
        break;
    case 5:
        FrameSuoni->setVisible(true);
        FrameSuoni->raise();
        ImpostaVoce();
        mostraPersonaggio();
        break;
    case 6:
        FramePunt->setVisible(true);
        FramePunt->raise();
        break;
    default:
        break;
    }
}

void FormConfigura::mostraPersonaggio()
{
    if (!Merlino)
        return;
    const QPoint at = PicMerlino->parentWidget()->mapTo(this, PicMerlino->pos());
    const QSize box = PicMerlino->size();
    const QSize size = Merlino->size();
    Merlino->move(at.x() + (box.width() - size.width()) / 2, at.y() + box.height() - size.height());
    Merlino->show();
}

// --- showing the settings ---------------------------------------------------

QString FormConfigura::testoConSegno(int value)
{
    return (value >= 0 ? QStringLiteral(" ") : QString()) + QString::number(value);
}

QString FormConfigura::testoScansione(int quarti)
{
    return QStringLiteral("Velocità scansione: ") + QLocale().toString(quarti / 4.0, 'f', 2)
        + QStringLiteral(" secondi");
}

void FormConfigura::selezionaStile(QRadioButton* quale)
{
    if (quale) {
        quale->setChecked(true);
        return;
    }
    for (QRadioButton* r : {minuscolo, maiuscolo, corsivo}) {
        r->setAutoExclusive(false);
        r->setChecked(false);
        r->setAutoExclusive(true);
    }
}

void FormConfigura::ImpostaConfigurazioni()
{
    ++m_impostando;
    const auto fine = qScopeGuard([this] { --m_impostando; });
    SpeakingCharacter* m = Merlino.get();
    const auto bit = [m](int b, bool on) {
        if (m)
            m->setBalloonStyle(on ? (m->balloonStyle() | b) : (m->balloonStyle() & ~b));
    };
    // 1-5: speech, balloon, speed, pitch.
    spunta(Check2, Imp.ParlatoAttivo);
    if (Imp.FumettoVisibile) {
        spunta(ChkFumetto, true);
        bit(SpeakingCharacter::BalloonOn, true);
    } else {
        bit(SpeakingCharacter::BalloonOn, false);
        spunta(ChkFumetto, false);
    }
    HScroll1->setValue(Imp.VelocitaVoce);
    Label5->setText(QStringLiteral("Velocità = ") + testoConSegno(Imp.VelocitaVoce));
    HScroll2->setValue(Imp.TonoVoce);
    Label2->setText(QStringLiteral("tono = ") + testoConSegno(Imp.TonoVoce));
    if (Imp.FumettoContieneTesto) {
        spunta(CheckContieneTesto, true);
        bit(SpeakingCharacter::BalloonSizeToText, true);
    } else {
        spunta(CheckContieneTesto, false);
        bit(SpeakingCharacter::BalloonSizeToText, false);
    }
    // 6-9
    spunta(CheckSuoni, Imp.SuoniAttivi);
    const QList<QWidget*> voce{CommandProvaVoce, HScroll1, HScroll2, ChkFumetto, CheckContieneTesto,
                               CommandFontFumetto};
    for (QWidget* w : voce)
        w->setEnabled(Imp.ParlatoAttivo);
    if (Imp.ParlatoAttivo && !Imp.FumettoVisibile)
        CheckContieneTesto->setEnabled(false);
    spunta(Check1, Imp.PassaggioLivelli);
    spunta(CheckSalvaUtente, Imp.SalvaAttivita);
    // 10-14: colours.
    const QColor coloreSfondo = coloreQt(Imp.ColoreSfondo);
    sfondo(FrameBrolle, coloreSfondo);
    for (int i = 0; i < 216; ++i)
        sfondo(CasellaColorata[i], coloreQt(numeroDaLetterale(Brolle::TavolozzaVB[i])));
    for (QRadioButton* r : Option2)
        sfondo(r, coloreSfondo);
    sfondoPulsante(Command1, coloreQt(Imp.ColoreSelezione));
    if (Imp.ColoriVari) {
        OptionColoreCasualeFisso[0]->setChecked(true);
        sfondo(FrameFonts, coloreQt(kFacciaPulsante));
    } else {
        sfondo(FrameFonts, coloreSfondo);
        OptionColoreCasualeFisso[1]->setChecked(true);
    }
    // 15-17
    if (Imp.StileTesto == StiliTesto::Minuscolo)
        selezionaStile(minuscolo);
    else if (Imp.StileTesto == StiliTesto::Maiuscolo)
        selezionaStile(maiuscolo);
    else if (Imp.StileTesto == StiliTesto::Corsivo)
        selezionaStile(corsivo);
    else
        selezionaStile(nullptr);
    spunta(CheckSuoni, Imp.SuoniAttivi);
    spunta(CheckDisabilitaMousePersonalizzato, Imp.CursoreDiSistema);
    // 18-19: the two samples.
    const QString campione = LabelFontSelezionato[0]->text();
    for (QLabel* s : LabelFontSelezionato) {
        QFont f(Imp.FontTesto);
        if (Imp.DimensioneFont > 0)
            f.setPointSize(Imp.DimensioneFont);
        s->setFont(f);
        QPalette p = s->palette();
        p.setColor(QPalette::WindowText, coloreQt(Imp.ColoreFont));
        s->setPalette(p);
        s->setText(Imp.StileTesto != StiliTesto::Maiuscolo ? campione.toLower() : campione.toUpper());
    }
    // 20: input mode.
    switch (Imp.ModalitaInput) {
    case 0:
        HScroll3->setVisible(false);
        Label7->setVisible(false);
        CheckDisabilitaMousePersonalizzato->setVisible(true);
        break;
    case 1:
    case 3:
        HScroll3->setVisible(false);
        Label7->setVisible(false);
        CheckDisabilitaMousePersonalizzato->setVisible(false);
        break;
    case 2:
        HScroll3->setVisible(true);
        HScroll3->setValue(Imp.VelocitaScansione);
        Label7->setVisible(true);
        Label7->setText(testoScansione(Imp.VelocitaScansione));
        CheckDisabilitaMousePersonalizzato->setVisible(false);
        break;
    default:
        break;
    }
}

// --- Giocatori ----------------------------------------------------------------

void FormConfigura::OptionUtente_Click(int Index)
{
    ConfermaNuovoUtente(); // a name typed before this choice
    Brolle::SalvaImpostazioni();
    if (Index == 0) {
        Brolle::Utente = Brolle::UtentePredefinito;
        Label4->setText(Brolle::Utente);
        Brolle::FileImpostazioni = Brolle::FilePerUtente(Brolle::Utente);
        TextNuovoUtente->hide();
        LabelMotivoNome->hide();
        ListModificaUtente->hide();
        Brolle::LeggiImpostazioni();
        ImpostaConfigurazioni();
    } else if (Index == 1) {
        ListModificaUtente->show();
        ListModificaUtente->clear();
        for (const QString& nome : Giocatori::elenco(true))
            if (nome.compare(Brolle::UtentePredefinito, Qt::CaseInsensitive) != 0)
                ListModificaUtente->addItem(nome);
        TextNuovoUtente->hide();
        LabelMotivoNome->hide();
    } else if (Index == 2) {
        {
            const QSignalBlocker b(TextNuovoUtente);
            TextNuovoUtente->clear();
        }
        m_nomeConfermato.clear();
        LabelMotivoNome->hide();
        TextNuovoUtente->show();
        TextNuovoUtente->setFocus();
        ListModificaUtente->hide();
    }
}

void FormConfigura::ListModificaUtente_Click()
{
    const QList<QListWidgetItem*> scelti = ListModificaUtente->selectedItems();
    if (scelti.isEmpty())
        return;
    QListWidgetItem* item = scelti.first();
    ConfermaNuovoUtente();
    Brolle::SalvaImpostazioni();
    Brolle::FileImpostazioni = Brolle::FilePerUtente(item->text());
    Brolle::Utente = item->text();
    Label4->setText(Brolle::Utente);
    Brolle::LeggiImpostazioni();
    ImpostaConfigurazioni();
}

void FormConfigura::TextNuovoUtente_Change()
{
    // While typing, only whether the name can be used is shown: the player
    // changes when the name is confirmed, so that a name on its way to
    // another ("Anna" in "Annalisa") never takes that player up.
    const QString nome = TextNuovoUtente->text().trimmed();
    QString motivo;
    const bool mostra = !nome.isEmpty() && !Giocatori::nomeValido(nome, &motivo);
    LabelMotivoNome->setText(mostra ? motivo : QString());
    LabelMotivoNome->setVisible(mostra);
}

void FormConfigura::ConfermaNuovoUtente()
{
    if (TextNuovoUtente->isHidden())
        return;
    const QString nome = TextNuovoUtente->text().trimmed();
    if (nome.isEmpty() || nome == m_nomeConfermato)
        return;
    QString motivo;
    if (!Giocatori::nomeValido(nome, &motivo)) {
        LabelMotivoNome->setText(motivo);
        LabelMotivoNome->show();
        return;
    }
    const QString prima = m_nomeConfermato;
    m_nomeConfermato = nome;
    LabelMotivoNome->hide();
    if (nome.compare(Brolle::Utente, Qt::CaseInsensitive) == 0)
        return;
    // A name confirmed here before, and still the current player, keeps its
    // own file when another name is confirmed over it.
    if (!prima.isEmpty() && prima.compare(Brolle::Utente, Qt::CaseInsensitive) == 0)
        Brolle::SalvaImpostazioni();
    const bool esiste = !Giocatori::esistente(nome).isEmpty();
    if (!Giocatori::nuovo(nome, &motivo)) {
        LabelMotivoNome->setText(motivo);
        LabelMotivoNome->show();
        return;
    }
    Label4->setText(Brolle::Utente);
    // An existing player's own settings are shown; a new player keeps the
    // ones shown, which are saved under the new name.
    if (esiste)
        ImpostaConfigurazioni();
}

void FormConfigura::CheckSalvaUtente_Click() { Imp.SalvaAttivita = CheckSalvaUtente->isChecked(); }

// --- Colori brolle -------------------------------------------------------------

bool FormConfigura::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* cell = qobject_cast<QLabel*>(watched);
        auto* me = static_cast<QMouseEvent*>(event);
        if (cell && cell->objectName() == QLatin1String("CasellaColorata") && me->button() == Qt::LeftButton
            && cell->rect().contains(me->position().toPoint())) {
            CasellaColorata_Click(cell->property("Index").toInt());
            return true;
        }
    }
    return BrolleWindow::eventFilter(watched, event);
}

void FormConfigura::CasellaColorata_Click(int Index)
{
    if (Index < 0 || Index >= 216)
        return;
    for (int r = 0; r <= 4; ++r) {
        if (!Option2[r]->isChecked())
            continue;
        Imp.TabellaColori[r][0] = Brolle::TavolozzaHex[Index];
        if (r > 0) {
            const QString domande[] = {
                QStringLiteral("Inserisci la parola che descrive il colore al MASCHILE SINGOLARE"),
                QStringLiteral("MASCHILE PLURALE"), QStringLiteral("FEMMINILE SINGOLARE"),
                QStringLiteral("FEMMINILE PLURALE")};
            for (int k = 0; k < 4; ++k)
                Imp.TabellaColori[r][k + 1] = chiediParola()(this, domande[k]);
        }
        PreparaBrolle();
    }
}

void FormConfigura::Command4_Click()
{
    Brolle::ColoriPredefiniti();
    PreparaBrolle();
}

void FormConfigura::PreparaBrolle()
{
    const auto& t = Imp.TabellaColori;
    for (int r = 0; r <= 4; ++r)
        Option2[r]->setText(t[r][1] + QStringLiteral(" - ") + t[r][2] + QStringLiteral(" - ") + t[r][3]
                            + QStringLiteral(" - ") + t[r][4]);
    ShockwaveFlash1->setMovie(ProgramFolder::file(QStringLiteral("swf/brolle.svg")));
    QCoreApplication::processEvents();
    ShockwaveFlash1->setBGColor(t[0][0]);
    for (int k = 1; k <= 4; ++k) {
        ShockwaveFlash1->SetVariable(QStringLiteral("QualeOggetto"), QStringLiteral("brolla%1.interno").arg(k));
        ShockwaveFlash1->SetVariable(QStringLiteral("TestoColore.QualeColore"), t[k][0]);
    }
}

// --- Scelte didattiche -----------------------------------------------------------

void FormConfigura::Check1_Click() { Imp.PassaggioLivelli = Check1->isChecked(); }

void FormConfigura::minuscolo_Click()
{
    Imp.StileTesto = StiliTesto::Minuscolo;
    Imp.FontTesto = Imp.FontScelto;
    ImpostaConfigurazioni();
}

void FormConfigura::maiuscolo_Click()
{
    Imp.StileTesto = StiliTesto::Maiuscolo;
    Imp.FontTesto = Imp.FontScelto;
    ImpostaConfigurazioni();
}

void FormConfigura::corsivo_Click()
{
    if (Imp.StileTesto != StiliTesto::Corsivo)
        Imp.FontScelto = Imp.FontTesto;
    Imp.StileTesto = StiliTesto::Corsivo;
    Imp.FontTesto = StiliTesto::FontCorsivo;
    ImpostaConfigurazioni();
}

// --- Font e colori ---------------------------------------------------------------

void FormConfigura::Command1_Click()
{
    if (Dialoghi::ScegliColore(this, LabelPerColore))
        Imp.ColoreSelezione = numeroColore(LabelPerColore->palette().color(QPalette::WindowText));
    sfondoPulsante(Command1, coloreQt(Imp.ColoreSelezione));
}

void FormConfigura::CommandSceltaColoreBottoni_Click()
{
    if (Dialoghi::ScegliColore(this, LabelPerColore))
        Imp.ColorePulsanti = numeroColore(LabelPerColore->palette().color(QPalette::WindowText));
    sfondoPulsante(CommandSceltaColoreBottoni, coloreQt(Imp.ColorePulsanti));
}

void FormConfigura::CommandSceltaSfondoTesto_Click()
{
    if (!Dialoghi::ScegliColore(this, LabelPerColore))
        return;
    sfondo(LabelFontSelezionato[0], LabelPerColore->palette().color(QPalette::WindowText));
    Imp.ColoreSfondoTesto = numeroColore(LabelFontSelezionato[0]->palette().color(QPalette::Window));
}

void FormConfigura::CommandSceltaColoreFont_Click()
{
    if (Dialoghi::ScegliColore(this, LabelFontSelezionato[0]))
        Imp.ColoreFont = numeroColore(LabelFontSelezionato[0]->palette().color(QPalette::WindowText));
}

void FormConfigura::CommandSceltaColori_Click()
{
    if (Dialoghi::ScegliColore(this, LabelPerColore))
        Imp.ColoreSfondo = numeroColore(LabelPerColore->palette().color(QPalette::WindowText));
    ImpostaConfigurazioni();
}

void FormConfigura::OptionColoreCasualeFisso_Click(int Index)
{
    if (Index == 0) {
        Imp.ColoriVari = true;
        sfondo(FrameFonts, coloreQt(kFacciaPulsante));
        CommandSceltaColori->setEnabled(false);
    } else {
        Imp.ColoriVari = false;
        sfondo(FrameFonts, coloreQt(Imp.ColoreSfondo));
        CommandSceltaColori->setEnabled(true);
    }
}

void FormConfigura::CommandSceltaFont_Click()
{
    if (!Dialoghi::ScegliFont(this, LabelFontSelezionato[0]))
        return;
    const QFont f = LabelFontSelezionato[0]->font();
    if (f.family().isEmpty() || f.pointSizeF() <= 0) {
        Messaggi::errore(this, QStringLiteral("selezionare sia il tipo di font che la dimensione"));
        return;
    }
    if (Imp.StileTesto != StiliTesto::Corsivo) {
        Imp.FontTesto = f.family();
    } else {
        Messaggi::informa(this, QStringLiteral("Il font scelto non verrà utilizzato mentre è attiva l'opzione per il "
                                               "corsivo.\r\nVerrà invece applicata la modifica alla dimensione."));
    }
    Imp.DimensioneFont = int(roundHalfEvenInt(f.pointSizeF()));
    Imp.FontScelto = f.family();
    ImpostaConfigurazioni();
}

// --- Suoni e voce ------------------------------------------------------------------

void FormConfigura::ImpostaVoce()
{
    if (Merlino)
        Merlino->stopAll();
    List1->clear();
    List2->clear();
    m_idVoci.clear();
    for (const EspeakEngine::Voice& v : EspeakEngine::instance().italianVoices()) {
        List1->addItem(v.name);
        m_idVoci << v.id;
    }
    for (const QString& nome : CharacterFiles::list(CharacterFiles::folder()))
        List2->addItem(nome);
    for (int i = 0; i < List2->count(); ++i)
        if (List2->item(i)->text() == Imp.Personaggio) {
            List2->setCurrentRow(i);
            break;
        }
}

void FormConfigura::List1_Click()
{
    const int row = List1->currentRow();
    if (row < 0 || row >= m_idVoci.size()) {
        Messaggi::avverti(this, QStringLiteral("Questa voce non è disponibile."));
        Imp.ModoVoce.clear();
        return;
    }
    Imp.ModoVoce = QStringLiteral("{") + m_idVoci.at(row) + QStringLiteral("}");
    if (Merlino)
        Merlino->setVoiceMode(Imp.ModoVoce);
}

void FormConfigura::List2_Click()
{
    QListWidgetItem* item = List2->currentItem();
    if (!item)
        return;
    Imp.Personaggio = item->text();
    PersonaggioFinestra::CaricaPersonaggio(Merlino, this);
    // The new character keeps the player's voice and balloon.
    ImpostaMerlino();
    mostraPersonaggio();
}

void FormConfigura::HScroll1_Change()
{
    Imp.VelocitaVoce = HScroll1->value();
    Label5->setText(QStringLiteral("Velocità = ") + testoConSegno(Imp.VelocitaVoce));
    Brolle::PrefissoVoce = SpeechTags::voicePrefix(Imp.VelocitaVoce, Imp.TonoVoce);
}

void FormConfigura::HScroll2_Change()
{
    Imp.TonoVoce = HScroll2->value();
    Label2->setText(QStringLiteral("Tono = ") + testoConSegno(Imp.TonoVoce));
    Brolle::PrefissoVoce = SpeechTags::voicePrefix(Imp.VelocitaVoce, Imp.TonoVoce);
}

void FormConfigura::CommandProvaVoce_Click()
{
    if (Merlino)
        Merlino->speak(Brolle::PrefissoVoce + Text1->text());
}

void FormConfigura::Check2_Click()
{
    Imp.ParlatoAttivo = Check2->isChecked();
    ImpostaConfigurazioni();
}

void FormConfigura::ChkFumetto_Click()
{
    SpeakingCharacter* m = Merlino.get();
    if (ChkFumetto->isChecked()) {
        if (m) {
            m->setBalloonStyle(m->balloonStyle() | SpeakingCharacter::BalloonOn);
            if (!m_impostando)
                m->speak(Brolle::PrefissoVoce + QStringLiteral("Il fumetto è visibile."));
        }
        Imp.FumettoVisibile = true;
    } else {
        if (m) {
            m->setBalloonStyle(m->balloonStyle() & ~SpeakingCharacter::BalloonOn);
            if (!m_impostando)
                m->speak(Brolle::PrefissoVoce + QStringLiteral("Il fumetto non sarà visualizzato."));
        }
        Imp.FumettoVisibile = false;
    }
    ImpostaConfigurazioni();
}

void FormConfigura::CheckContieneTesto_Click()
{
    SpeakingCharacter* m = Merlino.get();
    if (CheckContieneTesto->isChecked()) {
        if (m) {
            m->setBalloonStyle(m->balloonStyle() | SpeakingCharacter::BalloonSizeToText);
            if (!m_impostando)
                m->speak(Brolle::PrefissoVoce + QStringLiteral("Il fumetto conterrà tutto il testo."));
        }
        Imp.FumettoContieneTesto = true;
    } else {
        if (m) {
            m->setBalloonStyle(m->balloonStyle() & ~SpeakingCharacter::BalloonSizeToText);
            if (!m_impostando)
                m->speak(Brolle::PrefissoVoce
                         + QStringLiteral("Il fumetto avrà dimensioni ridotte e rimmarà visibile solo una parte del testo."));
        }
        Imp.FumettoContieneTesto = false;
    }
    ImpostaConfigurazioni();
}

void FormConfigura::CommandFontFumetto_Click()
{
    QFont iniziale(Imp.FontFumetto);
    if (Imp.DimensioneFontFumetto > 0)
        iniziale.setPointSize(Imp.DimensioneFontFumetto);
    Label3->setFont(iniziale);
    if (!Dialoghi::ScegliFont(this, Label3))
        return;
    const QFont f = Label3->font();
    if (f.family().isEmpty() || f.pointSizeF() <= 0) {
        Messaggi::errore(this, QStringLiteral("selezionare sia il tipo di font che la dimensione"));
        return;
    }
    Imp.FontFumetto = f.family();
    Imp.DimensioneFontFumetto = int(roundHalfEvenInt(f.pointSizeF()));
    if (Merlino)
        Merlino->setBalloonFont(Imp.FontFumetto, Imp.DimensioneFontFumetto);
}

void FormConfigura::CheckSuoni_Click() { Imp.SuoniAttivi = CheckSuoni->isChecked(); }

// --- Modalità di input ---------------------------------------------------------------

void FormConfigura::Option4_Click(int Index)
{
    Imp.ModalitaInput = Index;
    ImpostaConfigurazioni();
}

void FormConfigura::HScroll3_Change()
{
    Imp.VelocitaScansione = HScroll3->value();
    Label7->setText(testoScansione(Imp.VelocitaScansione));
}

void FormConfigura::CheckDisabilitaMousePersonalizzato_Click()
{
    Imp.CursoreDiSistema = CheckDisabilitaMousePersonalizzato->isChecked();
}
