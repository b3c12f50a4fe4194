// SPDX-License-Identifier: GPL-3.0-or-later
#include "contrast.h"
#include "core/local_clock.h"
#include "card/modeswitchtime.h"
#include "card/timer_widget.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace std::chrono;

namespace {

// Shows a real timer card in a small window and checks it the way a keyboard or screen-reader user
// meets it. QtTest runs init before every test function and data row, which builds a fresh window
// and card under a fixed clock, and cleanup takes both down again. The tests then read the card
// through Qt's accessibility interfaces, send it key events, or grab it into an image and measure
// pixels with extremes and contrast. The clock stands at base, inside a second rather than on its
// edge, so a countdown started there begins at 10:00:01.
const LocalDateTime base = local_clock::make(2024, 5, 1, 10, 0, 0, 400000);
// The separator colours are measured against this constant, not against a pixel taken from the
// card, so it has to match the colour the card really paints.
const QColor cardBackground(0x11, 0x11, 0x11);

// The lightest and the darkest pixel of `rect` in `image`.
std::pair<QColor, QColor> extremes(const QImage &image, const QRect &rect)
{
    // The start values are the wrong way round on purpose, so that real pixels replace them. An
    // empty rect therefore gives back black as the lightest and white as the darkest.
    QColor light(Qt::black);
    QColor dark(Qt::white);
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            // Coordinates are pixels of the image, not widget units, so callers scale by the
            // device pixel ratio first. QImage gives an invalid colour for a point outside it.
            const QColor c = image.pixelColor(x, y);
            if (relative_luminance(c) > relative_luminance(light))
                light = c;
            if (relative_luminance(c) < relative_luminance(dark))
                dark = c;
        }
    return {light, dark};
}

} // namespace

// A card by keyboard and screen reader: what its controls are called, which
// card they belong to, how focus shows, the order Tab walks, and that its
// picker lists and separators can be read.
class TestCardAccess : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void controls_say_what_they_do_data();
    void controls_say_what_they_do();
    void card_is_read_as_its_timer();
    void buttons_name_their_card_data();
    void buttons_name_their_card();
    void pickers_read_and_set_their_number();
    void counter_is_read_in_words_data();
    void counter_is_read_in_words();
    void counter_says_once_that_time_is_up();
    void focus_shows_without_moving_anything_data();
    void focus_shows_without_moving_anything();
    void tab_walks_in_reading_order();
    void picker_list_is_readable();
    void separators_are_readable();
    void separators_are_not_read();

private:
    // Owns everything on screen: the card becomes a child of this window and is deleted with it.
    std::unique_ptr<QWidget> window;
    // Borrowed from the window, and valid only between init and cleanup.
    TimerWidget *card = nullptr;
};

