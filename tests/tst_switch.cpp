// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawer/settings_menu.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {

// The pixel checks compare these exactly, with no tolerance, so a sample point has to lie on flat
// colour, away from smoothed edges.
const QColor accent(0x00, 0xaa, 0xff);
const QColor offTrack(0x55, 0x55, 0x55);
const QColor white(0xff, 0xff, 0xff);

QColor pixel(const QImage &image, int x, int y)
{
    // x and y are pixels of the image, not logical coordinates; the sample points in the tests
    // match widget positions at a device pixel ratio of 1.
    return image.pixelColor(x, y);
}

// How the switch looked when it was a plain painted widget, grabbed on its own
// in the default style; a switch without the focus must look exactly so.
QImage reference(bool checked)
{
    // KELVO_TESTDATA has to be a string literal, since it is joined to the path at compile time.
    // With checked true the name becomes look/switch_on.png. A picture that cannot be loaded gives
    // a null image, which paints_as_before() checks before it compares.
    return QImage(QStringLiteral(KELVO_TESTDATA "/look/switch_%1.png").arg(checked ? "on" : "off"))
        .convertToFormat(QImage::Format_RGB32);
}

QImage grabbed(QWidget &widget)
{
    // QImage equality also takes the format into account, so this and reference() both convert to
    // Format_RGB32.
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Drives a Switch by call, mouse, key or accessibility action and reads the outcome from the
// toggled signal, isChecked(), _thumb_x or grabbed pixels. Each test builds its own Switch or
// SettingRow, so no state passes between them. A slot ending in _data fills the table for the slot
// it is named after, which then runs once per row.
class TestSwitch : public QObject {
    Q_OBJECT

private slots:
    void paints_state_data();
    void paints_state();
    void disabled_paints_like_enabled_data();
    void disabled_paints_like_enabled();
    void built_state_emits_nothing();
    void set_checked_emits_only_on_change();
    void presses_data();
    void presses();
    void double_click_flips_twice();
    void disabled_ignores_presses();
    void fixed_shape_and_takes_focus();
    void setting_row_places_switch_flush_right();
    void paints_as_before_data();
    void paints_as_before();
    void focus_draws_a_ring();
    void space_flips_data();
    void space_flips();
    void reads_as_a_check_box();
    void screen_reader_toggle_flips_once();
};

void TestSwitch::paints_state_data()
{
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QColor>("track");
    QTest::addColumn<int>("thumbX");

    // The two thumb positions mirror each other in the 44-pixel width: the centres lie 6 pixels
    // in, at 29 + 6 = 35 and 3 + 6 = 9, and 35 + 9 = 44.
    QTest::newRow("on: accent track, thumb right") << true << accent << 29;
    QTest::newRow("off: grey track, thumb left") << false << offTrack << 3;
}

void TestSwitch::paints_state()
{
    QFETCH(bool, checked);
    QFETCH(QColor, track);
    QFETCH(int, thumbX);

    Switch sw(checked);
    // Read before the first grab, so the constructor itself has to place the thumb; painting may
    // not be what does it.
    QCOMPARE(sw._thumb_x, thumbX);
    const QImage image = sw.grab().toImage();

    // Thumb centre is white, the track's other end shows the track colour.
    const int thumbCentre = thumbX + 6;
    // This is where the thumb's centre would be in the opposite state, so a thumb drawn at the
    // wrong end fails both this check and the one for the centre.
    const int otherEnd = checked ? 9 : 35;
    QCOMPARE(pixel(image, thumbCentre, 11), white);
    QCOMPARE(pixel(image, otherEnd, 11), track);
    // Middle of the track, between the two thumb positions.
    QCOMPARE(pixel(image, 22, 11), track);
    // Just above and below the track nothing is painted in the track colour.
    QVERIFY(pixel(image, 22, 1) != track);
    QVERIFY(pixel(image, 22, 21) != track);
}

void TestSwitch::disabled_paints_like_enabled_data()
{
    QTest::addColumn<bool>("checked");
    QTest::newRow("on") << true;
    QTest::newRow("off") << false;
}

// Two switches in the same state differ only in being enabled, and their pixels are compared one
// by one; any greying of the disabled one fails.
void TestSwitch::disabled_paints_like_enabled()
{
    QFETCH(bool, checked);

    Switch enabled(checked);
    Switch disabled(checked);
    disabled.setEnabled(false);

    const QImage a = enabled.grab().toImage();
    const QImage b = disabled.grab().toImage();
    // Compare the painted area (the track's bounding box).
    for (int y = 3; y <= 19; ++y)
        for (int x = 1; x <= 43; ++x)
            QCOMPARE(b.pixelColor(x, y), a.pixelColor(x, y));
}

void TestSwitch::built_state_emits_nothing()
{
    Switch sw(true);
    // The spy can attach only after the constructor has returned, so what it can catch is a signal
    // the constructor left queued; processEvents() gives such a signal its chance to arrive.
    QSignalSpy spy(&sw, &Switch::toggled);
    QCoreApplication::processEvents();
    QCOMPARE(spy.count(), 0);
    QVERIFY(sw.isChecked());
}

void TestSwitch::set_checked_emits_only_on_change()
{
    Switch sw(true);
    // The spy's count adds up over the whole test: 0 after setting the same state, 1 after the
    // change to off, still 1 after the repeat, 2 after the change back.
    QSignalSpy spy(&sw, &Switch::toggled);

    sw.setChecked(true);
    QCOMPARE(spy.count(), 0);

    sw.setChecked(false);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toBool(), false);
    QVERIFY(!sw.isChecked());
    // The thumb has to follow a change made by code as well as one made by a press.
    QCOMPARE(sw._thumb_x, 3);

    sw.setChecked(false);
    QCOMPARE(spy.count(), 1);

    // A change from code repaints: the grabbed image follows at once.
    sw.setChecked(true);
    QCOMPARE(spy.count(), 2);
    // x = 35 is the centre of the thumb when on (29 + 6); an image from before the change would
    // show the grey track there.
    QCOMPARE(sw.grab().toImage().pixelColor(35, 11), white);
}

