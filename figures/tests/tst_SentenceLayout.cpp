// SPDX-License-Identifier: GPL-3.0-or-later
#include "EsercizioAppartenenza.h"
#include "Form5.h"
#include "Modulo1.h"
#include "RandomSource.h"
#include "TimedWait.h"
#include "modLanguageSupport.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

// The sentences of the "e" window, with the texts of the language file, at
// the window sizes of common screens: each sentence stays whole on its own
// line (never wrapped inside) and every line fits in the label.
class TestSentenceLayout : public QObject
{
    Q_OBJECT
    QTemporaryDir config;

    static double per(int k, int v) { return (v + 0.5) / k; }

private slots:
    void initTestCase()
    {
        QVERIFY(config.isValid());
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        TimedWait::setScale(0);
        Modulo1::AvviaStato();
        MLSCurrentLanguage.clear();
    }

    void frasiIntereSenzaA_capo_data()
    {
        QTest::addColumn<QSize>("finestra");
        QTest::newRow("1280x1024") << QSize(1280, 1024);
        QTest::newRow("1280x800") << QSize(1280, 800);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
        QTest::newRow("1024x768") << QSize(1024, 768);
    }
    void frasiIntereSenzaA_capo()
    {
        QFETCH(QSize, finestra);
        Form5& form = Form5::instance();
        form.mostra();
        QTRY_VERIFY(form.esercizio()->isStarted());
        form.resize(finestra);
        // Nothing the window still has to do once shown (its state asked for
        // again, given back by the window system) puts another size back.
        QTest::qWait(1000);
        EsercizioAppartenenza* es = form.esercizio();
        QVERIFY(!es->Frasi[3].isEmpty());
        QVERIFY(!form.Label1->wordWrap());
        es->LivelloScelto = 3;
        int minimo = 1000;
        QCOMPARE(form.size(), finestra);
        // Every triple of sentences, in orders that put each sentence first
        // and after "e".
        for (int s = 1; s <= 8; ++s)
            for (int c = 9; c <= 14; ++c)
                for (int h = 15; h <= 22; ++h) {
                    const int k = (s + c + h) % 6;
                    RandomSource::instance().script(
                        {per(6, k), per(8, s - 1), per(6, c - 9), per(8, h - 15)});
                    es->GeneraEsercizio();
                    const QFontMetrics fm(form.Label1->font());
                    const int spazio = form.Label1->contentsRect().width() - 2 * form.Label1->margin();
                    const QStringList righe =
                        form.Label1->text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
                    QCOMPARE(righe.size(), 3);
                    for (const QString& riga : righe)
                        QVERIFY2(fm.horizontalAdvance(riga) <= spazio, qPrintable(riga));
                    QVERIFY(fm.lineSpacing() * 3 <= form.Label1->contentsRect().height());
                    minimo = qMin(minimo, form.Label1->font().pixelSize());
                }
        // Still letters a child reads easily.
        QVERIFY2(minimo >= 14, qPrintable(QString::number(minimo)));
        form.scarica();
    }
};

QTEST_MAIN(TestSentenceLayout)
#include "tst_SentenceLayout.moc"
