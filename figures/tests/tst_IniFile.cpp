// SPDX-License-Identifier: GPL-3.0-or-later
#include "Cp1252.h"
#include "IniFile.h"
#include "modLanguageSupport.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

// The reader parses a file once and answers every key from the parse.  The
// reference below is the reader as it was before, re-reading the whole file
// for each key: both must give the same answer for every key.
namespace reference {

// Strips only spaces and tabs from both ends; other characters, such as a stray CR inside a line,
// stay part of the text.
QString trimBlanks(const QString& s)
{
    int b = 0, e = s.size();
    while (b < e && (s[b] == u' ' || s[b] == u'\t'))
        ++b;
    while (e > b && (s[e - 1] == u' ' || s[e - 1] == u'\t'))
        --e;
    return s.mid(b, e - b);
}

// Decodes the whole file as Windows-1252 and splits on LF only, then drops one trailing CR per
// line. A bare CR ends no line, so "a=1\rb=2" stays one line whose key is "a".
QStringList splitLines(const QByteArray& bytes)
{
    QStringList lines = Cp1252::decode(bytes).split(u'\n');
    for (QString& l : lines)
        if (l.endsWith(u'\r')) l.chop(1);
    return lines;
}

// A line is a header when it starts with "[" after blanks. The name runs to the first "]", or to
// the line end when there is none, and is trimmed again, so "  [ Form1 ]x" names "Form1" and a
// lone "[" names the empty section.
std::optional<QString> sectionName(const QString& line)
{
    const QString t = trimBlanks(line);
    if (!t.startsWith(u'[')) return std::nullopt;
    const int close = t.indexOf(u']');
    return trimBlanks(close < 0 ? t.mid(1) : t.mid(1, close - 1));
}

// Searches only the first section whose name matches without regard to case: the first header met
// inside it ends the search, so a later repeat of that section is never read. Keys also match
// without regard to case. A value wrapped in one matching pair of double or single quotes loses
// them and is then cut to 511 characters. No match gives an empty string.
QString profileRead(const QByteArray& bytes, const QString& section, const QString& key)
{
    const QStringList lines = splitLines(bytes);
    bool inSection = false;
    bool sectionSeen = false;
    for (const QString& line : lines) {
        if (auto name = sectionName(line)) {
            if (sectionSeen && inSection) break;
            inSection = name->compare(section, Qt::CaseInsensitive) == 0;
            sectionSeen = sectionSeen || inSection;
            continue;
        }
        if (!inSection) continue;
        // The key is everything before the first "=", so a value such as "mezzo" = "uguale" keeps
        // its inner "=".
        const int eq = line.indexOf(u'=');
        if (eq < 0) continue;
        if (trimBlanks(line.left(eq)).compare(key, Qt::CaseInsensitive) != 0) continue;
        QString value = trimBlanks(line.mid(eq + 1));
        // "'misto\"" keeps both marks because they differ, and a lone quote is shorter than 2 and
        // stays as it is.
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
            value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        return value.left(511);
    }
    return QString();
}

// Ignores sections and takes the first line that starts with the key, with case counting. It skips
// one character after the key, whatever it is, and drops the first and last characters of the
// rest. For the line Key="valore" and the key "Ke", the rest is ="valore" and the answer is
// "valore with its opening quote. A rest under 2 characters is a failed read (nullopt), and no
// matching line gives an empty string.
std::optional<QString> lineScan(const QByteArray& bytes, const QString& key)
{
    const QStringList lines = splitLines(bytes);
    for (const QString& line : lines) {
        if (!line.startsWith(key, Qt::CaseSensitive)) continue;
        const QString rest = line.mid(key.size() + 1);
        if (rest.size() < 2) return std::nullopt;
        return rest.mid(1, rest.size() - 2);
    }
    return QString();
}

std::optional<QString> read(const QByteArray& bytes, const QString& section, const QString& key)
{
    // Files up to 64000 bytes use the section reader and larger ones the line scan, so only large
    // files can fail and only they ignore the section.
    if (bytes.size() <= 64000) return profileRead(bytes, section, key);
    return lineScan(bytes, key);
}

} // namespace reference

