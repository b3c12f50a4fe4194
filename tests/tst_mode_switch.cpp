// SPDX-License-Identifier: GPL-3.0-or-later
#include "card/modeswitchtime.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

namespace {

// Drives ModeSwitchTime, a 68 by 54 pixel two-way switch, with the mouse, the keyboard and the
// accessibility interface, and checks the mode string, the checked state, the mode_changed signal
// and the painted pixels. Picture tests put the switch on a Backdrop, grab it as an RGB32 image,
// then count coloured pixels in fixed rectangles, read single points or compare with a stored
// picture outside the text. The shared rectangles and points are in the switch's own coordinates,
// which are also those of the grabbed image. Each test builds its own switch, which starts
// unchecked in target mode, so nothing carries over from one test to the next.
bool is_red(QRgb c)
{
    return qRed(c) > 150 && qGreen(c) < 90 && qBlue(c) < 90;
}

// Cannot overlap with is_red: both want red above 150, but green and blue must be above 150 here
// and below 90 there. A blended edge pixel such as (160, 120, 120) counts as neither.
bool is_whitish(QRgb c)
{
    return qRed(c) > 150 && qGreen(c) > 150 && qBlue(c) > 150;
}

// The switch paints no background, so it sits on a plain backdrop as on a card.
struct Backdrop {
    explicit Backdrop(const QColor &color)
    {
        // As large as the switch, which sits at the top left corner, so a point in the grabbed
        // image is the same point on the switch.
        widget.resize(68, 54);
        // The automatic fill paints with the palette's Window role, which is why that role gets
        // the colour.
        widget.setAutoFillBackground(true);
        QPalette pal = widget.palette();
        pal.setColor(QPalette::Window, color);
        widget.setPalette(pal);
        // The widget is the parent and deletes the switch, so sw is valid as long as the Backdrop
        // lives and must not be deleted by a test.
        sw = new ModeSwitchTime(&widget);
    }
    // Works without showing the widget. The format is the one reference() converts to, so pixels
    // of the two can be compared directly.
    QImage grab() { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    QWidget widget;
    ModeSwitchTime *sw = nullptr;
};

// The rectangle must lie inside the image. The test is a plain function pointer, so a lambda
// passed here may not capture anything.
int count_pixels(const QImage &image, const QRect &rect, bool (*test)(QRgb))
{
    int n = 0;
    // QRect's bottom() and right() are the last row and column inside it, hence <=. For
    // durationWord, QRect(18, 2, 48, 18), x runs from 18 to 65 and y from 2 to 19: 864 pixels.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            n += test(image.pixel(x, y)) ? 1 : 0;
    return n;
}

// How the switch looked as a plain painted widget on the card's #111, in each
// mode; without the focus it must look exactly so. The words and letters are
// left out of the comparison (their glyphs come from whatever font stands in
// for Arial); the picture tests check their colours.
QImage reference(const QString &mode)
{
    // KELVO_TESTDATA must expand to a string literal, as it is joined to the path at compile time.
    // A picture that cannot be loaded gives a null image, which paints_as_before() checks for.
    return QImage(QStringLiteral(KELVO_TESTDATA "/look/mode_%1.png").arg(mode))
        .convertToFormat(QImage::Format_RGB32);
}

bool in_text(int x, int y)
{
    // The letters at the left, then the same two areas as durationWord and targetWord. If the
    // words move, both places must change together.
    return QRect(4, 8, 12, 40).contains(x, y) || QRect(18, 2, 48, 18).contains(x, y) ||
           QRect(18, 34, 48, 18).contains(x, y);
}

// The pixels outside the text that differ between two pictures.
int differences(const QImage &a, const QImage &b)
{
    int n = 0;
    // The size is taken from the first picture, so the second must be at least as large. The
    // condition reads as (outside the text and different) ? 1 : 0.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += !in_text(x, y) && a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return n;
}

// What a screen reader reads: the switch's name and, as its value, the word
// it shows in red.
const QString modeName = QStringLiteral("Mode");
// The words as shown and read out, with a capital; the mode strings themselves are "target" and
// "duration" in lower case.
const QString timerModeTarget = QStringLiteral("Target");
const QString timerModeDuration = QStringLiteral("Duration");

const QRect durationWord(18, 2, 48, 18);
const QRect targetWord(18, 34, 48, 18);
// Points the knob covers: the top one in duration mode, the bottom one in target mode.
const QPoint railTopEnd(43, 20);
const QPoint railBottomEnd(43, 34);

} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data fills a table, and
// the slot of the same name without the ending runs once for each row; its QFETCH names and types
// must match the columns.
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
    void paints_as_before_data();
    void paints_as_before();
    void focus_turns_the_outline_white();
    void keyboard_and_screen_reader_flip_data();
    void keyboard_and_screen_reader_flip();
    void names_its_mode();
    void locked_keeps_its_mode_data();
    void locked_keeps_its_mode();
    void set_mode_shows_without_signal();
};

