// SPDX-License-Identifier: GPL-3.0-or-later
// The nine movies of Zembrini: every clip the windows address exists, the
// movies start as the windows expect, each answer the child can give reports
// the right item, and colours land on the parts they are meant for.
#include "CommandNumber.h"
#include "MovieChecks.h"
#include "Scene.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <map>
#include <memory>

namespace {

// The four body names. Their order sets the order of label parts and figure parts built below.
const QStringList kBodies = {QStringLiteral("tondo"), QStringLiteral("quadrato"),
                             QStringLiteral("rettangolo"), QStringLiteral("triangolo")};

QString movie(int n)
{
    // LURENA_SOURCE_DATA takes precedence. LURENA_PROGRAM_DIR is used only when the first is unset
    // or empty.
    QString dir = qEnvironmentVariable("LURENA_SOURCE_DATA");
    if (dir.isEmpty())
        dir = qEnvironmentVariable("LURENA_PROGRAM_DIR");
    // The windows name the movie ".swf"; the scene reads the ".svg" beside it.
    return dir + QStringLiteral("/swf/f%1.swf").arg(n);
}

std::unique_ptr<Scene> load(int n)
{
    // Each call builds a new Scene, so a test that moves or recolours clips leaves no trace for
    // the others.
    auto s = std::make_unique<Scene>();
    s->setMovie(movie(n));
    return s;
}

// One loaded movie per number, shared by rows that leave it as they found it.
Scene& shared(int n)
{
    // The static map keeps each scene until the process ends. operator[] inserts an empty pointer
    // on the first request for a number, and that is when the movie gets loaded.
    static std::map<int, std::unique_ptr<Scene>> scenes;
    auto& s = scenes[n];
    if (!s)
        s = load(n);
    return *s;
}

QString f(int n) { return QStringLiteral("_root.f%1").arg(n); }

// The parts of a figure clip.
QStringList figureParts()
{
    // Each body comes with its shadow ("ombra" plus the body name), followed by nine more parts,
    // 17 names in all. "sfondo", the patch, is last, and loops below skip it by name.
    QStringList out;
    for (const QString& b : kBodies)
        out << b << QStringLiteral("ombra") + b;
    out << QStringLiteral("arti") << QStringLiteral("artit") << QStringLiteral("occhi")
        << QStringLiteral("occhit") << QStringLiteral("bocca") << QStringLiteral("buchi1")
        << QStringLiteral("buchi2") << QStringLiteral("buchi3") << QStringLiteral("sfondo");
    return out;
}

void addFigures(QStringList& out, int from, int to)
{
    // The range is inclusive. Each figure adds its own path and its 17 parts, 18 paths per figure.
    for (int n = from; n <= to; ++n) {
        out << f(n);
        for (const QString& p : figureParts())
            out << f(n) + u'.' + p;
    }
}

void addStrip(QStringList& out, const QString& s)
{
    // A strip is its root plus three parts, then for each column k its "colk" slot and the four
    // body names suffixed with k, such as ".tondo1". That makes 24 paths per strip.
    out << s << s + QStringLiteral(".quarto") << s + QStringLiteral(".buchi1")
        << s + QStringLiteral(".buchi2");
    for (int k = 1; k <= 4; ++k) {
        out << s + QStringLiteral(".col%1").arg(k);
        for (const QString& b : kBodies)
            out << s + QStringLiteral(".%1%2").arg(b).arg(k);
    }
}

void addLabels(QStringList& out, int from, int to, const QStringList& parts)
{
    // Labels are numbered from `from` to `to` inclusive. Each adds _root.cK, then every part
    // listed.
    for (int k = from; k <= to; ++k) {
        const QString c = QStringLiteral("_root.c%1").arg(k);
        out << c;
        for (const QString& p : parts)
            out << c + u'.' + p;
    }
}

// Every clip path the window of movie n addresses.
QStringList addressed(int n)
{
    QStringList out;
    // A movie number outside 1 to 9 adds nothing, so loads would check no clips for it.
    switch (n) {
    case 1:
        for (int h = 1; h <= 3; ++h)
            out << QStringLiteral("_root.casa%1").arg(h) << QStringLiteral("_root.casa%1.tetto").arg(h);
        addFigures(out, 1, 10);
        break;
    case 2:
        for (int k = 1; k <= 4; ++k)
            out << QStringLiteral("_root.prato%1").arg(k);
        addLabels(out, 1, 4, kBodies + QStringList{QStringLiteral("no"), QStringLiteral("colore")});
        addFigures(out, 1, 10);
        break;
    case 3:
        out << QStringLiteral("_root.prato1") << QStringLiteral("_root.prato2");
        addLabels(out, 1, 2,
                  kBodies + QStringList{QStringLiteral("no"), QStringLiteral("colore"),
                                        QStringLiteral("buchi1"), QStringLiteral("buchi2"),
                                        QStringLiteral("buchi3")});
        addFigures(out, 1, 10);
        break;
    case 4:
    case 5:
        out << QStringLiteral("segnale");
        // The sign "segnale" is addressed without the _root prefix. Movie 4 has figures 1 to 15
        // and movie 5 has 1 to 24.
        addFigures(out, 1, n == 4 ? 15 : 24);
        break;
    case 6:
        addFigures(out, 1, 1);
        break;
    case 7:
        out << QStringLiteral("_root.grande") << QStringLiteral("_root.verticale")
            << QStringLiteral("_root.orizzontale");
        addStrip(out, QStringLiteral("_root.tetti"));
        addStrip(out, QStringLiteral("_root.piani"));
        // Movies 7, 8 and 9 also address figure 0, the figure being presented, besides their
        // numbered cells or leaves.
        addFigures(out, 0, 16);
        break;
    case 8:
        for (int h = 1; h <= 3; ++h) {
            addStrip(out, QStringLiteral("_root.tetti%1").arg(h));
            addStrip(out, QStringLiteral("_root.piani%1").arg(h));
        }
        addFigures(out, 0, 48);
        break;
    case 9:
        addLabels(out, 1, 15,
                  {QStringLiteral("tondo1"), QStringLiteral("quadrato1"), QStringLiteral("rettangolo1"),
                   QStringLiteral("triangolo1"), QStringLiteral("buchi1"), QStringLiteral("buchi2"),
                   QStringLiteral("buchi3")});
        for (int k = 0; k <= 15; ++k)
            out << QStringLiteral("_root.s%1").arg(k);
        addFigures(out, 0, 12);
        break;
    }
    return out;
}

bool belongsTo(const QString& hit, const QString& clip)
{
    // The case-insensitive match allows either the clip itself or a descendant. The trailing '.'
    // keeps "_root.f10" from counting as part of "_root.f1".
    return hit.compare(clip, Qt::CaseInsensitive) == 0 ||
           hit.startsWith(clip + u'.', Qt::CaseInsensitive);
}

// A stage point near the middle of the clip where the topmost shape is the
// clip's own (or one of its parts'); null when there is none.
QPointF pointOn(const Scene& s, const QString& clip)
{
    const QRectF b = s.clipBounds(clip);
    const QPointF c = b.center();
    const double reach = std::max(b.width(), b.height()) / 2;
    // The search walks square rings of growing half-size r around the centre, in steps of 3. Each
    // ring is tried on all four sides, and at r 0 the centre is tried four times. Points outside
    // the bounds are skipped, and the first point whose topmost clip is the clip or one of its
    // parts wins.
    for (double r = 0; r <= reach; r += 3) {
        for (double t = -r; t <= r; t += 3) {
            for (const QPointF& p : {c + QPointF(t, -r), c + QPointF(t, r), c + QPointF(-r, t),
                                     c + QPointF(r, t)}) {
                if (b.contains(p) && belongsTo(s.clipAt(p), clip))
                    return p;
            }
        }
    }
    // A null point is also (0, 0), so callers treat that value as no hit.
    return {};
}

// The item number a window reads from a command: its last character (Form1-3)
// or its last two characters (Form4-9).
int itemOf(int movieNumber, const QString& command)
{
    // For movies 1 to 3 the item is the last character, so a command "casa2" gives 2.
    return movieNumber <= 3 ? CommandNumber::lastCharacter(command)
                            : CommandNumber::lastTwoCharacters(command);
}

// The stage drawn at its own size (stage units are pixels), all of it or
// only the part inside `only`.
QImage render(const Scene& s, const QRectF& only = QRectF())
{
    const QSize size = s.stageSize().toSize();
    // The image is filled with black first, so any magenta counted later must have come from the
    // scene.
    QImage img(size, QImage::Format_ARGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    const QRectF all(QPointF(0, 0), QSizeF(size));
    // The whole stage maps onto the whole image. When a region is given, only that region, grown
    // by 2 units on each side, is drawn.
    s.paint(&p, all, only.isNull() ? all : only.adjusted(-2, -2, 2, 2));
    return img;
}

void show(Scene& s, const QString& clip, bool on = true)
{
    // Visibility is sent as the strings "1" and "0", as the windows send it.
    s.TSetProperty(clip, Scene::Visible, on ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace

// Loads each of the nine movies through Scene and checks it from the outside. It checks the clip
// paths, the start states, the clicks and drags that yield commands, where figures and places
// stand, and how colours, rotation and frames show.
class TestScenes : public QObject
{
    Q_OBJECT
private slots:
    void loads_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QSizeF>("stage");
        // Movies 1 to 3 use 550 by 400, and movies 4, 5, 7 and 9 use 800 by 600. Movies 6 and 8
        // have their own sizes.
        const QSizeF flash(550, 400), board(800, 600);
        QTest::newRow("f1") << 1 << flash;
        QTest::newRow("f2") << 2 << flash;
        QTest::newRow("f3") << 3 << flash;
        QTest::newRow("f4") << 4 << board;
        QTest::newRow("f5") << 5 << board;
        QTest::newRow("f6") << 6 << QSizeF(480, 430);
        QTest::newRow("f7") << 7 << board;
        QTest::newRow("f8") << 8 << QSizeF(840, 630);
        QTest::newRow("f9") << 9 << board;
    }
    void loads()
    {
        QFETCH(int, n);
        QFETCH(QSizeF, stage);
        auto s = load(n);
        QVERIFY2(!s->isEmpty(), qPrintable(movie(n)));
        QCOMPARE(s->stageSize(), stage);
        const QStringList paths = addressed(n);
        for (const QString& p : paths)
            QVERIFY2(s->hasClip(p), qPrintable(QStringLiteral("f%1: %2").arg(n).arg(p)));
        // No two clips of the movie may share a name, which would make a path ambiguous.
        QVERIFY(clipNamesUnique(*s));
    }

    // Figures 1-10 of the sorting games wait off the stage; the windows bring
    // one at a time onto it.
    void figuresWaitOffStage_data()
    {
        QTest::addColumn<int>("n");
        QTest::newRow("f1") << 1;
        QTest::newRow("f2") << 2;
        QTest::newRow("f3") << 3;
    }
    void figuresWaitOffStage()
    {
        QFETCH(int, n);
        auto s = load(n);
        const QRectF stage(QPointF(0, 0), s->stageSize());
        for (int k = 1; k <= 10; ++k) {
            // The figures are visible but lie outside the stage rectangle, at full scale 100. The
            // windows bring them on at the scale they need.
            QVERIFY(s->isClipVisible(f(k)));
            QVERIFY2(!s->clipBounds(f(k)).intersects(stage), qPrintable(f(k)));
            QCOMPARE(s->clipProperty(f(k), Scene::XScale), 100.0);
        }
    }

    // Figures that a window draws before showing them start hidden, and the
    // cells of the tables and the tree start empty with their patch shown.
    void startStates_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<bool>("figuresShown");
        QTest::addColumn<bool>("patchShown");
        QTest::addColumn<bool>("empty");
        // The f4 and f5 figures start hidden with their patch shown. The f6 figure and its patch
        // both start hidden. The cells of 7 to 9 are shown with only their patch visible. Figure 0
        // of 7 to 9 starts hidden, patch included.
        QTest::newRow("f4") << 4 << 1 << 15 << false << true << false;
        QTest::newRow("f5") << 5 << 1 << 24 << false << true << false;
        QTest::newRow("f6") << 6 << 1 << 1 << false << false << false;
        QTest::newRow("f7 cells") << 7 << 1 << 16 << true << true << true;
        QTest::newRow("f8 cells") << 8 << 1 << 48 << true << true << true;
        QTest::newRow("f9 leaves") << 9 << 1 << 12 << true << true << true;
        QTest::newRow("f7 presented") << 7 << 0 << 0 << false << false << false;
        QTest::newRow("f8 presented") << 8 << 0 << 0 << false << false << false;
        QTest::newRow("f9 presented") << 9 << 0 << 0 << false << false << false;
    }
    void startStates()
    {
        QFETCH(int, n);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(bool, figuresShown);
        QFETCH(bool, patchShown);
        QFETCH(bool, empty);
        auto s = load(n);
        for (int k = first; k <= last; ++k) {
            QCOMPARE(s->isClipVisible(f(k)), figuresShown);
            QCOMPARE(s->isClipVisible(f(k) + QStringLiteral(".sfondo")), patchShown);
            // An empty cell shows nothing but its patch, so every other part is checked hidden.
            if (empty) {
                for (const QString& p : figureParts())
                    if (p != u"sfondo")
                        QVERIFY2(!s->isClipVisible(f(k) + u'.' + p), qPrintable(f(k) + u'.' + p));
            }
        }
    }

    void clicks_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("clip");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("args");
        // Houses and meadows report their own number. Movies 4 and 5 report the figure number, and
        // the roads s0 to s15 of movie 9 also send "strada" as their argument.
        for (int h = 1; h <= 3; ++h)
            QTest::addRow("f1 casa%d", h) << 1 << QStringLiteral("_root.casa%1").arg(h) << h << QString();
        for (int k = 1; k <= 4; ++k)
            QTest::addRow("f2 prato%d", k) << 2 << QStringLiteral("_root.prato%1").arg(k) << k << QString();
        for (int k = 1; k <= 2; ++k)
            QTest::addRow("f3 prato%d", k) << 3 << QStringLiteral("_root.prato%1").arg(k) << k << QString();
        for (int k = 1; k <= 15; ++k)
            QTest::addRow("f4 f%d", k) << 4 << f(k) << k << QString();
        for (int k = 1; k <= 24; ++k)
            QTest::addRow("f5 f%d", k) << 5 << f(k) << k << QString();
        for (int k = 0; k <= 15; ++k)
            QTest::addRow("f9 s%d", k) << 9 << QStringLiteral("_root.s%1").arg(k) << k
                                       << QStringLiteral("strada");
    }
    void clicks()
    {
        QFETCH(int, n);
        QFETCH(QString, clip);
        QFETCH(int, item);
        QFETCH(QString, args);
        // All rows of one movie share a loaded scene, so each row must undo what it enables or
        // disables.
        Scene* s = &shared(n);
        if (n == 4 || n == 5)
            show(*s, clip);  // the window shows each figure once drawn
        const QPointF p = pointOn(*s, clip);
        QVERIFY2(!p.isNull(), "no point of the clip can be clicked");
        // FSCommand carries the command as its first argument and the extra text as its second.
        QSignalSpy spy(s, &Scene::FSCommand);
        s->mousePress(p);
        s->mouseRelease(p);
        // A press and release at the same point count as exactly one click.
        QCOMPARE(spy.size(), 1);
        const QString command = spy.at(0).at(0).toString();
        // Only the item number is compared, not the whole command, because the windows read only
        // the last one or two characters.
        QCOMPARE(itemOf(n, command), item);
        if (args.isEmpty())
            QVERIFY(spy.at(0).at(1).toString() != u"strada");
        else
            QCOMPARE(spy.at(0).at(1).toString(), args);

        // Disabled, the clip reports nothing.
        s->SetVariable(QStringLiteral("QualeOggetto"), clip);
        s->SetVariable(QStringLiteral("TestoDisabilita.QualeColore"), clip);
        s->mousePress(p);
        s->mouseRelease(p);
        QCOMPARE(spy.size(), 1);
        // Re-enabling leaves the shared scene clickable for the next row.
        s->SetVariable(QStringLiteral("TestoRiabilita.QualeColore"), clip);
    }

    // The child drags the figure onto a house, a meadow, a cell or a leaf.
    void drops_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("dragged");
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<int>("scale");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("item");
        // Movie 1 presents its figure at 100, 250 at scale 100, and movies 2 and 3 at 260, 300 at
        // scale 70, matching what the windows set. In movies 7 to 9, figure 0 stays where the
        // movie put it, and scale 0 marks "only show it".
        for (int h = 1; h <= 3; ++h)
            QTest::addRow("f1 casa%d", h) << 1 << f(1) << QPointF(100, 250) << 100
                                          << QStringLiteral("_root.casa%1").arg(h) << h;
        for (int k = 1; k <= 4; ++k)
            QTest::addRow("f2 prato%d", k) << 2 << f(1) << QPointF(260, 300) << 70
                                           << QStringLiteral("_root.prato%1").arg(k) << k;
        for (int k = 1; k <= 2; ++k)
            QTest::addRow("f3 prato%d", k) << 3 << f(1) << QPointF(260, 300) << 70
                                           << QStringLiteral("_root.prato%1").arg(k) << k;
        for (int k = 1; k <= 16; ++k)
            QTest::addRow("f7 f%d", k) << 7 << f(0) << QPointF() << 0 << f(k) << k;
        for (int k = 1; k <= 48; ++k)
            QTest::addRow("f8 f%d", k) << 8 << f(0) << QPointF() << 0 << f(k) << k;
        for (int k = 1; k <= 12; ++k)
            QTest::addRow("f9 f%d", k) << 9 << f(0) << QPointF() << 0 << f(k) << k;
    }
    void drops()
    {
        QFETCH(int, n);
        QFETCH(QString, dragged);
        QFETCH(QPointF, at);
        QFETCH(int, scale);
        QFETCH(QString, target);
        QFETCH(int, item);
        Scene* s = &shared(n);
        if (scale > 0) {
            // as the window presents a figure
            s->TSetProperty(dragged, Scene::XScale, QString::number(scale));
            s->TSetProperty(dragged, Scene::YScale, QString::number(scale));
            s->TSetProperty(dragged, Scene::X, QString::number(at.x()));
            s->TSetProperty(dragged, Scene::Y, QString::number(at.y()));
        } else {
            show(*s, dragged);
        }
        // The press happens at the clip's registration point, which must fall on the figure for
        // the drag to start.
        const QPointF from(s->clipProperty(dragged, Scene::X), s->clipProperty(dragged, Scene::Y));
        const QPointF to = pointOn(*s, target);
        QVERIFY2(!to.isNull(), "no point of the target can be reached");
        QSignalSpy spy(s, &Scene::FSCommand);
        s->mousePress(from);
        // Paths are compared in lower case because clip names may differ in case from the paths
        // used here.
        QCOMPARE(s->draggedClip().toLower(), dragged.toLower());
        // Moving through the midpoint before the target checks that the drag follows more than one
        // step.
        s->mouseMove((from + to) / 2);
        s->mouseMove(to);
        s->mouseRelease(to);
        // The release over the target sends exactly one command, and the figure snaps back to its
        // start point. Placing it is left to the window.
        QCOMPARE(spy.size(), 1);
        QCOMPARE(itemOf(n, spy.at(0).at(0).toString()), item);
        QVERIFY(spy.at(0).at(1).toString() != u"strada");
        // the figure went back to its place
        QCOMPARE(s->clipProperty(dragged, Scene::X), from.x());
        QCOMPARE(s->clipProperty(dragged, Scene::Y), from.y());
    }

