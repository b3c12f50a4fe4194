// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/local_clock.h"
#include "desk/main_window.h"
#include "card/modeswitchtime.h"
#include "card/timer_widget.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>
#include <QTime>
#include <QTimer>

#include <memory>

namespace {

// "2024-05-01 10:00:00.400" as a local date-time, without any time zone involved.
LocalDateTime at(const QString &text)
{
    // The text needs exactly one space between date and time, and the time needs its three
    // millisecond digits, since the format below matches nothing shorter.
    const QStringList parts = text.split(QLatin1Char(' '));
    const QDate d = QDate::fromString(parts.at(0), Qt::ISODate);
    const QTime t = QTime::fromString(parts.at(1), QStringLiteral("hh:mm:ss.zzz"));
    // Q_ASSERT is compiled out of release builds, so the literals passed in must be valid in
    // themselves.
    Q_ASSERT(d.isValid() && t.isValid());
    // The last argument is in microseconds: ".400" becomes 400 * 1000 = 400000.
    return local_clock::make(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(),
                             t.msec() * 1000);
}

// What the card shows of its frame: "<width>px solid <colour>".
QString border_of(const TimerWidget &card)
{
    // The colour is kept as the string the card holds, so "#0af" and "#00aaff" differ here though
    // they are the same colour. The tests use this to tell a card that has been painted by a
    // running countdown from one still in its first look.
    return QStringLiteral("%1px solid %2").arg(card.running_look() ? 2 : 1).arg(card.border_color());
}

QColor counter_color(const TimerWidget &card)
{
    // Reads the palette, which holds the text colour the counter was given, not a pixel;
    // renders_state() checks separately that the colour reaches the screen.
    return card.counter->palette().color(QPalette::WindowText);
}

// The colour of a pixel of a picture of `w`, in logical coordinates.
QColor pixel(const QImage &image, QPoint p)
{
    // A grab on a scaled screen has more pixels than the widget has units: at a ratio of 2 the
    // logical point (10, 1) is image pixel (20, 2).
    const qreal ratio = image.devicePixelRatio();
    return QColor(image.pixel(int(p.x() * ratio), int(p.y() * ratio)));
}

void set_pickers(TimerWidget &card, const QString &hms)
{
    // Each number is used directly as an item index, which works because item i of a picker reads
    // as i in two digits: "01:02:03" selects items 1, 2 and 3. new_card_children() checks that
    // rule.
    const QStringList f = hms.split(QLatin1Char(':'));
    card.hourCombo->setCurrentIndex(f.at(0).toInt());
    card.minuteCombo->setCurrentIndex(f.at(1).toInt());
    card.secondCombo->setCurrentIndex(f.at(2).toInt());
}

// What the desk window's tick does for one card: the card's desk decides
// what the time brings, then the card shows it.
void tick(TimerWidget &card, LocalDateTime now)
{
    // to_instant() may have no answer for a local time; the plain count of the local time then
    // stands in, so the tick always has an instant to pass on.
    const Instant instant = local_clock::to_instant(now).value_or(Instant{now.time_since_epoch()});
    // The desk goes first because it may remove the timer or report time up on this very tick. The
    // time comes from the argument and not from the fixture's clock, so a test can let time pass
    // for a card without changing what a later start() will read.
    card.desk_model()->tick(now, instant);
    card.update(now, local_clock::current_second(now), instant);
}

// Auto delete is the desk's setting.
void set_auto_delete(TimerWidget &card, bool on, int delay)
{
    // Works on a copy of the present settings, so the desk's other settings stay as they are.
    DeskSettings settings = card.desk_model()->settings();
    settings.auto_delete = on;
    settings.auto_delete_delay = delay;
    card.desk_model()->set_settings(settings);
}

} // namespace

// Tests a card against a clock that moves only when a test moves it. init() makes local_clock
// return the member clock, which start(), a change of mode on a running card and from_event_data()
// go by; tick() then hands the desk model and the card an explicit time. A start counts from the
// next whole second, even when it falls exactly on one: started at 10:00:00.000 with 3 s, a
// countdown begins at 10:00:01, has its zero second at 10:00:04 and shows +1 at 10:00:05.
class TestTimerWidget : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void new_card_children();
    void new_card_styles();
    void state_sheet();
    void locking();
    void delete_button();
    void set_mode_data();
    void set_mode();
    void start_reads_clock_once();
    void start_button_restarts();
    void typed_picker_input_data();
    void typed_picker_input();

    void renders_state_data();
    void renders_state();
    void zero_second_blinks();
    void auto_delete_data();
    void auto_delete();
    void auto_delete_switched_on_late();
    void restart_after_overtime();
    void preview_follows_pickers_running_card_does_not();

    void to_event_data();
    void from_event_data();
    void restores_countdown_data();
    void restores_countdown();
    void restored_overtime_card_is_auto_deleted();
    void desk_reopened_counts_on();
    void time_up_once_per_start();

private:
    // The present moment as the card's code sees it; tests set it before the call that is to read
    // it.
    LocalDateTime clock;
    // Goes up by one with each read of the clock, for start_reads_clock_once().
    int clockReads = 0;
};

// Runs before every test function and again before each data row, so a clock moved by one row does
// not carry over to the next.
void TestTimerWidget::init()
{
    clock = at(QStringLiteral("2024-05-01 10:00:00.000"));
    clockReads = 0;
    // The lambda holds `this`; cleanup() replaces it after each run so that the global clock does
    // not keep pointing into this object.
    local_clock::set_source([this] {
        ++clockReads;
        return clock;
    });
}

void TestTimerWidget::cleanup()
{
    local_clock::set_source({});
}