void TestSwitch::presses_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("flips");

    QTest::newRow("left press flips") << Qt::LeftButton << true;
    QTest::newRow("right press does nothing") << Qt::RightButton << false;
    QTest::newRow("middle press does nothing") << Qt::MiddleButton << false;
}

void TestSwitch::presses()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, flips);

    Switch sw(false);
    QSignalSpy spy(&sw, &Switch::toggled);

    // Observe the state at the moment of the signal: it must already be stored.
    bool stateAtSignal = false;
    // Sender and receiver live in one thread, so the lambda runs inside the emit, before
    // mousePress() returns.
    connect(&sw, &Switch::toggled, &sw, [&] { stateAtSignal = sw.isChecked(); });

    QTest::mousePress(&sw, button, {}, QPoint(22, 11));
    QCOMPARE(spy.count(), flips ? 1 : 0);
    // The switch starts off, so the state after one press equals flips.
    QCOMPARE(sw.isChecked(), flips);
    if (flips) {
        QCOMPARE(spy.at(0).at(0).toBool(), true);
        QVERIFY(stateAtSignal);
    }

    // The release does nothing.
    QTest::mouseRelease(&sw, button, {}, QPoint(22, 11));
    // A switch that acted on the release as well would count 2 here and be off again.
    QCOMPARE(spy.count(), flips ? 1 : 0);
    QCOMPARE(sw.isChecked(), flips);
}

void TestSwitch::double_click_flips_twice()
{
    Switch sw(false);
    QSignalSpy spy(&sw, &Switch::toggled);

    // What the platform delivers for a double click.
    QTest::mousePress(&sw, Qt::LeftButton, {}, QPoint(22, 11));
    QTest::mouseRelease(&sw, Qt::LeftButton, {}, QPoint(22, 11));
    // The second press arrives as a double-click event instead of a press. A switch that ignored
    // it would stay on with one signal; here the first press turns it on and this one turns it
    // off.
    QTest::mouseDClick(&sw, Qt::LeftButton, {}, QPoint(22, 11));
    QTest::mouseRelease(&sw, Qt::LeftButton, {}, QPoint(22, 11));

    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).toBool(), true);
    QCOMPARE(spy.at(1).at(0).toBool(), false);
    QVERIFY(!sw.isChecked());
}

