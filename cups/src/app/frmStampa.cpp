// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmStampa.h"

#include "ImmagineSvg.h"
#include "Messaggi.h"
#include "Rounding.h"
#include "StampaFPB.h"
#include "StampaPagina.h"

#include "PrintQueue.h"
#include "PrintSystem.h"
#include "ProprietaStampante.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using StampaCalcoli::numeroNelTesto;

namespace {

// A function-local static, returned by reference so that StampaFPB can set it just before exec()
// and clear it right after; aperto() reads it, and it is null whenever no dialog is running.
frmStampa*& apertoOra()
{
    static frmStampa* f = nullptr;
    return f;
}

QString titoloErrore(const char* procedura)
{
    // The title starts with a space and ends with the procedure's name: for "StampaFPB" it reads "
    // Errore in frmStampaFPB/StampaFPB".
    return QStringLiteral(" Errore in frmStampaFPB/") + QLatin1String(procedura);
}

void errore(QWidget* parent, const QString& testo, const char* procedura)
{
    // A modal box with only OK; exec() blocks until it is closed, so the caller goes on only after
    // the user has read the error.
    QMessageBox box(QMessageBox::Critical, titoloErrore(procedura), testo, QMessageBox::Ok, parent);
    box.exec();
}

// The first line of a print's failure: a window or a picture was not
// printed.
QString nonStampato(bool finestra)
{
    // Each heading ends with a blank line, so the reason appended by the caller stands apart from
    // it.
    return finestra ? QStringLiteral("Il Form non viene stampato.\n\n")
                    : QStringLiteral("Il PictureBox non viene stampato.\n\n");
}

// A printer that cannot be opened, and why when it is known.
QString nonAccede(const QString& motivo)
{
    // An empty motivo leaves only the first line; otherwise a blank line separates the reason from
    // it.
    return QStringLiteral("Non posso accedere alla stampante richiesta.\n") +
           (motivo.isEmpty() ? QString() : QStringLiteral("\n") + motivo);
}

// The sheet's long side on the screen: 1905 twips.
int latoAnteprima(const QWidget* w)
{
    // 1905 twips at 1440 twips per inch, turned into pixels at the widget's logical dpi: at 96 dpi
    // 1905 × 96 / 1440 = 127 pixels, at 120 dpi 158.75, rounded to 159.
    return static_cast<int>(roundHalfEvenInt(1905.0 * w->logicalDpiX() / 1440.0));
}

// The picture of a picture control, drawn four times finer than on the
// screen so that it prints as sharp as it is previewed.
QImage catturaFigura(QWidget* figura)
{
    // A 200×100 widget gives an 800×400 image.
    constexpr int fattore = 4;
    QImage img(figura->size() * fattore, QImage::Format_RGB32);
    // A new QImage holds no defined pixels, so it is filled with the widget's background colour
    // before anything is drawn; render() below is not asked to draw the background itself.
    img.fill(figura->palette().color(figura->backgroundRole()));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The scale lets the widget paint in its own coordinates while every pixel it draws covers
    // four by four pixels of the image.
    p.scale(fattore, fattore);
    figura->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    // Painting is ended before the image is returned, so the image is complete when it is handed
    // back.
    p.end();
    return img;
}

// A picture control: a picture widget or a label holding a picture.
bool eFigura(QWidget* w)
{
    // Any picture widget counts; a label counts only while it holds a pixmap, so a text-only label
    // is not a picture control.
    if (qobject_cast<ImmagineSvg*>(w))
        return true;
    auto* l = qobject_cast<QLabel*>(w);
    return l && !l->pixmap().isNull();
}

// Initialised once when the program loads: it hands setStampaFPB a function that forwards each
// call to frmStampa::StampaFPB, with the height passed on as a present optional value.
const bool installato = [] {
    setStampaFPB([](QWidget* VSrc, int x, int y, int w, double h, int orien, const QString& titolo,
                    std::optional<double> scala) { frmStampa::StampaFPB(VSrc, x, y, w, h, orien, titolo, scala); });
    return true;
}();

} // namespace

// ---------------------------------------------------------------- CasellaNumero

CasellaNumero::CasellaNumero(int minimo, int massimo, QWidget* parent)
    : QWidget(parent), m_min(minimo), m_max(massimo)
{
    testo = new QLineEdit(this);
    // Wide enough for "-20000" plus 12 pixels of room, in the box's own font.
    testo->setFixedWidth(testo->fontMetrics().horizontalAdvance(QStringLiteral("-20000")) + 12);
    su = new QToolButton(this);
    su->setArrowType(Qt::UpArrow);
    giu = new QToolButton(this);
    giu->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {su, giu}) {
        // Auto-repeat keeps stepping while an arrow is held down; NoFocus leaves the keyboard
        // focus in the text box.
        b->setAutoRepeat(true);
        b->setFixedSize(16, 11);
        b->setFocusPolicy(Qt::NoFocus);
    }
    auto* frecce = new QVBoxLayout;
    frecce->setSpacing(0);
    frecce->addWidget(su);
    frecce->addWidget(giu);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(1);
    l->addWidget(testo);
    l->addLayout(frecce);
    connect(su, &QToolButton::clicked, this, [this] { passo(1); });
    connect(giu, &QToolButton::clicked, this, [this] { passo(-1); });
    // textEdited fires only on the user's typing, not on setText(), so values written by the code
    // never emit modificato; passo() emits it itself.
    connect(testo, &QLineEdit::textEdited, this, &CasellaNumero::modificato);
}

