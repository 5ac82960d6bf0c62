// SPDX-License-Identifier: GPL-3.0-or-later
#include "modLanguageSupport.h"

#include "Cp1252.h"
#include "IniFile.h"
#include "ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaProperty>
#include <QObject>
#include <QPointer>
#include <QSaveFile>
#include <QVariant>

// The language name in force. MLSGetString fills it from the stored choice only while it is empty,
// and MLSLanguageFile turns it into a path only when it passes safeLanguageName.
QString MLSCurrentLanguage;

namespace {

// Empty until MLSSetTabCaptionSetter installs a setter. MLSApplyLanguage checks it before reading
// any TabCaption key, so without it tab captions stay as they are.
std::function<void(QObject*, int, const QString&)> g_tabSetter;

// Blanks and tabs only: the profile reader trims nothing else.
QString trimBlanks(const QString& s)
{
    // Two indices move inward past blanks and tabs only, so inner blanks stay: " \tab c\t" gives
    // "ab c".
    int b = 0, e = s.size();
    while (b < e && (s[b] == u' ' || s[b] == u'\t'))
        ++b;
    while (e > b && (s[e - 1] == u' ' || s[e - 1] == u'\t'))
        --e;
    return s.mid(b, e - b);
}

QStringList splitLines(const QByteArray& bytes)
{
    // The bytes are decoded as Windows-1252 before splitting, and a trailing CR is dropped from
    // each line, so CR LF and LF files give the same lines. A final line terminator leaves one
    // empty last entry.
    QStringList lines = Cp1252::decode(bytes).split(u'\n');
    for (QString& l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    return lines;
}

// A section header: "[name]" after optional blanks; returns the name or null.
std::optional<QString> sectionName(const QString& line)
{
    // The name is trimmed again inside the brackets: "  [ Strings ]x" gives "Strings". Without a
    // "]" the rest of the line is taken, so "[Lang" gives "Lang".
    const QString t = trimBlanks(line);
    if (!t.startsWith(u'['))
        return std::nullopt;
    const int close = t.indexOf(u']');
    return trimBlanks(close < 0 ? t.mid(1) : t.mid(1, close - 1));
}

// The property that holds a control's caption, or null when it has none.
const char* captionProperty(const QObject* o)
{
    // Menus and group boxes are tested first because their caption is "title". Editors, spin boxes
    // and combo boxes are excluded before the generic writable "text" test, so a translation never
    // replaces their contents.
    if (o->inherits("QMenu") || o->inherits("QGroupBox"))
        return "title";
    if (o->inherits("QLineEdit") || o->inherits("QTextEdit") || o->inherits("QPlainTextEdit")
        || o->inherits("QAbstractSpinBox") || o->inherits("QComboBox"))
        return nullptr;
    const int i = o->metaObject()->indexOfProperty("text");
    if (i >= 0 && o->metaObject()->property(i).isWritable())
        return "text";
    return nullptr;
}

bool hasToolTip(const QObject* o)
{
    // Every widget except a menu takes a ToolTipText key. QAction is not a widget type, so menu
    // items get none.
    return o->isWidgetType() && !o->inherits("QMenu");
}

bool isTabControl(const QObject* o)
{
    return o->inherits("QTabWidget") || o->inherits("QTabBar");
}

bool isControl(const QObject* o)
{
    // A control needs a name to form its keys. Qt's internal "qt_" children and any object that is
    // neither a widget nor an action (layouts, timers) are skipped.
    const QString n = o->objectName();
    if (n.isEmpty() || n.startsWith(QLatin1String("qt_")))
        return false;
    return o->isWidgetType() || o->inherits("QAction");
}

// A name the language file may give: a plain file name, nothing that leaves
// the program folder.
bool safeLanguageName(const QString& name)
{
    // Rejects either path separator and the bare "..", so "Italiano" passes and "..\\x" or "a/b"
    // fail.
    return !name.contains(u'/') && !name.contains(u'\\') && name != QLatin1String("..");
}

} // namespace

std::optional<QString> MLSReadIni(const QString& file, const QString& section, const QString& key)
{
    // IniFile::open keeps the decoded file between calls. A file that cannot be opened gives
    // nullopt rather than "".
    const auto ini = IniFile::open(file);
    if (!ini)
        return std::nullopt;
    return ini->value(section, key);
}

bool MLSWriteIni(const QString& file, const QString& section, const QString& key, const QString& value)
{
    // A missing or unreadable file starts from no lines, so the result holds just the new section.
    // The empty entry left by the final terminator is dropped so that rewriting does not add a
    // blank line each time.
    QStringList lines;
    {
        QFile f(file);
        if (f.exists() && f.open(QIODevice::ReadOnly)) {
            lines = splitLines(f.readAll());
            if (!lines.isEmpty() && lines.last().isEmpty())
                lines.removeLast();
        }
    }
    const QString entry = key + u'=' + value;
    // insertAt stays -1 until the section is found. Then it is the line after the section's last
    // non-blank line, so a new key goes before the blank lines that separate the next section. It
    // becomes -2 once the key was replaced in place.
    int sectionStart = -1;
    int insertAt = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (auto name = sectionName(lines[i])) {
            // Only the first section with a matching name is used; the scan stops at the next
            // header after it.
            if (sectionStart >= 0)
                break;
            if (name->compare(section, Qt::CaseInsensitive) == 0) {
                sectionStart = i;
                insertAt = i + 1;
            }
            continue;
        }
        if (sectionStart < 0)
            continue;
        // The text before the first "=" is trimmed and compared without case, so "
        // currentlanguage =x" matches. The whole line is then replaced by "key=value".
        const int eq = lines[i].indexOf(u'=');
        if (eq >= 0 && trimBlanks(lines[i].left(eq)).compare(key, Qt::CaseInsensitive) == 0) {
            lines[i] = entry;
            insertAt = -2;
            break;
        }
        if (!trimBlanks(lines[i]).isEmpty())
            insertAt = i + 1;
    }
    // Example: {"[A]","x=1"} becomes {"[A]","x=1","","[Language]","CurrentLanguage=Italiano"}. The
    // blank separator is added only when the last line is not already blank.
    if (sectionStart < 0) {
        if (!lines.isEmpty() && !trimBlanks(lines.last()).isEmpty())
            lines << QString();
        lines << u'[' + section + u']' << entry;
    } else if (insertAt >= 0) {
        lines.insert(insertAt, entry);
    }
    // The folder is created first. QSaveFile writes to a temporary and replaces the file only on
    // commit, so a failed write leaves the old content. Every line, the last included, ends with
    // CR LF.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(Cp1252::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    const bool written = out.commit();
    // Drops the cached copy even when commit failed, so the next MLSReadIni reads the file again.
    IniFile::forget(file);
    return written;
}

