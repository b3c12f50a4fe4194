#include "ui/modeswitchtime.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

namespace {

bool is_red(QRgb c)
{
    return qRed(c) > 150 && qGreen(c) < 90 && qBlue(c) < 90;
}

bool is_whitish(QRgb c)
{
    return qRed(c) > 150 && qGreen(c) > 150 && qBlue(c) > 150;
}

// The switch paints no background, so it sits on a plain backdrop as on a card.
struct Backdrop {
    explicit Backdrop(const QColor &color)
    {
        widget.resize(68, 54);
        widget.setAutoFillBackground(true);
        QPalette pal = widget.palette();
        pal.setColor(QPalette::Window, color);
        widget.setPalette(pal);
        sw = new ModeSwitchTime(&widget);
    }
    QImage grab() { return widget.grab().toImage(); }

    QWidget widget;
    ModeSwitchTime *sw = nullptr;
};

int count_pixels(const QImage &image, const QRect &rect, bool (*test)(QRgb))
{
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            n += test(image.pixel(x, y)) ? 1 : 0;
    return n;
}

const QRect durationWord(18, 2, 48, 18);
const QRect targetWord(18, 34, 48, 18);
const QPoint railTopEnd(43, 20);
const QPoint railBottomEnd(43, 34);

} // namespace

class TestModeSwitch : public QObject {
    Q_OBJECT

private slots:
    void construction();
    void picture_data();
    void picture();
    void paints_no_background();
    void left_press_flips();
    void double_click_flips_twice();
    void other_buttons_do_nothing_data();
    void other_buttons_do_nothing();
};

void TestModeSwitch::construction()
{
    ModeSwitchTime sw;
    QCOMPARE(sw.mode, QStringLiteral("target"));
    QCOMPARE(sw.size(), QSize(68, 54));
    QCOMPARE(sw.minimumSize(), QSize(68, 54));
    QCOMPARE(sw.maximumSize(), QSize(68, 54));
    QCOMPARE(sw.cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(sw.focusPolicy(), Qt::NoFocus);
}

void TestModeSwitch::picture_data()
{
    QTest::addColumn<int>("presses");
    QTest::addColumn<QPoint>("knobAt");
    QTest::addColumn<QPoint>("bareRailAt");
    QTest::addColumn<QRect>("redWord");
    QTest::addColumn<QRect>("whiteWord");

    QTest::newRow("new switch: target, knob at the bottom")
        << 0 << railBottomEnd << QPoint(43, 22) << targetWord << durationWord;
    QTest::newRow("one press: duration, knob at the top")
        << 1 << railTopEnd << QPoint(43, 32) << durationWord << targetWord;
    QTest::newRow("two presses: back to target")
        << 2 << railBottomEnd << QPoint(43, 22) << targetWord << durationWord;
}

void TestModeSwitch::picture()
{
    QFETCH(int, presses);
    QFETCH(QPoint, knobAt);
    QFETCH(QPoint, bareRailAt);
    QFETCH(QRect, redWord);
    QFETCH(QRect, whiteWord);

    Backdrop card(Qt::black);
    for (int i = 0; i < presses; ++i)
        QTest::mousePress(card.sw, Qt::LeftButton, {}, QPoint(30, 27));
    const QImage image = card.grab();
    QCOMPARE(image.size(), QSize(68, 54));

    QCOMPARE(QColor(image.pixel(knobAt)), QColor(QStringLiteral("#ff0000")));
    QCOMPARE(QColor(image.pixel(bareRailAt)), QColor(QStringLiteral("#888888")));

    QVERIFY2(count_pixels(image, redWord, is_red) > 5, "active word is not red");
    QCOMPARE(count_pixels(image, redWord, is_whitish), 0);
    QVERIFY2(count_pixels(image, whiteWord, is_whitish) > 5, "inactive word is not white");
    QCOMPARE(count_pixels(image, whiteWord, is_red), 0);

    // Outline and letters stay the same in both modes.
    // The antialiased 1 px outline at y 1 spreads over two pixel rows: a dimmed sky blue.
    const QRgb outline = image.pixel(34, 1);
    QVERIFY2(qRed(outline) < 30 && qBlue(outline) > 100 && qGreen(outline) > qBlue(outline) / 2,
             qPrintable(QColor(outline).name()));
    QVERIFY(count_pixels(image, QRect(4, 8, 12, 40),
                         [](QRgb c) { return qBlue(c) > 150 && qRed(c) < 60; }) > 10);
}

void TestModeSwitch::paints_no_background()
{
    Backdrop card(QColor(10, 200, 30));
    const QImage image = card.grab();
    // Inside the outline, clear of letters, words and rail.
    QCOMPARE(QColor(image.pixel(28, 27)), QColor(10, 200, 30));
}

void TestModeSwitch::left_press_flips()
{
    ModeSwitchTime sw;
    QSignalSpy spy(&sw, &ModeSwitchTime::mode_changed);

    QTest::mousePress(&sw, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(sw.mode, QStringLiteral("duration"));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("duration"));

    // The release does nothing of its own.
    QTest::mouseRelease(&sw, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(spy.count(), 1);

    QTest::mousePress(&sw, Qt::LeftButton, {}, QPoint(60, 50));
    QCOMPARE(sw.mode, QStringLiteral("target"));
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toString(), QStringLiteral("target"));
}

void TestModeSwitch::double_click_flips_twice()
{
    ModeSwitchTime sw;
    sw.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sw));
    QSignalSpy spy(&sw, &ModeSwitchTime::mode_changed);

    // Through the window, so that Qt turns two clicks into press, release,
    // double click, release as a real mouse does.
    QTest::mouseDClick(sw.windowHandle(), Qt::LeftButton, {}, QPoint(30, 27));
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("duration"));
    QCOMPARE(spy.at(1).at(0).toString(), QStringLiteral("target"));
    QCOMPARE(sw.mode, QStringLiteral("target"));
}

void TestModeSwitch::other_buttons_do_nothing_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

void TestModeSwitch::other_buttons_do_nothing()
{
    QFETCH(Qt::MouseButton, button);
    ModeSwitchTime sw;
    QSignalSpy spy(&sw, &ModeSwitchTime::mode_changed);
    const QImage before = sw.grab().toImage();

    QTest::mousePress(&sw, button, {}, QPoint(30, 27));
    QTest::mouseRelease(&sw, button, {}, QPoint(30, 27));
    QTest::mouseDClick(&sw, button, {}, QPoint(30, 27));

    QCOMPARE(spy.count(), 0);
    QCOMPARE(sw.mode, QStringLiteral("target"));
    QCOMPARE(sw.grab().toImage(), before);
}

QTEST_MAIN(TestModeSwitch)
#include "tst_mode_switch.moc"
