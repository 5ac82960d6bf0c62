// SPDX-License-Identifier: GPL-3.0-or-later
#include "BrolleWindow.h"

#include "Ridimensionatore.h"
#include "Rounding.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {
QList<QPointer<BrolleWindow>>& loadedList()
{
    static QList<QPointer<BrolleWindow>> list;
    return list;
}

// Ends a local loop when the watched window is hidden or destroyed.
class FineModale : public QObject
{
public:
    FineModale(QWidget* w, QEventLoop* loop) : QObject(w), m_loop(loop) { w->installEventFilter(this); }
    ~FineModale() override
    {
        if (m_loop)
            m_loop->quit();
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Hide && m_loop)
            m_loop->quit();
        return false;
    }

private:
    QPointer<QEventLoop> m_loop;
};
} // namespace

BrolleWindow::BrolleWindow(const QString& name, int designWidthTwips, int designHeightTwips)
    : m_designClient(px(designWidthTwips), px(designHeightTwips))
{
    setObjectName(name);
    setWindowTitle(QStringLiteral("Brolle"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    m_client->installEventFilter(this);
    setCentralWidget(m_client);
    m_client->resize(m_designClient);
    resize(m_designClient);
}

BrolleWindow::~BrolleWindow()
{
    loadedList().removeAll(this);
}

int BrolleWindow::px(double twips)
{
    return static_cast<int>(roundHalfEven(twips / 15.0));
}

QMenuBar* BrolleWindow::barraMenu()
{
    QMenuBar* bar = menuBar();
    bar->setNativeMenuBar(false);
    return bar;
}

void BrolleWindow::placeTwips(QWidget* control, int left, int top, int width, int height)
{
    if (control->parentWidget() == this)
        control->setParent(m_client);
    control->setProperty("designControl", true);
    control->setGeometry(px(left), px(top), px(width), px(height));
}

QList<BrolleWindow*> BrolleWindow::loadedWindows()
{
    QList<BrolleWindow*> out;
    for (const auto& w : loadedList())
        if (w && w->m_loaded)
            out << w;
    return out;
}

void BrolleWindow::mostra()
{
    if (!m_loaded) {
        m_loaded = true;
        loadedList().removeAll(this);
        loadedList().append(this);
        Form_Load();
    }
    const bool giaVisibile = isVisible();
    show();
    raise();
    activateWindow();
    if (giaVisibile)
        programmaAttivazione();
}

void BrolleWindow::scarica()
{
    if (!m_loaded)
        return;
    hide();
    unloadBookkeeping();
}

void BrolleWindow::mostraModale(QWidget* finestra)
{
    if (!finestra)
        return;
    QPointer<BrolleWindow> self(this);
    QPointer<QWidget> w(finestra);
    QEventLoop loop;
    auto* fine = new FineModale(finestra, &loop);
    finestra->setWindowModality(Qt::ApplicationModal);
    if (auto* bw = qobject_cast<BrolleWindow*>(finestra))
        bw->mostra();
    else
        finestra->show();
    if (w && w->isVisible())
        loop.exec();
    if (w)
        delete fine;
    if (self && self->m_loaded && self->isVisible())
        self->programmaAttivazione();
}

void BrolleWindow::unloadBookkeeping()
{
    m_loaded = false;
    m_activationPending = false;
    loadedList().removeAll(this);
    if (Ridimensionatore && Ridimensionatore->SourceForm() == this)
        Ridimensionatore.reset();
    Form_Unload();
}

void BrolleWindow::Form_Load()
{
    LegaRidimensionatore();
}

void BrolleWindow::LegaRidimensionatore()
{
    for (QWidget* w : m_client->findChildren<QWidget*>())
        if (!w->property("designControl").toBool() && !w->property("Tag").isValid())
            w->setProperty("Tag", QStringLiteral("@"));
    Ridimensionatore = std::make_unique<clsResize>();
    Ridimensionatore->setSourceForm(this);
    Ridimensionatore->SizeFormToScreen(75);
}

void BrolleWindow::RiempiSchermo()
{
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect avail = s->availableGeometry();
    const QSize frameExtra = frameGeometry().size() - geometry().size();
    const QPoint frameOffset = geometry().topLeft() - frameGeometry().topLeft();
    setGeometry(QRect(avail.topLeft() + frameOffset, avail.size() - frameExtra));
}

void BrolleWindow::programmaAttivazione()
{
    if (m_activationPending)
        return;
    m_activationPending = true;
    QPointer<BrolleWindow> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->m_activationPending)
            return;
        self->m_activationPending = false;
        if (self->m_loaded && self->isVisible()) {
            ++self->m_activations;
            self->Form_Activate();
            if (self)
                emit self->attivata();
        }
    });
}

bool BrolleWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_client && event->type() == QEvent::Resize) {
        if (Ridimensionatore && Ridimensionatore->SourceForm() == this)
            Ridimensionatore->ResizeControls();
        if (m_scaleFonts)
            scaleFonts();
        layoutFrame();
    }
    return QMainWindow::eventFilter(watched, event);
}

void BrolleWindow::scaleFonts()
{
    if (m_designClient.isEmpty())
        return;
    const double ratio = std::min(double(m_client->width()) / m_designClient.width(),
                                  double(m_client->height()) / m_designClient.height());
    const double factor = std::sqrt(std::max(ratio, 0.25));
    for (QWidget* w : m_client->findChildren<QWidget*>()) {
        if (!w->property("designControl").toBool())
            continue;
        QVariant base = w->property("designPointSize");
        if (!base.isValid()) {
            base = w->font().pointSizeF();
            w->setProperty("designPointSize", base);
        }
        if (base.toDouble() <= 0)
            continue;
        QFont f = w->font();
        f.setPointSizeF(base.toDouble() * factor);
        w->setFont(f);
    }
}

void BrolleWindow::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (!e->spontaneous())
        programmaAttivazione();
}

void BrolleWindow::closeEvent(QCloseEvent* e)
{
    e->accept();
    if (m_loaded)
        unloadBookkeeping();
}
