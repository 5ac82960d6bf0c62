// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormAppartenenza.h"

#include "EsercizioAppartenenza.h"
#include "ImmagineSvg.h"
#include "ScenePlayer.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace {
// Design geometry, in twips.
constexpr int IconaLeft = 120, IconaPasso = 1000, IconaLato = 900;

QString risorsa(const char* nome)
{
    // For example, "timbro_appartiene" becomes ":/zforms/immagini/timbro_appartiene.svg".
    return QStringLiteral(":/zforms/immagini/") + QLatin1String(nome) + QStringLiteral(".svg");
}
} // namespace

QString FormAppartenenza::iconaFrase(int slot)
{
    // The slot number is padded to two digits: 7 becomes "frase07.svg".
    return QStringLiteral(":/zforms/immagini/frase%1.svg").arg(slot, 2, 10, QLatin1Char('0'));
}

// The design size is 12000×6540 twips, and the movie is placed by hand rather than filling the
// client area.
FormAppartenenza::FormAppartenenza(const QString& name, bool congiunzioneE)
    : ExerciseWindow(name, new EsercizioAppartenenza(congiunzioneE), false, 12000, 6540)
{
    placeTwips(ShockwaveFlash1, 120, 120, 8400, 6300);
    // The filter lets eventFilter() restore the stamp pointer whenever the movie changes its own
    // pointer.
    ShockwaveFlash1->installEventFilter(this);

    Picture1 = new QFrame(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFrameShape(QFrame::StyledPanel);
    Picture1->setStyleSheet(QStringLiteral("QFrame#Picture1 { background: #FFF3D6; border: 2px solid #C9A96B; border-radius: 8px; }"));
    // The width is 120 + 2·1000 + 900 + 120 = 3140 twips: the three icons with the same margin on
    // each side. larghezzaIcone() later narrows it to fit the level.
    placeTwips(Picture1, 8700, 120, IconaLeft + 2 * IconaPasso + IconaLato + IconaLeft, 1140);
    for (int i = 0; i < 3; ++i) {
        auto* icona = new ImmagineSvg(Picture1);
        icona->setObjectName(QStringLiteral("Image1"));
        icona->setProperty("Index", i);
        // The icons stand at 120, 1120 and 2120 twips.
        placeTwips(icona, IconaLeft + IconaPasso * i, 120, IconaLato, IconaLato);
        Image1[i] = icona;
    }

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    // One sentence a line, never broken inside: the letters shrink instead.
    Label1->setWordWrap(false);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label1->setMargin(8);
    Label1->setStyleSheet(QStringLiteral("QLabel { background: #FFFFFF; color: #1F2A5A; border: 2px solid #C9A96B; border-radius: 8px; }"));
    placeTwips(Label1, 8700, 1380, 3180, 2640);

    Image6 = new ImmagineSvg(this);
    Image6->setObjectName(QStringLiteral("Image6"));
    Image6->setSorgente(risorsa("timbro_appartiene"));
    Image6->setToolTip(QStringLiteral("Appartiene"));
    Image6->setCursor(Qt::PointingHandCursor);
    placeTwips(Image6, 8700, 4200, 1500, 1500);
    Image5 = new ImmagineSvg(this);
    Image5->setObjectName(QStringLiteral("Image5"));
    Image5->setSorgente(risorsa("timbro_nonappartiene"));
    Image5->setToolTip(QStringLiteral("Non appartiene"));
    Image5->setCursor(Qt::PointingHandCursor);
    placeTwips(Image5, 10380, 4200, 1500, 1500);

    BottoneAvanti = new QPushButton(QStringLiteral("avanti"), this);
    BottoneAvanti->setObjectName(QStringLiteral("BottoneAvanti"));
    BottoneAvanti->setEnabled(false);
    placeTwips(BottoneAvanti, 8700, 5880, 3180, 540);

    mnuLiv = new QMenu(QStringLiteral("&Livello"), this);
    mnuLiv->setObjectName(QStringLiteral("mnuLiv"));
    for (int i = 1; i <= 3; ++i) {
        QAction* a = mnuLiv->addAction(QString::number(i));
        a->setObjectName(QStringLiteral("mnuLivello"));
        a->setProperty("Index", i);
        a->setCheckable(true);
        mnuLivello[i] = a;
        // Triggering a checkable action toggles its own check mark, so the marks are first reset
        // to the current level. If sceltaLivello() then changes the level, livelloCambiato moves
        // the check through mostraLivello().
        connect(a, &QAction::triggered, this, [this, i] {
            mostraLivello(esercizio()->LivelloScelto); // a checked item stays as the level says
            esercizio()->sceltaLivello(i);
        });
    }
    // The level menu goes before "&Azzera esercizi" on the menu bar.
    barraMenu()->insertMenu(mnuAzzera, mnuLiv);

    EsercizioAppartenenza* es = esercizio();
    // Stamp 1 means "belongs" and stamp 2 means "does not belong"; mostraTimbro() uses the same
    // numbers.
    connect(Image6, &ImmagineSvg::clicked, es, [es] { es->sceltaTimbro(1); });
    connect(Image5, &ImmagineSvg::clicked, es, [es] { es->sceltaTimbro(2); });
    connect(BottoneAvanti, &QPushButton::clicked, es, &EsercizioAppartenenza::avanti);
    connect(es, &EsercizioAppartenenza::esercizioCostruito, this, &FormAppartenenza::mostraEsercizio);
    connect(es, &EsercizioAppartenenza::livelloCambiato, this, &FormAppartenenza::mostraLivello);
    connect(es, &EsercizioAppartenenza::timbroCambiato, this, &FormAppartenenza::mostraTimbro);
    // The logic alone decides when "avanti" can be pressed.
    connect(es, &EsercizioAppartenenza::avantiCambiato, BottoneAvanti, &QPushButton::setEnabled);
}

EsercizioAppartenenza* FormAppartenenza::esercizio() const
{
    return static_cast<EsercizioAppartenenza*>(logic());
}

void FormAppartenenza::Form_Activate()
{
    ExerciseWindow::Form_Activate();
    // If the base activation leaves the window unloaded, the icons are not touched.
    if (!isLoaded())
        return;
    // Done after the base activation has rescaled the window: each icon's height becomes its
    // width.
    for (ImmagineSvg* icona : Image1)
        icona->resize(icona->width(), icona->width());
}

void FormAppartenenza::Form_Unload()
{
    ExerciseWindow::Form_Unload();
    // Clearing the stamp gives the window and the movie back their ordinary pointers.
    mostraTimbro(0);
}

void FormAppartenenza::mostraEsercizio()
{
    const EsercizioAppartenenza* es = esercizio();
    Label1->setText(es->testoFrasi());
    adattaFrasi();
    for (int i = 0; i < 3; ++i) {
        // An icon number of 0 or less keeps the previous picture; whether the icon shows is set
        // separately.
        if (es->icona(i) > 0)
            Image1[i]->setSorgente(iconaFrase(es->icona(i)));
        Image1[i]->setVisible(es->iconaVisibile(i));
    }
    larghezzaIcone();
}

void FormAppartenenza::larghezzaIcone()
{
    const int livello = esercizio()->LivelloScelto;
    // Outside levels 1 to 3 the box keeps its current width.
    if (livello < 1 || livello > 3)
        return;
    // The box ends one icon width plus the left margin after the last icon of the level. At level
    // 2, for example, it covers Image1[0] and Image1[1] and leaves the same margin on the right.
    Picture1->resize(Image1[livello - 1]->x() + Image1[0]->width() + Image1[0]->x(), Picture1->height());
}

void FormAppartenenza::adattaFrasi()
{
    // The sentences' letters grow with the label, as long as the longest
    // sentence fits on its own line and all of them fit in the label.
    QStringList righe = Label1->text().split(u'\n');
    // Lines ending in CRLF would otherwise keep the '\r' and be measured wider than they are.
    for (QString& r : righe)
        if (r.endsWith(u'\r'))
            r.chop(1);
    // The area is inset by the label's margin plus 2 px on each side, for its 2 px border.
    const QRect area = Label1->contentsRect().adjusted(Label1->margin() + 2, Label1->margin() + 2,
                                                        -Label1->margin() - 2, -Label1->margin() - 2);
    QFont f(QStringLiteral("Comic Sans MS"));
    f.setBold(true);
    // The size starts at height / 9, with 12 as the minimum, and shrinks one pixel at a time. A
    // 180 px label starts at 20 px. If nothing fits, the loop ends at 9 px, and that size is used.
    int px = qMax(12, Label1->height() / 9);
    for (; px > 9; --px) {
        f.setPixelSize(px);
        const QFontMetrics fm(f);
        int larghezza = 0;
        for (const QString& r : righe)
            larghezza = qMax(larghezza, fm.horizontalAdvance(r));
        // A size is accepted only if the longest line fits the width and all the lines, one per
        // line spacing, fit the height.
        if (larghezza <= area.width() && fm.lineSpacing() * int(righe.size()) <= area.height())
            break;
    }
    f.setPixelSize(px);
    Label1->setFont(f);
}

void FormAppartenenza::mostraLivello(int livello)
{
    // Any other level unchecks all three items.
    for (int i = 1; i <= 3; ++i)
        mnuLivello[i]->setChecked(i == livello);
}

void FormAppartenenza::mostraTimbro(int timbro)
{
    // Only 1 or 2 sets a stamp pointer; any other value, such as 0 from Form_Unload(), restores
    // the plain pointers.
    m_conTimbro = timbro == 1 || timbro == 2;
    if (m_conTimbro) {
        m_cursore = ImmagineSvg::cursore(risorsa(timbro == 1 ? "cursore_appartiene" : "cursore_nonappartiene"),
                                         40);
        setCursor(m_cursore);
        ShockwaveFlash1->setCursor(m_cursore);
    } else {
        unsetCursor();
        ShockwaveFlash1->setCursor(Qt::ArrowCursor);
    }
}

bool FormAppartenenza::eventFilter(QObject* watched, QEvent* event)
{
    // The movie sets its own pointer over its clips: a chosen stamp keeps its pointer there too.
    if (watched == ShockwaveFlash1 && event->type() == QEvent::CursorChange && m_conTimbro
        && !m_impostaCursore) {
        // Setting the pointer here causes another CursorChange event on the movie; the flag keeps
        // that event from setting the pointer yet again.
        m_impostaCursore = true;
        ShockwaveFlash1->setCursor(m_cursore);
        m_impostaCursore = false;
    }
    // The event is never consumed here, so the movie still gets every event.
    return ExerciseWindow::eventFilter(watched, event);
}

void FormAppartenenza::layoutFrame()
{
    ExerciseWindow::layoutFrame();
    // Label1 is created partway through the constructor, so a layout before that skips the rest.
    if (!Label1)
        return;
    larghezzaIcone();
    // Texts grow with the window.
    adattaFrasi();
    QFont b(QStringLiteral("Comic Sans MS"));
    b.setBold(true);
    // The button's letters follow its height, as in Form6: 54 px gives 30 px, with 12 px as the
    // minimum.
    b.setPixelSize(qMax(12, BottoneAvanti->height() * 5 / 9));
    BottoneAvanti->setFont(b);
}
