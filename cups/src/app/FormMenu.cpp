// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormMenu.h"

#include "ApriDocumento.h"
#include "FormEserciziEseguiti.h"
#include "FormInfo.h"
#include "FormRegistry.h"
#include "Giocatori.h"
#include "ImmagineSvg.h"
#include "Immagini.h"
#include "ProgramFolder.h"
#include "Ridimensionatore.h"
#include "StatoBrolle.h"
#include "VociMenu.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>

namespace {
const QColor kSfondoMenu(128, 255, 255);

std::function<void(FormMenu&)>& impostaModalita()
{
    static std::function<void(FormMenu&)> f;
    return f;
}

std::function<void()>& fineProgramma()
{
    static std::function<void()> f = [] { QCoreApplication::exit(0); };
    return f;
}
} // namespace

FormMenu& FormMenu::instance()
{
    static auto* form = new FormMenu;
    return *form;
}

void FormMenu::setImpostaModalita(std::function<void(FormMenu&)> f)
{
    impostaModalita() = std::move(f);
}

void FormMenu::setFineProgramma(std::function<void()> f)
{
    fineProgramma() = std::move(f);
}

FormMenu::FormMenu() : BrolleWindow(QStringLiteral("FormMenu"), 7200, 4080)
{
    setSchermoIntero(true);
    setWindowTitle(QString());
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kSfondoMenu);
    setPalette(pal);
    setAutoFillBackground(true);

    mnuConfigura = barraMenu()->addAction(QStringLiteral("Configurazione"));
    mnuConfigura->setObjectName(QStringLiteral("mnuConfigura"));
    mnuEserciziEseguiti = barraMenu()->addAction(QStringLiteral("Esercizi eseguiti"));
    mnuEserciziEseguiti->setObjectName(QStringLiteral("mnuEserciziEseguiti"));
    mnuInfo = barraMenu()->addMenu(QStringLiteral("Informazioni"));
    mnuInfo->setObjectName(QStringLiteral("mnuInfo"));
    mnuDocum = mnuInfo->addAction(QStringLiteral("documentazione"));
    mnuDocum->setObjectName(QStringLiteral("mnuDocum"));
    mnuAbout = mnuInfo->addAction(QStringLiteral("about"));
    mnuAbout->setObjectName(QStringLiteral("mnuAbout"));
    QFont menuFont = barraMenu()->font();
    menuFont.setPointSizeF(12);
    barraMenu()->setFont(menuFont);
    mnuInfo->setFont(menuFont);
    connect(mnuConfigura, &QAction::triggered, this, &FormMenu::mnuConfigura_Click);
    connect(mnuEserciziEseguiti, &QAction::triggered, this, &FormMenu::mnuEserciziEseguiti_Click);
    connect(mnuDocum, &QAction::triggered, this, &FormMenu::mnuDocum_Click);
    connect(mnuAbout, &QAction::triggered, this, &FormMenu::mnuAbout_Click);

    QFont fontVoci(QStringLiteral("Arial"));
    fontVoci.setPointSizeF(14.25);
    fontVoci.setBold(true);
    for (int i = 0; i < VociMenu::NumeroVoci; ++i) {
        const VociMenu::Voce& v = VociMenu::voce(i);
        auto* img = new ImmagineSvg(client());
        img->setObjectName(QStringLiteral("Image1"));
        img->setProperty("Index", i);
        img->setSorgente(Immagini::voceMenu(i));
        img->setMouseTracking(true);
        img->installEventFilter(this);
        placeTwips(img, v.immagine.x(), v.immagine.y(), v.immagine.width(), v.immagine.height());
        Image1[i] = img;

        auto* lab = new QLabel(client());
        lab->setObjectName(QStringLiteral("Command1"));
        lab->setProperty("Index", i);
        lab->setTextFormat(Qt::PlainText);
        lab->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        lab->setWordWrap(true);
        lab->setFont(fontVoci);
        lab->setAutoFillBackground(true);
        lab->setMouseTracking(true);
        lab->installEventFilter(this);
        placeTwips(lab, v.pulsante.x(), v.pulsante.y(), v.pulsante.width(), v.pulsante.height());
        Command1[i] = lab;
    }

    LabelDimensionaFont = new QLabel(client());
    LabelDimensionaFont->setObjectName(QStringLiteral("LabelDimensionaFont"));
    LabelDimensionaFont->setTextFormat(Qt::PlainText);
    LabelDimensionaFont->setText(VociMenu::TestoMisura);
    LabelDimensionaFont->hide();
    placeTwips(LabelDimensionaFont, 5040, 120, 1500, 330);

    Combo1 = new QComboBox(client());
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->hide();
    placeTwips(Combo1, 5040, 1680, 1695, 315);

    PictureScansioneManuale = new QWidget(client());
    PictureScansioneManuale->setObjectName(QStringLiteral("PictureScansioneManuale"));
    PictureScansioneManuale->setFocusPolicy(Qt::StrongFocus);
    PictureScansioneManuale->hide();
    placeTwips(PictureScansioneManuale, 6360, 840, 615, 495);
    PictureScansioneAutomatica = new QWidget(client());
    PictureScansioneAutomatica->setObjectName(QStringLiteral("PictureScansioneAutomatica"));
    PictureScansioneAutomatica->setFocusPolicy(Qt::StrongFocus);
    PictureScansioneAutomatica->hide();
    placeTwips(PictureScansioneAutomatica, 6600, 1560, 495, 495);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
}

