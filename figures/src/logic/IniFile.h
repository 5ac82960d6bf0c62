// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

// One INI file (Windows-1252, CR LF or LF), decoded and indexed once, read
// with the rules of the classic profile reader:
//   - files up to 64000 bytes: section and key matched without regard to
//     case (only the first section of a name counts, and in it the first
//     entry of the key), blanks and tabs around the key and the value dropped,
//     one pair of enclosing quotation marks (" or ') dropped, the value cut to
//     511 characters; "" when the section or the key is missing;
//   - larger files: the first line of the file (of any section) that begins
//     with the key exactly; the value is the rest of the line less the "="
//     and less its first and last characters.  A matching line with fewer
//     than two characters after the "=" fails the read.
// value() gives exactly what reading the file afresh for that one key gives;
// only the cost differs: the file is decoded once, and each key is then a
// hash look-up (small files) or a binary search (large files).
//
// IniFile::fromBytes() works on bytes alone (tests, fuzzers); IniFile::open()
// reads a file through a small cache that keeps each file's parse while its
// size, modification time and identity on disk are unchanged.
class IniFile
{
public:
    // Files above this many bytes are read line by line.
    static constexpr qint64 ProfileLimit = 64000;
    // The profile reader's result size less its terminating zero.
    static constexpr int ProfileValueMax = 511;

    // The file's bytes; size is the file's size in bytes, which chooses the
    // rules (the bytes' own size when not given).
    static std::shared_ptr<const IniFile> fromBytes(const QByteArray& bytes, qint64 size = -1);

    // The parse of a file, from the cache when the file is unchanged; null
    // when it is no regular file or cannot be read.
    static std::shared_ptr<const IniFile> open(const QString& path);
    // Forgets the parse of a file (after writing it) or of every file.
    static void forget(const QString& path);
    static void forgetAll();

    // One value; std::nullopt when the large-file rule fails the read.
    std::optional<QString> value(const QString& section, const QString& key) const;

    qint64 size() const { return m_size; }
    bool isLarge() const { return m_size > ProfileLimit; }

    IniFile(const QByteArray& bytes, qint64 size);

private:
    struct Line
    {
        qsizetype start;
        qsizetype length;
    };

    QStringView line(int i) const
    {
        return QStringView(m_text).mid(m_lines[size_t(i)].start, m_lines[size_t(i)].length);
    }
    void indexSections();
    void indexLines();
    std::optional<QString> scanValue(const QString& key) const;

    qint64 m_size = 0;
    QString m_text;            // the whole file, decoded
    std::vector<Line> m_lines; // every line, without its CR LF
    // Small files: folded section name -> folded key -> value.
    QHash<QString, QHash<QString, QString>> m_sections;
    // Large files: the line numbers sorted by the lines' text, and a tree of
    // range minima over them (the first line of the file in a range).
    std::vector<int> m_sorted;
    std::vector<int> m_minTree;
};