void TestTimerWidget::new_card_children()
{
    TimerWidget card;
    QCOMPARE(card.objectName(), QStringLiteral("timerWidget"));
    QCOMPARE(card.frameShape(), QFrame::Box);
    QCOMPARE(card.frameShadow(), QFrame::Plain);
    QCOMPARE(card.lineWidth(), 1);
    QVERIFY(!card.parent());

    // The mode is held twice, by the card and by the switch that shows it, and the two have to
    // agree from the start.
    QCOMPARE(card.mode, QStringLiteral("target"));
    QCOMPARE(card.modeSwitch->mode, QStringLiteral("target"));
    QVERIFY(!card.running && !card.target && !card.duration_seconds && !card.countdown_start);
    QVERIFY(!card.auto_delete);
    QCOMPARE(card.auto_delete_delay, 10);
    QVERIFY(!card.blink_state);
    QCOMPARE(card.modeSwitch->contentsMargins(), QMargins(0, 0, 0, 0));

    QCOMPARE(card.name->text(), QStringLiteral("New event"));
    QCOMPARE(card.name->minimumHeight(), 26);
    QCOMPARE(card.name->maximumHeight(), 26);

    const QList<std::pair<QComboBox *, int>> pickers{
        {card.hourCombo, 24}, {card.minuteCombo, 60}, {card.secondCombo, 60}};
    for (const auto &[picker, items] : pickers) {
        QVERIFY(picker->isEditable());
        QCOMPARE(picker->lineEdit()->alignment(), Qt::AlignCenter);
        QCOMPARE(picker->insertPolicy(), QComboBox::NoInsert);
        // 24 or 60 items, with the item text equal to the two-digit index; set_pickers() and the
        // checks on typed numbers build on both.
        QCOMPARE(picker->count(), items);
        for (int i = 0; i < items; ++i)
            QCOMPARE(picker->itemText(i), QString::asprintf("%02d", i));
        QCOMPARE(picker->currentIndex(), 0);
        QCOMPARE(picker->currentText(), QStringLiteral("00"));
        QCOMPARE(picker->minimumSize(), QSize(46, 28));
        QCOMPARE(picker->maximumSize(), QSize(46, 28));
    }

    QCOMPARE(card.startButton->text(), QStringLiteral("\u25B6"));
    QCOMPARE(card.deleteButton->text(), QStringLiteral("\u2715"));
    for (QPushButton *b : {card.startButton, card.deleteButton}) {
        QCOMPARE(b->minimumSize(), QSize(26, 26));
        QCOMPARE(b->maximumSize(), QSize(26, 26));
    }

    // The dashes stand for a card without a target; once a target exists, a stopped card shows a
    // preview of its pickers instead.
    QCOMPARE(card.counter->text(), QStringLiteral("--:--:--"));
    QCOMPARE(card.counter->minimumWidth(), 120);
    QCOMPARE(card.counter->minimumHeight(), 30);
    QCOMPARE(card.counter->maximumHeight(), 30);
    QCOMPARE(card.counter->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(card.counter->sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
    QCOMPARE(card.counter->alignment(), Qt::AlignCenter);

    // Every named child is findable by its name.
    for (const char *n : {"modeSwitch", "name", "hourCombo", "minuteCombo", "secondCombo",
                          "startButton", "deleteButton", "counter"})
        QVERIFY2(card.findChild<QWidget *>(QLatin1String(n)), n);

    // The three layouts and their items in order.
    auto *outer = qobject_cast<QVBoxLayout *>(card.layout());
    // qobject_cast gives null for another kind of layout, and QVERIFY then ends the test before
    // the pointer is used.
    QVERIFY(outer);
    QCOMPARE(outer->contentsMargins(), QMargins(8, 3, 8, 3));
    QCOMPARE(outer->spacing(), 2);
    QCOMPARE(outer->count(), 3);
    QCOMPARE(outer->itemAt(0)->widget(), card.name);
    auto *controls = qobject_cast<QHBoxLayout *>(outer->itemAt(1)->layout());
    auto *counterRow = qobject_cast<QHBoxLayout *>(outer->itemAt(2)->layout());
    QVERIFY(controls && counterRow);

    QCOMPARE(controls->contentsMargins(), QMargins(0, 0, 0, 0));
    QCOMPARE(controls->spacing(), 4);
    // The nine are a spacer, the hour, a colon, the minute, a colon, the second, start, delete and
    // a spacer. The spacers at both ends keep the group in the middle of the card.
    QCOMPARE(controls->count(), 9);
    QVERIFY(controls->itemAt(0)->spacerItem());
    QCOMPARE(controls->itemAt(1)->widget(), card.hourCombo);
    auto *separator1 = qobject_cast<QLabel *>(controls->itemAt(2)->widget());
    QCOMPARE(controls->itemAt(3)->widget(), card.minuteCombo);
    auto *separator2 = qobject_cast<QLabel *>(controls->itemAt(4)->widget());
    QCOMPARE(controls->itemAt(5)->widget(), card.secondCombo);
    QCOMPARE(controls->itemAt(6)->widget(), card.startButton);
    QCOMPARE(controls->itemAt(7)->widget(), card.deleteButton);
    QVERIFY(controls->itemAt(8)->spacerItem());
    for (QLabel *sep : {separator1, separator2}) {
        QVERIFY(sep);
        QCOMPARE(sep->text(), QStringLiteral(":"));
        QCOMPARE(sep->alignment(), Qt::AlignCenter);
        // A widget put into a nested layout becomes a child of the card, so the card deletes it.
        QCOMPARE(sep->parent(), &card);
    }

    QCOMPARE(counterRow->contentsMargins(), QMargins(0, 0, 0, 0));
    QCOMPARE(counterRow->spacing(), 24);
    // Again a spacer at each end, with the mode switch and the counter between them.
    QCOMPARE(counterRow->count(), 4);
    QVERIFY(counterRow->itemAt(0)->spacerItem());
    QCOMPARE(counterRow->itemAt(1)->widget(), card.modeSwitch);
    QCOMPARE(counterRow->itemAt(2)->widget(), card.counter);
    QVERIFY(counterRow->itemAt(3)->spacerItem());
}

void TestTimerWidget::new_card_styles()
{
    TimerWidget card;
    QCOMPARE(border_of(card), QStringLiteral("1px solid #00aaff"));
    QCOMPARE(counter_color(card), QColor(0x00, 0xaa, 0xff));
    QCOMPARE(card.counter->font().pixelSize(), 28);
    QVERIFY(card.counter->font().bold());
    // No widget carries a sheet of its own: the look is shared by all cards.
    const QList<QWidget *> widgets = card.findChildren<QWidget *>() << &card;
    for (QWidget *w : widgets)
        QVERIFY2(w->styleSheet().isEmpty() || w->styleSheet() == QLatin1String(" "),
                 qPrintable(w->objectName()));

    // The card is not shown here, so it gets its size by hand before the picture is taken; w and h
    // are read after that.
    card.resize(card.sizeHint());
    const QImage image = card.grab().toImage();
    const int w = card.width();
    const int h = card.height();
    // The frame: #111 inside a 1-pixel #00aaff border with rounded corners.
    QCOMPARE(pixel(image, QPoint(w / 2, h - 6)), QColor("#111111"));
    QCOMPARE(pixel(image, QPoint(w / 2, 0)), QColor("#00aaff"));
    // One row further in is already the background, which shows that the border is exactly one
    // pixel thick.
    QCOMPARE(pixel(image, QPoint(w / 2, 1)), QColor("#111111"));
    QCOMPARE(pixel(image, QPoint(0, h / 2)), QColor("#00aaff"));
    // The corner pixel lies outside the rounded frame, so it must not have the border's colour.
    QVERIFY(pixel(image, QPoint(0, 0)) != QColor("#00aaff"));
    // The buttons' faces.
    const QPoint start = card.startButton->mapTo(&card, QPoint(3, 3));
    // mapTo() turns a point 3 pixels inside the button's corner into card coordinates, because the
    // picture is one of the whole card.
    const QPoint remove = card.deleteButton->mapTo(&card, QPoint(3, 3));
    QCOMPARE(pixel(image, start), QColor("#00aaff"));
    QCOMPARE(pixel(image, remove), QColor("#ff0000"));
}

void TestTimerWidget::state_sheet()
{
    TimerWidget card;
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    QCOMPARE(card.contentsRect(), card.rect().adjusted(1, 1, -1, -1));
    // Setting a border colour is itself what switches the card to the 2-pixel look; no countdown
    // has been started here.
    card.set_border_color(QStringLiteral("#abc"));
    QCOMPARE(border_of(card), QStringLiteral("2px solid #abc"));
    // The 2-pixel border takes a pixel more of each side.
    QCOMPARE(card.contentsRect(), card.rect().adjusted(2, 2, -2, -2));

    QImage image = card.grab().toImage();
    const int w = card.width();
    const int h = card.height();
    for (int y : {0, 1})
        QCOMPARE(pixel(image, QPoint(w / 2, y)), QColor("#aabbcc"));
    // Rows 0 and 1 are border and row 2 is background, so the border is exactly two pixels thick.
    // The short form "#abc" stands for #aabbcc.
    QCOMPARE(pixel(image, QPoint(w / 2, 2)), QColor("#111111"));
    // Column w - 2 is the inner one of the right border's two columns.
    QCOMPARE(pixel(image, QPoint(w - 2, h / 2)), QColor("#aabbcc"));

    // The colour goes in exactly as given; a later call changes only the colour.
    card.set_border_color(QStringLiteral("#f80"));
    QCOMPARE(border_of(card), QStringLiteral("2px solid #f80"));
    // The second call must not add to the margin again: it stays at 2 pixels.
    QCOMPARE(card.contentsRect(), card.rect().adjusted(2, 2, -2, -2));
    image = card.grab().toImage();
    QCOMPARE(pixel(image, QPoint(w / 2, 1)), QColor("#ff8800"));
    // The counter keeps its own colour.
    QCOMPARE(counter_color(card), QColor(0x00, 0xaa, 0xff));
}

void TestTimerWidget::locking()
{
    TimerWidget card;
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));

    card.set_locked(true);
    QVERIFY(card.name->isReadOnly());
    // The name is made read-only but stays enabled, unlike the pickers and buttons, which are
    // disabled below.
    QVERIFY(card.name->isEnabled());
    card.name->setFocus();
    QTest::keyClicks(card.name, QStringLiteral("xyz"));
    QCOMPARE(card.name->text(), QStringLiteral("New event"));
    for (QWidget *w :
         std::initializer_list<QWidget *>{card.hourCombo, card.minuteCombo, card.secondCombo,
                                          card.startButton, card.deleteButton})
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));

    // A locked card's mode switch shows the mode but takes no click or key:
    // a change of mode would restart a running countdown and lose it.
    card.set_locked(false);
    // The unlocked click at this point proves that it does change the mode; without that, the same
    // click on the locked card would prove nothing.
    QTest::mouseClick(card.modeSwitch, Qt::LeftButton, {}, QPoint(30, 27));
    QCOMPARE(card.mode, QStringLiteral("duration"));
    card.start();
    // The start at 10:00:00.000 gives 10:00:01 as the beginning of the countdown. The clock is
    // then moved to 10:00:07.500, so an unwanted restart would give 10:00:08 and fail the
    // comparison below.
    const std::optional<LocalDateTime> started = card.countdown_start;
    card.set_locked(true);
    clock = at(QStringLiteral("2024-05-01 10:00:07.500"));
    QTest::mouseClick(card.modeSwitch, Qt::LeftButton, {}, QPoint(30, 27));
    card.modeSwitch->setFocus();
    // Space is the key that would work the switch, so the lock is tried by keyboard as well as by
    // mouse.
    QTest::keyClick(card.modeSwitch, Qt::Key_Space);
    QCOMPARE(card.mode, QStringLiteral("duration"));
    QCOMPARE(card.modeSwitch->mode, QStringLiteral("duration"));
    QVERIFY(card.running);
    QCOMPARE(card.countdown_start, started);

    card.set_locked(false);
    QVERIFY(!card.name->isReadOnly());
    for (QWidget *w :
         std::initializer_list<QWidget *>{card.hourCombo, card.minuteCombo, card.secondCombo,
                                          card.startButton, card.deleteButton})
        QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
    card.name->setFocus();
    // end(false) puts the cursor behind the text without selecting it; if the text were selected,
    // the "!" would replace it instead of being added.
    card.name->end(false);
    QTest::keyClicks(card.name, QStringLiteral("!"));
    QCOMPARE(card.name->text(), QStringLiteral("New event!"));
}

