// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk/flow_layout.h"

#include <QtTest>
#include <QWidget>

#include <memory>
#include <vector>

namespace {

// A layout item with a fixed size hint that records where it was placed;
// with no widget it stands for a spacer.
class FakeItem : public QLayoutItem {
public:
    // An omitted minimum is the invalid QSize(-1, -1), so it falls back to the hint. Within the
    // initialisers the names hint and minimum mean the parameters, not the members.
    FakeItem(QSize hint, QWidget *widget, QSize minimum = {})
        : hint(hint), minimum(minimum.isValid() ? minimum : hint), w(widget)
    {
    }
    QSize sizeHint() const override { return hint; }
    QSize minimumSize() const override { return minimum; }
    QSize maximumSize() const override { return hint; }
    Qt::Orientations expandingDirections() const override { return {}; }
    // Answers false for an item without a widget as well, so a layout can tell such an item apart
    // by widget() but not by isEmpty().
    bool isEmpty() const override { return false; }
    void setGeometry(const QRect &rect) override
    {
        // Keeps the last rectangle and counts the calls, so a test can tell an item that was
        // measured from one that was placed, and one placing from two.
        placed = rect;
        ++placements;
    }
    QRect geometry() const override { return placed; }
    QWidget *widget() const override { return w; }

    QSize hint;
    QSize minimum;
    // Null marks a spacer. The pointer is handed out as it is; the item neither owns nor resizes
    // the widget.
    QWidget *w;
    QRect placed;
    int placements = 0;
};

// Specs "140x100" for an item with a widget, "-50x50" for one without.
struct Fixture {
    // One widget stands in for the widget of each non-spacer item. The tests look at the
    // rectangles the fakes record, not at this widget.
    QWidget owner;
    // Created without a parent, so the fixture's destructor has to delete it. That runs before
    // owner is destroyed, while the items' widget pointers are still valid.
    FlowLayout *layout;
    // Borrowed pointers in the order of the specs. They stay in that order when the layout's own
    // order changes, which lets the tests compare itemAt() with the original positions.
    std::vector<FakeItem *> fakes;

    Fixture(const QStringList &specs, int margin = 0)
    {
        layout = new FlowLayout(nullptr, margin, 10);
        for (const QString &spec : specs) {
            // The leading minus is a marker, not a sign: "-50x50" is cut to "50x50" and gives a 50
            // by 50 item whose widget is null.
            const bool spacer = spec.startsWith('-');
            const QStringList wh = spec.mid(spacer ? 1 : 0).split('x');
            auto *item = new FakeItem(QSize(wh[0].toInt(), wh[1].toInt()),
                                      spacer ? nullptr : &owner);
            fakes.push_back(item);
            // From here the item belongs to the layout; fakes keeps a plain pointer for looking at
            // it.
            layout->addItem(item);
        }
    }
    ~Fixture() { delete layout; }
};

} // namespace

// QtTest finds the private slots by name and runs a slot ending in _data first, to fill the table
// for the slot without that ending. The test slot then runs once for each row, so each row builds
// its own Fixture.
class TestFlowLayout : public QObject {
    Q_OBJECT

private slots:
    void placement_data();
    void placement();
    void minimumSize_data();
    void minimumSize();
    void outOfRangeIndexes();
    void takeAtHandsOverTheItem();
    void placesRealWidgetsAndRemovesThem();
    void moveItem_data();
    void moveItem();
    void movedWidgetIsPlacedAtItsNewIndex();
};

