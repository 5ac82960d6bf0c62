// SPDX-License-Identifier: GPL-3.0-or-later
// The print dialog's arithmetic without widgets.
#include "StampaCalcoli.h"

#include <QtTest>

using namespace StampaCalcoli;

// Checks StampaCalcoli's free functions and its Modello on plain numbers; each slot with a _data
// twin runs once per row that twin adds, and a Modello is made anew in every slot, so no state
// passes between rows.
class tst_StampaCalcoli : public QObject
{
    Q_OBJECT
private slots:
    // the full stop as the decimal sign, whatever the machine's language
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void numero_data();
    void numero();
    void anteprimaFoglio_data();
    void anteprimaFoglio();
    void limiti_data();
    void limiti();
    void copieBox_data();
    void copieBox();
    void proporzioni();
    void centro();
    void massimo_data();
    void massimo();
    void fuori_data();
    void fuori();
    void rettangoloAnteprima();
    void scala_data();
    void scala();
    void testoScala();
    void scalaConLaVirgola();
    void domandaScala_data();
    void domandaScala();
    void adattamento_data();
    void adattamento();
};

// The rows show that numeroNelTesto reads only a leading number: "12.5mm" gives 12.5, "3,7" stops
// at the comma under the C locale and gives 3, and text with no leading number, empty included,
// gives 0.
void tst_StampaCalcoli::numero_data()
{
    QTest::addColumn<QString>("testo");
    QTest::addColumn<double>("n");
    QTest::newRow("vuoto") << "" << 0.0;
    QTest::newRow("cifre") << "125" << 125.0;
    QTest::newRow("decimale") << "12.5mm" << 12.5;
    QTest::newRow("negativo") << "-40" << -40.0;
    QTest::newRow("lettere") << "abc" << 0.0;
    QTest::newRow("virgola") << "3,7" << 3.0;
}

void tst_StampaCalcoli::numero()
{
    QFETCH(QString, testo);
    QFETCH(double, n);
    QCOMPARE(numeroNelTesto(testo), n);
}

void tst_StampaCalcoli::anteprimaFoglio_data()
{
    QTest::addColumn<int>("fw");
    QTest::addColumn<int>("fh");
    QTest::addColumn<int>("lato");
    QTest::addColumn<QSize>("attesa");
    // The longer side becomes lato and the other keeps the sheet's ratio: 1905 * 210 / 297 =
    // 1346.97, so 1347.
    QTest::newRow("A4 orizzontale") << 297 << 210 << 1905 << QSize(1905, 1347);
    QTest::newRow("A4 verticale") << 210 << 297 << 1905 << QSize(1347, 1905);
    QTest::newRow("quadrato") << 200 << 200 << 127 << QSize(127, 127);
    // 127 * 200/287 = 88.5017: the float division, then halves to even
    QTest::newRow("area PDF") << 200 << 287 << 127 << QSize(89, 127);
    QTest::newRow("mezzo pari") << 10 << 1 << 5 << QSize(5, 0);  // 0.5 -> 0
    QTest::newRow("mezzo dispari") << 2 << 3 << 3 << QSize(2, 3); // 2.0
}

void tst_StampaCalcoli::anteprimaFoglio()
{
    QFETCH(int, fw);
    QFETCH(int, fh);
    QFETCH(int, lato);
    QFETCH(QSize, attesa);
    QCOMPARE(anteprima(fw, fh, lato), attesa);
}

// impostaW and impostaH keep to 1..2000, impostaX and impostaY to -2000..2000, and each returns
// the value it kept; halves round to even, so 12.5 gives 12 and 13.5 gives 14.
void tst_StampaCalcoli::limiti_data()
{
    QTest::addColumn<double>("n");
    QTest::addColumn<int>("dimensione");
    QTest::addColumn<int>("margine");
    // Zero is below the smallest size, so the size becomes 1 while the margin stays 0.
    QTest::newRow("zero") << 0.0 << 1 << 0;
    QTest::newRow("2500") << 2500.0 << 2000 << 2000;
    QTest::newRow("-2500") << -2500.0 << 1 << -2000;
    QTest::newRow("mezzo pari") << 12.5 << 12 << 12;
    QTest::newRow("mezzo dispari") << 13.5 << 14 << 14;
}

void tst_StampaCalcoli::limiti()
{
    QFETCH(double, n);
    QFETCH(int, dimensione);
    QFETCH(int, margine);
    Modello m;
    QCOMPARE(m.impostaW(n), dimensione);
    QCOMPARE(m.impostaH(n), dimensione);
    QCOMPARE(m.impostaX(n), margine);
    QCOMPARE(m.impostaY(n), margine);
}