void TestTimerWidget::delete_button()
{
    TimerWidget card;
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    // The pickers leave zero first, so the check at the end can tell whether the click reset them.
    set_pickers(card, QStringLiteral("01:02:03"));
    const QString borderBefore = border_of(card);
    QSignalSpy spy(&card, &TimerWidget::delete_requested);

    QTest::mouseClick(card.deleteButton, Qt::LeftButton);

    QCOMPARE(spy.count(), 1);
    // The signal carries the card that asks. The click changes nothing else: the card neither
    // hides nor stops nor clears itself, and whoever receives the signal decides.
    QCOMPARE(spy.at(0).at(0).value<QObject *>(), &card);
    QCOMPARE(card.name->text(), QStringLiteral("New event"));
    QCOMPARE(card.counter->text(), QStringLiteral("--:--:--"));
    QCOMPARE(border_of(card), borderBefore);
    QVERIFY(!card.running && !card.target);
    QVERIFY(card.isVisible());
    QCOMPARE(card.hourCombo->currentIndex(), 1);
}

void TestTimerWidget::set_mode_data()
{
    QTest::addColumn<bool>("running");
    QTest::newRow("never started: only the mode changes") << false;
    QTest::newRow("running: restarts from the present moment") << true;
}

void TestTimerWidget::set_mode()
{
    QFETCH(bool, running);
    TimerWidget card;
    set_pickers(card, QStringLiteral("00:00:05"));
    if (running)
        card.start(); // target mode at 10:00:00: tomorrow 00:00:05
    // Moving the clock between start and change of mode separates a restart from a mere
    // recalculation: the countdown has to begin from this moment, not from the first start.
    clock = at(QStringLiteral("2024-05-01 10:00:03.500"));

    card.set_mode(QStringLiteral("duration"));

    QCOMPARE(card.mode, QStringLiteral("duration"));
    QCOMPARE(card.running, running);
    // The switch shows the timer's mode, whoever changed it.
    QCOMPARE(card.modeSwitch->mode, QStringLiteral("duration"));
    if (!running) {
        // On a card that was never started, a change of mode must not create a target, or the
        // dashes would give way to a preview.
        QVERIFY(!card.target && !card.countdown_start && !card.duration_seconds);
        QCOMPARE(card.counter->text(), QStringLiteral("--:--:--"));
        return;
    }
    // 10:00:03.500 goes up to the next whole second, 10:00:04; the pickers' 5 s added to it give
    // the target 10:00:09.
    QCOMPARE(card.countdown_start, at(QStringLiteral("2024-05-01 10:00:04.000")));
    QCOMPARE(card.duration_seconds, std::int64_t(5));
    QCOMPARE(card.target, at(QStringLiteral("2024-05-01 10:00:09.000")));

    card.set_mode(QStringLiteral("target"));
    // In target mode the pickers are a time of day. 00:00:05 has already passed at 10:00:03, so
    // the target is that time tomorrow.
    QCOMPARE(card.target, at(QStringLiteral("2024-05-02 00:00:05.000")));
}

