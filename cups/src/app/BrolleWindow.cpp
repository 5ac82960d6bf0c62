// SPDX-License-Identifier: GPL-3.0-or-later
#include "BrolleWindow.h"

#include <QEvent>
#include <QEventLoop>
#include <QPointer>

namespace {
// Ends a local loop when the watched window is hidden or destroyed.
class FineModale : public QObject
{
public:
    // The filter object is a child of the watched window, so it dies with it, and its destructor
    // then ends the loop as well; a window destroyed instead of hidden still releases
    // mostraModale.
    FineModale(QWidget* w, QEventLoop* loop) : QObject(w), m_loop(loop) { w->installEventFilter(this); }
    ~FineModale() override
    {
        if (m_loop)
            m_loop->quit();
    }

protected:
    // Returning false lets the Hide event go on to the window; the filter only watches and never
    // consumes.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Hide && m_loop)
            m_loop->quit();
        return false;
    }

private:
    // A QPointer, so that a loop already gone is never touched by a later Hide or by the
    // destructor.
    QPointer<QEventLoop> m_loop;
};
} // namespace

BrolleWindow::BrolleWindow(const QString& name, int designWidthTwips, int designHeightTwips)
    : ProgramWindow(name, QStringLiteral("Brolle"), designWidthTwips, designHeightTwips)
{
    client()->setObjectName(QStringLiteral("client"));
}

QList<BrolleWindow*> BrolleWindow::loadedWindows()
{
    QList<BrolleWindow*> out;
    for (ProgramWindow* w : ProgramWindow::loadedWindows())
        if (auto* b = qobject_cast<BrolleWindow*>(w))
            out << b;
    return out;
}

void BrolleWindow::mostra()
{
    // Read before ProgramWindow::mostra(), because afterwards the window is visible either way and
    // a first show could not be told from a repeated one.
    const bool giaVisibile = isVisible();
    ProgramWindow::mostra();
    if (giaVisibile)
        programmaAttivazione();
}

void BrolleWindow::mostraModale(QWidget* finestra)
{
    if (!finestra)
        return;
    QPointer<BrolleWindow> self(this);
    QPointer<QWidget> w(finestra);
    QEventLoop loop;
    // fine is owned by finestra: if finestra is destroyed during the loop, fine goes with it,
    // which is why it is deleted below only while w still points to the window.
    auto* fine = new FineModale(finestra, &loop);
    finestra->setWindowModality(Qt::ApplicationModal);
    if (auto* bw = qobject_cast<BrolleWindow*>(finestra))
        bw->mostra();
    else
        finestra->show();
    // The loop is entered only while the window is still shown; a window that was hidden or
    // destroyed while being shown would send no further Hide, and exec() would then never return.
    if (w && w->isVisible())
        loop.exec();
    if (w)
        delete fine;
    if (self && self->isLoaded() && self->isVisible())
        self->programmaAttivazione();
}

bool BrolleWindow::event(QEvent* event)
{
    // The base handles the event first, so for UpdateRequest ridisegnata is emitted only after the
    // repaint has run.
    const bool fatto = ProgramWindow::event(event);
    if (event->type() == QEvent::UpdateRequest)
        emit ridisegnata();
    return fatto;
}