// The number of copies is at least 1 and at most 100, even for text past the range of an int.
void tst_StampaCalcoli::copieBox_data()
{
    QTest::addColumn<QString>("testo");
    QTest::addColumn<int>("copie");
    QTest::newRow("vuoto: una") << "" << 1;
    QTest::newRow("zero: una") << "0" << 1;
    QTest::newRow("tre") << "3" << 3;
    QTest::newRow("cento") << "100" << 100;
    QTest::newRow("oltre cento") << "250" << 100;
    QTest::newRow("enorme") << "99999999999" << 100;
}

void tst_StampaCalcoli::copieBox()
{
    QFETCH(QString, testo);
    QFETCH(int, copie);
    QCOMPARE(StampaCalcoli::copie(testo), copie);
}

// With proporzioni on, larghezzaModificata sets h = w / rapporto (100 gives 75) and
// altezzaModificata sets w = h * rapporto (45 gives 60).
void tst_StampaCalcoli::proporzioni()
{
    Modello m;
    m.rapporto = 4.0f / 3.0f;
    m.impostaW(100);
    m.larghezzaModificata();
    QCOMPARE(m.h, 75);
    m.impostaH(45);
    m.altezzaModificata();
    QCOMPARE(m.w, 60);
    // 50 / 1.3333 = 37.5: halves to even
    m.impostaW(50);
    m.larghezzaModificata();
    QCOMPARE(m.h, 38);
    // With proporzioni off, changing the width leaves h at the 38 from before.
    m.proporzioni = false;
    m.impostaW(10);
    m.larghezzaModificata();
    QCOMPARE(m.h, 38);
}

// centra moves the box only while centro is true: x = (200 - 100) / 2 = 50.
void tst_StampaCalcoli::centro()
{
    Modello m;
    m.foglioW = 200;
    m.foglioH = 287;
    m.impostaW(100);
    m.impostaH(100);
    m.impostaX(7);
    m.centra(); // off: nothing moves
    QCOMPARE(m.x, 7);
    m.centro = true;
    m.centra();
    QCOMPARE(m.x, 50);
    QCOMPARE(m.y, 94); // 187 / 2 = 93.5 -> 94
    // A box wider than the sheet is centred all the same, at (200 - 250) / 2 = -25, and
    // fuoriFoglio then reports it.
    m.impostaW(250);
    m.centra();
    QCOMPARE(m.x, -25);
    QVERIFY(m.fuoriFoglio());
}

// massimo grows the box to the largest that fits the sheet, keeping rapporto when proporzioni is
// on, and moves x or y back only when the grown box would pass an edge.
void tst_StampaCalcoli::massimo_data()
{
    QTest::addColumn<bool>("proporzioni");
    QTest::addColumn<bool>("centro");
    QTest::addColumn<QRect>("prima"); // x, y, w, h
    QTest::addColumn<float>("rapporto");
    QTest::addColumn<QRect>("dopo");
    // sheet 200 x 287
    QTest::newRow("quadrato, verticale") << true << false << QRect(10, 10, 100, 100) << 1.0f
                                         << QRect(0, 10, 200, 200);
    // 150 + 200 passes 287, so y is pulled back to 287 - 200 = 87.
    QTest::newRow("quadrato, fondo superato") << true << false << QRect(10, 150, 100, 100) << 1.0f
                                              << QRect(0, 87, 200, 200);
    // Height fills 287, width 287 * 0.25 = 71.75 rounds to 72; x = 10 still fits, so it stays.
    QTest::newRow("alto") << true << false << QRect(10, 10, 50, 200) << 0.25f << QRect(10, 0, 72, 287);
    // 150 + 72 passes 200, so x becomes 200 - 72 = 128.
    QTest::newRow("alto, destra superata") << true << false << QRect(150, 10, 50, 200) << 0.25f
                                           << QRect(128, 0, 72, 287);
    QTest::newRow("senza proporzioni") << false << false << QRect(10, 10, 100, 100) << 1.0f
                                       << QRect(0, 0, 200, 287);
    // Centred, y = (287 - 200) / 2 = 43.5, which rounds to even, giving 44.
    QTest::newRow("centrato") << true << true << QRect(10, 10, 100, 100) << 1.0f << QRect(0, 44, 200, 200);
}