void TestCardAccess::init()
{
    // Set before the card is made, so that any time it asks local_clock for, from its construction
    // on, is base.
    local_clock::set_source([] { return base; });
    window = std::make_unique<QWidget>();
    QPalette black = window->palette();
    black.setColor(QPalette::Window, Qt::black);
    window->setPalette(black);
    window->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(window.get());
    // Something outside the card to hold the focus.
    auto *outside = new QPushButton(QStringLiteral("outside"), window.get());
    outside->setObjectName(QStringLiteral("outside"));
    layout->addWidget(outside);
    card = new TimerWidget;
    // The layout reparents the card to the window. The alignment keeps it at its own size in the
    // corner instead of stretching it across the window.
    layout->addWidget(card, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addStretch();
    window->resize(420, 260);
    window->show();
    // Only an active window gives its widgets keyboard focus, so hasFocus would stay false without
    // this wait. If a check in init fails, QtTest skips the test function but still runs cleanup.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // With the focus parked here, a picture of the card taken before a test moves the focus shows
    // no control focused.
    outside->setFocus();
    QTRY_VERIFY(outside->hasFocus());
}

void TestCardAccess::cleanup()
{
    // Deletes the card as a child of the window. The clock source goes last, so the card is still
    // under the fixed clock while it is destroyed.
    window.reset();
    card = nullptr;
    local_clock::set_source({});
}

void TestCardAccess::controls_say_what_they_do_data()
{
    QTest::addColumn<QString>("control");
    // True when the row is about the line edit inside the picker named by `control`, not the
    // picker itself.
    QTest::addColumn<bool>("editField");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tip");

    // A fresh card is called "New event", and that name is part of what its buttons are called.
    // The tip stays free of it.
    QTest::newRow("start") << "startButton" << false << QAccessible::Button << "Start New event"
                           << "Start timer";
    QTest::newRow("delete") << "deleteButton" << false << QAccessible::Button << "Delete New event"
                            << "Delete timer";
    QTest::newRow("name field") << "name" << false << QAccessible::EditableText << "Timer name"
                                << "Timer name";
    QTest::newRow("hours") << "hourCombo" << false << QAccessible::ComboBox << "Hours"
                           << "Hours to count";
    QTest::newRow("minutes") << "minuteCombo" << false << QAccessible::ComboBox << "Minutes"
                             << "Minutes to count";
    QTest::newRow("seconds") << "secondCombo" << false << QAccessible::ComboBox << "Seconds"
                             << "Seconds to count";
    // The line edit inside a picker is an accessible object of its own, so it has to carry the
    // same name and tip as the picker around it.
    QTest::newRow("hours, its edit field")
        << "hourCombo" << true << QAccessible::EditableText << "Hours"
        << "Hours to count";
    QTest::newRow("minutes, its edit field")
        << "minuteCombo" << true << QAccessible::EditableText << "Minutes"
        << "Minutes to count";
    QTest::newRow("seconds, its edit field")
        << "secondCombo" << true << QAccessible::EditableText << "Seconds"
        << "Seconds to count";
}

void TestCardAccess::controls_say_what_they_do()
{
    QFETCH(QString, control);
    QFETCH(bool, editField);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);
    QFETCH(QString, tip);

    // Looks the control up by object name, so renaming an object in the card breaks this test even
    // if nothing visible changes.
    auto *widget = card->findChild<QWidget *>(control);
    QVERIFY(widget);
    if (editField) {
        auto *picker = qobject_cast<QComboBox *>(widget);
        QVERIFY(picker && picker->lineEdit());
        widget = picker->lineEdit();
    }
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(iface);
    QCOMPARE(iface->role(), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(widget->toolTip(), tip);
    QCOMPARE(iface->text(QAccessible::Description), tip);
    // The control is read as part of its card.
    QAccessibleInterface *up = iface->parent();
    // Climbs until it meets the card or runs out of parents. An edit field gets there by way of
    // its picker, so the card need not be the direct parent.
    while (up && up->object() != card)
        up = up->parent();
    QVERIFY(up);
}

void TestCardAccess::card_is_read_as_its_timer()
{
    // Fetched once and asked again after every change below, so the name has to follow the card's
    // present state and not the one at the time of the query.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(card);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("New event"));

    // Selects the old name, so that the first typed letter replaces it.
    QTest::keyClick(card->name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(card->name, QStringLiteral("Tea"));
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Tea"));

    card->name->clear();
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Timer"));
    // A name of spaces counts as no name and falls back to "Timer", just as an empty one does.
    card->name->setText(QStringLiteral("   "));
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Timer"));

    timer_set_file::EventRecord record;
    record.name = QStringLiteral("Bread");
    record.time = QStringLiteral("00:10:00");
    record.mode = QStringLiteral("duration");
    card->from_event_data(record);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Bread"));
}

void TestCardAccess::buttons_name_their_card_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("remove");
    QTest::newRow("named") << "Pasta"
                           << "Start Pasta"
                           << "Delete Pasta";
    QTest::newRow("no name") << ""
                             << "Start Timer"
                             << "Delete Timer";
    QTest::newRow("spaces only") << "   "
                                 << "Start Timer"
                                 << "Delete Timer";
}

void TestCardAccess::buttons_name_their_card()
{
    QFETCH(QString, typed);
    QFETCH(QString, start);
    QFETCH(QString, remove);

    QAccessibleInterface *startIface = QAccessible::queryAccessibleInterface(card->startButton);
    QAccessibleInterface *deleteIface = QAccessible::queryAccessibleInterface(card->deleteButton);
    QVERIFY(startIface && deleteIface);
    // Typed as the user types: the names follow each key.
    card->name->setFocus();
    QTest::keyClick(card->name, Qt::Key_A, Qt::ControlModifier);
    // Needed for the row with nothing to type: no key follows there, and without the Delete the
    // old name would stay.
    QTest::keyClick(card->name, Qt::Key_Delete);
    QTest::keyClicks(card->name, typed);
    QCOMPARE(startIface->text(QAccessible::Name), start);
    QCOMPARE(deleteIface->text(QAccessible::Name), remove);
    // What is seen stays as it was.
    QCOMPARE(card->startButton->text(), QStringLiteral("▶"));
    QCOMPARE(card->deleteButton->text(), QStringLiteral("✕"));

    // A name that comes from the desk (a file, an undo) is followed too.
    timer_set_file::EventRecord record;
    record.name = QStringLiteral("Bread");
    record.time = QStringLiteral("00:10:00");
    card->from_event_data(record);
    QCOMPARE(startIface->text(QAccessible::Name), QStringLiteral("Start Bread"));
    QCOMPARE(deleteIface->text(QAccessible::Name), QStringLiteral("Delete Bread"));
}

void TestCardAccess::pickers_read_and_set_their_number()
{
    // Index and number are the same in these pickers: index 6 shows "06" and index 35 shows "35".
    card->minuteCombo->setCurrentIndex(6);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(card->minuteCombo);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Minutes"));
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("06"));
    QAccessibleValueInterface *value = iface->valueInterface();
    QVERIFY(value);
    QCOMPARE(value->currentValue().toInt(), 6);
    QCOMPARE(value->minimumValue().toInt(), 0);
    QCOMPARE(value->maximumValue().toInt(), 59);
    QCOMPARE(QAccessible::queryAccessibleInterface(card->hourCombo)
                 ->valueInterface()
                 ->maximumValue()
                 .toInt(),
             23);

    // Set by the screen reader as by the user: the timer takes it.
    value->setCurrentValue(35);
    QCOMPARE(card->minuteCombo->currentText(), QStringLiteral("35"));
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("35"));
    // The number has to arrive in the desk's model too, not just in the picker.
    QCOMPARE(card->desk_model()->timer(card->timer_id())->minute, 35);
    // Out of range, or on a locked card, nothing changes.
    value->setCurrentValue(60);
    QCOMPARE(card->minuteCombo->currentIndex(), 35);
    card->set_locked(true);
    // 2 is within range, so here it can only be the lock that refuses it.
    value->setCurrentValue(2);
    QCOMPARE(card->minuteCombo->currentIndex(), 35);

    // Its children: the list of numbers, then the edit field.
    QCOMPARE(iface->childCount(), 2);
    QCOMPARE(iface->child(1)->object(), card->minuteCombo->lineEdit());
    // child and indexOfChild have to agree in both directions, or a screen reader loses its place
    // when it moves between siblings.
    QCOMPARE(iface->indexOfChild(iface->child(1)), 1);
    QCOMPARE(iface->child(0)->role(), QAccessible::List);
    QCOMPARE(iface->indexOfChild(iface->child(0)), 0);
}