QList<QLabel*> FormMenu::voci() const
{
    return QList<QLabel*>(std::begin(Command1), std::end(Command1));
}

void FormMenu::Form_Load()
{
    BrolleWindow::Form_Load();
    // The captions as designed; the text style turns them in ImpostaUtente.
    for (int i = 0; i < VociMenu::NumeroVoci; ++i)
        Command1[i]->setText(VociMenu::testoVoce(i, QString()));
}

void FormMenu::Form_Activate()
{
    RiempiSchermo();
    QPointer<FormMenu> self(this);
    QCoreApplication::processEvents();
    if (!self || !isLoaded())
        return;
    RecuperaUtenti();
    ImpostaUtente();
}

void FormMenu::layoutFrame()
{
    if (isLoaded())
        adattaFontVoci();
}

void FormMenu::adattaFontVoci()
{
    // The captions keep clear of the pictures beside them: a margin on each
    // side of a label, within which the words wrap.
    const int margine = std::max(3, Command1[0]->width() * 6 / 100);
    for (QLabel* l : Command1)
        l->setContentsMargins(margine, 0, margine, 0);
    m_puntiVoci = VociMenu::DimensioneFontVoci(Command1[0]->width(), Command1[0]);
    // A word too long for a label (capitals) makes every caption smaller.
    const auto entra = [this](int punti) {
        for (QLabel* l : Command1) {
            QFont f = l->font();
            f.setPointSize(punti);
            const QFontMetrics m(f, l);
            for (const QString& parola : l->text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                if (m.horizontalAdvance(parola) > l->contentsRect().width())
                    return false;
        }
        return true;
    };
    while (m_puntiVoci > 6 && !entra(m_puntiVoci))
        --m_puntiVoci;
    QFont m = LabelDimensionaFont->font();
    m.setPointSize(m_puntiVoci);
    LabelDimensionaFont->setFont(m);
    for (QLabel* l : Command1) {
        QFont f = l->font();
        f.setPointSize(m_puntiVoci);
        l->setFont(f);
    }
}

void FormMenu::aggiornaVociAttive()
{
    for (int i = 0; i < VociMenu::NumeroVoci; ++i) {
        const bool attiva = i == VociMenu::VoceEsci || FormRegistry::has(i);
        Command1[i]->setEnabled(attiva);
        Image1[i]->setEnabled(attiva);
    }
    mnuConfigura->setEnabled(FormRegistry::has(VoceConfigurazione));
}

void FormMenu::ImpostaUtente()
{
    const Impostazioni& imp = Brolle::Imp;
    // 1. background
    QPalette pal = palette();
    pal.setColor(QPalette::Window, imp.ColoriVari ? kSfondoMenu : coloreQt(imp.ColoreSfondo));
    setPalette(pal);
    // 2.-4. labels: background, style, font name and colour
    const QColor sfondoVoci = imp.ModalitaInput == 0 ? pal.color(QPalette::Window) : coloreQt(imp.ColorePulsanti);
    for (int i = 0; i < VociMenu::NumeroVoci; ++i) {
        QLabel* l = Command1[i];
        QPalette lp = l->palette();
        lp.setColor(QPalette::Window, sfondoVoci);
        lp.setColor(QPalette::WindowText, coloreQt(imp.ColoreFont));
        // An entry without its window is greyed.
        lp.setColor(QPalette::Disabled, QPalette::WindowText, QColor(128, 128, 128, 140));
        l->setPalette(lp);
        const QString t = l->text();
        l->setText(imp.StileTesto == StiliTesto::Maiuscolo ? t.toUpper() : t.toLower());
        QFont f = l->font();
        f.setFamily(imp.FontTesto);
        l->setFont(f);
    }
    // 5. pointer
    const QCursor puntatore = imp.CursoreDiSistema ? QCursor(Qt::ArrowCursor) : Immagini::cursoreMano();
    for (int i = 0; i < VociMenu::NumeroVoci; ++i) {
        Command1[i]->setCursor(puntatore);
        Image1[i]->setCursor(puntatore);
    }
    // 6. font size of the entries
    adattaFontVoci();
    // 7. the results window only while the activity is kept
    mnuEserciziEseguiti->setVisible(imp.SalvaAttivita);
    aggiornaVociAttive();
    // 8. input mode
    if (impostaModalita()) {
        impostaModalita()(*this);
    } else {
        PictureScansioneManuale->hide();
        PictureScansioneAutomatica->hide();
        Timer1->stop();
    }
}

void FormMenu::RecuperaUtenti()
{
    Combo1->blockSignals(true);
    Combo1->clear();
    Combo1->addItems(Giocatori::elenco(Brolle::Imp.StileTesto == StiliTesto::Maiuscolo));
    Combo1->setCurrentIndex(-1);
    Combo1->blockSignals(false);
    for (int i = 0; i < Combo1->count(); ++i) {
        if (Combo1->itemText(i).toUpper() == Brolle::Utente.toUpper()) {
            Combo1->setCurrentIndex(i);
            Combo1_Click();
        }
    }
    Combo1->hide();
}

void FormMenu::Combo1_Click()
{
    const QString precedente = Brolle::Utente;
    const QString scelto = Combo1->currentText();
    if (!Giocatori::cambia(scelto, true))
        return;
    if (precedente.toLower() != Brolle::Utente.toLower())
        ImpostaUtente();
}

void FormMenu::Command1_Click(int Index)
{
    if (Brolle::Imp.ModalitaInput == 0)
        AvviaEsercizi(Index);
}

void FormMenu::AvviaEsercizi(int Scelta)
{
    if (Scelta >= 0 && Scelta < VociMenu::VoceEsci) {
        if (!FormRegistry::has(Scelta))
            return;
        Brolle::EserciziEseguiti.iniziaEsercizio(QString::fromUtf8(VociMenu::voce(Scelta).titolo));
        FormRegistry::show(Scelta);
        scarica();
    } else if (Scelta == VociMenu::VoceEsci) {
        Brolle::SalvaImpostazioni();
        Ridimensionatore.reset();
        hide();
        fineProgramma()();
    }
}

bool FormMenu::Form_QueryUnload()
{
    AvviaEsercizi(VociMenu::VoceEsci);
    return true;
}

void FormMenu::mnuConfigura_Click()
{
    if (FormRegistry::show(VoceConfigurazione))
        scarica();
}

void FormMenu::mnuEserciziEseguiti_Click()
{
    FormEserciziEseguiti::instance().mostra();
    scarica();
}

void FormMenu::mnuDocum_Click()
{
    ApriDocumento(this, ProgramFolder::file(QStringLiteral("Brolle.pdf")));
}

void FormMenu::mnuAbout_Click()
{
    FormInfo::instance().mostra();
    scarica();
}

bool FormMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        auto* w = qobject_cast<QWidget*>(watched);
        const QVariant indice = watched->property("Index");
        if (w && indice.isValid() && me->button() == Qt::LeftButton && w->isEnabled()
            && w->rect().contains(me->position().toPoint())
            && (watched->objectName() == QLatin1String("Command1") || watched->objectName() == QLatin1String("Image1"))) {
            Command1_Click(indice.toInt());
            return true;
        }
    }
    return BrolleWindow::eventFilter(watched, event);
}