void TestModeSwitch::construction()
{
    ModeSwitchTime sw;
    QCOMPARE(sw.mode, QStringLiteral("target"));
    // Size, minimum and maximum are all equal, so no layout can stretch the switch and the fixed
    // pixel coordinates of these tests hold.
    QCOMPARE(sw.size(), QSize(68, 54));
    QCOMPARE(sw.minimumSize(), QSize(68, 54));
    QCOMPARE(sw.maximumSize(), QSize(68, 54));
    QCOMPARE(sw.cursor().shape(), Qt::PointingHandCursor);
    // Reached by Tab and by a click, like any button.
    QCOMPARE(sw.focusPolicy(), Qt::StrongFocus);
    // Checked stands for duration, so a new switch, in target mode, is checkable but not checked.
    QVERIFY(sw.isCheckable());
    QVERIFY(!sw.isChecked());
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
    // An even number of presses must give the same picture as none.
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

    // Black is neither red, whitish nor blue, so the backdrop adds nothing to the counts below.
    Backdrop card(Qt::black);
    // Presses without releases are enough: the switch flips on the press, so the number of presses
    // is the number of flips.
    for (int i = 0; i < presses; ++i)
        QTest::mousePress(card.sw, Qt::LeftButton, {}, QPoint(30, 27));
    const QImage image = card.grab();
    // Guards the coordinates below: on a display scaled by two the grab would be 136 by 108 and
    // each point would land elsewhere.
    QCOMPARE(image.size(), QSize(68, 54));

    QCOMPARE(QColor(image.pixel(knobAt)), QColor(QStringLiteral("#ff0000")));
    QCOMPARE(QColor(image.pixel(bareRailAt)), QColor(QStringLiteral("#888888")));

    // The lower bound is loose because the number of solid pixels depends on the font. The
    // opposite colour must be absent altogether, so a word painted in both colours fails.
    QVERIFY2(count_pixels(image, redWord, is_red) > 5, "active word is not red");
    QCOMPARE(count_pixels(image, redWord, is_whitish), 0);
    QVERIFY2(count_pixels(image, whiteWord, is_whitish) > 5, "inactive word is not white");
    QCOMPARE(count_pixels(image, whiteWord, is_red), 0);

    // Outline and letters stay the same in both modes.
    // The antialiased 1 px outline at y 1 spreads over two pixel rows: a dimmed sky blue.
    const QRgb outline = image.pixel(34, 1);
    // Green above half of blue tells sky blue from plain blue: (0, 96, 128) passes, (0, 0, 128)
    // does not.
    QVERIFY2(qRed(outline) < 30 && qBlue(outline) > 100 && qGreen(outline) > qBlue(outline) / 2,
             qPrintable(QColor(outline).name()));
    QVERIFY(count_pixels(image, QRect(4, 8, 12, 40),
                         [](QRgb c) { return qBlue(c) > 150 && qRed(c) < 60; }) > 10);
}

void TestModeSwitch::paints_no_background()
{
    // A colour unlike those the other tests look for, so a background painted by the switch itself
    // would show at the point read.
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

    // The first press was near the top left, this one is near the bottom right: a press flips the
    // mode wherever it lands and does not pick the word under it.
    QTest::mousePress(&sw, Qt::LeftButton, {}, QPoint(60, 50));
    QCOMPARE(sw.mode, QStringLiteral("target"));
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toString(), QStringLiteral("target"));
}

void TestModeSwitch::double_click_flips_twice()
{
    ModeSwitchTime sw;
    sw.show();
    // windowHandle() is null until the widget has a native window, so it has to be shown first.
    QVERIFY(QTest::qWaitForWindowExposed(&sw));
    QSignalSpy spy(&sw, &ModeSwitchTime::mode_changed);

    // Through the window, so that Qt turns two clicks into press, release,
    // double click, release as a real mouse does.
    QTest::mouseDClick(sw.windowHandle(), Qt::LeftButton, {}, QPoint(30, 27));
    // The second press arrives as a double click event and must count as a press too. If it were
    // ignored there would be one signal and the mode would stay at duration.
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

    // Press, release and double click reach a widget as different events, so each is tried with
    // the button.
    QTest::mousePress(&sw, button, {}, QPoint(30, 27));
    QTest::mouseRelease(&sw, button, {}, QPoint(30, 27));
    QTest::mouseDClick(&sw, button, {}, QPoint(30, 27));

    QCOMPARE(spy.count(), 0);
    QCOMPARE(sw.mode, QStringLiteral("target"));
    QCOMPARE(sw.grab().toImage(), before);
}