void TestTimerWidget::start_reads_clock_once()
{
    TimerWidget card;
    // Set back to zero here so that reads made while the card was being built do not count.
    clockReads = 0;
    card.start();
    // The beginning and the target have to come from one reading; two readings could fall on
    // either side of a full second and disagree.
    QCOMPARE(clockReads, 1);
    card.set_mode(QStringLiteral("duration"));
    // A change of mode restarts the running card, which costs exactly one more read.
    QCOMPARE(clockReads, 2);
    // start changes nothing on the screen.
    QCOMPARE(card.counter->text(), QStringLiteral("--:--:--"));
    // The card is running by now, but its look changes with the next update and not with the start
    // itself, so it still has the thin border.
    QCOMPARE(border_of(card), QStringLiteral("1px solid #00aaff"));
}

void TestTimerWidget::start_button_restarts()
{
    TimerWidget card;
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    card.set_mode(QStringLiteral("duration"));
    set_pickers(card, QStringLiteral("00:01:00"));
    QTest::mouseClick(card.startButton, Qt::LeftButton);
    QVERIFY(card.running);
    // Even on an exact full second the countdown begins with the next one: 10:00:01 plus 60 s is
    // 10:01:01.
    QCOMPARE(card.target, at(QStringLiteral("2024-05-01 10:01:01.000")));

    clock = at(QStringLiteral("2024-05-01 10:00:30.900"));
    QTest::mouseClick(card.startButton, Qt::LeftButton);
    // The second click starts over with the full minute instead of pausing or being ignored:
    // 10:00:30.900 goes up to 10:00:31, and the target moves to 10:01:31.
    QCOMPARE(card.countdown_start, at(QStringLiteral("2024-05-01 10:00:31.000")));
    QCOMPARE(card.target, at(QStringLiteral("2024-05-01 10:01:31.000")));
}

void TestTimerWidget::typed_picker_input_data()
{
    QTest::addColumn<QString>("picker");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byFocus");
    QTest::addColumn<int>("index");

    // An expected index of 5 in a row means that the input is refused and the picker goes back to
    // where it was.
    auto row = [](const char *name, const char *picker, const char *typed, bool byFocus,
                  int index) {
        QTest::newRow(name) << QString::fromLatin1(picker) << QString::fromLatin1(typed) << byFocus
                            << index;
    };
    // Every picker starts at index 5 ("05").
    row("single digit selects its item", "hourCombo", "7", false, 7);
    row("two digits select their item", "hourCombo", "07", false, 7);
    // No item reads "007", so this passes only if the text is taken as a number and not looked up
    // among the items.
    row("leading zeros are still the number", "minuteCombo", "007", false, 7);
    row("last hour", "hourCombo", "23", false, 23);
    // The hours run from 0 to 23, so 24 is the first value out of range, as 60 is for the seconds
    // further down.
    row("hour 24 is out of range", "hourCombo", "24", false, 5);
    row("minute 59", "minuteCombo", "59", false, 59);
    row("second 60 is out of range", "secondCombo", "60", false, 5);
    row("zero", "secondCombo", "0", false, 0);
    row("negative number", "hourCombo", "-1", false, 5);
    // Only digits count: "+7" is refused although 7 would be in range.
    row("sign", "hourCombo", "+7", false, 5);
    row("letters", "minuteCombo", "ab", false, 5);
    row("fraction", "minuteCombo", "7.5", false, 5);
    row("empty text", "secondCombo", "", false, 5);
    // Too large for a 32-bit int, so the conversion has to report failure rather than wrap round
    // to some index.
    row("huge number", "secondCombo", "99999999999", false, 5);
    row("focus leaving takes a number", "minuteCombo", "42", true, 42);
    row("focus leaving restores junk", "hourCombo", "x", true, 5);
}

void TestTimerWidget::typed_picker_input()
{
    QFETCH(QString, picker);
    QFETCH(QString, typed);
    QFETCH(bool, byFocus);
    QFETCH(int, index);

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *card = new TimerWidget;
    auto *elsewhere = new QLineEdit;
    // The layout makes the window the parent of both widgets, which is why they are created with
    // new and not deleted here.
    layout->addWidget(card);
    layout->addWidget(elsewhere);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // The data rows name a picker by its object name, so renaming one in the card breaks these
    // rows.
    auto *combo = card->findChild<QComboBox *>(picker);
    QVERIFY(combo);
    // Noted before typing, so the last check can show that typed text was not added to the list as
    // a new item.
    const int items = combo->count();
    combo->setCurrentIndex(5);
    combo->setFocus();
    QTRY_VERIFY(combo->hasFocus());

    // Selecting and deleting empties the edit field while the index stays at 5; the row with empty
    // text needs exactly this state.
    combo->lineEdit()->selectAll();
    QTest::keyClick(combo, Qt::Key_Backspace);
    QTest::keyClicks(combo, typed);
    // Until Return or the loss of focus the text stands as typed. A completer that filled in the
    // rest of a number would show up here.
    QCOMPARE(combo->currentText(), typed);
    if (byFocus) {
        elsewhere->setFocus();
        QTRY_VERIFY(elsewhere->hasFocus());
    } else {
        QTest::keyClick(combo, Qt::Key_Return);
    }

    QCOMPARE(combo->currentIndex(), index);
    // The text is put back into two digits in both cases: "007" becomes "07", and refused input
    // becomes "05" again.
    QCOMPARE(combo->currentText(), QString::asprintf("%02d", index));
    QCOMPARE(combo->count(), items);
}

