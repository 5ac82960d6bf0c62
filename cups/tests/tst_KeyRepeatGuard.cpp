// SPDX-License-Identifier: GPL-3.0-or-later
// A held key reaches the menu and the exercise windows as one press and one
// release, whatever the keyboard's auto-repeat sends; keys never reach their
// buttons.  The key events are made as X11 delivers them (scan code, server
// time); the end-to-end runs hold real keys.
#include "KeyRepeatGuard.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

constexpr quint32 kSpace = 65; // X11 key code of the Space bar

// Writes down the key events it gets: "P" press, "R" release.
class Holder : public QWidget
{
public:
    using QWidget::QWidget;
    QString got;

protected:
    void keyPressEvent(QKeyEvent*) override { got += u'P'; }
    void keyReleaseEvent(QKeyEvent*) override { got += u'R'; }
};

} // namespace

class TestKeyRepeatGuard : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;
    Holder* m_holder = nullptr;
    std::unique_ptr<QWidget> m_other;
    Holder* m_otherHolder = nullptr;

    // A key event of the X server: type, time (ms), auto-repeat as Qt guessed.
    static bool send(QObject* to, QEvent::Type type, quint64 time, bool qtRepeat = false, quint32 code = kSpace,
                     int key = Qt::Key_Space)
    {
        QKeyEvent e(type, key, Qt::NoModifier, code, 0, 0, key == Qt::Key_Space ? QStringLiteral(" ") : QString(),
                    qtRepeat);
        e.setTimestamp(time);
        QCoreApplication::sendEvent(to, &e);
        return e.isAccepted();
    }

    // Plays a script on the holder: "p" press, "r" release, "x" a release and
    // a press at the same time (X's auto-repeat pair), "q" the same pair as Qt
    // spots it (both marked auto-repeated), "P" a press of a key already down
    // (detectable auto-repeat); each at the next millisecond of 40.
    void play(const QString& script, QObject* to = nullptr)
    {
        QObject* target = to ? to : m_holder;
        quint64 t = 1000;
        for (QChar c : script) {
            t += 40;
            switch (c.unicode()) {
            case 'p':
            case 'P': send(target, QEvent::KeyPress, t); break;
            case 'r': send(target, QEvent::KeyRelease, t); break;
            case 'x':
                send(target, QEvent::KeyRelease, t);
                send(target, QEvent::KeyPress, t);
                break;
            case 'q':
                send(target, QEvent::KeyRelease, t, true);
                send(target, QEvent::KeyPress, t, true);
                break;
            default: QFAIL("script");
            }
        }
    }