void CasellaNumero::setTestoNumero(int n)
{
    const QString t = QString::number(n);
    // The text is rewritten only when it differs, so a box already showing that number keeps its
    // cursor and its undo history.
    if (testo->text() != t)
        testo->setText(t);
}

void CasellaNumero::passo(int d)
{
    // The step starts from whatever number the text holds: "7" with d = 1 gives 8, and "2000" in a
    // box whose maximum is 2000 stays 2000 after the clamp.
    const double n = numeroNelTesto(testo->text());
    int v = static_cast<int>(roundHalfEvenInt(n)) + d;
    v = std::clamp(v, m_min, m_max);
    testo->setText(QString::number(v));
    // setText() does not fire textEdited, so the change is announced explicitly.
    emit modificato();
}

// ---------------------------------------------------------------- AnteprimaFoglio

AnteprimaFoglio::AnteprimaFoglio(QWidget* parent) : QWidget(parent)
{
    lblStampaInCorso = new QLabel(QStringLiteral("Stampa in corso..."), this);
    lblStampaInCorso->setObjectName(QStringLiteral("lblStampaInCorso"));
    // The yellow background shows only because the label fills its own background.
    lblStampaInCorso->setAutoFillBackground(true);
    QPalette pal = lblStampaInCorso->palette();
    pal.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0x00));
    pal.setColor(QPalette::WindowText, Qt::black);
    lblStampaInCorso->setPalette(pal);
    lblStampaInCorso->setMargin(2);
    lblStampaInCorso->adjustSize();
    // Hidden until a print starts; cmdStampa_Click centres it and shows it.
    lblStampaInCorso->hide();
}

QSize AnteprimaFoglio::sizeHint() const
{
    // 4 pixels on each side: the 3-pixel margin plus the 1-pixel frame drawn around the sheet.
    return {m_lato + 8, m_lato + 8};
}

QRect AnteprimaFoglio::areaFoglio() const
{
    // Before setFoglio() gives a valid size, the sheet is a square of the preview's side. The
    // sheet is centred: a 90×127 sheet in a 135×135 widget starts at (22, 4), since integer
    // division drops the half pixel.
    const QSize s = m_foglio.isValid() ? m_foglio : QSize(m_lato, m_lato);
    return {(width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height()};
}

void AnteprimaFoglio::setFoglio(QSize dimensioni)
{
    m_foglio = dimensioni;
    update();
}

void AnteprimaFoglio::setImmagine(const QImage* immagine, QRect posto)
{
    // Only the pointer is kept, so the caller owns the image and must keep it alive while it is
    // set; frmStampa passes its own member.
    m_immagine = immagine;
    m_posto = posto;
    update();
}

void AnteprimaFoglio::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect foglio = areaFoglio();
    // the margin 3 pixels wide, the 1-pixel frame, then the sheet
    p.fillRect(foglio.adjusted(-4, -4, 4, 4), palette().color(QPalette::Dark));
    p.fillRect(foglio.adjusted(-1, -1, 1, 1), Qt::black);
    p.fillRect(foglio, palette().color(QPalette::Window));
    // Drawn only with an image and a place at least 1×1 pixel; the clip keeps any part lying off
    // the sheet from covering the frame, and the place counts from the sheet's top left corner,
    // hence the translation.
    if (m_immagine && !m_immagine->isNull() && m_posto.width() >= 1 && m_posto.height() >= 1) {
        p.setClipRect(foglio);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(m_posto.translated(foglio.topLeft()), *m_immagine);
    }
}

// ---------------------------------------------------------------- frmStampa

frmStampa* frmStampa::aperto()
{
    // Non-null only while StampaFPB's dialog is inside exec().
    return apertoOra();
}