void tst_StampaCalcoli::massimo()
{
    QFETCH(bool, proporzioni);
    QFETCH(bool, centro);
    QFETCH(QRect, prima);
    QFETCH(float, rapporto);
    QFETCH(QRect, dopo);
    Modello m;
    m.foglioW = 200;
    m.foglioH = 287;
    m.proporzioni = proporzioni;
    m.centro = centro;
    m.rapporto = rapporto;
    m.impostaX(prima.x());
    m.impostaY(prima.y());
    m.impostaW(prima.width());
    m.impostaH(prima.height());
    m.massimo();
    QCOMPARE(QRect(m.x, m.y, m.w, m.h), dopo);
    QVERIFY(!m.fuoriFoglio());
}

// A box that only touches the edges is inside; past either edge or at a negative margin it is out:
// 101 + 100 = 201 > 200, 188 + 100 = 288 > 287.
void tst_StampaCalcoli::fuori_data()
{
    QTest::addColumn<QRect>("r");
    QTest::addColumn<bool>("fuori");
    QTest::newRow("dentro") << QRect(10, 10, 100, 100) << false;
    QTest::newRow("tocca i bordi") << QRect(0, 0, 200, 287) << false;
    QTest::newRow("destra") << QRect(101, 0, 100, 100) << true;
    QTest::newRow("fondo") << QRect(0, 188, 100, 100) << true;
    QTest::newRow("margine negativo") << QRect(-1, 0, 10, 10) << true;
    QTest::newRow("sopra") << QRect(0, -5, 10, 10) << true;
}

void tst_StampaCalcoli::fuori()
{
    QFETCH(QRect, r);
    QFETCH(bool, fuori);
    Modello m;
    m.foglioW = 200;
    m.foglioH = 287;
    m.impostaX(r.x());
    m.impostaY(r.y());
    m.impostaW(r.width());
    m.impostaH(r.height());
    QCOMPARE(m.fuoriFoglio(), fuori);
}

void tst_StampaCalcoli::rettangoloAnteprima()
{
    Modello m;
    m.foglioW = 200;
    m.foglioH = 287;
    m.impostaX(10);
    m.impostaY(10);
    m.impostaW(100);
    m.impostaH(100);
    // preview 89 x 127: 0.445 px/mm across, 0.4425 down
    QCOMPARE(m.rettangoloAnteprima(QSize(89, 127)), QRect(4, 4, 44, 44));
    // A preview the size of the sheet maps millimetres to pixels one to one.
    QCOMPARE(m.rettangoloAnteprima(QSize(200, 287)), QRect(10, 10, 100, 100));
}

// applicaScala sets w = larghezzaSorgente / scale and h = w / rapporto, then shrinks both alike to
// keep within 2000; "12" gives w = 1600, h = 3200, cut to h = 2000 and w = 1000. A scale that is
// empty, zero, or not wholly a number, as "1n", is refused and the size stays 40 x 30.
void tst_StampaCalcoli::scala_data()
{
    QTest::addColumn<QString>("testo");
    QTest::addColumn<float>("rapporto");
    QTest::addColumn<bool>("applicata");
    QTest::addColumn<QSize>("dimensioni");
    // source 19200 twips wide
    QTest::newRow("192") << "192" << 1.0f << true << QSize(100, 100);
    QTest::newRow("decimale") << "76.8" << 2.0f << true << QSize(250, 125);
    QTest::newRow("larghezza oltre 2000") << "1" << 1.0f << true << QSize(2000, 2000);
    QTest::newRow("altezza oltre 2000") << "12" << 0.5f << true << QSize(1000, 2000);
    QTest::newRow("vuoto") << "" << 1.0f << false << QSize(40, 30);
    QTest::newRow("zero") << "0" << 1.0f << false << QSize(40, 30);
    QTest::newRow("non numero") << "1n" << 1.0f << false << QSize(40, 30);
}

void tst_StampaCalcoli::scala()
{
    QFETCH(QString, testo);
    QFETCH(float, rapporto);
    QFETCH(bool, applicata);
    QFETCH(QSize, dimensioni);
    Modello m;
    m.larghezzaSorgente = 19200;
    m.rapporto = rapporto;
    m.impostaW(40);
    m.impostaH(30);
    QCOMPARE(m.applicaScala(testo), applicata);
    QCOMPARE(QSize(m.w, m.h), dimensioni);
}

// testoScala shows larghezzaSorgente / w with at most two decimals and no trailing zeros: 1000 / 3
// gives "333.33", 1000 / 8 gives "125".
void tst_StampaCalcoli::testoScala()
{
    QCOMPARE(StampaCalcoli::testoScala(19200, 100), QStringLiteral("192"));
    QCOMPARE(StampaCalcoli::testoScala(19200, 150), QStringLiteral("128"));
    QCOMPARE(StampaCalcoli::testoScala(1000, 3), QStringLiteral("333.33"));
    QCOMPARE(StampaCalcoli::testoScala(1000, 8), QStringLiteral("125"));
    QCOMPARE(StampaCalcoli::testoScala(1000, 16), QStringLiteral("62.5"));
}