void TestTimerWidget::renders_state_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("pickers");
    // "" for a card that was never started; "loaded" for one that holds a
    // target from a file but is not running; else the moment of start().
    QTest::addColumn<QString>("started");
    QTest::addColumn<QString>("update");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("color");
    QTest::addColumn<QString>("border");

    // The running look uses the short form "#0af", so a check for this long form passes only if
    // the card has kept its first look.
    const QString unchanged = QStringLiteral("#00aaff");
    const QString unchangedBorder = QStringLiteral("1px solid #00aaff");
    auto row = [](const char *name, const char *mode, const char *pickers, const char *started,
                  const char *update, const char *text, const QString &color,
                  const QString &border) {
        // The first letter tells the marker "loaded" from a time of day: a time gets the date put
        // in front, while the marker and the empty text go through as they are.
        QTest::newRow(name) << mode << pickers
                            << (started[0] && started[0] != 'l'
                                    ? QStringLiteral("2024-05-01 ") + started
                                    : QString::fromLatin1(started))
                            << QStringLiteral("2024-05-01 ") + update << text << color << border;
    };
    auto b = [](const char *c) { return QStringLiteral("2px solid ") + c; };

    // One row per state the card shows; the countdown's own tests cover every
    // threshold and boundary.
    row("never started", "target", "00:00:05", "", "10:00:00.300", "--:--:--", unchanged,
        unchangedBorder);
    // From 10:00:00.300 to 10:00:05 it is 4.7 s, and the preview cuts that down to 4.
    row("stopped preview", "target", "10:00:05", "loaded", "10:00:00.300", "00:00:04", unchanged,
        unchangedBorder);
    // 21 s left is the last blue second; the next row, one second later with 20 s left, is the
    // first yellow one.
    row("blue", "target", "10:01:00", "10:00:00.000", "10:00:39.000", "00:00:21", "#0af",
        b("#0af"));
    row("yellow", "target", "10:01:00", "10:00:00.000", "10:00:40.000", "00:00:20", "#ff0",
        b("#ff0"));
    // With 10 s left the colour changes to orange.
    row("orange", "target", "10:01:00", "10:00:00.000", "10:00:50.000", "00:00:10", "#f80",
        b("#f80"));
    // Started at 10:00:00.400, the countdown begins at 10:00:01 and ends at 10:00:04, so at
    // 10:00:02 there are 2 s left.
    row("red", "duration", "00:00:03", "10:00:00.400", "10:00:02.000", "00:00:02", "#f00",
        b("#f00"));
    row("zero second", "duration", "00:00:03", "10:00:00.400", "10:00:04.000", "00:00:00", "#f00",
        b("#f00"));
    // The running card counts in whole seconds: 10:00:14.500 lies in second 14, and 14 - 4 = 10.
    row("overtime", "duration", "00:00:03", "10:00:00.400", "10:00:14.500", "+10 OVERTIME",
        "#00ff88", b("#00ff88"));
}

void TestTimerWidget::renders_state()
{
    QFETCH(QString, mode);
    QFETCH(QString, pickers);
    QFETCH(QString, started);
    QFETCH(QString, update);
    QFETCH(QString, text);
    QFETCH(QString, color);
    QFETCH(QString, border);

    TimerWidget card;
    // The card has not been started yet, so this sets the mode without starting anything.
    card.set_mode(mode);
    set_pickers(card, pickers);
    if (started == QLatin1String("loaded")) {
        // Takes a copy of the timer, changes it and hands it back through the model, which gives
        // the card a target without a start.
        Timer loaded = *card.desk_model()->timer(card.timer_id());
        loaded.target = at(QStringLiteral("2020-01-01 00:00:00.000")); // ignored by the preview
        card.desk_model()->set_timer(card.timer_id(), loaded);
    } else if (!started.isEmpty()) {
        // start() reads this clock, while the tick below gets its own time from the row.
        clock = at(started);
        card.start();
    }

    tick(card, at(update));

    QCOMPARE(card.counter->text(), text);
    QCOMPARE(counter_color(card), QColor::fromString(color));
    const bool overtime = text.endsWith(QLatin1String("OVERTIME"));
    // Overtime has a longer text, so the counter uses a smaller font and the mode switch makes
    // room for it; the other states have neither.
    QCOMPARE(card.counter->font().pixelSize(), overtime ? 20 : 28);
    QVERIFY(card.counter->font().bold());
    QCOMPARE(border_of(card), border);
    // isHidden() and not isVisible(): the card itself is never shown here, so isVisible() would be
    // false for its children in any state.
    QCOMPARE(card.modeSwitch->isHidden(), overtime);

    // What the screen shows: the border's colour at the middle of the top edge
    // and the counter's colour somewhere in its text.
    card.resize(card.sizeHint());
    const QImage image = card.grab().toImage();
    // The last word of the border text is its colour: "2px solid #0af" gives "#0af".
    QCOMPARE(pixel(image, QPoint(card.width() / 2, 0)),
             QColor::fromString(border.section(QLatin1Char(' '), -1)));
    const QImage counterImage = card.counter->grab().toImage();
    // Smoothed letter edges mix the text colour with the background, so the search goes through
    // the picture until one pixel has the exact colour and then leaves both loops.
    bool textShown = false;
    for (int y = 0; y < counterImage.height() && !textShown; ++y)
        for (int x = 0; x < counterImage.width() && !textShown; ++x)
            textShown = QColor(counterImage.pixel(x, y)) == QColor::fromString(color);
    QVERIFY2(textShown, "the counter's text must show in its colour");
}

void TestTimerWidget::zero_second_blinks()
{
    TimerWidget card;
    card.set_mode(QStringLiteral("duration"));
    card.start(); // duration 0 at 10:00:00.000: zero through 10:00:01.999
    QSignalSpy spy(&card, &TimerWidget::delete_requested);

    QStringList borders;
    // Eight ticks, 250 ms apart, from 0 to 1750 ms. They cover the second before the counted
    // beginning as well as the zero second at 10:00:01, and the counter shows zero in both.
    for (int ms = 0; ms < 2000; ms += 250) {
        tick(card, clock + std::chrono::milliseconds{ms});
        QCOMPARE(card.counter->text(), QStringLiteral("00:00:00"));
        borders << border_of(card);
    }
    const QString red = QStringLiteral("2px solid #f00");
    const QString dark = QStringLiteral("2px solid #111");
    QCOMPARE(borders, (QStringList{red, dark, red, dark, red, dark, red, dark}));
    // Each tick turns the flag over, so after eight of them it is back where it began.
    QVERIFY(!card.blink_state);
    QCOMPARE(spy.count(), 0);

    // A restart does not reset the blink flag.
    card.start();
    tick(card, clock);
    QVERIFY(card.blink_state);
}

void TestTimerWidget::auto_delete_data()
{
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("firstBlinkN");
    // Blinking begins one second before the removal: 10 - 1 = 9. It cannot begin before the first
    // second of overtime.
    QTest::newRow("default delay 10") << 10 << 9;
    // With a delay of 0 or 1 the timer goes at the first tick of overtime second 1, so no blinking
    // border is ever compared in these rows.
    QTest::newRow("delay 0") << 0 << 1;
    QTest::newRow("delay 1") << 1 << 1;
    QTest::newRow("delay 2") << 2 << 1;
}

