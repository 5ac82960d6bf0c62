// SPDX-License-Identifier: GPL-3.0-or-later
#include "CharacterFiles.h"

#include "ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

// Q_INIT_RESOURCE cannot be used inside a namespace, so the registration of the built-in resources
// sits in this free function outside CharacterFiles.
static void initSpeechResources()
{
    Q_INIT_RESOURCE(speech);
}

namespace CharacterFiles {
namespace {

const QString kExtension = QStringLiteral(".chr");

// Lowers the whole name, then raises each letter that starts the text or follows white space: "la
// TAZZA" becomes "La Tazza", while "l'acqua" keeps a small letter after the apostrophe.
QString capitaliseWords(const QString& s)
{
    QString out = s.toLower();
    bool start = true;
    for (QChar& c : out) {
        if (start && c.isLetter())
            c = c.toUpper();
        start = c.isSpace();
    }
    return out;
}

} // namespace

QString defaultName() { return QStringLiteral("Tazzina"); }

QString builtInPath()
{
    // The static's initialiser registers the resources once, on the first call, before the
    // resource path is used.
    static const bool once = (initSpeechResources(), true);
    Q_UNUSED(once);
    return QStringLiteral(":/speech/tazzina.chr");
}

QString folder()
{
    return ProgramFolder::findCaseInsensitive(ProgramFolder::path(), QStringLiteral("personaggi"));
}

QStringList list(const QString& folder)
{
    QStringList names;
    const QDir dir(folder);
    const QStringList files = dir.entryList({QStringLiteral("*") + kExtension}, QDir::Files | QDir::Readable,
                                            QDir::Name | QDir::IgnoreCase);
    for (const QString& f : files) {
        // A file named only ".chr" leaves no name, so it is skipped.
        if (f.size() <= kExtension.size())
            continue;
        names.append(capitaliseWords(f.left(f.size() - kExtension.size())));
    }
    return names;
}

QString pathFor(const QString& folder, const QString& name)
{
    // A name with a slash, a backslash or a leading dot is refused, so it stays a plain file name
    // in the folder (no "..", no subfolder, no hidden file).
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.startsWith(u'.'))
        return {};
    const QString p = ProgramFolder::findCaseInsensitive(folder, name + kExtension);
    // Empty when the lookup finds nothing that is a regular file.
    return QFileInfo(p).isFile() ? p : QString();
}

} // namespace CharacterFiles