namespace {

// Lines that try the reading rules: sections repeated and in other cases,
// blanks, both quotation marks, values too short, keys that begin other
// keys, Windows-1252 letters whose case differs (à À, š Š, ß, µ), lines
// without "=", bare CRs, values above 511 characters.
QByteArray randomContent(QRandomGenerator& rnd, int minimumSize)
{
    static const QList<QByteArray> sections = {"Strings", "STRINGS",  "Form1",    "form1", "FormMenu",
                                               "Vuota",   "\xe0\xdf", "\xc0\xdf", "",      "Form1]x"};
    static const QList<QByteArray> keys = {"0001",
                                           "0021",
                                           "00211",
                                           "mnuEsci",
                                           "mnuEsci.Caption",
                                           "MNUESCI.caption",
                                           "mnuLanguage(3).Caption",
                                           "Command1(1).Caption",
                                           "Label1.ToolTipText",
                                           "\x8a\xe0",
                                           "\x9a\xc0",
                                           "\xb5k",
                                           "k",
                                           "K",
                                           "="};
    static const QList<QByteArray> values = {"\"Esatti:\"",
                                             "'apici'",
                                             "\"a\"",
                                             "\"\"",
                                             "x",
                                             "",
                                             "\"",
                                             "senza virgolette",
                                             "  \"con spazi\"  ",
                                             "\"perch\xe9 \x96 \x80\"",
                                             "\"mezzo\" = \"uguale\"",
                                             "'misto\""};
    QByteArray out;
    // The loop stops only once the minimum is passed, so the result can exceed it by up to one
    // line.
    while (out.size() < minimumSize) {
        // Kinds 0 to 2 give a header, 3 to 15 a key line, 16 and 17 a comment, 18 a bare key with
        // no "=", and 19 an empty line.
        const int kind = rnd.bounded(20);
        QByteArray line;
        if (kind < 3) {
            // One header in three has leading blanks, and one in five lacks its "]".
            line = (rnd.bounded(3) == 0 ? "  [" : "[") + sections[rnd.bounded(sections.size())] +
                   (rnd.bounded(5) == 0 ? "" : "]");
        } else if (kind < 16) {
            // One key line in four has a space and a tab around the key and after "=", which both
            // readers must trim.
            const QByteArray blank = rnd.bounded(4) == 0 ? " \t" : "";
            line = blank + keys[rnd.bounded(keys.size())] + blank + "=" + blank;
            // One value in thirty is 500 to 699 quoted letters, longer than the 511 characters
            // kept.
            line += rnd.bounded(30) == 0 ? "\"" + QByteArray(rnd.bounded(500, 700), 'v') + "\""
                                         : values[rnd.bounded(values.size())];
        } else if (kind < 18) {
            line = "; commento " + QByteArray::number(rnd.generate());
        } else if (kind < 19) {
            line = keys[rnd.bounded(keys.size())];
        } else {
            line = "";
        }
        // One line in eight ends in LF and one in eight in a bare CR, which joins it to the next
        // line; the rest end in CR LF.
        const int end = rnd.bounded(8);
        out += line + (end == 0 ? "\n" : end == 1 ? "\r" : "\r\n");
    }
    return out;
}

// Pads with comment lines to exactly size bytes.
QByteArray padded(QByteArray bytes, int size)
{
    // Each comment line adds n + 4 bytes, with n = min(70, remaining - 4), so it never overshoots.
    // At 63990 of 64000 it adds "; ", 6 x and CR LF, reaching exactly 64000. The spaces below
    // cover a last gap of 1 to 4 bytes.
    while (bytes.size() + 4 < size)
        bytes += "; " + QByteArray(qMin(70, size - bytes.size() - 4), 'x') + "\r\n";
    while (bytes.size() < size)
        bytes += ' ';
    return bytes;
}

// Every section name and key the content mentions, in other cases, cut short
// and lengthened, and a few absent ones.
QStringList candidateKeys(const QByteArray& bytes)
{
    // The fixed candidates cover a null and an empty key, a key found nowhere, header text used as
    // a key, and a lone quote.
    QStringList keys = {QString(), "", "0001", "assente", "[Strings]", "\""};
    for (const QString& l : reference::splitLines(bytes)) {
        const int eq = l.indexOf(u'=');
        const QString k = eq < 0 ? l : l.left(eq);
        // Each line gives its key part raw, trimmed, upper case and lower case, the whole line,
        // and the line plus "x", and each of these again cut by one character, so prefixes and
        // longer keys are tried too.
        for (const QString& v : {k, reference::trimBlanks(k), k.toUpper(), k.toLower(), l, l + u'x'}) {
            keys << v;
            if (!v.isEmpty()) keys << v.left(v.size() - 1);
        }
    }
    keys.removeDuplicates();
    // The reference reads the whole file for each key: a fair sample of a big file.
    QStringList sample;
    // Taking every step-th key keeps at most about 400 keys: 1000 keys give step 3 and 334 keys.
    const int step = int(keys.size() / 400) + 1;
    for (int i = 0; i < keys.size(); i += step)
        sample << keys[i];
    return sample;
}

QStringList candidateSections(const QByteArray& bytes)
{
    QStringList out = {"Strings", "assente", QString()};
    for (const QString& l : reference::splitLines(bytes))
        if (auto name = reference::sectionName(l)) out << *name << name->toUpper();
    out.removeDuplicates();
    return out;
}

} // namespace