void TestFlowLayout::placement_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<int>("margin");
    QTest::addColumn<QList<QRect>>("expected"); // QRect() for an item never placed
    QTest::addColumn<int>("height");

    // 140 + 10 + 140 = 290 fits in 300, and the 10 left over put the line at x 5. A third item
    // would need 440, so it goes to y 100 + 10 = 110, centred at (300 - 140) / 2 = 80. The height
    // is 100 + 10 + 100 = 210.
    QTest::newRow("three 140x100 in 300: two on the first line, centred")
        << QStringList{"140x100", "140x100", "140x100"} << QRect(0, 0, 300, 0) << 0
        << QList<QRect>{{5, 0, 140, 100}, {155, 0, 140, 100}, {80, 110, 140, 100}} << 210;
    // 145 + 10 + 145 is exactly 300, which must still fit, so a line breaks only when its width
    // exceeds the room.
    QTest::newRow("line break is strict at exact width")
        << QStringList{"145x50", "145x50"} << QRect(0, 0, 300, 0) << 0
        << QList<QRect>{{0, 0, 145, 50}, {155, 0, 145, 50}} << 50;
    // 145 + 10 + 146 = 301 breaks the line. The first item has 155 left over, and half of that is
    // rounded down to 77; the second has 154, which gives 77 exactly.
    QTest::newRow("one pixel more breaks the line")
        << QStringList{"145x50", "146x50"} << QRect(0, 0, 300, 0) << 0
        << QList<QRect>{{77, 0, 145, 50}, {77, 60, 146, 50}} << 110;
    // (300 - 305) / 2 is -2.5 and must round down to -3. Plain integer division in C++ would cut
    // towards zero and give -2, so this row fixes the rounding for negative space.
    QTest::newRow("item 5 wider than the rect starts at -3")
        << QStringList{"305x40"} << QRect(0, 0, 300, 0) << 0 << QList<QRect>{{-3, 0, 305, 40}}
        << 40;
    // (300 - 304) / 2 is exactly -2, so together with the row above it shows that only the odd
    // difference is rounded.
    QTest::newRow("item 4 wider than the rect starts at -2")
        << QStringList{"304x40"} << QRect(0, 0, 300, 0) << 0 << QList<QRect>{{-2, 0, 304, 40}}
        << 40;
    // Each item is centred at (300 - 400) / 2 = -50. The first one starts at y 0: an item too wide
    // for the line must not leave an empty line above it.
    QTest::newRow("items wider than the rect stand alone")
        << QStringList{"400x10", "400x10"} << QRect(0, 0, 300, 0) << 0
        << QList<QRect>{{-50, 0, 400, 10}, {-50, 20, 400, 10}} << 30;
    // 100 + 10 + 100 = 210 fills the first line. The next line starts below the tallest item, at
    // 100 + 10 = 110, not below the 80 high one, and ends at 110 + 50 = 160.
    QTest::newRow("mixed heights: line as tall as its tallest, items at its top")
        << QStringList{"100x100", "100x80", "100x50"} << QRect(0, 0, 210, 0) << 0
        << QList<QRect>{{0, 0, 100, 100}, {110, 0, 100, 80}, {55, 110, 100, 50}} << 160;
    // The line counts as 100 wide, so it starts at (300 - 100) / 2 = 100. Placing still steps over
    // the gap, which puts the second item at 100 + 0 + 10 = 110. Counting the gap in the width
    // would start the line at 95.
    QTest::newRow("zero-width first item adds no spacing to the line width")
        << QStringList{"0x30", "100x30"} << QRect(0, 0, 300, 0) << 0
        << QList<QRect>{{100, 0, 0, 30}, {110, 0, 100, 30}} << 30;
    // The skipped item adds neither width nor a second gap: 100 + 10 + 100 = 210 starts at 45, and
    // the next item follows at 45 + 100 + 10 = 155. Its height of 50 does not raise the line
    // either.
    QTest::newRow("items without a widget take no room and are not placed")
        << QStringList{"100x20", "-50x50", "100x20"} << QRect(0, 0, 300, 0) << 0
        << QList<QRect>{{45, 0, 100, 20}, QRect(), {155, 0, 100, 20}} << 20;
    QTest::newRow("only items without a widget measure 0")
        << QStringList{"-50x50"} << QRect(0, 0, 300, 0) << 0 << QList<QRect>{QRect()} << 0;
    QTest::newRow("empty layout measures 0") << QStringList{} << QRect(0, 0, 300, 0) << 0
                                             << QList<QRect>{} << 0;
    // The rectangles move by 20 and 30 against the first row, but the height stays 210, as it is
    // measured from the rect's top.
    QTest::newRow("placement starts at the rect's corner")
        << QStringList{"140x100", "140x100", "140x100"} << QRect(20, 30, 300, 0) << 0
        << QList<QRect>{{25, 30, 140, 100}, {175, 30, 140, 100}, {100, 140, 140, 100}} << 210;
    // The margins leave 296, so the first line starts at 2 + (296 - 290) / 2 = 5 and the third
    // item at 2 + (296 - 140) / 2 = 80. The height grows by 2 at the top and 2 at the bottom.
    QTest::newRow("margins inset the lines and add to the height")
        << QStringList{"140x100", "140x100", "140x100"} << QRect(0, 0, 300, 0) << 2
        << QList<QRect>{{5, 2, 140, 100}, {155, 2, 140, 100}, {80, 112, 140, 100}} << 214;
    // The same items fill 300 exactly without margins, but only 298 are left here. Each is centred
    // at 1 + 76 = 77, with 76.5 rounded down, and the height is 1 + 50 + 10 + 50 + 1 = 112.
    QTest::newRow("margins narrow the line: it breaks where the rect alone would not")
        << QStringList{"145x50", "145x50"} << QRect(0, 0, 300, 0) << 1
        << QList<QRect>{{77, 1, 145, 50}, {77, 61, 145, 50}} << 112;
    QTest::newRow("empty layout measures its margins") << QStringList{} << QRect(0, 0, 300, 0) << 3
                                                       << QList<QRect>{} << 6;
}