void TestCardAccess::counter_is_read_in_words_data()
{
    QTest::addColumn<int>("pickerSeconds");
    QTest::addColumn<int>("after");
    QTest::addColumn<bool>("pause");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("words");

    // The countdown starts at 10:00:01, the next whole second; `after` is
    // the seconds from there.
    QTest::newRow("minutes and seconds") << 6 * 60 + 39 << 4 << false << "00:06:35"
                                         << "6 minutes 35 seconds left";
    // 3724 seconds less 4 is 3720, exactly 1 hour 2 minutes. A part that is zero is left out of
    // the words, though the digits still show it.
    QTest::newRow("hours and minutes, no seconds") << 3600 + 2 * 60 + 4 << 4 << false << "01:02:00"
                                                   << "1 hour 2 minutes left";
    QTest::newRow("one of each") << 3600 + 60 + 5 << 4 << false << "01:01:01"
                                 << "1 hour 1 minute 1 second left";
    QTest::newRow("hours only") << 2 * 3600 + 4 << 4 << false << "02:00:00"
                                << "2 hours left";
    QTest::newRow("seconds only") << 39 << 4 << false << "00:00:35"
                                  << "35 seconds left";
    QTest::newRow("zero second") << 4 << 4 << false << "00:00:00"
                                 << "Time is up";
    // A picker of 3 read after 4 seconds is one second past zero. Zero itself, in the row above,
    // counts as neither left nor over.
    QTest::newRow("a second over") << 3 << 4 << false << "+1 OVERTIME"
                                   << "1 second over";
    QTest::newRow("seconds over") << 4 << 39 << false << "+35 OVERTIME"
                                  << "35 seconds over";
    // 129 seconds after the start of a 4-second countdown is 125 over. The screen shows plain
    // seconds, while the words split them into 2 minutes 5 seconds.
    QTest::newRow("minutes over") << 4 << 4 + 125 << false << "+125 OVERTIME"
                                  << "2 minutes 5 seconds over";
    QTest::newRow("paused") << 6 * 60 + 39 << 4 << true << "00:06:35 PAUSED"
                            << "6 minutes 35 seconds left, paused";
}