private slots:
    void init()
    {
        m_window = std::make_unique<QWidget>();
        m_holder = new Holder(m_window.get());
        KeyRepeatGuard::guard(m_window.get());
        m_other = std::make_unique<QWidget>();
        m_otherHolder = new Holder(m_other.get());
    }
    void cleanup()
    {
        KeyRepeatGuard::instance().setConfirmReleases(false);
        KeyRepeatGuard::instance().setMarkSender({});
        m_window.reset();
        m_other.reset();
    }

    // A held key, as the X server may send it: one press and one release
    // reach the window.
    void heldKeyActsOnce_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("script");
        QTest::newRow("tap") << false << "pr";
        QTest::newRow("detectable auto-repeat") << false << "pPPPPr";
        QTest::newRow("pairs Qt spotted") << false << "pqqqr";
        QTest::newRow("pairs Qt missed, releases confirmed") << true << "pxxxxxr";
        QTest::newRow("mixed, releases confirmed") << true << "pxqxPr";
        QTest::newRow("two taps, releases confirmed") << true << "prpr";
    }
    void heldKeyActsOnce()
    {
        QFETCH(bool, confirm);
        QFETCH(QString, script);
        KeyRepeatGuard::instance().setConfirmReleases(confirm);
        play(script);
        const QString expected = QStringLiteral("PR").repeated(int(script.count(u'r')));
        if (confirm) {
            // The release comes once nothing followed it.
            QCOMPARE(m_holder->got.count(u'R'), expected.count(u'R') - 1);
            QTRY_COMPARE(m_holder->got, expected);
        } else {
            QCOMPARE(m_holder->got, expected);
        }
        QTest::qWait(3 * KeyRepeatGuard::ConfirmMs);
        QCOMPARE(m_holder->got, expected);
        QCOMPARE(KeyRepeatGuard::instance().keysDown(), 0);
    }

    // Without confirmation, X's pairs that Qt does not spot are real presses:
    // that is why the guard asks the server for detectable auto-repeat, and
    // confirms releases where it cannot have it.
    void unconfirmedPairsPassAsPresses()
    {
        play(QStringLiteral("pxxr"));
        QCOMPARE(m_holder->got, QStringLiteral("PRPRPR"));
    }

    // A busy program may read a held key's pair long after its release
    // came: the release waits for the mark sent behind it, not for a time.
    void releaseWaitsForTheMark_data()
    {
        QTest::addColumn<bool>("pairFollows");
        QTest::addColumn<QString>("beforeTheEnd");
        QTest::newRow("the pair's press, read late") << true << "P";
        QTest::newRow("a real release") << false << "PR";
    }
    void releaseWaitsForTheMark()
    {
        QFETCH(bool, pairFollows);
        QFETCH(QString, beforeTheEnd);
        auto& guard = KeyRepeatGuard::instance();
        QList<quint32> sent;
        guard.setMarkSender([&sent](quint32 id) {
            sent << id;
            return true;
        });
        guard.setConfirmReleases(true);
        send(m_holder, QEvent::KeyPress, 7000);
        send(m_holder, QEvent::KeyRelease, 7500);
        QCOMPARE(sent.size(), 1);
        // Long past the confirming time, and still no word of the mark.
        QTest::qWait(4 * KeyRepeatGuard::ConfirmMs);
        QCOMPARE(m_holder->got, QStringLiteral("P"));
        if (pairFollows)
            send(m_holder, QEvent::KeyPress, 7500);
        guard.markArrived(sent.last());
        QTest::qWait(3 * KeyRepeatGuard::ConfirmMs);
        QCOMPARE(m_holder->got, beforeTheEnd);
        if (pairFollows) {
            // Still down; let go at last, its mark back at once.
            QCOMPARE(guard.keysDown(), 1);
            send(m_holder, QEvent::KeyRelease, 7900);
            guard.markArrived(sent.last());
        }
        QTRY_COMPARE(m_holder->got, QStringLiteral("PR"));
        QCOMPARE(guard.keysDown(), 0);
    }

    // A release whose press went to another window does nothing here, nor
    // does the press that a window got before the key came here.
    void pressElsewhereDoesNothingHere()
    {
        send(m_otherHolder, QEvent::KeyPress, 2000);
        send(m_holder, QEvent::KeyPress, 2040); // its auto-repeat, here now
        send(m_holder, QEvent::KeyRelease, 2080);
        QCOMPARE(m_holder->got, QString());
        QCOMPARE(m_otherHolder->got, QStringLiteral("P"));
        // A release never pressed: nothing.
        send(m_holder, QEvent::KeyRelease, 2120);
        QCOMPARE(m_holder->got, QString());
        // The next press is a press again.
        play(QStringLiteral("pr"));
        QCOMPARE(m_holder->got, QStringLiteral("PR"));
        // Other windows get whatever comes.
        play(QStringLiteral("pxxr"), m_otherHolder);
        QCOMPARE(m_otherHolder->got, QStringLiteral("PPRPRPR"));
    }

    // A release that never came (it went to no window, the window having
    // just closed on the press): the key seems down until a press comes
    // later than the auto-repeat would, which counts again.
    void lostReleaseIsForgotten()
    {
        send(m_holder, QEvent::KeyPress, 5000);
        send(m_holder, QEvent::KeyPress, 5660); // the auto-repeat, after its delay
        send(m_holder, QEvent::KeyPress, 5700);
        QCOMPARE(m_holder->got, QStringLiteral("P"));
        send(m_holder, QEvent::KeyPress, 9000);
        send(m_holder, QEvent::KeyRelease, 9100);
        QCOMPARE(m_holder->got, QStringLiteral("PPR"));
        QCOMPARE(KeyRepeatGuard::instance().keysDown(), 0);
    }

    // Shortcuts (the levels' F-keys) are tried before the key press: the
    // first press of a held key may trigger one, its repeats take the
    // shortcut check away (accepted) and are dropped.
    void heldShortcutKeyTriesOnce()
    {
        const quint32 f2 = 68;
        auto override = [&](quint64 t) {
            QKeyEvent e(QEvent::ShortcutOverride, Qt::Key_F2, Qt::NoModifier, f2, 0, 0);
            e.setTimestamp(t);
            e.ignore();
            const bool filtered = QCoreApplication::sendEvent(m_holder, &e);
            return filtered && e.isAccepted();
        };
        QVERIFY(!override(3000)); // the shortcut may act
        // The shortcut acted, so no key press came; the repeats:
        QVERIFY(override(3040));
        send(m_holder, QEvent::KeyPress, 3040, false, f2, Qt::Key_F2);
        QVERIFY(override(3080));
        send(m_holder, QEvent::KeyPress, 3080, false, f2, Qt::Key_F2);
        send(m_holder, QEvent::KeyRelease, 3120, false, f2, Qt::Key_F2);
        QCOMPARE(m_holder->got, QStringLiteral("R"));
        // A key that is no shortcut: the check, then its one press.
        QVERIFY(!override(3200));
        send(m_holder, QEvent::KeyPress, 3200, false, f2, Qt::Key_F2);
        QVERIFY(override(3240));
        send(m_holder, QEvent::KeyPress, 3240, false, f2, Qt::Key_F2);
        send(m_holder, QEvent::KeyRelease, 3280, false, f2, Qt::Key_F2);
        QCOMPARE(m_holder->got, QStringLiteral("RPR"));
    }

    // Space and Enter on a button of these windows do not click it.
    void keysNeverReachButtons_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    }
    void keysNeverReachButtons()
    {
        QFETCH(int, key);
        auto* b = new QPushButton(QStringLiteral("Vero"), m_window.get());
        b->setAutoDefault(true);
        QSignalSpy clicked(b, &QPushButton::clicked);
        QTest::keyClick(b, Qt::Key(key));
        QTest::keyClick(b, Qt::Key(key));
        QCOMPARE(clicked.size(), 0);
        // A button of another window works as usual.
        auto* altro = new QPushButton(QStringLiteral("OK"), m_other.get());
        QSignalSpy clickedAltro(altro, &QPushButton::clicked);
        QTest::keyClick(altro, Qt::Key_Space);
        QCOMPARE(clickedAltro.size(), 1);
    }
};

QTEST_MAIN(TestKeyRepeatGuard)
#include "tst_KeyRepeatGuard.moc"