void TestTimerWidget::auto_delete()
{
    QFETCH(int, delay);
    QFETCH(int, firstBlinkN);

    TimerWidget card;
    set_auto_delete(card, true, delay);
    card.set_mode(QStringLiteral("duration"));
    card.start(); // duration 0 at 10:00:00: overtime N starts at 10:00:01 + N
    QSignalSpy removed(card.desk_model(), &DeskModel::timer_removed);
    QSignalSpy deleteRequested(&card, &TimerWidget::delete_requested);
    // Noted before the ticks, because the desk will have taken the timer away by the time the id
    // is compared.
    const TimerId id = card.timer_id();

    QString lastBorder;
    int removedAt = -1;
    // Twelve seconds go past the longest delay of 10, so a timer that is never removed ends the
    // loop with removedAt still -1 and fails afterwards.
    for (int n = 1; n <= 12 && removedAt < 0; ++n) {
        for (int quarter = 0; quarter < 4; ++quarter) {
            tick(card, at(QStringLiteral("2024-05-01 10:00:01.000")) + std::chrono::seconds{n} +
                           std::chrono::milliseconds{250 * quarter});
            // The desk takes the timer at the first tick with N >= delay.
            if (!removed.isEmpty()) {
                // tick() has also updated the card by now, after the desk removed its timer, so
                // the card has to cope with that.
                removedAt = n;
                QCOMPARE(quarter, 0);
                break;
            }
            QCOMPARE(card.counter->text(), QStringLiteral("+%1 OVERTIME").arg(n));
            const QString border = border_of(card);
            if (n < firstBlinkN) {
                QCOMPARE(border, QStringLiteral("2px solid #00ff88"));
            } else {
                // Either colour may come first, since the flag's state at that moment is not laid
                // down.
                QVERIFY(border == QLatin1String("2px solid #00ff88") ||
                        border == QLatin1String("2px solid #ffffff"));
                // The first blinking tick is left out, because the border before it was the plain
                // green one and may well be the same. From the next tick on, each border must
                // differ from the one before.
                if (n > firstBlinkN || quarter > 0)
                    QVERIFY2(border != lastBorder, "the auto-delete blink must alternate");
            }
            lastBorder = border;
        }
    }
    // A delay of 0 still means second 1, because overtime has no second 0; the zero second belongs
    // to the countdown.
    QCOMPARE(removedAt, std::max(delay, 1));
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(0).value<TimerId>(), id);
    QCOMPARE(removed.at(0).at(1).value<DeskModel::Removal>(), DeskModel::Removal::AutoDelete);
    // The card asks for nothing itself: the desk removed the timer.
    QCOMPARE(deleteRequested.count(), 0);
}

void TestTimerWidget::auto_delete_switched_on_late()
{
    TimerWidget card;
    card.set_mode(QStringLiteral("duration"));
    card.start();
    QSignalSpy spy(card.desk_model(), &DeskModel::timer_removed);

    const LocalDateTime over50 = at(QStringLiteral("2024-05-01 10:00:51.000"));
    // A start at 10:00:00 with no duration has its zero second at 10:00:01, so 10:00:51 is 50 s
    // over.
    tick(card, over50);
    QCOMPARE(card.counter->text(), QStringLiteral("+50 OVERTIME"));
    QCOMPARE(border_of(card), QStringLiteral("2px solid #00ff88"));
    QCOMPARE(spy.count(), 0);

    set_auto_delete(card, true, 10);
    // The delay is measured from the end of the countdown and not from the moment the setting was
    // switched on. 50 s is already more than 10, so the next tick removes the timer without
    // further waiting.
    tick(card, over50 + std::chrono::milliseconds{250});
    QCOMPARE(spy.count(), 1);
}

void TestTimerWidget::restart_after_overtime()
{
    TimerWidget card;
    card.set_mode(QStringLiteral("duration"));
    set_pickers(card, QStringLiteral("00:00:30"));
    card.start();
    // The first run ends at 10:00:31 (10:00:01 plus 30 s), so this tick is 9 s into overtime.
    tick(card, at(QStringLiteral("2024-05-01 10:00:40.000")));
    QCOMPARE(card.counter->text(), QStringLiteral("+9 OVERTIME"));
    QVERIFY(card.modeSwitch->isHidden());

    clock = at(QStringLiteral("2024-05-01 10:00:40.100"));
    // Begins again at 10:00:41 and ends at 10:01:11. The four steps below then have 30, 19, 9 and
    // 4 s left, one for each colour.
    card.start();
    const QList<std::pair<const char *, const char *>> steps{{"10:00:41.000", "#0af"},
                                                             {"10:00:52.000", "#ff0"},
                                                             {"10:01:02.000", "#f80"},
                                                             {"10:01:07.000", "#f00"}};
    for (const auto &[time, color] : steps) {
        tick(card, at(QStringLiteral("2024-05-01 ") + time));
        QCOMPARE(counter_color(card), QColor::fromString(QLatin1String(color)));
        // The small overtime font has to be taken back; the switch hidden during overtime, though,
        // stays hidden after a restart, as the check below records.
        QCOMPARE(card.counter->font().pixelSize(), 28);
        QCOMPARE(border_of(card), QStringLiteral("2px solid ") + color);
        QVERIFY(card.modeSwitch->isHidden());
    }
    QCOMPARE(card.counter->text(), QStringLiteral("00:00:04")); // 30 s from 10:00:41
}

void TestTimerWidget::preview_follows_pickers_running_card_does_not()
{
    TimerWidget card;
    set_pickers(card, QStringLiteral("10:00:10"));
    // A stopped card shows its preview only if it has a target, so one is put in through the
    // model.
    Timer loaded = *card.desk_model()->timer(card.timer_id());
    loaded.target = at(QStringLiteral("2024-05-01 10:00:10.000"));
    card.desk_model()->set_timer(card.timer_id(), loaded);
    tick(card, clock);
    QCOMPARE(card.counter->text(), QStringLiteral("00:00:10"));
    // The stored target still says 10:00:10; showing 20 s therefore proves that the preview is
    // worked out from the pickers.
    set_pickers(card, QStringLiteral("10:00:20"));
    tick(card, clock);
    QCOMPARE(card.counter->text(), QStringLiteral("00:00:20"));

    card.start();
    // start() has fixed the target at 10:00:20, so turning the pickers of a running card no longer
    // changes what it counts to.
    set_pickers(card, QStringLiteral("10:00:30"));
    tick(card, clock);
    QCOMPARE(card.counter->text(), QStringLiteral("00:00:20"));
}

