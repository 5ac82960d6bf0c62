// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Helpers of the tests that drive Brolle's windows and dialogs.

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <functional>

// Runs azione on the next modal dialog that appears (polling, so it also
// works for a dialog opened inside another's exec()).
inline void alProssimoDialogo(std::function<void(QWidget*)> azione, int tentativi = 200)
{
    QTimer::singleShot(20, qApp, [azione, tentativi] {
        QWidget* w = QApplication::activeModalWidget();
        if (w && w->isVisible()) {
            azione(w);
            return;
        }
        if (tentativi > 0)
            alProssimoDialogo(azione, tentativi - 1);
    });
}

// A red window of 300 x 200 pixels, shown: what the print tests print.
inline QWidget* finestraRossa()
{
    auto* finestra = new QWidget;
    finestra->setWindowTitle(QStringLiteral("Prova"));
    finestra->setAutoFillBackground(true);
    QPalette pal = finestra->palette();
    pal.setColor(QPalette::Window, QColor(255, 0, 0));
    finestra->setPalette(pal);
    finestra->resize(300, 200);
    finestra->show();
    if (!QTest::qWaitForWindowExposed(finestra))
        qWarning("the red window is not shown");
    return finestra;
}
