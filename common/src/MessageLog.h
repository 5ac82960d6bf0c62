// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

// Test hook: with LURENA_MESSAGE_LOG=<file> set, every message box the
// program shows is appended to that file as it appears, one line each: its
// title, a tab, its text (line breaks written as "\n").  End-to-end tests
// read what the program said there.
class MessageLog : public QObject
{
    Q_OBJECT
public:
    // Installs the log on the application when the variable names a file.
    static void installFromEnvironment();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit MessageLog(const QString& file);
    QString m_file;
};