void TestTimerWidget::to_event_data()
{
    TimerWidget fresh;
    TimerWidget card;
    // The serial becomes the record's id below, so two cards alive at once must not share one.
    QVERIFY(card.serial != fresh.serial);
    card.name->setText(QStringLiteral("Kaffee \u2615 \"mit\" Milch"));
    set_pickers(card, QStringLiteral("00:05:00"));

    timer_set_file::json record = card.to_event_data();
    QVERIFY(record.is_object());
    std::vector<std::string> keys;
    for (const auto &[key, value] : record.items())
        keys.push_back(key);
    // Compares the order as well as the set of keys, so moving a key in the record fails too.
    QCOMPARE(keys, (std::vector<std::string>{"id", "name", "time", "target", "fired", "deleteIn",
                                             "remaining", "expiredAt", "duration"}));
    QVERIFY(record["id"].is_string());
    QCOMPARE(record["id"].get<std::string>(), std::to_string(card.serial));
    QCOMPARE(QString::fromStdString(record["name"].get<std::string>()),
             QStringLiteral("Kaffee \u2615 \"mit\" Milch"));
    QCOMPARE(record["time"].get<std::string>(), std::string("00:05:00"));
    // A card that was never started writes the key with null and does not leave it out.
    QVERIFY(record["target"].is_null());
    QVERIFY(record["fired"].is_boolean() && !record["fired"].get<bool>());
    for (const char *key : {"deleteIn", "remaining", "expiredAt", "duration"})
        QVERIFY2(record[key].is_null(), key);

    card.set_mode(QStringLiteral("duration"));
    card.start();
    record = card.to_event_data();
    QVERIFY(record["target"].is_number_integer());
    // The file holds the target in milliseconds since the epoch, converted from local time. The
    // remainder of 0 below follows from the start on a whole second.
    QCOMPARE(record["target"].get<std::int64_t>(), *local_clock::to_epoch_ms(*card.target));
    QCOMPARE(record["target"].get<std::int64_t>() % 1000, 0);

    // A picker mid-edit is written as it reads.
    card.minuteCombo->setEditText(QStringLiteral("7"));
    // The record takes the text of the edit field without padding or checking it, hence "7" and
    // not "07".
    QCOMPARE(card.to_event_data()["time"].get<std::string>(), std::string("00:7:00"));
    // Saving changes nothing on the card.
    QCOMPARE(card.minuteCombo->currentIndex(), 5);
}

void TestTimerWidget::from_event_data()
{
    clock = at(QStringLiteral("2024-05-01 10:00:00.300"));

    TimerWidget loaded;
    timer_set_file::EventRecord record;
    record.name = QStringLiteral("Tee");
    record.time = QStringLiteral("10:00:05");
    // Long past and not on a full second: the card must keep it unchanged, milliseconds included,
    // yet not use it for the preview.
    record.target = at(QStringLiteral("2024-04-01 08:00:00.123"));
    loaded.from_event_data(record);
    QCOMPARE(loaded.name->text(), QStringLiteral("Tee"));
    QCOMPARE(loaded.hourCombo->currentText(), QStringLiteral("10"));
    QCOMPARE(loaded.minuteCombo->currentText(), QStringLiteral("00"));
    QCOMPARE(loaded.secondCombo->currentIndex(), 5);
    QCOMPARE(loaded.target, record.target);
    QVERIFY(!loaded.running);
    QCOMPARE(loaded.mode, QStringLiteral("target"));
    // Loading shows the card at once, without a tick. The pickers' 10:00:05 is 4.7 s ahead of
    // 10:00:00.300, which is cut down to 4.
    QCOMPARE(loaded.counter->text(), QStringLiteral("00:00:04"));
    QCOMPARE(border_of(loaded), QStringLiteral("1px solid #00aaff"));

    TimerWidget empty;
    empty.from_event_data(timer_set_file::EventRecord{});
    // An empty name in the record replaces the default "New event"; it is not taken as a missing
    // value.
    QCOMPARE(empty.name->text(), QString());
    QCOMPARE(empty.hourCombo->currentText(), QStringLiteral("00"));
    QVERIFY(!empty.target);
    QCOMPARE(empty.counter->text(), QStringLiteral("--:--:--"));
}

void TestTimerWidget::restores_countdown_data()
{
    QTest::addColumn<QString>("mode");
    // What the file says; the later column "runs" is what the card makes of it. The two differ in
    // the last row.
    QTest::addColumn<bool>("running");
    QTest::addColumn<QString>("target"); // "" for none
    QTest::addColumn<QString>("opened");
    QTest::addColumn<bool>("runs");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("later"); // 1.25 s after opening
    QTest::addColumn<QString>("border");

    // Saved at 10:00:00 with three minutes left, opened a minute later.
    QTest::newRow("duration, running") << "duration" << true << "2024-05-01 10:03:00.000"
                                       << "2024-05-01 10:01:00.000" << true << "00:02:00"
                                       << "00:01:59" << "2px solid #0af";
    QTest::newRow("target, running") << "target" << true << "2024-05-01 10:03:00.000"
                                     << "2024-05-01 10:01:00.000" << true << "00:02:00"
                                     << "00:01:59" << "2px solid #0af";
    // 10:02:45.500 counts as second 45, so 15 s are left. 1.25 s later it is second 46, with 14 s
    // left, still within yellow.
    QTest::newRow("duration, into its last seconds")
        << "duration" << true << "2024-05-01 10:03:00.000" << "2024-05-01 10:02:45.500" << true
        << "00:00:15" << "00:00:14" << "2px solid #ff0";
    // The target passed 25 s before opening. The card goes straight into overtime and counts on,
    // to 26 at 10:03:26.250.
    QTest::newRow("duration, target passed: overtime")
        << "duration" << true << "2024-05-01 10:03:00.000" << "2024-05-01 10:03:25.000" << true
        << "+25 OVERTIME" << "+26 OVERTIME" << "2px solid #00ff88";
    QTest::newRow("target, target passed: overtime")
        << "target" << true << "2024-05-01 10:03:00.000" << "2024-05-01 10:03:25.000" << true
        << "+25 OVERTIME" << "+26 OVERTIME" << "2px solid #00ff88";
    // Stopped cards come back stopped, with their mode: the preview of the pickers (00:00:30).
    QTest::newRow("duration, stopped") << "duration" << false << "2024-05-01 10:03:00.000"
                                       << "2024-05-01 10:01:00.000" << false << "00:00:30"
                                       << "00:00:30" << "1px solid #00aaff";
    // In target mode the preview runs on with the clock: from 10:01:00 to 00:00:30 the next day is
    // 13:59:30, and 1.25 s later 13:59:28.75, cut down to 28. In duration mode, the row above, it
    // stays at the pickers' 30 s.
    QTest::newRow("target, stopped") << "target" << false << "2024-05-01 10:03:00.000"
                                     << "2024-05-01 10:01:00.000" << false << "13:59:30"
                                     << "13:59:28" << "1px solid #00aaff";
    // Without a target there is nothing to count to, so the running flag from the file is dropped.
    QTest::newRow("running without a target stays stopped")
        << "duration" << true << "" << "2024-05-01 10:01:00.000" << false << "--:--:--"
        << "--:--:--" << "1px solid #00aaff";
}