// With a decimal comma the box shows the comma, and both the comma shown and
// the full stop typed are read as the decimal sign.
void tst_StampaCalcoli::scalaConLaVirgola()
{
    // The default locale is kept so that it can be put back at the end, and the slots after this
    // one still read the full stop.
    const QLocale prima;
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QCOMPARE(StampaCalcoli::testoScala(1000, 3), QStringLiteral("333,33"));
    // No thousands separator is added: 19200 / 8 shows as "2400".
    QCOMPARE(StampaCalcoli::testoScala(19200, 8), QStringLiteral("2400"));
    Modello m;
    m.larghezzaSorgente = 19200;
    QVERIFY(m.applicaScala(QStringLiteral("76.8")));
    QCOMPARE(m.w, 250);
    // 19200 / 153.6 = 125 once the comma is read as the decimal sign.
    QVERIFY(m.applicaScala(QStringLiteral("153,6")));
    QCOMPARE(m.w, 125);
    QLocale::setDefault(prima);
}

// chiedeScala is true only when the box passes the page's right or bottom edge; a negative margin
// alone does not ask. adattaScala then shrinks the box to fit.
void tst_StampaCalcoli::domandaScala_data()
{
    QTest::addColumn<QRect>("r");
    QTest::addColumn<QSize>("pagina");
    QTest::addColumn<bool>("chiede");
    QTest::addColumn<QRect>("adattato");
    // 20 + 150 = 170 passes the page's 160, so the scale is asked.
    QTest::newRow("150 largo, margine 20, foglio 160") << QRect(20, 10, 150, 150) << QSize(160, 287) << true
                                                       << QRect(19, 9, 141, 141);
    QTest::newRow("entra") << QRect(10, 10, 100, 100) << QSize(200, 287) << false << QRect(10, 10, 100, 100);
    QTest::newRow("margine negativo") << QRect(-30, -30, 100, 100) << QSize(200, 287) << false
                                      << QRect(-30, -30, 100, 100);
    // 200 + 100 = 300 passes 287.
    QTest::newRow("fondo") << QRect(0, 200, 100, 100) << QSize(200, 287) << true << QRect(0, 191, 96, 96);
    // the right edge first, then the bottom that is still past
    QTest::newRow("entrambi") << QRect(0, 0, 400, 600) << QSize(200, 287) << true << QRect(0, 0, 191, 287);
}

void tst_StampaCalcoli::domandaScala()
{
    QFETCH(QRect, r);
    QFETCH(QSize, pagina);
    QFETCH(bool, chiede);
    QFETCH(QRect, adattato);
    const Rettangolo mm{r.x(), r.y(), r.width(), r.height()};
    QCOMPARE(chiedeScala(mm, pagina.width(), pagina.height()), chiede);
    if (!chiede)
        return;
    const Rettangolo a = adattaScala(mm, pagina.width(), pagina.height());
    QCOMPARE(QRect(a.x, a.y, a.w, a.h), adattato);
    // One millimetre of overshoot is allowed, for rounding.
    QVERIFY(a.x + a.w <= pagina.width() + 1);
    QVERIFY(a.y + a.h <= pagina.height() + 1);
}

// The factor is the smaller of area over content on each side, but never above 1: 200 / 400 = 0.5,
// 287 / 574 = 0.5, and for 800 x 574 the smaller, 0.25. The 120 x 80 content keeps 1 rather than
// being enlarged.
void tst_StampaCalcoli::adattamento_data()
{
    QTest::addColumn<QSizeF>("contenuto");
    QTest::addColumn<double>("fattore");
    // area 200 x 287
    QTest::newRow("piccolo: 1:1") << QSizeF(120, 80) << 1.0;
    QTest::newRow("largo") << QSizeF(400, 100) << 0.5;
    QTest::newRow("alto") << QSizeF(100, 574) << 0.5;
    QTest::newRow("largo e alto") << QSizeF(800, 574) << 0.25;
}

void tst_StampaCalcoli::adattamento()
{
    QFETCH(QSizeF, contenuto);
    QFETCH(double, fattore);
    QCOMPARE(fattoreAdattamento(contenuto, QSizeF(200, 287)), fattore);
}

// QTEST_GUILESS_MAIN runs the slots with a QCoreApplication, so none of this needs widgets.
QTEST_GUILESS_MAIN(tst_StampaCalcoli)
#include "tst_StampaCalcoli.moc"