frmStampa::frmStampa()
{
    setObjectName(QStringLiteral("frmStampa"));
    // Removes the title bar's "?" button.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // Gives the widget an object name and returns it unchanged.
    const auto nome = [](QWidget* w, const char* n) {
        w->setObjectName(QLatin1String(n));
        return w;
    };

    Frame1 = new QGroupBox(QStringLiteral("Stampante"), this);
    cboPrinterNames = new QComboBox(Frame1);
    nome(cboPrinterNames, "cboPrinterNames");
    cboPrinterNames->setMinimumContentsLength(24);
    cmdProprieta = new QPushButton(QStringLiteral("&Proprieta'"), Frame1);
    imgPrinter = new QLabel(Frame1);
    imgPrinter->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    {
        auto* g = new QGridLayout(Frame1);
        g->addWidget(new QLabel(QStringLiteral("Nome:"), Frame1), 0, 0);
        g->addWidget(cboPrinterNames, 0, 1);
        g->addWidget(cmdProprieta, 0, 2);
        g->addWidget(imgPrinter, 0, 3);
        g->setColumnStretch(1, 1);
    }

    Frame2 = new QGroupBox(QStringLiteral("Foglio"), this);
    picPreview = new AnteprimaFoglio(Frame2);
    nome(picPreview, "picPreview");
    // The preview's side depends on this dialog's logical dpi, the same value DrawSheet uses to
    // scale the sheet.
    picPreview->setLato(latoAnteprima(this));
    lblFgW = new QLabel(Frame2);
    lblFgH = new QLabel(Frame2);
    lblFuoriFoglio = new QLabel(QStringLiteral("Stampa fuori foglio"), Frame2);
    nome(lblFuoriFoglio, "lblFuoriFoglio");
    lblFuoriFoglio->setAlignment(Qt::AlignCenter);
    lblFuoriFoglio->setAutoFillBackground(true);
    {
        QPalette pal = lblFuoriFoglio->palette();
        pal.setColor(QPalette::Window, QColor(255, 0, 0));
        lblFuoriFoglio->setPalette(pal);
    }
    // Its place is kept while it is hidden: the sheet does not move when the
    // warning comes and goes.
    {
        // With the size kept while hidden, the layout reserves the warning's row even when it is
        // not shown.
        QSizePolicy sp = lblFuoriFoglio->sizePolicy();
        sp.setRetainSizeWhenHidden(true);
        lblFuoriFoglio->setSizePolicy(sp);
    }
    lblFuoriFoglio->hide();
    Timer1 = new QTimer(this);
    // Every 500 ms the warning switches colour; UpdatePreview starts the timer when the print
    // falls off the sheet and stops it otherwise.
    Timer1->setInterval(500);
    {
        auto* g = new QGridLayout(Frame2);
        g->addWidget(picPreview, 0, 0, 1, 3, Qt::AlignCenter);
        g->addWidget(new QLabel(QStringLiteral("Larghezza:"), Frame2), 1, 0);
        g->addWidget(lblFgW, 1, 1, Qt::AlignRight);
        g->addWidget(new QLabel(QStringLiteral("[mm]"), Frame2), 1, 2);
        g->addWidget(new QLabel(QStringLiteral("Altezza:"), Frame2), 2, 0);
        g->addWidget(lblFgH, 2, 1, Qt::AlignRight);
        g->addWidget(new QLabel(QStringLiteral("[mm]"), Frame2), 2, 2);
        g->addWidget(lblFuoriFoglio, 3, 0, 1, 3);
        g->setRowStretch(0, 1);
    }

    auto* Frame3 = new QGroupBox(QStringLiteral("Margini Stampa [mm]"), this);
    // The arrows keep margins within -2000..2000, dimensions within 2..2000 and copies within
    // 1..100; typed text is checked by m and by StampaCalcoli instead.
    txtPrX = new CasellaNumero(-2000, 2000, Frame3);
    txtPrY = new CasellaNumero(-2000, 2000, Frame3);
    nome(txtPrX, "txtPrX");
    nome(txtPrY, "txtPrY");
    chkCentro = new QCheckBox(QStringLiteral("Stampa &al centro"), Frame3);
    cmdOrigine = new QPushButton(QStringLiteral("&0 / 0"), Frame3);
    cmdOrigine->setToolTip(QStringLiteral("Imposta i margini a 0"));
    {
        auto* g = new QGridLayout(Frame3);
        g->addWidget(new QLabel(QStringLiteral("Sinistro:"), Frame3), 0, 0);
        g->addWidget(txtPrX, 0, 1);
        g->addWidget(new QLabel(QStringLiteral("Superiore:"), Frame3), 1, 0);
        g->addWidget(txtPrY, 1, 1);
        g->addWidget(chkCentro, 2, 0, 1, 2);
        g->addWidget(cmdOrigine, 0, 2, 2, 1);
    }

    auto* Frame4 = new QGroupBox(QStringLiteral("Dimensioni Stampa [mm]"), this);
    txtPrW = new CasellaNumero(2, 2000, Frame4);
    txtPrH = new CasellaNumero(2, 2000, Frame4);
    nome(txtPrW, "txtPrW");
    nome(txtPrH, "txtPrH");
    chkProporzioni = new QCheckBox(QStringLiteral("&Mantieni proporzioni"), Frame4);
    // Checked before the signal is connected, so proporzioniCambiate does not run during
    // construction.
    chkProporzioni->setChecked(true);
    cmdMax = new QPushButton(QStringLiteral("M a &x"), Frame4);
    cmdMax->setToolTip(QStringLiteral("Usa tutto il foglio"));
    {
        auto* g = new QGridLayout(Frame4);
        g->addWidget(new QLabel(QStringLiteral("Larghezza:"), Frame4), 0, 0);
        g->addWidget(txtPrW, 0, 1);
        g->addWidget(new QLabel(QStringLiteral("Altezza:"), Frame4), 1, 0);
        g->addWidget(txtPrH, 1, 1);
        g->addWidget(chkProporzioni, 2, 0, 1, 2);
        g->addWidget(cmdMax, 0, 2, 2, 1);
    }

    lblLblScala = new QLabel(QStringLiteral("Scala:"), this);
    lblPScala = new QLabel(QStringLiteral("1 :  "), this);
    txtScala = new QLineEdit(this);
    nome(txtScala, "txtScala");
    txtScala->setToolTip(QStringLiteral("Nuovo valore + Invio"));
    cmdScalaOK = new QToolButton(this);
    cmdScalaOK->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    lblLblNCopie = new QLabel(QStringLiteral("N. di copie:"), this);
    txtNCopies = new CasellaNumero(1, 100, this);
    nome(txtNCopies, "txtNCopies");

    cmdStampa = new QPushButton(QStringLiteral("&Stampa"), this);
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdChiudi = new QPushButton(QStringLiteral("&Chiudi"), this);
    for (QPushButton* b : {cmdStampa, cmdOK, cmdChiudi, cmdProprieta, cmdOrigine, cmdMax})
        b->setAutoDefault(false);

    auto* destra = new QVBoxLayout;
    destra->addWidget(Frame3);
    destra->addWidget(Frame4);
    auto* scala = new QHBoxLayout;
    scala->addWidget(lblLblScala);
    scala->addWidget(lblPScala);
    scala->addWidget(txtScala, 1);
    scala->addWidget(cmdScalaOK);
    destra->addLayout(scala);
    auto* copie = new QHBoxLayout;
    copie->addWidget(lblLblNCopie);
    copie->addStretch(1);
    copie->addWidget(txtNCopies);
    destra->addLayout(copie);
    destra->addStretch(1);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addWidget(cmdStampa);
    pulsanti->addWidget(cmdOK);
    pulsanti->addWidget(cmdChiudi);
    destra->addLayout(pulsanti);

    auto* corpo = new QHBoxLayout;
    corpo->addWidget(Frame2);
    corpo->addLayout(destra);
    auto* tutto = new QVBoxLayout(this);
    tutto->addWidget(Frame1);
    tutto->addLayout(corpo);
    // The dialog takes exactly the layout's size and cannot be resized, so the widgets hidden in
    // preparaApertura also shrink it.
    tutto->setSizeConstraint(QLayout::SetFixedSize);

    // the key filters
    for (CasellaNumero* c : {txtPrX, txtPrY, txtPrW, txtPrH, txtNCopies})
        c->testo->installEventFilter(this);
    txtScala->installEventFilter(this);

    // activated fires only on the user's choice, not on setCurrentIndex(), so preparaApertura
    // calls stampanteScelta itself.
    connect(cboPrinterNames, &QComboBox::activated, this, &frmStampa::stampanteScelta);
    connect(cmdProprieta, &QPushButton::clicked, this, &frmStampa::cmdProprieta_Click);
    connect(txtPrX, &CasellaNumero::modificato, this, [this] { margineModificato(true); });
    connect(txtPrY, &CasellaNumero::modificato, this, [this] { margineModificato(false); });
    connect(txtPrW, &CasellaNumero::modificato, this, &frmStampa::larghezzaModificata);
    connect(txtPrH, &CasellaNumero::modificato, this, &frmStampa::altezzaModificata);
    connect(txtNCopies, &CasellaNumero::modificato, this, &frmStampa::copieModificate);
    connect(chkProporzioni, &QCheckBox::toggled, this, &frmStampa::proporzioniCambiate);
    connect(chkCentro, &QCheckBox::toggled, this, &frmStampa::centroCambiato);
    connect(cmdOrigine, &QPushButton::clicked, this, &frmStampa::cmdOrigine_Click);
    connect(cmdMax, &QPushButton::clicked, this, &frmStampa::cmdMax_Click);
    connect(cmdScalaOK, &QToolButton::clicked, this, &frmStampa::applicaScala);
    // Typing a scale only refreshes the preview; the value is applied by Enter, by the button or
    // when the box loses focus.
    connect(txtScala, &QLineEdit::textEdited, this, [this] { UpdatePreview(); });
    connect(cmdStampa, &QPushButton::clicked, this, &frmStampa::cmdStampa_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmStampa::cmdOK_Click);
    connect(cmdChiudi, &QPushButton::clicked, this, &frmStampa::cmdChiudi_Click);
    connect(Timer1, &QTimer::timeout, this, [this] {
        // Alternates the warning between red and the palette's button colour on each tick.
        rossoAcceso = !rossoAcceso;
        QPalette pal = lblFuoriFoglio->palette();
        pal.setColor(QPalette::Window, rossoAcceso ? QColor(255, 0, 0) : palette().color(QPalette::Button));
        lblFuoriFoglio->setPalette(pal);
    });
}

