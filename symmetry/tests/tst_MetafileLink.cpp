// SPDX-License-Identifier: GPL-3.0-or-later
// The WMF player does not depend on the order of the libraries in the
// helper's link: libuemf exports a wmf_free of its own, which must never take
// the place of libwmflite's.  The helper is built a second time here with
// libuemf first in its link, and every WMF fixture drawn through it as the
// real helper draws it.
#include "MetafileReader.h"

#include <QDir>
#include <QFile>
#include <QtTest>

class TestMetafileLink : public QObject
{
    Q_OBJECT
private slots:
    void wmfDrawsWhateverTheLinkOrder_data();
    void wmfDrawsWhateverTheLinkOrder();
};

void TestMetafileLink::wmfDrawsWhateverTheLinkOrder_data()
{
    QTest::addColumn<QString>("helper");
    QTest::addColumn<QString>("file");
    const QDir fixtures(qEnvironmentVariable("LURENA_FIXTURES"));
    const QStringList files = fixtures.entryList({QStringLiteral("*.wmf")}, QDir::Files, QDir::Name);
    QVERIFY(files.contains(QStringLiteral("niente.wmf")));
    for (const QString& name : files) {
        QTest::addRow("%s, libuemf first", qPrintable(name))
            << QStringLiteral(LURENA_UEMF_FIRST_HELPER) << fixtures.filePath(name);
        QTest::addRow("%s, the helper", qPrintable(name))
            << QStringLiteral(LURENA_METAFILE_HELPER) << fixtures.filePath(name);
    }
}

void TestMetafileLink::wmfDrawsWhateverTheLinkOrder()
{
    QFETCH(QString, helper);
    QFETCH(QString, file);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    MetafileReader::setHelperProgram(helper);
    const MetafileReader::Result drawn = MetafileReader::read(bytes, MetafileReader::Format::Wmf);
    // A picture, or for the file that draws nothing, "empty"; never a crash.
    const MetafileReader::Failure expected = file.endsWith(QLatin1String("niente.wmf"))
                                                 ? MetafileReader::Failure::Empty
                                                 : MetafileReader::Failure::None;
    QCOMPARE(int(drawn.failure), int(expected));
}

QTEST_GUILESS_MAIN(TestMetafileLink)
#include "tst_MetafileLink.moc"
