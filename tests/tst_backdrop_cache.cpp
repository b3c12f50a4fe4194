// SPDX-License-Identifier: GPL-3.0-or-later
#include "card/backdrop_cache.h"

#include <QFrame>
#include <QLinearGradient>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>
#include <QtTest>

#include <functional>
#include <memory>

// Parts drawn through the cache look exactly as drawn where they go, and the
// cache copies only where that holds.
class TestBackdropCache : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanupTestCase();

    void copies_look_as_drawn_data();
    void copies_look_as_drawn();
    void drawn_where_it_goes_when_a_copy_would_differ_data();
    void drawn_where_it_goes_when_a_copy_would_differ();
    void a_visible_part_is_copied_over_its_own_backdrop();
    void another_key_or_backdrop_is_drawn_anew();
    void a_part_reaching_beyond_its_rect_is_drawn_where_it_goes();
};

namespace {

using Part = std::function<void(QPainter *, const QRect &)>;

// A rounded, antialiased box with a border, as the cards' frames are.
void rounded_box(QPainter *p, const QRect &r)
{
    // Antialiased edge pixels are mixed with what lies under them, which ties a finished picture
    // of this box to its backdrop.
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(QPen(QColor(0x00, 0xaa, 0xff), 2));
    p->setBrush(QColor(0x11, 0x11, 0x11));
    // The 2-pixel pen reaches 1 pixel to either side of the path, so the path is moved in by 1 to
    // keep the border inside `r`. For a box from x 10 to 130 the path runs from 11 to 129.
    p->drawRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), 8, 8);
}

// Text in a font given in points, as the mode switch's labels are.
void words(QPainter *p, const QRect &r)
{
    p->setPen(Qt::white);
    // A size in points becomes pixels through the resolution of the paint device, so a copy made
    // at another resolution would hold text of another size.
    p->setFont(QFont(QStringLiteral("Arial"), 8));
    p->drawText(r, Qt::AlignCenter, QStringLiteral("Duration"));
}

// A frame drawn by the style-sheet engine, as the cards' parts are.
QFrame *sheet_frame()
{
    // Made at the first call and then reused. A widget needs the QApplication, which does not
    // exist yet when namespace-scope objects are initialised.
    static std::unique_ptr<QFrame> frame;
    if (!frame) {
        frame = std::make_unique<QFrame>();
        frame->setObjectName(QStringLiteral("framed"));
        frame->setStyleSheet(QStringLiteral(
            "QFrame#framed { background-color: #000; border: 1px solid #333; border-radius: 5px; }"));
        // The frame is never shown, and showing is what normally polishes a widget. Without this
        // the style sheet might not be applied yet when the first part is drawn.
        frame->ensurePolished();
    }
    return frame.get();
}

void sheet_box(QPainter *p, const QRect &r)
{
    QFrame *frame = sheet_frame();
    QStyleOption option;
    option.initFrom(frame);
    // initFrom() takes the frame's own rectangle; replacing it lets one frame be drawn at any
    // place and size.
    option.rect = r;
    frame->style()->drawPrimitive(QStyle::PE_Widget, &option, p, frame);
}

// Lets the data rows carry a readable name instead of a function. A name that matches neither test
// falls through to the style-sheet box.
Part part_named(const QString &name)
{
    if (name == QLatin1String("rounded box"))
        return rounded_box;
    if (name == QLatin1String("words"))
        return words;
    return sheet_box;
}

// `places` copies of `part`, through the cache or not, on an image of
// `format` filled with `backdrop`; `prepare` sets up the painter first.
QImage draw_all(const Part &part, const QList<QRect> &places, QImage::Format format,
                const QColor &backdrop, bool cached,
                const std::function<void(QPainter *)> &prepare = {})
{
    // The switch is shared by the whole program. With `cached` false this gives the reference
    // picture that the tests compare against.
    backdrop_cache::set_enabled(cached);
    QImage image(300, 200, format);
    image.fill(backdrop);
    QPainter painter(&image);
    // A default-made std::function is empty and tests false, so rows without a preparation can
    // pass Prepare().
    if (prepare)
        prepare(&painter);
    for (const QRect &place : places)
        backdrop_cache::paint(&painter, place, "test part", part);
    painter.end();
    // Switched on again for whatever follows, as another_key_or_backdrop_is_drawn_anew() paints
    // without setting it.
    backdrop_cache::set_enabled(true);
    return image;
}