bool frmStampa::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const QString t = k->text();
        // Enter in the scale box applies the scale and is swallowed, so it reaches no button.
        if (o == txtScala && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            applicaScala();
            return true;
        }
        // Keys that type nothing, and Backspace, pass through, so the cursor can still move and
        // text can still be deleted.
        if (t.isEmpty() || k->key() == Qt::Key_Backspace || !t.at(0).isPrint())
            return false; // keys that type nothing: moving, deleting
        const QChar c = t.at(0);
        // Only digits may be typed, plus '.' and 'n' in the scale box; every other printable key
        // is swallowed. A minus sign cannot be typed, so a negative margin is reached only with
        // the arrows.
        bool passa = c >= u'0' && c <= u'9';
        if (o == txtScala)
            passa = passa || c == u'.' || c == u'n';
        return !passa;
    }
    if (e->type() == QEvent::FocusOut && o == txtScala)
        applicaScala();
    return QDialog::eventFilter(o, e);
}

void frmStampa::StampaFPB(QWidget* sorgente, int DocX_mm, int DocY_mm, int DocW_mm, std::optional<double> DocH_mm,
                          int orientamento, const QString& titolo, std::optional<double> scala)
{
    StampaCalcoli::Memoria& mem = StampaPagina::memoria();
    // The message boxes go over the source's top-level window, or the active window without a
    // source; the QPointer becomes null if that window is destroyed.
    QPointer<QWidget> genitore = sorgente ? sorgente->window() : QApplication::activeWindow();
    QPointer<QWidget> src(sorgente);
    // stampanti() waits for the print thread, and the source may be destroyed meanwhile, which the
    // QPointer reveals just below.
    const std::optional<StampaPagina::Stampanti> elenco = StampaPagina::stampanti();
    if (sorgente && !src)
        return; // gone while the print system was asked
    // No answer from the print system: with a source the message says the print failed, otherwise
    // that the printer could not be reached.
    if (!elenco) {
        // with nothing to print, only the printer could not be opened
        errore(genitore,
               (sorgente ? nonStampato(sorgente->isWindow()) + PrintSystem::noAnswer()
                         : nonAccede(PrintSystem::noAnswer())),
               "StampaFPB");
        return;
    }
    // A remembered printer that is empty or no longer listed is replaced by the default one, which
    // is itself empty when there are no printers.
    if (mem.nomeStampante.isEmpty() || !elenco->nomi.contains(mem.nomeStampante))
        mem.nomeStampante = elenco->predefinita;
    if (mem.nomeStampante.isEmpty()) {
        Messaggi::errore(genitore, StampaPagina::testoNessunaStampante());
        return;
    }

    // The dialog lives on this stack frame and is modal, so everything it keeps lasts only until
    // exec() returns.
    frmStampa f;
    if (sorgente) {
        f.sorgenteFinestra = sorgente->isWindow();
        f.HaSorgente = f.sorgenteFinestra || eFigura(sorgente);
        // A source that is neither a window nor a picture control is refused before any value is
        // set.
        if (!f.HaSorgente) {
            errore(genitore,
                   QStringLiteral("Stampa di ") + sorgente->objectName() +
                       QStringLiteral("\n\nL' oggetto da stampare\ne' di tipo errato."),
                   "StampaFPB");
            return;
        }
        // A source needs a height; the settings-only call without a source does not.
        if (!DocH_mm) {
            errore(genitore, QStringLiteral("Parametri errati."), "StampaFPB");
            return;
        }
        f.Sorgente = sorgente;
        // Twips per pixel at the source's dpi: 1440 / 96 = 15 at 96 dpi.
        const double twipsPerPixel = 1440.0 / sorgente->logicalDpiX();
        // With a scale, the width is that scale times the printed width in mm; otherwise it is the
        // widget's width in twips, so an 800-pixel window at 96 dpi gives 12000.
        f.m.larghezzaSorgente = scala ? *scala * DocW_mm : sorgente->width() * twipsPerPixel;
        f.m.impostaX(DocX_mm);
        f.m.impostaY(DocY_mm);
        f.m.impostaW(DocW_mm);
        f.m.impostaH(*DocH_mm);
        // The width-to-height ratio kept for "Mantieni proporzioni": 100 × 100 mm gives 1.
        f.m.rapporto = static_cast<float>(DocW_mm) / static_cast<float>(*DocH_mm);
        // A window is captured through StampaPagina; a picture control is drawn four times finer.
        f.immagine = f.sorgenteFinestra ? StampaPagina::cattura(sorgente) : catturaFigura(sorgente);
        if (f.immagine.isNull()) {
            errore(genitore, QStringLiteral("Si e' verificata una condizione\ninaspettata elaborando l' immagine."),
                   "StampaFPB");
            return;
        }
        f.Titolo = titolo;
    }
    f.OrientamentoRichiesto = orientamento;
    // Everything the dialog shows is set up here, after the source's values have been stored in m.
    f.preparaApertura(elenco->nomi);
    // Lets pending events run before the modal loop starts.
    QApplication::processEvents();
    // Cleared right after exec(), so aperto() returns this dialog only while it is open.
    apertoOra() = &f;
    f.exec();
    apertoOra() = nullptr;
}