void TestModeSwitch::paints_as_before_data()
{
    QTest::addColumn<int>("presses");
    QTest::addColumn<QString>("mode");
    QTest::newRow("new switch") << 0 << "target";
    QTest::newRow("one press") << 1 << "duration";
    QTest::newRow("two presses") << 2 << "target";
}

void TestModeSwitch::paints_as_before()
{
    QFETCH(int, presses);
    QFETCH(QString, mode);

    // Antialiased edges blend with what lies behind them, so the backdrop must have the colour the
    // stored pictures were made on.
    Backdrop card(QColor(0x11, 0x11, 0x11));
    for (int i = 0; i < presses; ++i)
        QTest::mousePress(card.sw, Qt::LeftButton, {}, QPoint(30, 27));
    QCOMPARE(card.sw->mode, mode);
    const QImage expected = reference(mode);
    // Without this a missing file would show up as pixel differences instead of as a missing
    // picture.
    QVERIFY(!expected.isNull());
    QCOMPARE(differences(card.grab(), expected), 0);
}

void TestModeSwitch::focus_turns_the_outline_white()
{
    Backdrop card(QColor(0x11, 0x11, 0x11));
    card.widget.show();
    // Only a widget in the active window can have the focus.
    QVERIFY(QTest::qWaitForWindowActive(&card.widget));
    // Showing the window may already have given the switch the focus, so it is taken away to begin
    // from a known state. Focus changes can arrive with later events, hence the QTRY checks.
    card.sw->clearFocus();
    QTRY_VERIFY(!card.sw->hasFocus());
    QCOMPARE(differences(card.grab(), reference(QStringLiteral("target"))), 0);

    card.sw->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(card.sw->hasFocus());
    const QImage focused = card.grab();
    // Along the top edge, clear of the rounded corners.
    const QRgb edge = focused.pixel(34, 1);
    // Without the focus the red part at this point is below 30, as picture() checks, so the two
    // outlines cannot be confused.
    QVERIFY2(qRed(edge) > 200 && qGreen(edge) > 200 && qBlue(edge) > 200,
             qPrintable(QColor(edge).name()));
    // The knob and the rail stay.
    QCOMPARE(QColor(focused.pixel(railBottomEnd)), QColor(QStringLiteral("#ff0000")));
}

void TestModeSwitch::keyboard_and_screen_reader_flip_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Space") << "space";
    QTest::newRow("screen reader's press") << "press";
    QTest::newRow("screen reader's toggle") << "toggle";
}

void TestModeSwitch::keyboard_and_screen_reader_flip()
{
    QFETCH(QString, how);

    Backdrop card(Qt::black);
    ModeSwitchTime *sw = card.sw;
    QSignalSpy spy(sw, &ModeSwitchTime::mode_changed);
    // Qt owns the interface and drops it with the widget; the test must not delete it.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(sw);
    QVERIFY(iface && iface->actionInterface());

    const auto flip = [&] {
        if (how == QLatin1String("space"))
            QTest::keyClick(sw, Qt::Key_Space);
        else if (how == QLatin1String("press"))
            sw->click(); // what the press action ends in, without its delay
        else
            iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    };

    flip();
    // Space sends a press and a release of the key, and together they may flip only once.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("duration"));
    QCOMPARE(sw->mode, QStringLiteral("duration"));
    QVERIFY(sw->isChecked());
    QCOMPARE(QColor(card.grab().pixel(railTopEnd)), QColor(QStringLiteral("#ff0000")));

    // The same way in must also lead back, from duration to target.
    flip();
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toString(), QStringLiteral("target"));
    QCOMPARE(sw->mode, QStringLiteral("target"));
    QVERIFY(!sw->isChecked());
}