void TestSwitch::disabled_ignores_presses()
{
    Switch sw(false);
    sw.setEnabled(false);
    QSignalSpy spy(&sw, &Switch::toggled);

    QTest::mousePress(&sw, Qt::LeftButton, {}, QPoint(22, 11));
    QCOMPARE(spy.count(), 0);
    QVERIFY(!sw.isChecked());

    // Code still changes it.
    sw.setChecked(true);
    QCOMPARE(spy.count(), 1);
}

void TestSwitch::fixed_shape_and_takes_focus()
{
    Switch sw;
    // Equal minimum and maximum pin the size, so a layout can move the switch but not stretch it.
    QCOMPARE(sw.minimumSize(), QSize(44, 22));
    QCOMPARE(sw.maximumSize(), QSize(44, 22));
    QCOMPARE(sw.cursor().shape(), Qt::PointingHandCursor);
    // Reached by Tab and by a click, like any button.
    QCOMPARE(sw.focusPolicy(), Qt::StrongFocus);
    QVERIFY(sw.isCheckable());
    QVERIFY(!sw.isChecked());
    QCOMPARE(sw._thumb_x, 3);
}

void TestSwitch::setting_row_places_switch_flush_right()
{
    SettingRow row(QStringLiteral("Lock desk"), true);
    QSignalSpy spy(row.checkbox, &Switch::toggled);
    row.resize(300, 22);
    row.show();
    // A layout need not have placed its children before the row is shown, so the geometry is read
    // only after this wait.
    QVERIFY(QTest::qWaitForWindowExposed(&row));

    QCOMPARE(row.height(), 22);
    QCOMPARE(row.label->text(), QStringLiteral("Lock desk"));
    QCOMPARE(row.label->x(), 0);
    QCOMPARE(row.label->height(), 22);
    QCOMPARE(row.label->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
    // 300 - 44 = 256, so the switch ends exactly at the row's right edge.
    QCOMPARE(row.checkbox->geometry(), QRect(256, 0, 44, 22));
    QVERIFY(row.checkbox->isChecked());
    QCOMPARE(spy.count(), 0);

    // Wider row: the switch stays against the right edge.
    row.resize(500, 22);
    // 500 - 44 = 456. QTRY_COMPARE keeps events running while it waits, so a layout pass that
    // comes a little later still counts.
    QTRY_COMPARE(row.checkbox->x(), 456);
}

void TestSwitch::paints_as_before_data()
{
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("flipped");
    QTest::newRow("built on") << true << false;
    QTest::newRow("built off") << false << false;
    QTest::newRow("flipped on by a press") << true << true;
    QTest::newRow("flipped off by a press") << false << true;
}

void TestSwitch::paints_as_before()
{
    QFETCH(bool, checked);
    QFETCH(bool, flipped);

    // A flipped row starts in the opposite state so that one press ends in the wanted one: for
    // "flipped on by a press" the switch is built off, pressed, and then compared with the picture
    // for on.
    Switch sw(flipped ? !checked : checked);
    if (flipped)
        QTest::mousePress(&sw, Qt::LeftButton, {}, QPoint(22, 11));
    QCOMPARE(sw.isChecked(), checked);
    const QImage expected = reference(checked);
    QVERIFY(!expected.isNull());
    // The switch is never shown in an active window, so it has no focus and no ring is expected in
    // the image.
    QCOMPARE(grabbed(sw), expected);
}

void TestSwitch::focus_draws_a_ring()
{
    QWidget window;
    auto *other = new Switch(false, &window);
    auto *sw = new Switch(false, &window);
    sw->move(0, 30);
    window.resize(60, 60);
    window.show();
    // A widget has the focus only while its window is active, so the focus checks below depend on
    // this wait.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // The second switch takes the focus first, so that sw is certain to be without it for the
    // first picture.
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    const QImage unfocused = grabbed(*sw);
    sw->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(sw->hasFocus());
    const QImage focused = grabbed(*sw);

    // Above and below the middle of the track a white line appears, where an
    // unfocused switch shows what lies behind it.
    for (int y : {0, 21}) {
        // Rows 0 and 21 are the first and last of the 22-pixel height, outside the track's rows 3
        // to 19.
        QCOMPARE(focused.pixelColor(22, y), white);
        QVERIFY(unfocused.pixelColor(22, y) != white);
    }
    // The track and the thumb stay as they were.
    QCOMPARE(focused.pixelColor(9, 11), unfocused.pixelColor(9, 11));
    // x = 22 is bare track between the two thumb positions, while x = 9 above is the centre of the
    // thumb in the off state.
    QCOMPARE(focused.pixelColor(22, 11), offTrack);
}

void TestSwitch::space_flips_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("flips");
    QTest::newRow("enabled switch flips once") << true << 1;
    QTest::newRow("disabled switch stays") << false << 0;
}