void frmStampa::stampaFinestra(QWidget* finestra, int orientamento)
{
    // A window is printed with default values: 10 mm margins, 100×100 mm, no title and no scale.
    StampaFPB(finestra, 10, 10, 100, 100.0, orientamento, QString());
}

void frmStampa::stampaFigura(QWidget* figura)
{
    // A picture is printed like a window, always with orientation 1, which the code maps to
    // portrait.
    StampaFPB(figura, 10, 10, 100, 100.0, 1, QString());
}

QSize frmStampa::FoglioStampa(int orientamento)
{
    StampaCalcoli::Memoria& mem = StampaPagina::memoria();
    const std::optional<StampaPagina::Stampanti> elenco = StampaPagina::stampanti();
    // No answer, or no current printer: -1, -1.
    if (!elenco || elenco->corrente.isEmpty())
        return {-1, -1};
    // 0 keeps the remembered orientation; 1 stores portrait and 2 stores landscape in the memory,
    // which then lasts for later prints; any other value is an error.
    if (orientamento != 0) {
        if (orientamento != 1 && orientamento != 2) {
            errore(QApplication::activeWindow(), QStringLiteral("Orientamento errato"), "FoglioStampa");
            return {-1, -1};
        }
        mem.orientamento = orientamento == 2 ? QPageLayout::Landscape : QPageLayout::Portrait;
    }
    // The printable area in mm of the current printer with the chosen paper; a missing printer
    // also gives -1, -1.
    return StampaPagina::areaStampabile(elenco->corrente, mem.orientamento).value_or(QSize(-1, -1));
}