void TestCardAccess::counter_is_read_in_words()
{
    QFETCH(int, pickerSeconds);
    QFETCH(int, after);
    QFETCH(bool, pause);
    QFETCH(QString, shown);
    QFETCH(QString, words);

    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(card->counter);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::StaticText);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Not started"));

    // Splits the total over the three pickers: 3724 gives 1 hour, 3724 % 3600 / 60 = 2 minutes and
    // 3724 % 60 = 4 seconds.
    card->hourCombo->setCurrentIndex(pickerSeconds / 3600);
    card->minuteCombo->setCurrentIndex(pickerSeconds % 3600 / 60);
    card->secondCombo->setCurrentIndex(pickerSeconds % 60);
    card->set_mode(QStringLiteral("duration"));
    card->start();
    LocalDateTime now = local_clock::make(2024, 5, 1, 10, 0, 1) + seconds{after};
    if (pause) {
        // The source holds `now` by reference, so it also follows the step of 20 seconds below.
        // The pause itself falls at 10:00:05 with 395 seconds left, and at 10:00:25 the counter
        // must still show 00:06:35.
        local_clock::set_source([&now] { return now; });
        card->pause_or_resume();
        now += seconds{20};
    }
    card->update(now, local_clock::current_second(now));
    QCOMPARE(card->counter->text(), shown);
    QCOMPARE(iface->text(QAccessible::Name), words);
}

void TestCardAccess::counter_says_once_that_time_is_up()
{
    QSignalSpy said(card->counter, &Counter::announced);
    card->secondCombo->setCurrentIndex(3);
    card->set_mode(QStringLiteral("duration"));
    card->start();
    // Ticks of a countdown from 3 seconds into overtime: said at zero only.
    bool zeroSeen = false;
    // 32 ticks of 250 ms run from 10:00:00.4 to 10:00:08.15. The countdown ends at 10:00:04, a
    // second that four ticks fall into (4.15, 4.4, 4.65 and 4.9), so announcing on each update
    // would be caught here.
    for (int quarter = 0; quarter < 4 * 8; ++quarter) {
        const LocalDateTime now = base + milliseconds{250 * quarter};
        // The window's tick: the desk decides, the card shows.
        card->desk_model()->tick(now, *local_clock::to_instant(now));
        card->update(now, local_clock::current_second(now));
        // Stays true once set, so the count must remain 1 through the overtime ticks as well.
        zeroSeen = zeroSeen || card->counter->text() == QLatin1String("00:00:00");
        QCOMPARE(said.count(), zeroSeen ? 1 : 0);
    }
    // Makes sure the loop really ran past zero, as otherwise the single announcement would prove
    // little.
    QVERIFY(card->counter->text().startsWith(QLatin1Char('+')));
    QCOMPARE(said.at(0).at(0).toString(), QStringLiteral("Time is up"));

    // Started again, it is said again at the next zero.
    card->start();
    // The clock source still answers base, so the new run ends at 10:00:04 again. This one tick at
    // 10:00:20.4 jumps over the zero second, and the announcement must come all the same.
    const LocalDateTime later = base + seconds{20};
    card->desk_model()->tick(later, *local_clock::to_instant(later));
    card->update(later, local_clock::current_second(later));
    QCOMPARE(said.count(), 2);
}

void TestCardAccess::focus_shows_without_moving_anything_data()
{
    QTest::addColumn<QString>("control");
    // A running card is tried too, as its controls may be drawn differently from those of a new
    // one.
    QTest::addColumn<bool>("running");
    QTest::newRow("start button") << "startButton" << false;
    QTest::newRow("delete button") << "deleteButton" << false;
    QTest::newRow("name field, new card") << "name" << false;
    QTest::newRow("name field, running card") << "name" << true;
    QTest::newRow("hours") << "hourCombo" << false;
    QTest::newRow("seconds, running card") << "secondCombo" << true;
}

