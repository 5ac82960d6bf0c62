// SPDX-License-Identifier: GPL-3.0-or-later
#include "IniFile.h"

#include "Cp1252.h"

#include <QFile>
#include <algorithm>
#include <string_view>
#include <sys/stat.h>

namespace {

// Blanks and tabs only: the profile reader trims nothing else.
QStringView trimBlanks(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && (s[b] == u' ' || s[b] == u'\t'))
        ++b;
    while (e > b && (s[e - 1] == u' ' || s[e - 1] == u'\t'))
        --e;
    return s.mid(b, e - b);
}

// Two texts fold to the same text exactly when they compare equal without
// regard to case (character by character, simple case folding).
QString fold(QStringView s)
{
    QString out(s.size(), Qt::Uninitialized);
    QChar* o = out.data();
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        o[i] = QChar::isSurrogate(c) ? QChar(c) : QChar(char16_t(QChar::toCaseFolded(char32_t(c))));
    }
    return out;
}

// A section header: "[name]" after optional blanks; the name, or null.
std::optional<QStringView> sectionName(QStringView line)
{
    const QStringView t = trimBlanks(line);
    if (!t.startsWith(u'[')) return std::nullopt;
    const qsizetype close = t.indexOf(u']');
    return trimBlanks(close < 0 ? t.mid(1) : t.mid(1, close - 1));
}

std::u16string_view units(QStringView v)
{
    return {v.utf16(), size_t(v.size())};
}

bool startsWith(QStringView line, QStringView key)
{
    return line.size() >= key.size() && units(line).substr(0, size_t(key.size())) == units(key);
}

// --- The cache of parsed files -------------------------------------------

struct Stamp
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    bool operator==(const Stamp& o) const
    {
        return device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

struct Cached
{
    Stamp stamp;
    std::shared_ptr<const IniFile> file;
};

// The language files, the settings files: a handful at most.
constexpr int kCacheEntries = 8;

QHash<QString, Cached>& cache()
{
    static QHash<QString, Cached> c;
    return c;
}

std::optional<Stamp> stampOf(const QString& path)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    Stamp s;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.size = st.st_size;
    s.modified = st.st_mtim;
    s.changed = st.st_ctim;
    return s;
}

} // namespace

IniFile::IniFile(const QByteArray& bytes, qint64 size) : m_size(size)
{
    m_text = Cp1252::decode(bytes);
    qsizetype start = 0;
    for (;;) {
        const qsizetype nl = m_text.indexOf(u'\n', start);
        qsizetype end = nl < 0 ? m_text.size() : nl;
        qsizetype length = end - start;
        if (length > 0 && m_text[end - 1] == u'\r') --length;
        m_lines.push_back({start, length});
        if (nl < 0) break;
        start = nl + 1;
    }
    if (isLarge())
        indexLines();
    else
        indexSections();
}

std::shared_ptr<const IniFile> IniFile::fromBytes(const QByteArray& bytes, qint64 size)
{
    return std::make_shared<const IniFile>(bytes, size < 0 ? bytes.size() : size);
}

void IniFile::indexSections()
{
    // Only the first section of a name counts, and in it the first entry of
    // a key: later ones are never reached by a reader that stops there.
    QHash<QString, QString> current;
    QString currentName;
    bool inSection = false;
    auto close = [&] {
        if (inSection) m_sections.insert(currentName, current);
        current.clear();
        inSection = false;
    };
    for (int i = 0; i < int(m_lines.size()); ++i) {
        const QStringView l = line(i);
        if (auto name = sectionName(l)) {
            close();
            currentName = fold(*name);
            inSection = !m_sections.contains(currentName);
            continue;
        }
        if (!inSection) continue;
        const qsizetype eq = l.indexOf(u'=');
        if (eq < 0) continue;
        const QString key = fold(trimBlanks(l.left(eq)));
        if (current.contains(key)) continue;
        QStringView value = trimBlanks(l.mid(eq + 1));
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
            value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        current.insert(key, value.left(ProfileValueMax).toString());
    }
    close();
}

void IniFile::indexLines()
{
    const int n = int(m_lines.size());
    m_sorted.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        m_sorted[size_t(i)] = i;
    std::sort(m_sorted.begin(), m_sorted.end(), [this](int a, int b) {
        const auto ua = units(line(a)), ub = units(line(b));
        return ua < ub || (ua == ub && a < b);
    });
    m_minTree.assign(size_t(2 * n), 0);
    for (int i = 0; i < n; ++i)
        m_minTree[size_t(n + i)] = m_sorted[size_t(i)];
    for (int i = n - 1; i >= 1; --i)
        m_minTree[size_t(i)] = std::min(m_minTree[size_t(2 * i)], m_minTree[size_t(2 * i + 1)]);
}

std::optional<QString> IniFile::scanValue(const QString& key) const
{
    // The lines that begin with the key lie together in the sorted order;
    // the first of them in the file is the one a top-down scan finds.
    const QStringView k(key);
    const auto first = std::partition_point(m_sorted.begin(), m_sorted.end(),
                                            [&](int i) { return units(line(i)) < units(k); });
    const auto last =
        std::partition_point(first, m_sorted.end(), [&](int i) { return startsWith(line(i), k); });
    if (first == last) return QString();
    const int n = int(m_sorted.size());
    int lo = int(first - m_sorted.begin()) + n, hi = int(last - m_sorted.begin()) + n;
    int found = std::numeric_limits<int>::max();
    for (; lo < hi; lo >>= 1, hi >>= 1) {
        if (lo & 1) found = std::min(found, m_minTree[size_t(lo++)]);
        if (hi & 1) found = std::min(found, m_minTree[size_t(--hi)]);
    }
    const QStringView l = line(found);
    const QStringView rest = key.size() + 1 <= l.size() ? l.mid(key.size() + 1) : QStringView();
    if (rest.size() < 2) return std::nullopt;
    return rest.mid(1, rest.size() - 2).toString();
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const
{
    if (isLarge()) return scanValue(key);
    const auto s = m_sections.constFind(fold(section));
    if (s == m_sections.constEnd()) return QString();
    return s->value(fold(key));
}

std::shared_ptr<const IniFile> IniFile::open(const QString& path)
{
    const auto stamp = stampOf(path);
    if (!stamp) return nullptr;
    auto& c = cache();
    const auto hit = c.constFind(path);
    if (hit != c.constEnd() && hit->stamp == *stamp) return hit->file;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return nullptr;
    const qint64 size = f.size();
    auto parsed = fromBytes(f.readAll(), size);
    f.close();
    // The stamp taken before reading: a file changed while it was read is
    // read again next time.
    if (c.size() >= kCacheEntries && !c.contains(path)) c.clear();
    c.insert(path, Cached{*stamp, parsed});
    return parsed;
}

void IniFile::forget(const QString& path)
{
    cache().remove(path);
}

void IniFile::forgetAll()
{
    cache().clear();
}