// A card read back from a file goes on counting toward the same moment.
void TestTimerWidget::restores_countdown()
{
    QFETCH(QString, mode);
    QFETCH(bool, running);
    QFETCH(QString, target);
    QFETCH(QString, opened);
    QFETCH(bool, runs);
    QFETCH(QString, text);
    QFETCH(QString, later);
    QFETCH(QString, border);

    // Set before loading, because from_event_data() works out what the card shows right away.
    clock = at(opened);
    timer_set_file::EventRecord record;
    record.name = QStringLiteral("Tee");
    record.time = QStringLiteral("00:00:30");
    if (!target.isEmpty())
        record.target = at(target);
    record.mode = mode;
    record.running = running;

    TimerWidget card;
    card.from_event_data(record);

    QCOMPARE(card.running, runs);
    QCOMPARE(card.mode, mode);
    QCOMPARE(card.modeSwitch->mode, mode); // the switch shows the card's mode
    QCOMPARE(card.counter->text(), text);
    QCOMPARE(border_of(card), border);
    // The target has to be the saved moment itself; a card that started again from its pickers
    // would end 30 s after opening.
    if (runs)
        QCOMPARE(local_clock::current_second(*card.target), at(target));
    tick(card, at(opened) + std::chrono::milliseconds{1250});
    QCOMPARE(card.counter->text(), later);

    // The card's own record writes back what it was given.
    const timer_set_file::EventRecord back = card.to_record();
    QCOMPARE(back.mode, mode);
    // Compared with what the card does and not with what the file said: a running flag without a
    // target is written back as false.
    QCOMPARE(back.running, runs);
    QCOMPARE(back.target, record.target);
}

void TestTimerWidget::restored_overtime_card_is_auto_deleted()
{
    clock = at(QStringLiteral("2024-05-01 10:03:25.000"));
    timer_set_file::EventRecord record;
    record.target = at(QStringLiteral("2024-05-01 10:03:00.000"));
    record.mode = QStringLiteral("duration");
    record.running = true;

    TimerWidget card;
    card.from_event_data(record);
    QSignalSpy removal(card.desk_model(), &DeskModel::timer_removed);
    set_auto_delete(card, true, 60);
    // from_event_data() has only put the card into overtime; removal is up to the desk's tick, at
    // the delay in force at that moment.
    tick(card, clock);
    QCOMPARE(removal.count(), 0); // 25 s over, below the delay
    set_auto_delete(card, true, 10);
    tick(card, clock + std::chrono::milliseconds{250});
    QCOMPARE(removal.count(), 1);
    QCOMPARE(removal.at(0).at(0).value<TimerId>(), card.timer_id());
}

// Save a desk with a running card, open the file a minute later: the card
// shows a minute less, in the same mode; with auto delete on, a card whose
// overtime passed the delay meanwhile goes at the next tick.
void TestTimerWidget::desk_reopened_counts_on()
{
    // The directory and the desk file in it are deleted when the test ends.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("desk.json"));
    clock = at(QStringLiteral("2024-05-01 10:00:00.300"));
    {
        MainWindow desk;
        // Stops the window's own timer, so that no tick comes between the steps; the test calls
        // update_time_engine() itself.
        desk.timer->stop();
        // The second desk is not given these two settings by the test, so they have to carry over
        // from this one.
        desk._auto_delete_changed(true);
        desk._auto_delete_delay_changed(30);
        desk.add_timer();
        desk.add_timer();
        TimerWidget *three = desk.timers.at(0);
        three->set_mode(QStringLiteral("duration"));
        three->minuteCombo->setCurrentIndex(3);
        // Started at 10:00:00.300, this card begins at 10:00:01 and ends at 10:03:01.
        three->start();
        TimerWidget *short_ = desk.timers.at(1);
        short_->set_mode(QStringLiteral("duration"));
        short_->secondCombo->setCurrentIndex(5);
        short_->start();
        // The inner block ends after the save, so the first window is gone before the second one
        // opens the file.
        QVERIFY(desk.save_timers_to(path));
    }

    clock = at(QStringLiteral("2024-05-01 10:01:00.300"));
    MainWindow desk;
    desk.timer->stop();
    QVERIFY(desk.load_timers_from(path));
    // Both cards come back, although the short one is long overdue: loading removes nothing, that
    // is left to the next tick.
    QCOMPARE(desk.timers.size(), 2);
    TimerWidget *three = desk.timers.at(0);
    QVERIFY(three->running);
    QCOMPARE(three->mode, QStringLiteral("duration"));
    // From 10:01:00 to the target 10:03:01 it is 121 s.
    QCOMPARE(three->counter->text(), QStringLiteral("00:02:01"));
    desk.update_time_engine();
    // 10:00:06 was the short card's zero second: 54 s over, past the delay of 30.
    QCOMPARE(desk.timers.size(), 1);
    // The remaining card must be the same widget as before and not one rebuilt after the removal.
    QCOMPARE(desk.timers.at(0), three);
}

void TestTimerWidget::time_up_once_per_start()
{
    TimerWidget card;
    card.set_mode(QStringLiteral("duration"));
    set_pickers(card, QStringLiteral("00:00:02"));
    QSignalSpy timeUp(card.desk_model(), &DeskModel::time_up);

    // Started at 10:00:00.000: zero second 10:00:03; ticks into overtime.
    card.start();
    // Sends ticks 250 ms apart, beginning at `from`; clock itself does not move, so the test sets
    // it before each new start.
    auto run = [&](LocalDateTime from, int quarters) {
        for (int q = 0; q < quarters; ++q)
            tick(card, from + std::chrono::milliseconds{250 * q});
    };
    // Twelve ticks end at 10:00:02.750, the last quarter before the zero second.
    run(clock, 12);
    QCOMPARE(timeUp.count(), 0);
    run(clock + std::chrono::seconds{3}, 4); // the four ticks of the zero second
    // The zero second gets four ticks but gives one signal; a signal on every tick at zero would
    // count 4.
    QCOMPARE(timeUp.count(), 1);
    QCOMPARE(timeUp.at(0).at(0).value<TimerId>(), card.timer_id());
    run(clock + std::chrono::seconds{4}, 12); // overtime
    QCOMPARE(timeUp.count(), 1);

    // A new start counts again and is up again, once.
    clock = at(QStringLiteral("2024-05-01 10:00:07.500"));
    card.start();
    // Begins at 10:00:08 and is up at 10:00:10; thirty ticks reach 10:00:14.750, so zero second
    // and overtime are both covered.
    run(clock, 30);
    QCOMPARE(timeUp.count(), 2);

    // A duration of 0 is up at once, also once.
    set_pickers(card, QStringLiteral("00:00:00"));
    clock = at(QStringLiteral("2024-05-01 10:00:20.000"));
    card.start();
    run(clock, 12);
    // The ticks run from 10:00:20 to 10:00:22.750, through the seconds shown as zero and into
    // overtime, and add one signal to the two before.
    QCOMPARE(timeUp.count(), 3);
}

// Supplies a main() with a QApplication, which the widgets need, and runs the slots against it.
QTEST_MAIN(TestTimerWidget)
#include "tst_timer_widget.moc"