void TestCardAccess::focus_shows_without_moving_anything()
{
    QFETCH(QString, control);
    QFETCH(bool, running);
    auto *widget = card->findChild<QWidget *>(control);
    QVERIFY(widget);
    if (running) {
        card->start();
        card->update(base, local_clock::current_second(base));
    }
    // Lets pending layout and paint work finish first, so that it doesn't show up as a difference
    // between the two pictures.
    QCoreApplication::processEvents();

    const QSize cardSize = card->size();
    const QRect place = widget->geometry();
    const QImage before = card->grab().toImage();
    widget->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(widget->hasFocus());
    QCoreApplication::processEvents();
    const QImage after = card->grab().toImage();
    // Equal sizes also matter further down, where the two images are compared pixel by pixel.
    QCOMPARE(card->size(), cardSize);
    QCOMPARE(widget->geometry(), place);

    // White along the control's top edge, where there was none before: the
    // lightest pixel across its top two rows at the middle (at fractional
    // scales the border's inner rows are blended).
    const qreal ratio = after.devicePixelRatio();
    const int x = qRound(place.center().x() * ratio);
    // One pixel wide and two widget rows high, scaled up: at a ratio of 1.5 that is 3 image rows.
    // The geometry is relative to the control's parent, so it fits the card's picture only for
    // direct children of the card.
    const QRect edge(x, qFloor(place.top() * ratio), 1, qCeil(2 * ratio));
    QCOMPARE(extremes(after, edge).first, QColor(Qt::white));
    // Without this a control that has a white edge at all times would pass.
    const QColor was = extremes(before, edge).first;
    QVERIFY2(was != QColor(Qt::white), qPrintable(was.name()));

    // Nothing changed outside the control.
    const QRect inside =
        QRectF(QRectF(place).topLeft() * ratio, QSizeF(place.size()) * ratio).toAlignedRect();
    int outsideChanges = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (!inside.contains(x, y) && after.pixel(x, y) != before.pixel(x, y))
                ++outsideChanges;
    QCOMPARE(outsideChanges, 0);
}

void TestCardAccess::tab_walks_in_reading_order()
{
    card->name->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(card->name->hasFocus());
    // The name field is the starting point and so is not in the list: six presses of Tab, six
    // controls.
    const QList<QWidget *> expected{card->hourCombo,   card->minuteCombo,  card->secondCombo,
                                    card->startButton, card->deleteButton, card->modeSwitch};
    QStringList walked;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *now = QApplication::focusWidget();
        // Focus can be reported on a widget that stands in for another. Following the proxies
        // gives the widget whose name the list expects.
        while (now && now->focusProxy())
            now = now->focusProxy();
        // A lost focus becomes a word in the list, so the comparison shows at which step the walk
        // broke off.
        walked << (now ? now->objectName() : QStringLiteral("nothing"));
    }
    QStringList names;
    for (QWidget *w : expected)
        names << w->objectName();
    QCOMPARE(walked, names);

    // And back from the mode switch to the name.
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QVERIFY(card->name->hasFocus());
}