// Where two images of one size differ, for a failure's message.
QString differences(const QImage &actual, const QImage &expected)
{
    QStringList found;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            // Stops at five entries to keep the message readable; the values are printed in
            // hexadecimal as alpha, red, green, blue.
            if (actual.pixel(x, y) != expected.pixel(x, y) && found.size() < 5)
                found << QStringLiteral("(%1, %2): %3 where %4 was expected")
                             .arg(x)
                             .arg(y)
                             .arg(actual.pixel(x, y), 8, 16)
                             .arg(expected.pixel(x, y), 8, 16);
        }
    }
    return found.join(QStringLiteral("; "));
}

// One size throughout, so a single copy can serve all three, and no two overlap, so none changes
// the backdrop of another. The gaps also leave room for parts that reach a few pixels outside.
const QList<QRect> threePlaces = {QRect(10, 10, 120, 60), QRect(150, 10, 120, 60),
                                  QRect(37, 101, 120, 60)};

} // namespace

void TestBackdropCache::init()
{
    // The tests compare counts() with absolute numbers, so nothing may carry over from an earlier
    // test or data row.
    backdrop_cache::clear();
}

void TestBackdropCache::cleanupTestCase()
{
    backdrop_cache::set_enabled(true);
    backdrop_cache::clear();
}

void TestBackdropCache::copies_look_as_drawn_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<QColor>("backdrop");

    for (const QString part : {QStringLiteral("rounded box"), QStringLiteral("words"),
                               QStringLiteral("style sheet box")}) {
        QTest::addRow("%s, opaque image", qPrintable(part))
            << part << QImage::Format_RGB32 << QColor(0x11, 0x11, 0x11);
        QTest::addRow("%s, image with alpha", qPrintable(part))
            << part << QImage::Format_ARGB32_Premultiplied << QColor(Qt::black);
        // Against a light colour, edge pixels blended with a dark backdrop would stand out, so a
        // copy taken from the wrong backdrop shows up in the comparison.
        QTest::addRow("%s, light backdrop", qPrintable(part))
            << part << QImage::Format_ARGB32_Premultiplied << QColor(0xf0, 0xe0, 0x40);
    }
}

void TestBackdropCache::copies_look_as_drawn()
{
    QFETCH(QString, part);
    QFETCH(QImage::Format, format);
    QFETCH(QColor, backdrop);

    const QImage drawn = draw_all(part_named(part), threePlaces, format, backdrop, false);
    // Clears after the reference run, so that the counts below belong to the cached run alone.
    backdrop_cache::clear();
    const QImage copied = draw_all(part_named(part), threePlaces, format, backdrop, true);

    QVERIFY2(copied == drawn, qPrintable(differences(copied, drawn)));
    // Drawn once, then copied: the images above compare a copy, not a drawing.
    QCOMPARE(backdrop_cache::counts().drawn, 1);
    // Three places: the first is drawn and kept, the other two are copies of it.
    QCOMPARE(backdrop_cache::counts().copied, 2);
    QCOMPARE(backdrop_cache::counts().direct, 0);
}

