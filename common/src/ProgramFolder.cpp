// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace ProgramFolder {

QString path()
{
    // A non-empty LURENA_PROGRAM_DIR wins over the executable's folder; cleanPath drops a trailing
    // slash and "." parts, so "/opt/x/./" gives "/opt/x".
    const QString env = qEnvironmentVariable("LURENA_PROGRAM_DIR");
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    return QCoreApplication::applicationDirPath();
}

QString findCaseInsensitive(const QString& base, const QString& relative)
{
    QString rel = relative;
    // Backslashes become slashes so both separator styles split the same way; empty parts from
    // doubled separators are skipped.
    rel.replace(u'\\', u'/');
    const QStringList parts = rel.split(u'/', Qt::SkipEmptyParts);
    QString current = QDir::cleanPath(base);
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        const QString exact = current + u'/' + part;
        // A name that exists exactly as written is taken without listing the folder; the listing
        // is needed only on a miss.
        if (QFileInfo::exists(exact)) {
            current = exact;
            continue;
        }
        QDir dir(current);
        // Hidden entries count too; the first entry equal to the name regardless of case wins, in
        // the order entryList gives.
        const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        QString found;
        for (const QString& e : entries) {
            if (e.compare(part, Qt::CaseInsensitive) == 0) {
                found = e;
                break;
            }
        }
        if (found.isEmpty()) {
            // Nothing matches: the rest as written.
            QStringList rest = parts.mid(i);
            // With base "/p" and relative "Suoni/No.wav", where only "suoni" and no match for
            // "No.wav" exist, the result is "/p/suoni/No.wav".
            return current + u'/' + rest.join(u'/');
        }
        current += u'/' + found;
    }
    return current;
}

QString file(const QString& relative)
{
    return findCaseInsensitive(path(), relative);
}

QString configFolder()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    const QString dir = base + u'/' + QCoreApplication::applicationName();
    // The folder is made on every call and mkpath's result is not checked: the path is returned
    // either way.
    QDir().mkpath(dir);
    return dir;
}

QString settingsRoot()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    // Unlike configFolder, this folder is not created here.
    return base + QStringLiteral("/ImpostazioniProgrammiLurena");
}

} // namespace ProgramFolder