QString MLSSettingsFile()
{
    return ProgramFolder::configFolder() + QStringLiteral("/LangSetting.ini");
}

std::optional<QString> MLSReadStoredLanguage()
{
    // The config value is used only when it is non-empty. Otherwise the program folder's value is
    // used, even if empty. If that file is unreadable, the config result ("" or nullopt) is
    // returned.
    const auto fromConfig = MLSReadIni(MLSSettingsFile(), QStringLiteral("Language"),
                                       QStringLiteral("CurrentLanguage"));
    if (fromConfig && !fromConfig->isEmpty())
        return fromConfig;
    const auto fromProgram = MLSReadIni(ProgramFolder::file(QStringLiteral("LangSetting.ini")),
                                        QStringLiteral("Language"), QStringLiteral("CurrentLanguage"));
    if (fromProgram)
        return fromProgram;
    return fromConfig;
}

bool MLSStoreLanguage(const QString& language)
{
    return MLSWriteIni(MLSSettingsFile(), QStringLiteral("Language"), QStringLiteral("CurrentLanguage"),
                       language);
}

QString MLSLanguageFile()
{
    if (!safeLanguageName(MLSCurrentLanguage))
        return QString();
    return ProgramFolder::file(MLSCurrentLanguage + QStringLiteral(".lng"));
}