void frmStampa::preparaApertura(const QStringList& nomi)
{
    StampaCalcoli::Memoria& mem = StampaPagina::memoria();
    // With a source the dialog prints and shows scale and copies; without one it only sets the
    // printer, with OK, and the margin and size controls are disabled.
    cmdOK->setVisible(!HaSorgente);
    imgPrinter->setVisible(!HaSorgente);
    for (QWidget* w : std::initializer_list<QWidget*>{cmdStampa, lblLblScala, lblPScala, txtScala, cmdScalaOK,
                                                      lblLblNCopie, txtNCopies})
        w->setVisible(HaSorgente);
    for (QWidget* w : std::initializer_list<QWidget*>{txtPrX, txtPrY, txtPrW, txtPrH, chkCentro, cmdOrigine,
                                                      chkProporzioni, cmdMax})
        w->setEnabled(HaSorgente);
    mostraValori();

    // A copy taken before the requested orientation overrides the memory, so Chiudi can put
    // orientation and paper back as they were.
    memoriaSalvata = mem;
    // Only 1 or 2 change the orientation; 0 keeps the remembered one.
    if (OrientamentoRichiesto == 1 || OrientamentoRichiesto == 2)
        mem.orientamento = OrientamentoRichiesto == 2 ? QPageLayout::Landscape : QPageLayout::Portrait;

    cboPrinterNames->clear();
    cboPrinterNames->addItems(nomi);
    const int i = nomi.indexOf(mem.nomeStampante);
    // A remembered name missing from the list falls back to the first entry.
    cboPrinterNames->setCurrentIndex(i >= 0 ? i : 0);
    // Called directly, since setCurrentIndex() does not fire activated; it loads the sheet and
    // draws the preview.
    stampanteScelta(cboPrinterNames->currentIndex());

    // The count as it was is kept for Chiudi; a remembered 0 is shown and used as one copy.
    NCopieSalvate = mem.nCopie;
    if (mem.nCopie == 0)
        mem.nCopie = 1;
    txtNCopies->setTestoNumero(mem.nCopie);

    if (HaSorgente) {
        setWindowTitle(QStringLiteral("  Stampa Brolle ") + Titolo);
        cmdStampa->setDefault(true);
        cmdStampa->setFocus();
    } else {
        setWindowTitle(QStringLiteral("  Impostazioni stampante"));
        cmdOK->setDefault(true);
        cmdOK->setFocus();
    }
    adjustSize();
    if (QScreen* s = screen()) {
        const QRect a = s->geometry();
        // Centres the dialog on its screen's full geometry.
        move(a.x() + (a.width() - width()) / 2, a.y() + (a.height() - height()) / 2);
    }
}

void frmStampa::stampanteScelta(int indice)
{
    // -1 comes from an empty list.
    if (indice < 0)
        return;
    // Only the dialog's choice changes here; the memory takes it on Stampa or OK.
    NomeStampanteScelta = cboPrinterNames->itemText(indice);
    const std::optional<StampaPagina::Foglio> f =
        StampaPagina::foglio(NomeStampanteScelta, StampaPagina::cartaScelta(StampaPagina::memoria().orientamento));
    // No answer, no such printer, or an empty printable area: the error is shown and the previous
    // sheet size stays in m.
    if (!f || !f->esiste || f->area.width() <= 0 || f->area.height() <= 0) {
        errore(this, nonAccede(f ? QString() : PrintSystem::noAnswer()), "OpenDocPrinter");
        return;
    }
    // The sheet's printable area in whole millimetres.
    m.foglioW = f->area.width();
    m.foglioH = f->area.height();
    DrawSheet();
}

void frmStampa::DrawSheet()
{
    lblFgW->setText(QString::number(m.foglioW));
    lblFgH->setText(QString::number(m.foglioH));
    // The sheet is scaled for the preview from its millimetres and the preview's side.
    picPreview->setFoglio(StampaCalcoli::anteprima(m.foglioW, m.foglioH, latoAnteprima(this)));
    // Without a source there is no print to place on the sheet.
    if (HaSorgente)
        UpdatePreview();
}

void frmStampa::mostraValori()
{
    // setTestoNumero() fires no modificato, so showing m's values never feeds back into m.
    txtPrX->setTestoNumero(m.x);
    txtPrY->setTestoNumero(m.y);
    txtPrW->setTestoNumero(m.w);
    txtPrH->setTestoNumero(m.h);
    txtScala->setText(StampaCalcoli::testoScala(m.larghezzaSorgente, m.w));
}

