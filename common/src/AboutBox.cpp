// SPDX-License-Identifier: GPL-3.0-or-later
#include "AboutBox.h"

#include "ProgramWindow.h"

#include <QLabel>
#include <QPushButton>

namespace {
QFont aboutFont()
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(14.25);
    return f;
}
} // namespace

namespace AboutBox {

void setBackground(QWidget* window)
{
    QPalette pal = window->palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 192));
    window->setPalette(pal);
    window->setAutoFillBackground(true);
}

QLabel* addLabel(ProgramWindow* window, const char* name, int left, int top, int width, int height)
{
    auto* lab = new QLabel(window->client());
    lab->setObjectName(QLatin1String(name));
    lab->setTextFormat(Qt::PlainText);
    lab->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lab->setWordWrap(true);
    lab->setFont(aboutFont());
    window->placeTwips(lab, left, top, width, height);
    return lab;
}

QPushButton* addCloseButton(ProgramWindow* window, int left, int top, int width, int height)
{
    auto* button = new QPushButton(QStringLiteral("Chiudi"), window->client());
    button->setObjectName(QStringLiteral("Command1"));
    button->setFont(aboutFont());
    button->setCursor(Qt::PointingHandCursor);
    window->placeTwips(button, left, top, width, height);
    return button;
}

} // namespace AboutBox