void TestFlowLayout::placement()
{
    QFETCH(QStringList, items);
    QFETCH(QRect, rect);
    QFETCH(int, margin);
    QFETCH(QList<QRect>, expected);
    QFETCH(int, height);

    Fixture f(items, margin);
    // The height must come out the same from the width alone and from a measuring run over the
    // whole rect, before anything has been placed.
    QCOMPARE(f.layout->heightForWidth(rect.width()), height);
    QCOMPARE(f.layout->doLayout(rect, true), height);
    for (const FakeItem *item : f.fakes)
        QCOMPARE(item->placements, 0); // measuring places nothing

    f.layout->setGeometry(rect);
    // The layout reports the rect it was given, margins included, not the inner area it fills.
    QCOMPARE(f.layout->geometry(), rect);
    // Checked before the loop, which indexes expected by the position of the fake.
    QCOMPARE(int(f.fakes.size()), int(expected.size()));
    for (size_t i = 0; i < f.fakes.size(); ++i) {
        QCOMPARE(f.fakes[i]->placed, expected[int(i)]);
        // isNull() needs width and height both 0, so the zero-width item of 0 by 30 still has to
        // be placed once, while QRect() stands for no placing at all.
        QCOMPARE(f.fakes[i]->placements, expected[int(i)].isNull() ? 0 : 1);
    }
}

void TestFlowLayout::minimumSize_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("margin");
    QTest::addColumn<QSize>("expected");

    QTest::newRow("empty layout is the invalid size") << QStringList{} << 0 << QSize(-1, -1);
    // The margins are added to the invalid size as it is: -1 + 5 + 5 = 9 in both directions.
    QTest::newRow("empty layout plus margins") << QStringList{} << 5 << QSize(9, 9);
    QTest::newRow("largest width and height of different items")
        << QStringList{"140x20", "60x100"} << 0 << QSize(140, 100);
    // Unlike in placement, an item without a widget takes part here: the larger of 140 and 200,
    // and of 20 and 30.
    QTest::newRow("items without a widget count too")
        << QStringList{"140x20", "-200x30"} << 0 << QSize(200, 30);
    QTest::newRow("margins add on both sides") << QStringList{"140x20"} << 3 << QSize(146, 26);
}

void TestFlowLayout::minimumSize()
{
    QFETCH(QStringList, items);
    QFETCH(int, margin);
    QFETCH(QSize, expected);

    Fixture f(items, margin);
    QCOMPARE(f.layout->minimumSize(), expected);
    // The size hint is the same as the minimum size. The fixture's items have equal hints and
    // minimums, so these rows do not tell which of the two the layout reads.
    QCOMPARE(f.layout->sizeHint(), expected);
    QVERIFY(f.layout->hasHeightForWidth());
    QCOMPARE(f.layout->expandingDirections(), Qt::Orientations());
}

void TestFlowLayout::outOfRangeIndexes()
{
    Fixture empty({});
    QCOMPARE(empty.layout->count(), 0);
    QCOMPARE(empty.layout->itemAt(0), nullptr);
    QCOMPARE(empty.layout->takeAt(0), nullptr);

    Fixture f({"10x10", "-20x20"});
    QCOMPARE(f.layout->count(), 2);
    QCOMPARE(f.layout->itemAt(-1), nullptr);
    // Index 2 equals count(), the first one past the end.
    QCOMPARE(f.layout->itemAt(2), nullptr);
    QCOMPARE(f.layout->takeAt(-1), nullptr);
    QCOMPARE(f.layout->takeAt(2), nullptr);
    // A refused takeAt() must leave the items as they were.
    QCOMPARE(f.layout->count(), 2);
    QCOMPARE(f.layout->itemAt(1), f.fakes[1]); // an item without a widget still counts
}

void TestFlowLayout::takeAtHandsOverTheItem()
{
    Fixture f({"10x10", "20x20", "30x30"});
    // The caller owns what takeAt() returns, so the unique_ptr deletes it. It is declared after
    // the fixture and thus goes first, when the layout no longer holds the item.
    std::unique_ptr<QLayoutItem> taken(f.layout->takeAt(1));
    QCOMPARE(taken.get(), f.fakes[1]);
    QCOMPARE(f.layout->count(), 2);
    QCOMPARE(f.layout->itemAt(1), f.fakes[2]); // later items move up
}