class TestIniFile : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    int files = 0;

    // Each fixture goes to a fresh numbered file. An empty path means the open failed or the write
    // was short.
    QString write(const QByteArray& bytes)
    {
        const QString path = dir.path() + QStringLiteral("/f%1.lng").arg(++files);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return QString();
        return path;
    }

private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }

    void sameAsReadingAfresh_data()
    {
        QTest::addColumn<QByteArray>("content");
        // A fixed seed gives the same fixtures on every run, so a failure repeats.
        QRandomGenerator rnd(20261214);
        QTest::newRow("small") << randomContent(rnd, 3000);
        QTest::newRow("small, LF only") << randomContent(rnd, 2000).replace("\r\n", "\n");
        // The two padded rows sit on either side of the 64000-byte limit between the two reading
        // rules.
        QTest::newRow("exactly 64000 bytes") << padded(randomContent(rnd, 4000), 64000);
        QTest::newRow("64001 bytes") << padded(randomContent(rnd, 4000), 64001);
        QTest::newRow("large") << randomContent(rnd, 90000);
        QTest::newRow("large, ends without a line end") << randomContent(rnd, 70000) + "mnuEsci=\"ultima\"";
        QTest::newRow("empty") << QByteArray();
        // A missing shipped file under LURENA_SOURCE_DATA fails the data function.
        QFile italiano(qEnvironmentVariable("LURENA_SOURCE_DATA") + QStringLiteral("/Italiano.lng"));
        QVERIFY(italiano.open(QIODevice::ReadOnly));
        const QByteArray lng = italiano.readAll();
        QTest::newRow("Italiano.lng") << lng;
        QTest::newRow("Italiano.lng above 64000 bytes") << padded(lng, 64001);
    }
    void sameAsReadingAfresh()
    {
        QFETCH(QByteArray, content);
        const QString path = write(content);
        QVERIFY(!path.isEmpty());
        const QStringList keys = candidateKeys(content);
        // The line scan ignores sections, so one section is enough for large files.
        const QStringList sections =
            content.size() > 64000 ? QStringList{"Strings"} : candidateSections(content);
        // Each key is answered three ways: by the reference, by MLSReadIni on the file, and by the
        // one parse in parsed. All three must agree, failed reads included.
        const auto parsed = IniFile::fromBytes(content);
        int compared = 0, found = 0, failed = 0;
        for (const QString& section : sections) {
            for (const QString& key : keys) {
                const auto expected = reference::read(content, section, key);
                const auto fromFile = MLSReadIni(path, section, key);
                const auto fromBytes = parsed->value(section, key);
                const QByteArray where = (section + u'/' + key).toUtf8();
                QVERIFY2(fromFile == expected, where.constData());
                QVERIFY2(fromBytes == expected, where.constData());
                ++compared;
                // found counts non-empty answers, and failed counts nullopt results, which only
                // the line scan of a large file produces.
                found += expected && !expected->isEmpty() ? 1 : 0;
                failed += expected ? 0 : 1;
            }
        }
        // The fixture really tries the rules: values found, and (large files) reads that fail.
        QVERIFY(compared > 10);
        if (!content.isEmpty()) QVERIFY(found > 0);
        // The padded copy of the shipped file is the one large row not required to produce a
        // failed read.
        if (content.size() > 64000 && QTest::currentDataTag() != QByteArray("Italiano.lng above 64000 bytes"))
            QVERIFY(failed > 0);
    }

    // A file changed on disk is parsed again, also when only its time tells.
    void changedFileReadAgain()
    {
        // Both contents have the same size, so only the modification time, set five seconds ahead
        // below, can reveal the change.
        const QString path = write("[Strings]\r\n0001=\"uno\"\r\n");
        QCOMPARE(*MLSReadIni(path, "Strings", "0001"), QString("uno"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[Strings]\r\n0001=\"due\"\r\n");
            f.close();
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(
                f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
        }
        QCOMPARE(*MLSReadIni(path, "Strings", "0001"), QString("due"));
        // The written value carries its quotes, which the read removes.
        QVERIFY(MLSWriteIni(path, "Strings", "0001", "\"tre\""));
        QCOMPARE(*MLSReadIni(path, "Strings", "0001"), QString("tre"));
        QVERIFY(QFile::remove(path));
        // Once the file is gone, the read returns no value rather than an empty text.
        QVERIFY(!MLSReadIni(path, "Strings", "0001"));
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_IniFile.moc"
