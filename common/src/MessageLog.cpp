// SPDX-License-Identifier: GPL-3.0-or-later
#include "MessageLog.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QMessageBox>

MessageLog::MessageLog(const QString& file) : QObject(qApp), m_file(file) {}

void MessageLog::installFromEnvironment()
{
    const QString file = qEnvironmentVariable("LURENA_MESSAGE_LOG");
    if (file.isEmpty() || !qApp)
        return;
    qApp->installEventFilter(new MessageLog(file));
}

bool MessageLog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        if (auto* box = qobject_cast<QMessageBox*>(watched)) {
            QString text = box->text();
            text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
            QFile f(m_file);
            if (f.open(QIODevice::WriteOnly | QIODevice::Append))
                f.write((box->windowTitle() + QLatin1Char('\t') + text + QLatin1Char('\n')).toUtf8());
        }
    }
    return QObject::eventFilter(watched, event);
}