void frmStampa::UpdatePreview()
{
    // m recomputes the margins first (centring may move them), and the boxes show the result.
    m.centra();
    txtPrX->setTestoNumero(m.x);
    txtPrY->setTestoNumero(m.y);
    const bool fuori = m.fuoriFoglio();
    lblFuoriFoglio->setVisible(fuori);
    // The blinking starts only when it is not already running, so a restart does not reset its
    // rhythm.
    if (fuori && !Timer1->isActive())
        Timer1->start();
    else if (!fuori)
        Timer1->stop();
    // The image's place in preview pixels is computed from the sheet's size in the preview.
    picPreview->setImmagine(HaSorgente ? &immagine : nullptr, m.rettangoloAnteprima(picPreview->areaFoglio().size()));
}

void frmStampa::margineModificato(bool x)
{
    CasellaNumero* c = x ? txtPrX : txtPrY;
    const double n = numeroNelTesto(c->testo->text());
    // m stores the value and returns the one it kept; the box is rewritten only when the typed
    // number lies outside MargineMin..MargineMax, so text within the range stays as typed.
    const int v = x ? m.impostaX(n) : m.impostaY(n);
    if (n < StampaCalcoli::MargineMin || n > StampaCalcoli::MargineMax)
        c->setTestoNumero(v);
    UpdatePreview();
}

void frmStampa::larghezzaModificata()
{
    const double n = numeroNelTesto(txtPrW->testo->text());
    // Width first, then m derives the height from it; both boxes and the scale text follow m.
    m.impostaW(n);
    if (n < StampaCalcoli::DimensioneMin || n > StampaCalcoli::DimensioneMax)
        txtPrW->setTestoNumero(m.w);
    m.larghezzaModificata();
    txtPrH->setTestoNumero(m.h);
    txtScala->setText(StampaCalcoli::testoScala(m.larghezzaSorgente, m.w));
    UpdatePreview();
}

void frmStampa::altezzaModificata()
{
    const double n = numeroNelTesto(txtPrH->testo->text());
    // Height first, then m derives the width from it; both boxes and the scale text follow m.
    m.impostaH(n);
    if (n < StampaCalcoli::DimensioneMin || n > StampaCalcoli::DimensioneMax)
        txtPrH->setTestoNumero(m.h);
    m.altezzaModificata();
    txtPrW->setTestoNumero(m.w);
    txtScala->setText(StampaCalcoli::testoScala(m.larghezzaSorgente, m.w));
    UpdatePreview();
}

void frmStampa::copieModificate()
{
    const QString t = txtNCopies->testo->text();
    // The count goes into the memory at once; Chiudi restores the one saved when the dialog
    // opened.
    const int n = StampaCalcoli::copie(t);
    StampaPagina::memoria().nCopie = n;
    // an empty box stays empty while typing; it means one copy
    if (!t.trimmed().isEmpty() && numeroNelTesto(t) != n)
        txtNCopies->setTestoNumero(n);
}

void frmStampa::proporzioniCambiate(bool on)
{
    m.proporzioni = on;
    if (on) {
        // Turned back on, the height is derived again from the width, and the scale box is usable
        // again.
        m.larghezzaModificata();
        mostraValori();
        lblLblScala->setText(QStringLiteral("Scala:"));
        txtScala->setEnabled(true);
        UpdatePreview();
    } else {
        lblLblScala->setText(QStringLiteral("Scala X:"));
        // Disabled, applicaScala ignores the box, so Enter or leaving it changes nothing while
        // proportions are off.
        txtScala->setEnabled(false);
    }
}

void frmStampa::centroCambiato(bool on)
{
    m.centro = on;
    for (QWidget* w : std::initializer_list<QWidget*>{txtPrX, txtPrY, cmdOrigine})
        w->setEnabled(!on);
    if (on)
        UpdatePreview();
}

void frmStampa::cmdOrigine_Click()
{
    m.impostaX(0);
    // UpdatePreview writes the new margins into the boxes.
    m.impostaY(0);
    UpdatePreview();
}

void frmStampa::cmdMax_Click()
{
    m.massimo();
    // m.massimo() may change every value, so all boxes, scale included, are rewritten.
    mostraValori();
    UpdatePreview();
}

void frmStampa::applicaScala()
{
    // A disabled box or text m cannot use changes nothing, not even the boxes.
    if (!txtScala->isEnabled() || !m.applicaScala(txtScala->text()))
        return;
    txtPrW->setTestoNumero(m.w);
    txtPrH->setTestoNumero(m.h);
    UpdatePreview();
}

void frmStampa::cmdProprieta_Click()
{
    StampaCalcoli::Memoria& mem = StampaPagina::memoria();
    // The sheet of the printer chosen in the dialog, which need not be stored in the memory yet.
    const std::optional<StampaPagina::Foglio> f =
        StampaPagina::foglio(NomeStampanteScelta, StampaPagina::cartaScelta(mem.orientamento));
    if (!f || !f->esiste) {
        errore(this, nonAccede(f ? QString() : PrintSystem::noAnswer()), "OpenDocPrinter");
        return;
    }
    // The properties dialog offers that printer's papers, starting from the current paper size and
    // orientation.
    ProprietaStampante d(NomeStampanteScelta, f->formati, f->impostazioni.pageSize(), mem.orientamento, this);
    if (d.exec() != QDialog::Accepted)
        return;
    // An accepted choice goes straight into the memory (Chiudi restores it), then the sheet is
    // loaded again with it.
    mem.carta = d.formato();
    mem.orientamento = d.orientamento();
    stampanteScelta(cboPrinterNames->currentIndex());
}

