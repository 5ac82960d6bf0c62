// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form1.h"
#include "Form1Logic.h"
#include "FormAvvio.h"
#include "FormInfo.h"
#include "FormMenu.h"
#include "FormRegistry.h"
#include "Modulo1.h"
#include "ScenePlayer.h"
#include "TimedWait.h"
#include "modLanguageSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

namespace {
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
QStringList captions(const QList<QAction*>& items)
{
    QStringList out;
    for (QAction* a : items)
        out << a->text();
    return out;
}
int checkedIndex(const QList<QAction*>& items)
{
    for (int i = 0; i < items.size(); ++i)
        if (items[i]->isChecked())
            return i;
    return -1;
}
} // namespace

class TestWindows : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    QString program;

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        program = dir.path() + "/prog";
        QDir().mkpath(program);
        qputenv("LURENA_PROGRAM_DIR", program.toUtf8());
        qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8());
        QCoreApplication::setApplicationName("Zembrini");
        TimedWait::setScale(0);
        writeFile(program + "/Italiano.lng",
                  "[Strings]\r\n0001=\"Esatti:\"\r\n0002=\"Errati:\"\r\n0003=\"Le tre\"\r\n0004=\"case\"\r\n"
                  "9997=\"A\"\r\n9999=\"B\"\r\n"
                  "[FormMenu]\r\nCheck1.Caption=\"Suoni attivi\"\r\n"
                  "[Form1]\r\nForm1.Caption=\"Le tre case\"\r\n");
        writeFile(program + "/English.lng",
                  "[Strings]\r\n0003=\"Three\"\r\n0004=\"houses\"\r\n"
                  "[FormMenu]\r\nCheck1.Caption=\"Sounds on\"\r\n");
        writeFile(program + "/LangSetting.ini", "[Language]\r\nCurrentLanguage=Italiano\r\n");
        MLSCurrentLanguage.clear();
        Modulo1::AvviaStato();
    }

    void menuListsLanguagesAndTicksTheStoredOne()
    {
        FormMenu& menu = FormMenu::instance();
        menu.mostra();
        QStringList names = captions(menu.mnuLanguage);
        QCOMPARE(names.size(), 2);
        names.sort();
        QCOMPARE(names, (QStringList{"English", "Italiano"}));
        QCOMPARE(menu.mnuLanguage[checkedIndex(menu.mnuLanguage)]->text(), QString("Italiano"));
        QCOMPARE(menu.Command1[0]->text(), QString("\nLe tre\ncase"));
        QCOMPARE(menu.Command1[1]->text(), QString("\n\n"));
        QCOMPARE(menu.Command1[9]->text(), QString("ESCI"));
        QCOMPARE(menu.Check1->text(), QString("Suoni attivi"));
        menu.scarica();
    }

    void pickingALanguageSwitchesAndStoresIt()
    {
        FormMenu& menu = FormMenu::instance();
        menu.mostra();
        const int english = captions(menu.mnuLanguage).indexOf("English");
        menu.mnuLanguage[english]->trigger();
        QCOMPARE(checkedIndex(menu.mnuLanguage), english);
        QCOMPARE(MLSCurrentLanguage, QString("English"));
        QCOMPARE(menu.Check1->text(), QString("Sounds on"));
        // The entry captions wait for the next loading of the menu.
        QCOMPARE(menu.Command1[0]->text(), QString("\nLe tre\ncase"));
        QCOMPARE(readFile(dir.path() + "/config/Zembrini/LangSetting.ini"),
                 QByteArray("[Language]\r\nCurrentLanguage=English\r\n"));
        QCOMPARE(readFile(program + "/LangSetting.ini"),
                 QByteArray("[Language]\r\nCurrentLanguage=Italiano\r\n"));
        menu.scarica();
        menu.mostra();
        QCOMPARE(menu.Command1[0]->text(), QString("\nThree\nhouses"));
        QCOMPARE(menu.mnuLanguage[checkedIndex(menu.mnuLanguage)]->text(), QString("English"));
        const int italiano = captions(menu.mnuLanguage).indexOf("Italiano");
        menu.mnuLanguage[italiano]->trigger();
        menu.scarica();
    }

    // With no language file: the message, the design item only, inert and
    // never stored.
    void noLanguageFileLeavesAnInertItem()
    {
        QTemporaryDir empty;
        qputenv("LURENA_PROGRAM_DIR", empty.path().toUtf8());
        const QByteArray stored = readFile(dir.path() + "/config/Zembrini/LangSetting.ini");
        QString message;
        QTimer::singleShot(0, this, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                message = box->text();
                box->accept();
            }
        });
        FormMenu& menu = FormMenu::instance();
        menu.mostra();
        QCOMPARE(message, QString::fromUtf8("Non è presente alcun file di linguaggio!"));
        QCOMPARE(captions(menu.mnuLanguage), QStringList{"mnuLanguage 0"});
        const QString before = MLSCurrentLanguage;
        menu.mnuLanguage[0]->trigger();
        QCOMPARE(MLSCurrentLanguage, before);
        QVERIFY(!menu.mnuLanguage[0]->isChecked());
        QCOMPARE(readFile(dir.path() + "/config/Zembrini/LangSetting.ini"), stored);
        menu.scarica();
        qputenv("LURENA_PROGRAM_DIR", program.toUtf8());
    }

    // A stored language whose file has gone: the texts are Italian, the menu
    // ticks Italiano, nothing is said and the stored choice stays as it was.
    void storedLanguageWithoutFileUsesItaliano()
    {
        const QString settings = dir.path() + "/config/Zembrini/LangSetting.ini";
        const QByteArray before = readFile(settings);
        QDir().mkpath(dir.path() + "/config/Zembrini");
        const QByteArray gone = "[Language]\r\nCurrentLanguage=Tedesco\r\n";
        writeFile(settings, gone);
        MLSCurrentLanguage.clear();
        QCOMPARE(MLSGetString("0001"), QString("Esatti:"));
        QCOMPARE(MLSCurrentLanguage, QString("Italiano"));

        MLSCurrentLanguage.clear();
        QString message;
        QTimer::singleShot(0, this, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                message = box->text();
                box->accept();
            }
        });
        FormMenu& menu = FormMenu::instance();
        menu.mostra();
        QCOMPARE(message, QString());
        QCOMPARE(menu.Command1[0]->text(), QString("\nLe tre\ncase"));
        QCOMPARE(menu.Check1->text(), QString("Suoni attivi"));
        QCOMPARE(menu.mnuLanguage[checkedIndex(menu.mnuLanguage)]->text(), QString("Italiano"));
        menu.scarica();
        QCOMPARE(readFile(settings), gone);
        writeFile(settings, before);
        MLSCurrentLanguage.clear();
    }

    void entriesOpenRegisteredWindowsOnly()
    {
        FormMenu& menu = FormMenu::instance();
        menu.mostra();
        for (int k : {-1, 10}) {
            menu.AvviaEsercizi(k);
            QVERIFY(menu.isLoaded());
        }
        for (int k = 1; k <= 8; ++k) {
            if (FormRegistry::has(k))
                continue;
            menu.AvviaEsercizi(k);
            QVERIFY(menu.isLoaded());
        }
        menu.AvviaEsercizi(0);
        QVERIFY(!menu.isLoaded());
        QVERIFY(Form1::instance().isLoaded());
        QTRY_VERIFY(Form1::instance().esercizio()->isStarted());
        QCOMPARE(Form1::instance().esercizio()->NumeroZembrino, 1);
        QCOMPARE(Form1::instance().windowTitle(), QString("Le tre case"));
        Form1::instance().mnuEsci_Click();
        QVERIFY(menu.isLoaded());
        QVERIFY(!Form1::instance().isLoaded());
        menu.scarica();
    }

    void highlightFollowsTheMouse()
    {
        FormMenu& menu = FormMenu::instance();
        menu.mostra();
        const QColor red(255, 0, 0), green(0, 192, 0);
        auto hover = [](QWidget* w) {
            QMouseEvent e(QEvent::MouseMove, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(w, &e);
        };
        hover(menu.Command1[3]);
        QCOMPARE(menu.Command1[3]->palette().color(QPalette::Window), red);
        hover(menu.Image1[5]);
        QCOMPARE(menu.Command1[3]->palette().color(QPalette::Window), green);
        QCOMPARE(menu.Command1[5]->palette().color(QPalette::Window), red);
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), menu.mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&menu, &move);
        QCOMPARE(menu.Command1[5]->palette().color(QPalette::Window), green);
        menu.scarica();
    }

    void soundsCheckBox()
    {
        FormMenu& menu = FormMenu::instance();
        menu.mostra();
        QTRY_VERIFY(menu.Check1->isChecked());
        menu.Check1->setChecked(false);
        QVERIFY(!Modulo1::SuoniAttivi);
        menu.scarica();
        menu.mostra();
        QTRY_VERIFY(!menu.Check1->isChecked());
        menu.Check1->setChecked(true);
        QVERIFY(Modulo1::SuoniAttivi);
        menu.scarica();
    }

    // The splash: 256 bands from cyan at the top to green at the bottom.
    void splashGradient()
    {
        FormAvvio& splash = FormAvvio::instance();
        splash.resize(640, 512);
        const QImage img = splash.grab().toImage();
        QCOMPARE(img.pixelColor(2, 0), QColor(0, 255, 255));
        QCOMPARE(img.pixelColor(2, img.height() - 1), QColor(0, 255, 0));
        QCOMPARE(img.pixelColor(2, img.height() / 2 + 1).blue(), 127);
    }

    void aboutBoxCredits()
    {
        QCOMPARE(FormInfo::testoLingua(), QString("A\r\nB\r\n"));
        QVERIFY(FormInfo::testoCrediti().startsWith("Software di "));
        QVERIFY(FormInfo::testoCrediti().endsWith("\r\n"));
        QVERIFY(FormInfo::testoAvvertenza().endsWith("esterni."));
        QCOMPARE(FormInfo::testoAvvertenza().count("\r\n"), 2);
        FormInfo& info = FormInfo::instance();
        info.mostra();
        QTRY_COMPARE(info.Label4->text(), QString("A\nB\n"));
        info.Command1_Click();
        QVERIFY(FormMenu::instance().isLoaded());
        FormMenu::instance().scarica();
    }

    // "&Esci" during the pause after an answer: the menu opens, the window
    // closes and its handler takes no further step.
    void exitDuringPause()
    {
        TimedWait::setScale(1);
        Form1& form = Form1::instance();
        form.mostra();
        QTRY_VERIFY_WITH_TIMEOUT(form.esercizio()->isStarted(), 3000);
        Scene* scene = form.ShockwaveFlash1->scene();
        Form1Logic* logic = form.esercizio();
        int wrong = 1;
        while (logic->ColoreCasa[wrong] == Modulo1::Colori[logic->Colore])
            ++wrong;
        QTimer::singleShot(100, &form, [&form] { form.mnuEsci_Click(); });
        scene->clearLog();
        scene->raiseCommand("casa" + QString::number(wrong), "");
        QVERIFY(!form.isLoaded());
        QVERIFY(FormMenu::instance().isLoaded());
        QVERIFY(!scene->operationLog().contains(
            "SetVariable\tTestoRiabilita.QualeColore\t_root.casa" + QString::number(wrong)));
        QCOMPARE(Modulo1::Errati, 1);
        TimedWait::setScale(0);
        FormMenu::instance().scarica();
    }

    // Activation runs once per show: focus coming back does not restart it.
    void activationOncePerShow()
    {
        Form1& form = Form1::instance();
        form.mostra();
        QTRY_VERIFY(form.esercizio()->isStarted());
        Scene* scene = form.ShockwaveFlash1->scene();
        scene->clearLog();
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&form, &activate);
        QApplication::processEvents();
        QVERIFY(!scene->operationLog().join('\n').contains("Movie"));
        form.mnuAzzera_Click();
        QCOMPARE(form.pannello1(), QString("Esatti: 0"));
        QCOMPARE(form.pannello2(), QString("Errati: 0"));
        form.scarica();
    }
};

QTEST_MAIN(TestWindows)
#include "tst_Windows.moc"