void TestSwitch::space_flips()
{
    QFETCH(bool, enabled);
    QFETCH(int, flips);

    Switch sw(false);
    sw.setEnabled(enabled);
    QSignalSpy spy(&sw, &Switch::toggled);
    // The thumb has moved by the time the signal leaves.
    int thumbAtSignal = -1;
    // thumbAtSignal starts at -1, which is no thumb position, so the check for 29 also proves that
    // this handler ran.
    connect(&sw, &Switch::toggled, &sw, [&] { thumbAtSignal = sw._thumb_x; });

    // keyClick() sends a press and a release; the pair must flip the switch once, not twice.
    QTest::keyClick(&sw, Qt::Key_Space);
    QCOMPARE(spy.count(), flips);
    // flips serves as the signal count and, compared with 1, as the expected state, because the
    // switch starts off.
    QCOMPARE(sw.isChecked(), flips == 1);
    if (flips) {
        QCOMPARE(spy.at(0).at(0).toBool(), true);
        QCOMPARE(thumbAtSignal, 29);
        QCOMPARE(grabbed(sw), reference(true));
    }
}

void TestSwitch::reads_as_a_check_box()
{
    SettingRow row(QStringLiteral("Sort urgent timer first"), false);
    // Qt keeps and owns the interface, so the test does not delete it. The same pointer is asked
    // again after each change and has to report the state of that moment.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(row.checkbox);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::CheckBox);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Sort urgent timer first"));
    QVERIFY(iface->state().checkable);
    QVERIFY(!iface->state().checked);
    QVERIFY(iface->state().focusable);

    row.checkbox->setChecked(true);
    QVERIFY(iface->state().checked);
    // Without a position the press goes to the middle of the widget; it turns the switch, set on
    // just above, off again.
    QTest::mousePress(row.checkbox, Qt::LeftButton);
    QVERIFY(!iface->state().checked);

    // The row's text is the switch's label, also for a screen reader.
    QCOMPARE(row.label->buddy(), row.checkbox);
}

void TestSwitch::screen_reader_toggle_flips_once()
{
    Switch sw(false);
    QSignalSpy spy(&sw, &Switch::toggled);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&sw);
    QVERIFY(iface);
    QAccessibleActionInterface *actions = iface->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));

    actions->doAction(QAccessibleActionInterface::toggleAction());
    // An action that toggled twice on its way through the button would leave the state off and the
    // count at 2.
    QCOMPARE(spy.count(), 1);
    QVERIFY(sw.isChecked());
    QCOMPARE(sw._thumb_x, 29);
}

// The Q_OBJECT class is defined in a .cpp file, so its moc output has to be included after the
// class, as the next line does.
QTEST_MAIN(TestSwitch)
#include "tst_switch.moc"