void TestBackdropCache::drawn_where_it_goes_when_a_copy_would_differ_data()
{
    using Prepare = std::function<void(QPainter *)>;
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<QColor>("backdrop");
    QTest::addColumn<Prepare>("prepare");

    const QColor dark(0x11, 0x11, 0x11);
    // The colour changes from left to right, so places starting at x 10, 37 and 150 lie over
    // different pixels.
    QTest::newRow("a gradient under the parts") << QImage::Format_RGB32 << dark << Prepare([](QPainter *p) {
        QLinearGradient g(0, 0, 300, 0);
        g.setColorAt(0, Qt::black);
        g.setColorAt(1, Qt::darkBlue);
        p->fillRect(0, 0, 300, 200, g);
    });
    // The line at y 40 crosses the two upper places, the one at y 130 the lower. The upper two
    // have equal backdrops, yet they too must be drawn directly.
    QTest::newRow("a line across each place") << QImage::Format_RGB32 << dark << Prepare([](QPainter *p) {
        p->setPen(Qt::red);
        p->drawLine(0, 40, 300, 40);
        p->drawLine(0, 130, 300, 130);
    });
    QTest::newRow("a translucent backdrop")
        << QImage::Format_ARGB32_Premultiplied << QColor(0, 0, 0, 128) << Prepare();
    // At 1.25 a place at x 10 starts at 12.5, off the pixel grid, and its width of 120 becomes
    // 150.
    QTest::newRow("scaled") << QImage::Format_RGB32 << dark
                            << Prepare([](QPainter *p) { p->scale(1.25, 1.25); });
    // Edges that fall between pixels are antialiased differently from those of a copy made on
    // whole pixels.
    QTest::newRow("between pixels") << QImage::Format_RGB32 << dark
                                    << Prepare([](QPainter *p) { p->translate(0.5, 0.25); });
    QTest::newRow("half opaque") << QImage::Format_RGB32 << dark
                                 << Prepare([](QPainter *p) { p->setOpacity(0.5); });
    // Plus adds the source to what is there, so a copy that already contains the backdrop would
    // add it a second time.
    QTest::newRow("another way of composing")
        << QImage::Format_ARGB32_Premultiplied << dark
        << Prepare([](QPainter *p) { p->setCompositionMode(QPainter::CompositionMode_Plus); });
    // The clip ends at y 40: it cuts the upper two places, which span y 10 to 69, and hides the
    // lower one, which starts at 101. The hidden one still counts as direct.
    QTest::newRow("a clip through the parts")
        << QImage::Format_RGB32 << dark
        << Prepare([](QPainter *p) { p->setClipRect(QRect(0, 0, 300, 40)); });
    QTest::newRow("16-bit pixels") << QImage::Format_RGB16 << dark << Prepare();
}

void TestBackdropCache::drawn_where_it_goes_when_a_copy_would_differ()
{
    using Prepare = std::function<void(QPainter *)>;
    QFETCH(QImage::Format, format);
    QFETCH(QColor, backdrop);
    QFETCH(Prepare, prepare);

    const QImage drawn = draw_all(rounded_box, threePlaces, format, backdrop, false, prepare);
    backdrop_cache::clear();
    const QImage through = draw_all(rounded_box, threePlaces, format, backdrop, true, prepare);

    QVERIFY2(through == drawn, qPrintable(differences(through, drawn)));
    // Equal pictures alone would not show which way was taken; the counts prove that no place was
    // served by a copy.
    QCOMPARE(backdrop_cache::counts().direct, 3);
    QCOMPARE(backdrop_cache::counts().copied, 0);
}

// A widget shown in part (a repaint of what changed, or its visible part)
// takes the copy over what is under that part; what lies outside keeps its
// older picture.
void TestBackdropCache::a_visible_part_is_copied_over_its_own_backdrop()
{
    struct Box : QWidget {
        void paintEvent(QPaintEvent *) override
        {
            QPainter p(this);
            backdrop_cache::paint(&p, rect(), "test box", rounded_box);
        }
    };
    QWidget parent;
    parent.resize(300, 200);
    // The parent fills itself before its children paint, which puts the same plain colour under
    // both boxes and lets them share a copy.
    parent.setAutoFillBackground(true);
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, QColor(0x20, 0x30, 0x40));
    parent.setPalette(palette);
    auto *first = new Box;
    first->setParent(&parent);
    first->setGeometry(10, 10, 120, 60);
    auto *second = new Box;
    second->setParent(&parent);
    second->setGeometry(150, 100, 120, 60);

    // The older picture: something else where the lower part will be drawn.
    QImage old(300, 200, QImage::Format_RGB32);
    old.fill(Qt::magenta);
    // Through the second box.
    const QRegion lowerHalf(0, 130, 300, 70);

    // The reference takes the same two renders with the cache off, so the pictures can differ only
    // through the cache.
    backdrop_cache::set_enabled(false);
    QImage drawn = old;
    parent.render(&drawn, QPoint(), QRegion(0, 0, 300, 200));
    parent.render(&drawn, QPoint(), lowerHalf);
    backdrop_cache::set_enabled(true);
    backdrop_cache::clear();
    QImage copied = old;
    parent.render(&copied, QPoint(), QRegion(0, 0, 300, 200));
    parent.render(&copied, QPoint(), lowerHalf);

    QVERIFY2(copied == drawn, qPrintable(differences(copied, drawn)));
    QCOMPARE(backdrop_cache::counts().drawn, 1);
    // The full render paints both boxes, one drawn and one copied. The lower region starts at y
    // 130 and so misses the first box, which ends at 69, and paints the second again from the
    // copy.
    QCOMPARE(backdrop_cache::counts().copied, 2);
}