QString MLSLanguageInUse(const QString& stored)
{
    auto present = [](const QString& name) {
        return safeLanguageName(name)
               && QFileInfo(ProgramFolder::file(name + QStringLiteral(".lng"))).isFile();
    };
    // An empty choice is returned unchanged. Example: stored "Deutsch" with no Deutsch.lng but
    // with Italiano.lng gives "Italiano"; with neither file it gives "Deutsch".
    if (stored.isEmpty() || present(stored))
        return stored;
    const QString italiano = QStringLiteral("Italiano");
    return present(italiano) ? italiano : stored;
}

QString MLSGetString(const QString& key)
{
    // The stored choice is read only while the name is empty. If nothing can be read, the name
    // stays empty and the next call tries again.
    if (MLSCurrentLanguage.isEmpty()) {
        if (auto stored = MLSReadStoredLanguage())
            MLSCurrentLanguage = MLSLanguageInUse(*stored);
    }
    const QString file = MLSLanguageFile();
    if (file.isEmpty())
        return QString();
    return MLSReadIni(file, QStringLiteral("Strings"), key).value_or(QString());
}

QStringList MLSLanguageFiles(const QString& folder)
{
    // Only the folder's own files are listed, not subfolders. The extension is matched without
    // case and the length test rejects a file named just ".lng": "Italiano.LNG" gives "Italiano".
    const QDir dir(folder.isEmpty() ? ProgramFolder::path() : folder);
    QStringList names;
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& fi : files) {
        const QString n = fi.fileName();
        if (n.size() > 4 && n.endsWith(QLatin1String(".lng"), Qt::CaseInsensitive))
            names << n.left(n.size() - 4);
    }
    return names;
}

void MLSSetTabCaptionSetter(std::function<void(QObject*, int, const QString&)> setter)
{
    g_tabSetter = std::move(setter);
}

void MLSApplyLanguage(QObject* window)
{
    if (!window)
        return;
    const QString file = MLSLanguageFile();
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    // Every key of this window, its controls included, lives in the section named after the
    // window.
    const QString section = window->objectName();
    auto read = [&](const QString& key) { return MLSReadIni(file, section, key); };

    // The window's caption, only when it has one; its tag.  Both even when "".
    if (window->isWidgetType() && !window->property("windowTitle").toString().isEmpty()) {
        if (auto v = read(section + QStringLiteral(".Caption")))
            window->setProperty("windowTitle", *v);
    }
    if (auto v = read(section + QStringLiteral(".Tag")))
        window->setProperty("Tag", *v);

    // The controls, in the order of the window's children.  A control may go
    // away while texts are applied elsewhere: each is held by a guard.
    QList<QPointer<QObject>> controls;
    for (QObject* o : window->findChildren<QObject*>())
        if (isControl(o))
            controls << o;
    for (const QPointer<QObject>& c : controls) {
        if (!c)
            continue;
        QString base = c->objectName();
        // A non-negative "Index" makes the key base an array member: "cmdFigura" with Index 2
        // reads "cmdFigura(2).Caption". A missing or negative Index keeps the plain name.
        const QVariant index = c->property("Index");
        if (index.isValid() && index.toInt() >= 0)
            base += u'(' + QString::number(index.toInt()) + u')';
        if (const char* prop = captionProperty(c)) {
            const auto v = read(base + QStringLiteral(".Caption"));
            // Unlike the window's own keys, a control's value is applied only when it is
            // non-empty.
            if (v && !v->isEmpty())
                c->setProperty(prop, *v);
        }
        if (hasToolTip(c)) {
            const auto v = read(base + QStringLiteral(".ToolTipText"));
            if (v && !v->isEmpty())
                c->setProperty("toolTip", *v);
        }
        {
            const auto v = read(base + QStringLiteral(".Tag"));
            if (v && !v->isEmpty())
                c->setProperty("Tag", *v);
        }
        // Tab keys use the plain objectName, never the indexed base. The tab count comes from the
        // control's "count" property, and empty values are passed to the setter too.
        if (isTabControl(c) && g_tabSetter) {
            const int n = c->property("count").toInt();
            for (int i = 0; i < n; ++i) {
                const auto v = read(c->objectName() + QStringLiteral(".TabCaption(")
                                    + QString::number(i) + u')');
                if (v)
                    g_tabSetter(c, i, *v);
            }
        }
    }
}