    // The figure waiting to be placed lies on the stage and over no house,
    // meadow or cell: a mere click on it must not count as an answer.
    void presentedFigureIsClear_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("figure");
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<int>("scale");
        QTest::newRow("f1") << 1 << f(1) << QPointF(100, 250) << 100;
        QTest::newRow("f2") << 2 << f(1) << QPointF(260, 300) << 70;
        QTest::newRow("f3") << 3 << f(1) << QPointF(260, 300) << 70;
        QTest::newRow("f7") << 7 << f(0) << QPointF() << 0;
        QTest::newRow("f8") << 8 << f(0) << QPointF() << 0;
        QTest::newRow("f9") << 9 << f(0) << QPointF() << 0;
    }
    void presentedFigureIsClear()
    {
        QFETCH(int, n);
        QFETCH(QString, figure);
        QFETCH(QPointF, at);
        QFETCH(int, scale);
        auto s = load(n);
        if (scale > 0) {
            s->TSetProperty(figure, Scene::XScale, QString::number(scale));
            s->TSetProperty(figure, Scene::YScale, QString::number(scale));
            s->TSetProperty(figure, Scene::X, QString::number(at.x()));
            s->TSetProperty(figure, Scene::Y, QString::number(at.y()));
        }
        // the widest and tallest look: every body with its limbs
        for (const QString& p : figureParts())
            if (p != u"sfondo")
                show(*s, figure + u'.' + p);
        show(*s, figure);
        const QRectF fig = s->clipBounds(figure);
        QVERIFY(QRectF(QPointF(0, 0), s->stageSize()).contains(fig));
        // a press and release anywhere on the figure reports nothing
        QSignalSpy spy(s.get(), &Scene::FSCommand);
        int tried = 0;
        // The bounds are swept on a 3-unit grid, pressing only where the topmost clip belongs to
        // the figure. Every such press must stay silent.
        for (double y = fig.top(); y <= fig.bottom(); y += 3) {
            for (double x = fig.left(); x <= fig.right(); x += 3) {
                const QPointF p(x, y);
                if (!belongsTo(s->clipAt(p), figure))
                    continue;
                ++tried;
                s->mousePress(p);
                s->mouseRelease(p);
                QVERIFY2(spy.isEmpty(), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            }
        }
        // More than 100 points must be tried, so a grid that misses the figure cannot pass
        // unnoticed.
        QVERIFY(tried > 100);
    }

    // Each place of a house or a meadow lies inside it: a placed figure (25 %)
    // stands within the house or meadow, and a drop there reaches it.
    void placesLieInside_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QPointF>("place");
        const int houses[3][2] = {{50, 152}, {405, 147}, {410, 340}};
        // Each house has six places: three columns 35 units apart, and a second row 40 units
        // higher. Place 5 of house 1 has p 4, giving x 50 + 35 = 85 and y 152 - 40 = 112.
        for (int h = 0; h < 3; ++h)
            for (int p = 0; p < 6; ++p)
                QTest::addRow("f1 casa%d place %d", h + 1, p + 1)
                    << 1 << QStringLiteral("_root.casa%1").arg(h + 1)
                    << QPointF(houses[h][0] + 35 * (p % 3), houses[h][1] - (p < 3 ? 0 : 40));
        // For each meadow row, entry 0 is the y of the first three slots and entries 1 to 3 their
        // x. Entry 4 is the y of the next three and entries 5 to 7 their x. Slot 4 of meadow 2 is
        // therefore at 355, 90.
        const int meadows[4][8] = {{105, 100, 155, 210, 45, 100, 155, 210},
                                   {140, 335, 395, 455, 90, 355, 415, 475},
                                   {335, 410, 455, 500, 285, 430, 475, 520},
                                   {300, 50, 90, 130, 250, 100, 140, 180}};
        for (int m = 0; m < 4; ++m)
            for (int p = 0; p < 6; ++p)
                QTest::addRow("f2 prato%d slot %d", m + 1, p + 1)
                    << 2 << QStringLiteral("_root.prato%1").arg(m + 1)
                    << (p < 3 ? QPointF(meadows[m][1 + p], meadows[m][0])
                              : QPointF(meadows[m][5 + p - 3], meadows[m][4]));
        const int rowsY[4] = {50, 100, 150, 200};
        const int xs[10] = {70, 130, 190, 70, 130, 190, 100, 160, 100, 160};
        // Movie 3 has ten slots per meadow in rows of 3, 3, 2 and 2, at y 50, 100, 150 and 200,
        // with meadow 2 shifted 280 to the right. Slot 7 of meadow 2 lies at 100 + 280 = 380, 150.
        for (int m = 0; m < 2; ++m)
            for (int p = 0; p < 10; ++p)
                QTest::addRow("f3 prato%d slot %d", m + 1, p + 1)
                    << 3 << QStringLiteral("_root.prato%1").arg(m + 1)
                    << QPointF(xs[p] + 280 * m, rowsY[p < 3 ? 0 : p < 6 ? 1 : p < 8 ? 2 : 3]);
    }
    void placesLieInside()
    {
        QFETCH(int, n);
        QFETCH(QString, target);
        QFETCH(QPointF, place);
        auto s = load(n);
        // Scale 25 is the size of a placed figure. Its whole bounds must lie within the house or
        // meadow.
        s->TSetProperty(f(1), Scene::XScale, QStringLiteral("25"));
        s->TSetProperty(f(1), Scene::YScale, QStringLiteral("25"));
        s->TSetProperty(f(1), Scene::X, QString::number(place.x()));
        s->TSetProperty(f(1), Scene::Y, QString::number(place.y()));
        const QRectF house = s->clipBounds(target);
        const QRectF figure = s->clipBounds(f(1));
        QVERIFY2(house.contains(figure), qPrintable(QStringLiteral("%1 at %2,%3")
                                                     .arg(target).arg(place.x()).arg(place.y())));
        // a drop at the place lands on the house or meadow
        s->TSetProperty(f(2), Scene::X, QStringLiteral("100"));
        s->TSetProperty(f(2), Scene::Y, QStringLiteral("380"));
        QSignalSpy spy(s.get(), &Scene::FSCommand);
        s->mousePress(QPointF(100, 380));
        QCOMPARE(s->draggedClip(), f(2));
        s->mouseMove(place);
        s->mouseRelease(place);
        QCOMPARE(spy.size(), 1);
        // The command is the target path minus the 6 characters of "_root.", so "_root.prato3"
        // sends "prato3".
        QCOMPARE(spy.at(0).at(0).toString(), target.mid(6));
    }

    // Roof slot k stands over the cells of column k and floor slot k beside the
    // cells of row k; the second-level label n + 3 of the tree stands over leaf n.
    void boardGeometry()
    {
        for (int n : {7, 8}) {
            auto s = load(n);
            // Movie 7 has one house with unsuffixed strips. Movie 8 has three houses suffixed 1 to
            // 3, each owning 16 cells from base 16 * (h - 1).
            const int houses = n == 7 ? 1 : 3;
            for (int h = 1; h <= houses; ++h) {
                const QString suffix = n == 7 ? QString() : QString::number(h);
                const int base = 16 * (h - 1);
                for (int k = 1; k <= 4; ++k) {
                    const QRectF roof = s->clipBounds(QStringLiteral("_root.tetti%1.col%2").arg(suffix).arg(k));
                    const QRectF floor = s->clipBounds(QStringLiteral("_root.piani%1.col%2").arg(suffix).arg(k));
                    for (int i = 0; i < 4; ++i) {
                        // Column k holds cells base + k + 4i, and row k holds cells base + 4k - 3
                        // + i. For house 2 and k 2 the column is 18, 22, 26 and 30, and the row is
                        // 21 to 24.
                        const QRectF column = s->clipBounds(f(base + k + 4 * i) + QStringLiteral(".sfondo"));
                        const QRectF row = s->clipBounds(f(base + 4 * k - 3 + i) + QStringLiteral(".sfondo"));
                        // Centres may differ by up to 3 units. Roof slots must lie above the
                        // column and floor slots to the left of the row.
                        QVERIFY(std::abs(roof.center().x() - column.center().x()) < 3);
                        QVERIFY(roof.center().y() < column.top());
                        QVERIFY(std::abs(floor.center().y() - row.center().y()) < 3);
                        QVERIFY(floor.center().x() < row.left());
                    }
                }
            }
        }
        auto s = load(9);
        for (int leaf = 1; leaf <= 12; ++leaf) {
            // Leaf n sits under label n + 3, and road n crosses that label: leaf 1 goes with label
            // c4 and road s1.
            const QRectF label = s->clipBounds(QStringLiteral("_root.c%1").arg(leaf + 3));
            const QRectF cell = s->clipBounds(f(leaf) + QStringLiteral(".sfondo"));
            QVERIFY(std::abs(label.center().x() - cell.center().x()) < 3);
            QVERIFY(label.bottom() < cell.top());
            // the road to the leaf passes under its label
            QVERIFY(s->clipBounds(QStringLiteral("_root.s%1").arg(leaf)).intersects(label));
        }
    }

    // A colour sent to a clip paints its colourable part.
    void colours_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("clip");
        QTest::addColumn<QStringList>("shown");   // clips shown first
        QTest::addColumn<QStringList>("hidden");  // clips hidden first
        const QStringList none;
        const QStringList bodyParts = {QStringLiteral("buchi1"), QStringLiteral("buchi2"),
                                       QStringLiteral("buchi3")};
        for (int h = 1; h <= 3; ++h)
            QTest::addRow("f1 roof %d", h) << 1 << QStringLiteral("_root.casa%1.tetto").arg(h) << none << none;
        // For each f6 body row, the other bodies and the holes are hidden so that only the tested
        // body can take the colour. The figure and that body are shown.
        for (const QString& b : kBodies) {
            QStringList hide;
            for (const QString& o : kBodies)
                if (o != b)
                    hide << f(1) + u'.' + o;
            for (const QString& p : bodyParts)
                hide << f(1) + u'.' + p;
            QTest::addRow("f6 body %s", qPrintable(b))
                << 6 << f(1) + u'.' + b << QStringList{f(1), f(1) + u'.' + b} << hide;
        }
        QTest::newRow("f3 label colour") << 3 << QStringLiteral("_root.c1.colore")
                                         << QStringList{QStringLiteral("_root.c1.colore")} << none;
        QTest::newRow("f4 patch") << 4 << QStringLiteral("_root.f12.sfondo") << QStringList{f(12)} << none;
        QTest::newRow("f5 patch") << 5 << QStringLiteral("_root.f24.sfondo") << QStringList{f(24)} << none;
        QTest::newRow("f7 roof slot") << 7 << QStringLiteral("_root.tetti.col2") << none << none;
        QTest::newRow("f7 floor slot") << 7 << QStringLiteral("_root.piani.col4") << none << none;
        QTest::newRow("f8 roof slot") << 8 << QStringLiteral("_root.tetti2.col3") << none << none;
        QTest::newRow("f8 floor slot") << 8 << QStringLiteral("_root.piani3.col1") << none << none;
        QTest::newRow("f9 branch label") << 9 << QStringLiteral("_root.c2") << none << none;
        QTest::newRow("f9 road") << 9 << QStringLiteral("_root.s7") << none << none;
        QTest::newRow("f9 trunk") << 9 << QStringLiteral("_root.s0") << none << none;
    }
    void colours()
    {
        QFETCH(int, n);
        QFETCH(QString, clip);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        auto s = load(n);
        for (const QString& c : shown)
            show(*s, c);
        for (const QString& c : hidden)
            show(*s, c, false);
        // Magenta must be absent before the colour is sent, so any magenta found afterwards is the
        // effect of sending it.
        const QColor magenta(0xFF, 0x00, 0xFF);
        const QRectF where = s->clipBounds(clip);
        QVERIFY(!where.isEmpty());
        QCOMPARE(pixelsOf(render(*s, where), where, magenta), 0);
        // As in the windows, QualeOggetto names the target first, and the colour variable then
        // applies to it.
        s->SetVariable(QStringLiteral("QualeOggetto"), clip);
        s->SetVariable(QStringLiteral("TestoColore.QualeColore"), QStringLiteral("FF00FF"));
        // a good part of the clip's area takes the colour
        const int painted = pixelsOf(render(*s, where), where, magenta);
        const double area = where.width() * where.height();
        // More than 12 % of the bounding rectangle must turn magenta. For a 100 by 50 box that
        // means over 600 of its 5000 pixels.
        QVERIFY2(painted > area * 0.12, qPrintable(QStringLiteral("%1 of %2").arg(painted).arg(area)));
    }

    // The mouth turns upside down in its place.
    void mouthTurnsInPlace()
    {
        auto s = load(1);
        const QString mouth = f(3) + QStringLiteral(".bocca");
        // The figure is moved onto the stage so that its mouth has real stage bounds to compare.
        s->TSetProperty(f(3), Scene::X, QStringLiteral("100"));
        s->TSetProperty(f(3), Scene::Y, QStringLiteral("250"));
        const QRectF before = s->clipBounds(mouth);
        s->TSetProperty(mouth, Scene::Rotation, QStringLiteral("180"));
        const QRectF after = s->clipBounds(mouth);
        // The mouth must turn about its own centre: the centre of its bounds may move by less than
        // 1.5 units.
        QVERIFY(std::abs(before.center().x() - after.center().x()) < 1.5);
        QVERIFY(std::abs(before.center().y() - after.center().y()) < 1.5);
        QCOMPARE(s->clipProperty(mouth, Scene::Rotation), 180.0);
    }

    // The stamp sign has its three frames and starts with no stamp.
    void stampFrames_data()
    {
        QTest::addColumn<int>("n");
        QTest::newRow("f4") << 4;
        QTest::newRow("f5") << 5;
    }
    void stampFrames()
    {
        QFETCH(int, n);
        auto s = load(n);
        // The sign has three frames and waits on frame 0 without playing.
        QCOMPARE(s->clipFrameCount(QStringLiteral("segnale")), 3);
        QCOMPARE(s->clipFrame(QStringLiteral("segnale")), 0);
        QVERIFY(!s->isPlaying(QStringLiteral("segnale")));
        // each frame draws something different
        QImage frames[3];
        // Each frame is rendered over the whole stage, and the three images must differ in every
        // pair.
        for (int k = 0; k < 3; ++k) {
            s->TGotoFrame(QStringLiteral("segnale"), k);
            frames[k] = render(*s);
        }
        QVERIFY(frames[0] != frames[1]);
        QVERIFY(frames[1] != frames[2]);
        QVERIFY(frames[0] != frames[2]);
        // at half size it stays on the stage and clear of the figures
        s->TSetProperty(QStringLiteral("segnale"), Scene::XScale, QStringLiteral("50"));
        s->TSetProperty(QStringLiteral("segnale"), Scene::YScale, QStringLiteral("50"));
        const QRectF sign = s->clipBounds(QStringLiteral("segnale"));
        QVERIFY(QRectF(QPointF(0, 0), s->stageSize()).contains(sign));
        // Each figure is shown first so that its bounds count. None of them may overlap the
        // half-size sign.
        for (int k = 1; k <= (n == 4 ? 15 : 24); ++k) {
            show(*s, f(k));
            QVERIFY(!sign.intersects(s->clipBounds(f(k))));
        }
    }
};

// Unlike QTEST_GUILESS_MAIN in the other test files, QTEST_MAIN creates a GUI application object,
// which the QPainter rendering here may rely on.
QTEST_MAIN(TestScenes)
#include "tst_Scenes.moc"