void TestBackdropCache::another_key_or_backdrop_is_drawn_anew()
{
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    backdrop_cache::paint(&painter, QRect(0, 0, 100, 50), "one", rounded_box);
    backdrop_cache::paint(&painter, QRect(0, 60, 100, 50), "two", words);
    // Gives the right half another backdrop, so the next box must be drawn anew although its key
    // and size match the first one.
    painter.fillRect(QRect(150, 0, 150, 200), Qt::darkGreen);
    backdrop_cache::paint(&painter, QRect(160, 0, 100, 50), "one", rounded_box);
    backdrop_cache::paint(&painter, QRect(160, 60, 100, 40), "one", rounded_box);
    // Same key, size and backdrop as the call before: the single copy in this test.
    backdrop_cache::paint(&painter, QRect(160, 120, 100, 40), "one", rounded_box);
    painter.setPen(Qt::yellow);
    // Differs from the earlier "two" in height, 40 against 50, and in the pen set on the painter.
    // words() sets its own white pen, so the yellow does not show in the text.
    backdrop_cache::paint(&painter, QRect(0, 120, 100, 40), "two", words);
    painter.end();

    // Each key, backdrop, size and pen drawn once; only the last box of the
    // second backdrop and size is a copy.
    QCOMPARE(backdrop_cache::counts().drawn, 5);
    QCOMPARE(backdrop_cache::counts().copied, 1);
    // Lies 35 pixels right and 20 down in the copied box, well inside its fill.
    QCOMPARE(image.pixelColor(195, 140), QColor(0x11, 0x11, 0x11));
    // The last pixel of the copied box, 160 + 99 and 120 + 39. The rounded corner leaves it
    // uncovered, so the copy must show the green backdrop there.
    QCOMPARE(image.pixelColor(259, 159), QColor(Qt::darkGreen));
}

// A shadow 5 pixels outside: a copy would cut it off.
void TestBackdropCache::a_part_reaching_beyond_its_rect_is_drawn_where_it_goes()
{
    const Part withShadow = [](QPainter *p, const QRect &r) {
        p->fillRect(r.translated(5, 5), QColor(0, 0, 0, 90));
        rounded_box(p, r);
    };
    // The first place's shadow ends at x 134 and y 74, short of its neighbours at x 150 and y 101.
    // Plain gray therefore stays under each place, and only the overreach can rule out a copy.
    const QImage drawn = draw_all(withShadow, threePlaces, QImage::Format_RGB32, Qt::gray, false);
    backdrop_cache::clear();
    const QImage through = draw_all(withShadow, threePlaces, QImage::Format_RGB32, Qt::gray, true);

    QVERIFY2(through == drawn, qPrintable(differences(through, drawn)));
    QCOMPARE(backdrop_cache::counts().copied, 0);
    // The first place counts as direct too, so the overreach has to be noticed before a copy is
    // ever used.
    QCOMPARE(backdrop_cache::counts().direct, 3);
}

// The style-sheet frame and the rendered boxes are widgets, which need a full QApplication.
QTEST_MAIN(TestBackdropCache)
#include "tst_backdrop_cache.moc"