void TestCardAccess::picker_list_is_readable()
{
    QComboBox *picker = card->minuteCombo;
    // Makes row 2 the current one. Row 0 then serves as a plain item and row 4 as the one under
    // the mouse.
    picker->setCurrentIndex(2);
    picker->showPopup();
    QAbstractItemView *view = picker->view();
    QTRY_VERIFY(view->isVisible());
    QCoreApplication::processEvents();

    // Grabs the list anew on each call, so it sees a highlight that appeared since the last one.
    // Gives the row's background first, then its text colour.
    const auto look = [view](int row) {
        const QImage image = view->viewport()->grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        const QRect item = view->visualRect(view->model()->index(row, 0));
        const QRect device =
            QRectF(QRectF(item).topLeft() * ratio, QSizeF(item.size()) * ratio).toAlignedRect();
        // The background at the item's left end, the text's strongest pixel.
        const QColor background = image.pixelColor(device.left() + 1, device.center().y());
        // The outward rounding can push the rectangle past the image, so it is clipped before its
        // pixels are read.
        const auto [light, dark] = extremes(image, device.intersected(image.rect()));
        // Takes whichever extreme stands out more from the background, so light text on dark and
        // dark text on light both work.
        const QColor text = contrast(light, background) > contrast(dark, background) ? light : dark;
        return std::pair{background, text};
    };

    const auto [plainBack, plainText] = look(0);
    QVERIFY2(contrast(plainText, plainBack) >= 4.5,
             qPrintable(QStringLiteral("%1 on %2").arg(plainText.name(), plainBack.name())));
    QVERIFY2(contrast(view->palette().color(QPalette::Text),
                      view->palette().color(QPalette::Base)) >= 4.5,
             "palette");

    const auto [currentBack, currentText] = look(2);
    QVERIFY2(contrast(currentText, currentBack) >= 4.5,
             qPrintable(QStringLiteral("%1 on %2").arg(currentText.name(), currentBack.name())));
    // The text needs 4.5 against its own background, but the marking of the current row needs only
    // 3 against its neighbours.
    QVERIFY2(contrast(currentBack, plainBack) >= 3.0,
             qPrintable(QStringLiteral("current item %1, others %2")
                            .arg(currentBack.name(), plainBack.name())));

    // The item under the mouse is marked and readable too.
    const QRect hovered = view->visualRect(view->model()->index(4, 0));
    QTest::mouseMove(view->viewport(), hovered.center());
    // The highlight comes with a later repaint, so the row is grabbed again and again until it
    // shows or the wait times out.
    QTRY_VERIFY(contrast(look(4).first, plainBack) >= 3.0);
    const auto [hoverBack, hoverText] = look(4);
    QVERIFY2(contrast(hoverText, hoverBack) >= 4.5,
             qPrintable(QStringLiteral("%1 on %2").arg(hoverText.name(), hoverBack.name())));
    picker->hidePopup();
}

void TestCardAccess::separators_are_readable()
{
    QCoreApplication::processEvents();
    const QImage image = card->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    for (const char *name : {"separator1", "separator2"}) {
        auto *label = card->findChild<QLabel *>(QLatin1String(name));
        QVERIFY(label);
        // The colour the label is set to draw with, after palette and style sheet. The drawn
        // pixels are checked separately below, since antialiasing can leave thin dots darker than
        // this.
        const QColor color = label->palette().color(label->foregroundRole());
        QVERIFY2(contrast(color, cardBackground) >= 4.5, qPrintable(color.name()));
        // The dots as they are drawn: the lightest pixel is the colour itself.
        const QRect g = label->geometry();
        const QRect device =
            QRectF(QRectF(g).topLeft() * ratio, QSizeF(g.size()) * ratio).toAlignedRect();
        // Taking the lightest pixel relies on the dots being lighter than the dark card.
        const QColor drawn = extremes(image, device).first;
        QVERIFY2(contrast(drawn, cardBackground) >= 4.5, qPrintable(drawn.name()));
    }
}

void TestCardAccess::separators_are_not_read()
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(card);
    QVERIFY(iface);
    QList<QObject *> read;
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface *child = iface->child(i);
        // Every index below childCount has to yield a child, as a screen reader walks them by
        // number.
        QVERIFY(child);
        // Index to child and back to index must agree, and the child must name the card as its
        // parent.
        QCOMPARE(iface->indexOfChild(child), i);
        QCOMPARE(child->parent()->object(), card);
        read << child->object();
    }
    // Everything else of the card, in reading order.
    const QList<QObject *> expected{card->name,        card->hourCombo,   card->minuteCombo,
                                    card->secondCombo, card->startButton, card->deleteButton,
                                    card->modeSwitch,  card->counter};
    QCOMPARE(read, expected);
    // The labels can still be queried for an interface of their own. What keeps them unread is
    // that the card doesn't list them among its children, hence -1.
    for (const char *name : {"separator1", "separator2"})
        QCOMPARE(iface->indexOfChild(QAccessible::queryAccessibleInterface(
                     card->findChild<QLabel *>(QLatin1String(name)))),
                 -1);
}

// Creates a full QApplication, which widgets, focus and grabbing need.
QTEST_MAIN(TestCardAccess)
#include "tst_card_access.moc"