bool frmStampa::PrintObject()
{
    // The wait cursor stays on until one of the return paths restores it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    StampaCalcoli::Memoria& mem = StampaPagina::memoria();
    const char* procedura = sorgenteFinestra ? "Print_Form" : "Print_PictureBox";
    const auto nonStampata = [&](const QString& motivo) {
        // Nothing (or not every copy) went to the printer: the dialog stays
        // open, so that another printer can be chosen or the dialog closed.
        QApplication::restoreOverrideCursor();
        picPreview->lblStampaInCorso->hide();
        errore(this, nonStampato(sorgenteFinestra) + motivo, procedura);
        return false;
    };
    // The sheet of the printer as it is now: a printer that has gone is said
    // before anything is asked about the print's size.
    const StampaPagina::Carta carta = StampaPagina::cartaScelta(mem.orientamento);
    // The printer stored by cmdStampa_Click just before this call.
    const std::optional<StampaPagina::Foglio> foglio = StampaPagina::foglio(mem.nomeStampante, carta);
    if (!foglio)
        return nonStampata(PrintSystem::noAnswer());
    if (!foglio->esiste)
        return nonStampata(PrintQueue::gone(mem.nomeStampante));
    StampaCalcoli::Rettangolo r = m.rettangolo();
    const QSize pagina = foglio->area;
    // A print larger than the sheet asks first; Cancel returns false with no error box and the
    // dialog stays open, No prints the rectangle as it is, Yes shrinks it to fit.
    if (StampaCalcoli::chiedeScala(r, pagina.width(), pagina.height())) {
        QMessageBox domanda(QMessageBox::Question, QStringLiteral(" Errore di Scala"),
                            QStringLiteral("Le dimensioni di stampa richieste\nsono superiori a quelle del foglio\n"
                                           "della stampante selezionata.\n\nPosso cambiare la scala?"),
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
        domanda.button(QMessageBox::Yes)->setText(QStringLiteral("&Sì"));
        domanda.button(QMessageBox::No)->setText(QStringLiteral("&No"));
        domanda.button(QMessageBox::Cancel)->setText(QStringLiteral("Annulla"));
        // The normal cursor is shown while the question waits for an answer.
        QApplication::restoreOverrideCursor();
        const int risposta = domanda.exec();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (risposta == QMessageBox::Cancel) {
            QApplication::restoreOverrideCursor();
            return false;
        }
        if (risposta == QMessageBox::Yes)
            r = StampaCalcoli::adattaScala(r, pagina.width(), pagina.height());
    }
    StampaPagina::Lavoro lavoro;
    lavoro.stampante = mem.nomeStampante;
    lavoro.carta = carta;
    lavoro.titolo = Titolo;
    lavoro.copie = mem.nCopie;
    // a job that fails after the dialog has closed names what it printed
    lavoro.fallitoDopo = StampaPagina::avvisoDopo(
        Sorgente ? Sorgente->window() : nullptr,
        sorgenteFinestra ? StampaPagina::finestraNonStampata(Sorgente ? Sorgente->windowTitle() : QString())
                         : QStringLiteral("Il disegno non è stato stampato."));
    QString motivo;
    // One job per copy; the reason of a failure comes back in motivo.
    if (!StampaPagina::stampaImmagine(immagine, r, lavoro, &motivo))
        return nonStampata(motivo);
    QApplication::restoreOverrideCursor();
    return true;
}

void frmStampa::cmdStampa_Click()
{
    // The choice goes into the memory before printing, and stays there even when the print fails.
    StampaPagina::memoria().nomeStampante = NomeStampanteScelta;
    QLabel* l = picPreview->lblStampaInCorso;
    l->adjustSize();
    // The "Stampa in corso..." label is centred over the preview.
    l->move((picPreview->width() - l->width()) / 2, (picPreview->height() - l->height()) / 2);
    l->show();
    l->raise();
    // Lets the label be painted before the print blocks the event loop.
    QApplication::processEvents();
    if (PrintObject())
        accept();
}

void frmStampa::cmdOK_Click()
{
    // Only the printer still has to be stored: paper, orientation and copies are already in the
    // memory.
    StampaPagina::memoria().nomeStampante = NomeStampanteScelta;
    accept();
}

void frmStampa::cmdChiudi_Click()
{
    StampaCalcoli::Memoria& mem = StampaPagina::memoria();
    // Copies, orientation and paper go back to their values from the dialog's opening; the printer
    // name was never stored, so it needs nothing.
    mem.nCopie = NCopieSalvate;
    mem.orientamento = memoriaSalvata.orientamento;
    mem.carta = memoriaSalvata.carta;
    // The captured image is released before the dialog closes.
    immagine = QImage();
    reject();
}