void TestModeSwitch::names_its_mode()
{
    ModeSwitchTime sw;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&sw);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::CheckBox);
    QCOMPARE(iface->text(QAccessible::Name), modeName);
    QCOMPARE(iface->text(QAccessible::Value), timerModeTarget);
    QVERIFY(iface->state().checkable);
    QVERIFY(!iface->state().checked);
    QVERIFY(iface->state().focusable);

    QTest::mousePress(&sw, Qt::LeftButton, {}, QPoint(30, 27));
    QCOMPARE(iface->text(QAccessible::Name), modeName);
    QCOMPARE(iface->text(QAccessible::Value), timerModeDuration);
    // Unlocked, the description is just the value; locked_keeps_its_mode() checks what a lock adds
    // to it.
    QCOMPARE(iface->text(QAccessible::Description), timerModeDuration);
    QVERIFY(iface->state().checked);

    // A mode set by code must reach the screen reader just as a user's flip does.
    sw.set_mode(QStringLiteral("target"));
    QCOMPARE(iface->text(QAccessible::Value), timerModeTarget);
    QVERIFY(!iface->state().checked);

    // The screen reader's press flips it like a click.
    QVERIFY(iface->actionInterface());
    QVERIFY(iface->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::pressAction()));
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(sw.mode, QStringLiteral("duration"));
    QCOMPARE(iface->text(QAccessible::Value), timerModeDuration);
}

void TestModeSwitch::locked_keeps_its_mode_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("left press") << "press";
    QTest::newRow("double click") << "double";
    QTest::newRow("Space") << "space";
    QTest::newRow("click") << "click";
    QTest::newRow("screen reader's toggle") << "toggle";
}

void TestModeSwitch::locked_keeps_its_mode()
{
    QFETCH(QString, how);

    Backdrop card(QColor(0x11, 0x11, 0x11));
    ModeSwitchTime *sw = card.sw;
    // Flipped to duration before locking, so that falling back to the initial target mode would be
    // noticed. The spy is made after this press and counts only what happens from the lock on.
    QTest::mousePress(sw, Qt::LeftButton, {}, QPoint(30, 27));
    const QImage before = card.grab();
    QSignalSpy spy(sw, &ModeSwitchTime::mode_changed);

    sw->set_locked(true);
    QVERIFY(sw->is_locked());
    // Locked, it looks just as before: it still shows its mode.
    QCOMPARE(card.grab(), before);

    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(sw);
    if (how == QLatin1String("press")) {
        QTest::mousePress(sw, Qt::LeftButton, {}, QPoint(30, 27));
    } else if (how == QLatin1String("double")) {
        QTest::mouseDClick(sw, Qt::LeftButton, {}, QPoint(30, 27));
    } else if (how == QLatin1String("space")) {
        QTest::keyClick(sw, Qt::Key_Space);
    } else if (how == QLatin1String("click")) {
        sw->click();
    } else {
        iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    }
    QCOMPARE(spy.count(), 0);
    QCOMPARE(sw->mode, QStringLiteral("duration"));
    QCOMPARE(card.grab(), before);
    // A screen reader hears that it cannot be changed now.
    QVERIFY(iface->state().disabled);
    QCOMPARE(iface->text(QAccessible::Value), timerModeDuration);
    // The value stays the plain word; only the description gains the reason for the lock.
    QCOMPARE(iface->text(QAccessible::Description),
             timerModeDuration + QStringLiteral(". Locked with the desk"));

    // Unlocked, it flips again.
    sw->set_locked(false);
    QTest::mousePress(sw, Qt::LeftButton, {}, QPoint(30, 27));
    // Exactly one signal: the input made while locked was dropped, not kept for later.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(sw->mode, QStringLiteral("target"));
}

void TestModeSwitch::set_mode_shows_without_signal()
{
    Backdrop card(QColor(0x11, 0x11, 0x11));
    QSignalSpy spy(card.sw, &ModeSwitchTime::mode_changed);
    card.sw->set_mode(QStringLiteral("duration"));
    QCOMPARE(card.sw->mode, QStringLiteral("duration"));
    QVERIFY(card.sw->isChecked());
    QCOMPARE(differences(card.grab(), reference(QStringLiteral("duration"))), 0);
    // While locked too: the card shows a mode it was given.
    card.sw->set_locked(true);
    // The lock holds off the user's input, not set_mode().
    card.sw->set_mode(QStringLiteral("target"));
    QCOMPARE(differences(card.grab(), reference(QStringLiteral("target"))), 0);
    // Covers both calls of set_mode(), unlocked and locked: mode_changed reports the user's flips,
    // so code that sets a mode does not hear its own change back.
    QCOMPARE(spy.count(), 0);
}

QTEST_MAIN(TestModeSwitch)
#include "tst_mode_switch.moc"
