// SPDX-License-Identifier: GPL-3.0-or-later
// First cut: sizing to the screen; the control rescaling follows.
#include "clsResize.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
QSize g_screenOverride;
}

void clsResize::setScreenSizeOverride(const QSize& s) { g_screenOverride = s; }

void clsResize::Initialise()
{
    m_recorded = true;
}

void clsResize::ReInitialise() { Initialise(); }

void clsResize::SizeFormToScreen(int percent)
{
    if (!m_form)
        return;
    if (!m_recorded)
        Initialise();
    QSize screen = g_screenOverride;
    if (!screen.isValid() && QGuiApplication::primaryScreen())
        screen = QGuiApplication::primaryScreen()->size();
    const double f = percent / 100.0;
    const int h = static_cast<int>(f * screen.height());
    const int w = static_cast<int>(f * screen.width());
    m_form->setGeometry((screen.width() - w) / 2, (screen.height() - h) / 2, w, h);
    ResizeControls();
}

void clsResize::ResizeControls() {}
