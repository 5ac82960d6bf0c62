// SPDX-License-Identifier: GPL-3.0-or-later
#include "ZembriniWindow.h"

#include "Ridimensionatore.h"
#include "Rounding.h"
#include "modLanguageSupport.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace {
QList<QPointer<ZembriniWindow>>& loadedList()
{
    static QList<QPointer<ZembriniWindow>> list;
    return list;
}
} // namespace

ZembriniWindow::ZembriniWindow(const QString& name, int designWidthTwips, int designHeightTwips)
    : m_designClient(px(designWidthTwips), px(designHeightTwips))
{
    setObjectName(name);
    setWindowTitle(QStringLiteral("Zembrini"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(m_designClient);
}

ZembriniWindow::~ZembriniWindow()
{
    loadedList().removeAll(this);
}

int ZembriniWindow::px(double twips)
{
    return static_cast<int>(roundHalfEven(twips / 15.0));
}

QMenuBar* ZembriniWindow::barraMenu()
{
    if (!m_menuBar) {
        m_menuBar = new QMenuBar(this);
        m_menuBar->setNativeMenuBar(false);
        m_menuBar->setProperty("Tag", QStringLiteral("@"));
        resize(m_designClient.width(), m_designClient.height() + clientTop());
        layoutFrame();
    }
    return m_menuBar;
}

int ZembriniWindow::clientTop() const
{
    return m_menuBar ? m_menuBar->sizeHint().height() : 0;
}

void ZembriniWindow::placeTwips(QWidget* control, int left, int top, int width, int height)
{
    control->setProperty("designControl", true);
    control->setGeometry(px(left), clientTop() + px(top), px(width), px(height));
}

QList<ZembriniWindow*> ZembriniWindow::loadedWindows()
{
    QList<ZembriniWindow*> out;
    for (const auto& w : loadedList())
        if (w && w->m_loaded)
            out << w;
    return out;
}

void ZembriniWindow::mostra()
{
    if (!m_loaded) {
        m_loaded = true;
        loadedList().removeAll(this);
        loadedList().append(this);
        Form_Load();
    }
    show();
    raise();
    activateWindow();
}

void ZembriniWindow::scarica()
{
    if (!m_loaded)
        return;
    hide();
    unloadBookkeeping();
}

void ZembriniWindow::unloadBookkeeping()
{
    m_loaded = false;
    loadedList().removeAll(this);
    if (Ridimensionatore && Ridimensionatore->SourceForm() == this)
        Ridimensionatore.reset();
    Form_Unload();
}

void ZembriniWindow::Form_Load()
{
    MLSApplyLanguage(this);
    LegaRidimensionatore();
}

void ZembriniWindow::LegaRidimensionatore()
{
    // Everything that is no design control (menu bar, status bar, Qt's own
    // parts) keeps its place: the window lays it out itself.
    for (QWidget* w : findChildren<QWidget*>())
        if (!w->property("designControl").toBool() && !w->property("Tag").isValid())
            w->setProperty("Tag", QStringLiteral("@"));
    Ridimensionatore = std::make_unique<clsResize>();
    Ridimensionatore->setSourceForm(this);
    Ridimensionatore->SizeFormToScreen(75);
}

void ZembriniWindow::RiempiSchermo()
{
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect avail = s->availableGeometry();
    // The window frame (when a window manager draws one) stays on the screen.
    const QSize frameExtra = frameGeometry().size() - geometry().size();
    const QPoint frameOffset = geometry().topLeft() - frameGeometry().topLeft();
    setGeometry(QRect(avail.topLeft() + frameOffset, avail.size() - frameExtra));
}

void ZembriniWindow::layoutFrame()
{
    if (m_menuBar)
        m_menuBar->setGeometry(0, 0, width(), m_menuBar->sizeHint().height());
}

void ZembriniWindow::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (Ridimensionatore && Ridimensionatore->SourceForm() == this)
        Ridimensionatore->ResizeControls();
    layoutFrame();
}

void ZembriniWindow::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (e->spontaneous())
        return;
    const quint64 show = ++m_showCount;
    QPointer<ZembriniWindow> self(this);
    QTimer::singleShot(0, this, [self, show] {
        if (self && self->m_showCount == show && self->m_loaded && self->isVisible())
            self->Form_Activate();
    });
}

void ZembriniWindow::closeEvent(QCloseEvent* e)
{
    e->accept();
    if (m_loaded)
        unloadBookkeeping();
}
