// SPDX-License-Identifier: GPL-3.0-or-later
#include "Cp1252.h"
#include "modLanguageSupport.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Opening for writing replaces any earlier content. A failed open fails the check here and returns
// from this helper.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file of exactly `size` bytes: the entries, then a comment line filling
// the rest.
QByteArray sized(const QByteArray& entries, int size)
{
    // The entries plus 4 bytes must fit in size. For example, 25 bytes of entries and a size of
    // 64000 give a fill of 63971, and 25 + 2 + 63971 + 2 = 64000.
    QByteArray out = entries;
    const QByteArray head = "; ";
    const int fill = size - out.size() - head.size() - 2;
    out += head + QByteArray(fill, 'x') + "\r\n";
    return out;
}

// Counts mouse presses reaching the filtered object. Returning false lets each event through
// unchanged.
class ClickCounter : public QObject
{
public:
    int clicks = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonPress)
            ++clicks;
        return false;
    }
};
} // namespace

class TestLanguageSupport : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

    QString path(const QString& name) const { return dir.path() + u'/' + name; }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // Points the program folder and the XDG config folder into the temporary directory, so the
        // language and settings files the tests touch stay there.
        qputenv("LURENA_PROGRAM_DIR", dir.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8());
        QCoreApplication::setApplicationName("Zembrini");
    }

    void profileReader_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // Besides quoted, unquoted, blank-padded and single-quoted values, [Form1] and [form2]
        // carry the same key, so the answer shows which section was searched.
        const QByteArray f = "[Strings]\r\n0001=\"Esatti:\"\r\nplain=senza virgolette\r\n"
                             "  spaced  =  \"con spazi\"  \r\nsingle='apici'\r\n"
                             "[Form1]\r\nmnuEsci.Caption=\"&Esci\"\r\n[form2]\r\nmnuEsci.Caption=\"Fuori\"\r\n";
        QTest::newRow("quoted") << f << "Strings" << "0001" << "Esatti:";
        QTest::newRow("section case") << f << "STRINGS" << "0001" << "Esatti:";
        QTest::newRow("key case") << f << "Form1" << "MNUESCI.caption" << "&Esci";
        QTest::newRow("no quotes") << f << "Strings" << "plain" << "senza virgolette";
        QTest::newRow("blanks") << f << "Strings" << "spaced" << "con spazi";
        QTest::newRow("single quotes") << f << "Strings" << "single" << "apici";
        // "Form2" finds [form2] because section names match without regard to case.
        QTest::newRow("by section") << f << "Form2" << "mnuEsci.Caption" << "Fuori";
        // A missing key or section still gives a value, the empty string, not a failed read.
        QTest::newRow("missing key") << f << "Strings" << "0002" << "";
        QTest::newRow("missing section") << f << "Form9" << "mnuEsci.Caption" << "";
        QTest::newRow("LF only") << QByteArray("[Strings]\n0001=\"a\"\n") << "Strings" << "0001" << "a";
        // Bytes above 127 are decoded as Windows-1252.
        QTest::newRow("Windows-1252") << QByteArray("[Strings]\r\nk=\"perch\xe9 \x96 \x80\"\r\n")
                                      << "Strings" << "k" << QString::fromUtf8("perché – €");
        // At exactly 64000 bytes the section reader still applies, so "key" matches KEY without
        // regard to case.
        QTest::newRow("64000 bytes: profile reader")
            << sized("[Strings]\r\nKEY=\"valore\"\r\n", 64000) << "Strings" << "key" << "valore";
    }
    void profileReader()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        writeFile(path("t.lng"), content);
        // The size on disk chooses the reading rule, so it is checked before reading.
        QCOMPARE(QFileInfo(path("t.lng")).size(), content.size());
        const auto v = MLSReadIni(path("t.lng"), section, key);
        QVERIFY(v.has_value());
        QCOMPARE(*v, expected);
    }

    void profileReaderCutsAt511()
    {
        // The 600 quoted letters lose their quotes and are then cut to 511.
        writeFile(path("long.lng"), "[Strings]\r\nk=\"" + QByteArray(600, 'a') + "\"\r\n");
        QCOMPARE(MLSReadIni(path("long.lng"), "Strings", "k")->size(), 511);
    }

    void lineScan_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // Above 64000 bytes the section is ignored, so Form2 gets the first mnuEsci.Caption in the
        // file, which sits under [Form1].
        QTest::newRow("first occurrence of any section") << "Form2" << "mnuEsci.Caption" << "&Esci";
        QTest::newRow("key case matters") << "Strings" << "KEY" << "";
        QTest::newRow("exact key") << "Strings" << "Key" << "valore";
        // The line scan drops the first and last characters whether or not they are quotes, so
        // "senza virgolette" becomes "enza virgolett".
        QTest::newRow("no quotes lose first and last") << "Strings" << "bare" << "enza virgolett";
        // "Ke" matches the start of Key="valore". The "y" after the key is skipped, then the first
        // and last characters of the rest are dropped, leaving "valore with its opening quote.
        QTest::newRow("key is a prefix") << "Strings" << "Ke" << "\"valore";
    }
    void lineScan()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        // Padding to 64001 bytes, one over the limit, forces the line scan.
        const QByteArray content = sized("[Strings]\r\nKey=\"valore\"\r\nbare=senza virgolette\r\n"
                                         "[Form1]\r\nmnuEsci.Caption=\"&Esci\"\r\n"
                                         "[Form2]\r\nmnuEsci.Caption=\"Fuori\"\r\n", 64001);
        writeFile(path("big.lng"), content);
        QCOMPARE(QFileInfo(path("big.lng")).size(), 64001);
        const auto v = MLSReadIni(path("big.lng"), section, key);
        QVERIFY(v.has_value());
        QCOMPARE(*v, expected);
    }

    void failures()
    {
        QVERIFY(!MLSReadIni(path("none.lng"), "Strings", "0001").has_value());
        // In a large file, k=x leaves one character after "k=", too short for the line scan, so
        // the read fails.
        writeFile(path("short.lng"), sized("[Strings]\r\nk=x\r\n", 64001));
        QVERIFY(!MLSReadIni(path("short.lng"), "Strings", "k").has_value());
    }

    void writeAndRead()
    {
        const QString f = path("config/Zembrini/LangSetting.ini");
        // Three writes: a first key, a second section, and then the first key again with its
        // section and key names in lower case.
        QVERIFY(MLSWriteIni(f, "Language", "CurrentLanguage", "Italiano"));
        QVERIFY(MLSWriteIni(f, "Other", "a", "1"));
        QVERIFY(MLSWriteIni(f, "language", "currentlanguage", "Français"));
        QFile in(f);
        QVERIFY(in.open(QIODevice::ReadOnly));
        // The rewrite spells the key as last given but keeps the header's first spelling. A blank
        // line separates the sections, and the value is stored in Windows-1252. The literal is
        // split after the hex escape so that "a" is not read as one more hex digit.
        QCOMPARE(in.readAll(), QByteArray("[Language]\r\ncurrentlanguage=Fran\xe7" "ais\r\n\r\n[Other]\r\na=1\r\n"));
        QCOMPARE(*MLSReadIni(f, "Language", "CurrentLanguage"), QString::fromUtf8("Français"));
    }

    void getStringAndStoredLanguage()
    {
        // Removing the user settings file and clearing the current language forces MLSGetString to
        // take the language from LangSetting.ini in the program folder.
        writeFile(path("Prova.lng"), "[Strings]\r\n0001=\"Giusti:\"\r\n");
        writeFile(path("LangSetting.ini"), "[Language]\r\nCurrentLanguage=Prova\r\n");
        QFile::remove(MLSSettingsFile());
        MLSCurrentLanguage.clear();
        QCOMPARE(MLSGetString("0001"), QString("Giusti:"));
        QCOMPARE(MLSCurrentLanguage, QString("Prova"));
        // A key absent from the language file gives an empty string.
        QCOMPARE(MLSGetString("0002"), QString());
        // The user's choice in the config folder comes first.
        QVERIFY(MLSStoreLanguage("Altro"));
        QCOMPARE(*MLSReadStoredLanguage(), QString("Altro"));
        // A current language with no file: empty texts.
        MLSCurrentLanguage = "Altro";
        QCOMPARE(MLSGetString("0001"), QString());
        // A name that leaves the program folder names no file.
        MLSCurrentLanguage = "../Prova";
        QCOMPARE(MLSGetString("0001"), QString());
        MLSCurrentLanguage = "prova"; // file names match without regard to case
        QCOMPARE(MLSGetString("0001"), QString("Giusti:"));
        // The stored choice is removed so later tests start without it.
        QFile::remove(MLSSettingsFile());
    }

    void applyLanguage()
    {
        writeFile(path("Lingua.lng"),
                  "[Strings]\r\n0001=\"x\"\r\n"
                  "[FormProva]\r\nFormProva.Caption=\"Titolo\"\r\nFormProva.Tag=\"etichetta\"\r\n"
                  "Label1.Caption=\"Ciao\"\r\nLabel1.ToolTipText=\"Suggerimento\"\r\nLabel1.Tag=\"@LT\"\r\n"
                  "Command1(3).Caption=\"Terzo\"\r\nCommand1.Caption=\"mai\"\r\n"
                  "mnuEsci.Caption=\"&Fuori\"\r\nmnuEsci.ToolTipText=\"no\"\r\nmnuFile.Caption=\"&Archivio\"\r\n"
                  "Tab1.TabCaption(0)=\"Uno\"\r\nTab1.TabCaption(2)=\"Tre\"\r\n"
                  "Empty.Caption=\"\"\r\n");
        MLSCurrentLanguage = "Lingua";
        // Tab captions are set only through this callback, which the test supplies as a cast to
        // QTabWidget.
        MLSSetTabCaptionSetter([](QObject* c, int i, const QString& t) {
            static_cast<QTabWidget*>(c)->setTabText(i, t);
        });
        QWidget w;
        w.setObjectName("FormProva");
        w.setWindowTitle("design");
        auto* label = new QLabel("design", &w);
        label->setObjectName("Label1");
        // The five buttons share one name and differ only by their Index property.
        QPushButton* buttons[5];
        for (int i = 0; i < 5; ++i) {
            buttons[i] = new QPushButton("b", &w);
            buttons[i]->setObjectName("Command1");
            buttons[i]->setProperty("Index", i);
        }
        auto* empty = new QLabel("keep", &w);
        empty->setObjectName("Empty");
        auto* menu = new QMenu("File", &w);
        menu->setObjectName("mnuFile");
        auto* esci = new QAction("&Esci", &w);
        esci->setObjectName("mnuEsci");
        auto* tabs = new QTabWidget(&w);
        tabs->setObjectName("Tab1");
        for (int i = 0; i < 4; ++i)
            tabs->addTab(new QWidget, QString("t%1").arg(i));
        auto* noTabs = new QTabWidget(&w);
        noTabs->setObjectName("Tab2");

        MLSApplyLanguage(&w);
        QCOMPARE(w.windowTitle(), QString("Titolo"));
        QCOMPARE(w.property("Tag").toString(), QString("etichetta"));
        QCOMPARE(label->text(), QString("Ciao"));
        QCOMPARE(label->toolTip(), QString("Suggerimento"));
        QCOMPARE(label->property("Tag").toString(), QString("@LT"));
        // Only the button with Index 3 takes Command1(3).Caption. Command1.Caption reaches none of
        // the indexed buttons, so button 0 keeps "b".
        QCOMPARE(buttons[3]->text(), QString("Terzo"));
        QCOMPARE(buttons[0]->text(), QString("b"));
        // An empty value in the file leaves the designed text in place.
        QCOMPARE(empty->text(), QString("keep"));
        QCOMPARE(menu->title(), QString("&Archivio"));
        QCOMPARE(esci->text(), QString("&Fuori"));
        QCOMPARE(tabs->tabText(0), QString("Uno"));
        QCOMPARE(tabs->tabText(1), QString("")); // key missing: emptied
        QCOMPARE(tabs->tabText(2), QString("Tre"));
        // A tab widget with no tabs gets no captions and gains no tabs.
        QCOMPARE(noTabs->count(), 0);

        // A window whose caption is empty keeps it; a missing key empties a
        // caption and the tag of the window.
        QWidget other;
        // The file has no [FormAltro] section, so every key of this window is missing.
        other.setObjectName("FormAltro");
        other.setProperty("Tag", "x");
        MLSApplyLanguage(&other);
        QCOMPARE(other.windowTitle(), QString());
        QCOMPARE(other.property("Tag").toString(), QString());
        QWidget titled;
        titled.setObjectName("FormAltro");
        titled.setWindowTitle("design");
        MLSApplyLanguage(&titled);
        QCOMPARE(titled.windowTitle(), QString());

        // No language file: nothing changes.
        MLSCurrentLanguage = "Nessuna";
        w.setWindowTitle("design");
        MLSApplyLanguage(&w);
        // With no file for the current language, the title set just above is kept.
        QCOMPARE(w.windowTitle(), QString("design"));
    }

    // Applying a language dispatches no user input: a click waiting in the
    // queue is delivered after, not in the middle.
    void applyDispatchesNoInput()
    {
        writeFile(path("Lingua.lng"), "[FormProva]\r\nLabel1.Caption=\"Ciao\"\r\n");
        MLSCurrentLanguage = "Lingua";
        QWidget w;
        w.setObjectName("FormProva");
        auto* label = new QLabel("design", &w);
        label->setObjectName("Label1");
        auto* second = new QLabel("design", &w);
        // Label2 has no entry in the file, so applying the language passes a control that gets no
        // text.
        second->setObjectName("Label2");
        ClickCounter counter;
        label->installEventFilter(&counter);
        // The press is only queued. It reaches label the next time events are processed.
        QCoreApplication::postEvent(label, new QMouseEvent(QEvent::MouseButtonPress, QPointF(1, 1),
                                                           QPointF(1, 1), Qt::LeftButton,
                                                           Qt::LeftButton, Qt::NoModifier));
        MLSApplyLanguage(&w);
        // No click during MLSApplyLanguage, with the caption already applied, shows the call
        // processed no queued events.
        QCOMPARE(counter.clicks, 0);
        QCOMPARE(label->text(), QString("Ciao"));
        QCoreApplication::processEvents();
        QCOMPARE(counter.clicks, 1);
    }

    void languageFiles()
    {
        QTemporaryDir d;
        // The listing should keep .lng files whatever the case of the extension, skip other
        // extensions and a folder named like a language file, and return names without the
        // extension. Its order is not fixed, hence the sort.
        writeFile(d.path() + "/B.lng", "x");
        writeFile(d.path() + "/A.LNG", "x");
        writeFile(d.path() + "/note.txt", "x");
        QDir(d.path()).mkdir("C.lng");
        QStringList names = MLSLanguageFiles(d.path());
        names.sort();
        QCOMPARE(names, (QStringList{"A", "B"}));
    }

    // The shipped language file: every numbered text, within the size the
    // profile reader takes, Windows-1252 with CR LF.
    void shippedItaliano()
    {
        const QString f = qEnvironmentVariable("LURENA_SOURCE_DATA") + "/Italiano.lng";
        QFile in(f);
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        // The file must stay within 64000 bytes, where the section reader applies.
        QVERIFY(bytes.size() <= 64000);
        QVERIFY(!bytes.contains("\n\n"));
        // Equal counts mean every LF follows a CR.
        QCOMPARE(bytes.count("\n"), bytes.count("\r\n"));
        QVERIFY(!bytes.contains("mnuLanguage("));
        // Keys are zero-padded to four digits, so k = 7 reads "0007".
        for (int k = 1; k <= 63; ++k)
            QVERIFY2(!MLSReadIni(f, "Strings", QString("%1").arg(k, 4, 10, QChar('0')))->isEmpty(),
                     qPrintable(QString::number(k)));
        for (int k = 9996; k <= 9999; ++k)
            QVERIFY(!MLSReadIni(f, "Strings", QString::number(k))->isEmpty());
        // Form1 to Form9 each need a caption key named after the form in their own section.
        for (int n = 1; n <= 9; ++n)
            QVERIFY(!MLSReadIni(f, QString("Form%1").arg(n), QString("Form%1.Caption").arg(n))->isEmpty());
        QCOMPARE(*MLSReadIni(f, "Strings", "0042"), QString::fromUtf8("ha la forma tonda"));
    }
};

QTEST_MAIN(TestLanguageSupport)
#include "tst_LanguageSupport.moc"