void TestFlowLayout::placesRealWidgetsAndRemovesThem()
{
    QWidget container;
    // Built with a parent alone, so the checks below also fix the defaults: spacing 10 and no
    // margins. The container owns the layout.
    auto *layout = new FlowLayout(&container);
    QCOMPARE(container.layout(), layout);
    QCOMPARE(layout->spacing(), 10);
    QCOMPARE(layout->contentsMargins(), QMargins(0, 0, 0, 0));
    QList<QWidget *> widgets;
    for (int i = 0; i < 3; ++i) {
        auto *w = new QWidget;
        // A fixed size makes hint, minimum and maximum agree, so the numbers of the first
        // placement row apply to real widgets too.
        w->setFixedSize(140, 100);
        layout->addWidget(w);
        QCOMPARE(w->parentWidget(), &container);
        widgets << w;
    }
    container.resize(300, 400);
    container.show();
    QVERIFY(QTest::qWaitForWindowExposed(&container));
    // Geometry arrives through events, hence the retrying compare. It waits for the widget on the
    // second line; the other two can then be compared directly.
    QTRY_COMPARE(widgets[2]->geometry(), QRect(80, 110, 140, 100));
    QCOMPARE(widgets[0]->geometry(), QRect(5, 0, 140, 100));
    QCOMPARE(widgets[1]->geometry(), QRect(155, 0, 140, 100));

    layout->removeWidget(widgets[0]);
    QCOMPARE(layout->count(), 2);
    QCOMPARE(widgets[0]->parentWidget(), &container); // the widget is not destroyed
    // The one pixel more brings a resize event and with it a new placing, while the result stays
    // the same: (301 - 290) / 2 = 5.5 is rounded down to 5.
    container.resize(301, 400);
    QTRY_COMPARE(widgets[1]->geometry(), QRect(5, 0, 140, 100));
    QCOMPARE(widgets[2]->geometry(), QRect(155, 0, 140, 100));
}

void TestFlowLayout::moveItem_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    // Lists the original index of the item expected at each position after the move.
    QTest::addColumn<QList<int>>("order");

    QTest::newRow("last to the front") << 3 << 0 << QList<int>{3, 0, 1, 2};
    QTest::newRow("last into the middle") << 3 << 1 << QList<int>{0, 3, 1, 2};
    // The target is the index the item has after the move, so 3 is the last place of four and the
    // others each move up by one.
    QTest::newRow("first to the end") << 0 << 3 << QList<int>{1, 2, 3, 0};
    QTest::newRow("onto itself") << 2 << 2 << QList<int>{0, 1, 2, 3};
    QTest::newRow("from past the end does nothing") << 4 << 0 << QList<int>{0, 1, 2, 3};
    // Index 4 would be a possible place to insert into four items, but as a target it is refused
    // and the order stays.
    QTest::newRow("to past the end does nothing") << 0 << 4 << QList<int>{0, 1, 2, 3};
    QTest::newRow("negative does nothing") << -1 << 0 << QList<int>{0, 1, 2, 3};
}

void TestFlowLayout::moveItem()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QList<int>, order);

    Fixture f({"10x10", "20x20", "30x30", "40x40"});
    f.layout->move_item(from, to);
    QCOMPARE(f.layout->count(), 4);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(f.layout->itemAt(i), f.fakes[order[i]]);
}

void TestFlowLayout::movedWidgetIsPlacedAtItsNewIndex()
{
    QWidget container;
    auto *layout = new FlowLayout(&container);
    QList<QWidget *> widgets;
    for (int i = 0; i < 3; ++i) {
        auto *w = new QWidget;
        w->setFixedSize(140, 100);
        layout->addWidget(w);
        widgets << w;
    }
    container.resize(300, 400);
    container.show();
    QVERIFY(QTest::qWaitForWindowExposed(&container));
    QTRY_COMPARE(widgets[2]->geometry(), QRect(80, 110, 140, 100));

    // The layout places the moved widget anew without being asked.
    layout->move_item(2, 0);
    // The order is now 2, 0, 1: the moved widget opens the first line and the old second one drops
    // to the next. The container was not resized, so the move itself must bring about the placing.
    QTRY_COMPARE(widgets[2]->geometry(), QRect(5, 0, 140, 100));
    QCOMPARE(widgets[0]->geometry(), QRect(155, 0, 140, 100));
    QCOMPARE(widgets[1]->geometry(), QRect(80, 110, 140, 100));
}

// Supplies main() with the application object that widgets need. The moc file is included after it
// because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestFlowLayout)
#include "tst_flow_layout.moc"
