// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/local_clock.h"
#include "card/modeswitchtime.h"
#include "card/timer_widget.h"

#include "desk_screen.h"
#include "reference_card.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace std::chrono;

namespace {

const LocalDateTime base = local_clock::make(2024, 5, 1, 10, 0, 0, 400000);

// A window that holds one card at its top left, the same for the real card
// and the reference, so both sit on the same device pixels at any scale.
struct Holder {
    QWidget window;
    QVBoxLayout *layout;
    Holder()
    {
        window.setAttribute(Qt::WA_ShowWithoutActivating);
        window.setFixedSize(420, 200);
        layout = new QVBoxLayout(&window);
        layout->setContentsMargins(7, 5, 7, 5);
    }
    void hold(QWidget *card)
    {
        layout->addWidget(card, 0, Qt::AlignLeft | Qt::AlignTop);
        layout->addStretch();
    }
    // Shows the window; false when it never came on screen.
    bool shown()
    {
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
};

// The pixels where two pictures differ, as "x,y" for the first few.
QString differences(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return QStringLiteral("sizes differ: %1x%2 and %3x%4")
            .arg(a.width())
            .arg(a.height())
            .arg(b.width())
            .arg(b.height());
    QStringList where;
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && ++count <= 8)
                where << QStringLiteral("%1,%2 (%3 vs %4)")
                             .arg(x)
                             .arg(y)
                             .arg(QColor(a.pixel(x, y)).name(), QColor(b.pixel(x, y)).name());
    return count ? QStringLiteral("%1 pixels differ: %2").arg(count).arg(where.join(QLatin1String(", ")))
                 : QString();
}

} // namespace

// What the screen shows of a card in each state, after the partial repaints
// that took it there, against a card styled by replacing its sheets (Qt
// re-polishing and repainting all of it), at the scale the test runs at.
class TestCardLook : public QObject {
    Q_OBJECT

private slots:
    void init() { local_clock::set_source([] { return base; }); }
    void cleanup() { local_clock::set_source({}); }

    void same_picture_as_sheets_data();
    void same_picture_as_sheets();
    void counter_keeps_a_labels_place_data();
    void counter_keeps_a_labels_place();
    void another_timer_as_on_a_new_card_data();
    void another_timer_as_on_a_new_card();
};

void TestCardLook::same_picture_as_sheets_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("pickers");
    QTest::addColumn<bool>("autoDelete");
    QTest::addColumn<bool>("locked");
    // Milliseconds after the start (at 10:00:00.400) of each tick; empty: never started.
    QTest::addColumn<QList<int>>("ticks");
    // Then, for "after a restart": the card is started again and ticked once.
    QTest::addColumn<int>("restartAt");
    // The reference's look: border colour ("" for the first sheet), counter colour and size.
    QTest::addColumn<QString>("border");
    QTest::addColumn<QString>("counterColor");
    QTest::addColumn<int>("counterSize");
    QTest::addColumn<QString>("text");

    const QList<int> toZero{4600, 45600, 52600, 57600, 60600};
    auto row = [](const char *name, const char *mode, const char *pickers, bool autoDelete,
                  bool locked, const QList<int> &ticks, int restartAt, const char *border,
                  const char *counterColor, int counterSize, const char *text) {
        QTest::newRow(name) << mode << pickers << autoDelete << locked << ticks << restartAt
                            << border << counterColor << counterSize << text;
    };
    // Duration 1 min: the countdown starts at 10:00:01, the zero second is 10:01:01.
    row("new", "target", "00:00:00", false, false, {}, -1, "", "#00aaff", 28, "--:--:--");
    row("new, duration mode", "duration", "00:01:00", false, false, {}, -1, "", "#00aaff", 28,
        "--:--:--");
    row("new, locked", "target", "00:00:00", false, true, {}, -1, "", "#00aaff", 28, "--:--:--");
    row("blue", "duration", "00:01:00", false, false, {600, 4600}, -1, "#0af", "#0af", 28,
        "00:00:56");
    row("yellow", "duration", "00:01:00", false, false, {4600, 45600}, -1, "#ff0", "#ff0", 28,
        "00:00:15");
    row("orange", "duration", "00:01:00", false, false, {4600, 45600, 52600}, -1, "#f80", "#f80",
        28, "00:00:08");
    row("red", "duration", "00:01:00", false, false, {4600, 45600, 52600, 57600}, -1, "#f00",
        "#f00", 28, "00:00:03");
    row("zero second, red phase", "duration", "00:01:00", false, false, toZero, -1, "#f00", "#f00",
        28, "00:00:00");
    row("zero second, dark phase", "duration", "00:01:00", false, false, toZero + QList<int>{60850},
        -1, "#111", "#f00", 28, "00:00:00");
    row("overtime", "duration", "00:01:00", false, false, toZero + QList<int>{60850, 62600}, -1,
        "#00ff88", "#00ff88", 20, "+2 OVERTIME");
    row("auto-delete blink, white phase", "duration", "00:01:00", true, false,
        toZero + QList<int>{60850, 62600, 69600}, -1, "#ffffff", "#00ff88", 20, "+9 OVERTIME");
    row("auto-delete blink, green phase", "duration", "00:01:00", true, false,
        toZero + QList<int>{60850, 62600, 69600, 69850}, -1, "#00ff88", "#00ff88", 20,
        "+9 OVERTIME");
    row("counting, locked", "duration", "00:01:00", false, true, {4600, 45600}, -1, "#ff0", "#ff0",
        28, "00:00:15");
    row("target mode", "target", "10:00:30", false, false, {600, 4600}, -1, "#0af", "#0af", 28,
        "00:00:25");
    row("after a restart", "duration", "00:01:00", false, false,
        toZero + QList<int>{60850, 62600}, 63200, "#0af", "#0af", 28, "00:01:00");
}

void TestCardLook::same_picture_as_sheets()
{
    QFETCH(QString, mode);
    QFETCH(QString, pickers);
    QFETCH(bool, autoDelete);
    QFETCH(bool, locked);
    QFETCH(QList<int>, ticks);
    QFETCH(int, restartAt);
    QFETCH(QString, border);
    QFETCH(QString, counterColor);
    QFETCH(int, counterSize);
    QFETCH(QString, text);

    Holder real;
    auto *card = new TimerWidget;
    real.hold(card);
    Holder styled;
    reference_card::Card reference = reference_card::make(nullptr);
    styled.hold(reference.frame);

    const QStringList fields = pickers.split(QLatin1Char(':'));
    QList<QComboBox *> cardPickers{card->hourCombo, card->minuteCombo, card->secondCombo};
    for (int i = 0; i < 3; ++i) {
        cardPickers[i]->setCurrentIndex(fields.at(i).toInt());
        reference.pickers[i]->setCurrentIndex(fields.at(i).toInt());
    }
    DeskSettings settings = card->desk_model()->settings();
    settings.auto_delete = autoDelete;
    card->desk_model()->set_settings(settings);
    QVERIFY(real.shown());
    QVERIFY(styled.shown());
    settle();

    // The mode is chosen on the switch, as the user does.
    if (mode == QLatin1String("duration")) {
        QTest::mouseClick(card->modeSwitch, Qt::LeftButton, {}, QPoint(30, 27));
        QTest::mouseClick(reference.modeSwitch, Qt::LeftButton, {}, QPoint(30, 27));
        QCOMPARE(card->mode, mode);
    }
    card->set_locked(locked);
    reference.set_locked(locked);

    if (!ticks.isEmpty())
        card->start();
    for (int ms : ticks) {
        const LocalDateTime now = base + milliseconds{ms};
        card->update(now, local_clock::current_second(now));
        settle();
    }
    if (restartAt >= 0) {
        local_clock::set_source([restartAt] { return base + milliseconds{restartAt}; });
        card->start();
        const LocalDateTime now = base + milliseconds{restartAt};
        card->update(now, local_clock::current_second(now));
        settle();
    }
    QCOMPARE(card->counter->text(), text);

    if (!border.isEmpty() || counterColor != QLatin1String("#00aaff"))
        reference.show_state(border, counterColor, counterSize);
    reference.counter->setText(text);
    reference.modeSwitch->setVisible(card->modeSwitch->isVisible());
    settle();
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    settle();

    QCOMPARE(card->size(), reference.frame->size());
    const QImage shown = on_screen(card);
    const QImage expected = on_screen(reference.frame);
    const QString differ = differences(shown, expected);
    if (!differ.isEmpty()) {
        shown.save(QStringLiteral("card-look-%1.png").arg(QTest::currentDataTag()).replace(' ', '_'));
        expected.save(
            QStringLiteral("card-look-%1-expected.png").arg(QTest::currentDataTag()).replace(' ', '_'));
    }
    QVERIFY2(differ.isEmpty(), qPrintable(differ));
}

// The counter is laid out as a label of at least 120 x 30 pixels that grows
// sideways: wider and narrower texts, one after the other on the same card,
// each put it (and the card's other widgets) where such a label puts them.
void TestCardLook::counter_keeps_a_labels_place_data()
{
    // Seconds from the moment a card is read back to its target, one card
    // read back once per step; below zero it is in overtime.
    QTest::addColumn<QList<qint64>>("steps");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("wider, then back") << QList<qint64>{56, 123 * 3600 + 4 * 60 + 5, 56}
                                      << QStringList{"00:00:56", "123:04:05", "00:00:56"};
    QTest::newRow("into overtime and out")
        << QList<qint64>{56, -1, -100000, 56}
        << QStringList{"00:00:56", "+1 OVERTIME", "+100000 OVERTIME", "00:00:56"};
}

void TestCardLook::counter_keeps_a_labels_place()
{
    QFETCH(QList<qint64>, steps);
    QFETCH(QStringList, texts);
    Holder real;
    auto *card = new TimerWidget;
    real.hold(card);
    Holder styled;
    reference_card::Card reference = reference_card::make(nullptr);
    styled.hold(reference.frame);
    QVERIFY(real.shown());
    QVERIFY(styled.shown());
    settle();

    for (int i = 0; i < steps.size(); ++i) {
        timer_set_file::EventRecord record;
        record.name = QStringLiteral("New event");
        record.time = QStringLiteral("00:00:00");
        record.mode = QStringLiteral("target");
        record.running = true;
        record.target = base + seconds{steps.at(i)};
        card->from_event_data(record);
        settle();
        QCOMPARE(card->counter->text(), texts.at(i));

        reference.show_state(card->border_color(),
                             card->counter->palette().color(QPalette::WindowText).name(),
                             card->counter->font().pixelSize());
        reference.counter->setText(texts.at(i));
        reference.modeSwitch->setVisible(card->modeSwitch->isVisible());
        settle();
        QCOMPARE(card->size(), reference.frame->size());
        QCOMPARE(card->counter->geometry(), reference.counter->geometry());
        QCOMPARE(card->modeSwitch->geometry(), reference.modeSwitch->geometry());
        const QString differ =
            differences(on_screen(card->counter), on_screen(reference.counter));
        QVERIFY2(differ.isEmpty(), qPrintable(texts.at(i) + QLatin1String(": ") + differ));
    }
}

namespace {

// A file record: running ones count to `base` plus `toTarget` seconds.
timer_set_file::EventRecord record(const char *name, const char *time, const char *mode,
                                   bool running, qint64 toTarget)
{
    timer_set_file::EventRecord r;
    r.name = QString::fromUtf8(name);
    r.time = QString::fromUtf8(time);
    r.mode = QString::fromUtf8(mode);
    r.running = running;
    if (running)
        r.target = base + seconds{toTarget};
    return r;
}

// What a card shows before it takes another timer: the timer it shows (none
// for a card that never had one), how long after `base` it was last ticked,
// and an hour typed into its picker but not taken yet.
struct Earlier {
    const char *name;
    std::optional<timer_set_file::EventRecord> timer;
    int tickMs;
    const char *typedHour;
};

const Earlier earlier[] = {
    {"a new card", std::nullopt, 0, nullptr},
    {"an hour typed, not taken", std::nullopt, 0, "7"},
    {"blue, duration mode", record("Bread", "00:01:30", "duration", true, 56), 100, nullptr},
    {"red", record("Eggs", "00:00:00", "target", true, 3), 100, nullptr},
    {"zero second, dark phase", record("Pasta", "00:00:00", "target", true, 0), 500, nullptr},
    {"overtime", record("Rice", "00:00:00", "target", true, -30), 100, nullptr},
    {"a timer not running", record("Tea", "01:02:03", "duration", false, 0), 100, nullptr},
};

const timer_set_file::EventRecord next[] = {
    record("Tea", "00:05:00", "target", false, 0),
    record("Soup", "00:01:30", "duration", true, 90),
    record("Late", "00:00:00", "target", true, -5),
    record("Soon", "00:00:00", "target", true, 3),
};

} // namespace

void TestCardLook::another_timer_as_on_a_new_card_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    for (int b = 0; b < int(std::size(earlier)); ++b)
        for (int a = 0; a < int(std::size(next)); ++a)
            QTest::addRow("%s, then %s", earlier[b].name, qPrintable(next[a].name)) << b << a;
}

// A card that takes another timer (a file opened over the desk gives the old
// cards the file's timers) shows it and counts it down as a new card that
// takes the same timer: nothing of the earlier timer is left, in the card's
// state or on the screen.
void TestCardLook::another_timer_as_on_a_new_card()
{
    QFETCH(int, before);
    QFETCH(int, after);
    const Earlier &was = earlier[before];
    const timer_set_file::EventRecord &timer = next[after];

    LocalDateTime now = base;
    local_clock::set_source([&now] { return now; });
    const auto fixedAgain = qScopeGuard([] { local_clock::set_source([] { return base; }); });
    // What the desk's tick does for a card: its desk decides, the card shows.
    const auto tick = [&now](TimerWidget *card) {
        card->desk_model()->tick(now, *local_clock::to_instant(now));
        card->update(now, local_clock::current_second(now));
    };

    Holder usedHolder;
    auto *used = new TimerWidget;
    usedHolder.hold(used);
    Holder newHolder;
    auto *fresh = new TimerWidget;
    newHolder.hold(fresh);
    QVERIFY(usedHolder.shown());
    QVERIFY(newHolder.shown());

    if (was.timer) {
        now = base - seconds{1};
        used->from_event_data(*was.timer);
        now = base + milliseconds{was.tickMs};
        tick(used);
    }
    if (was.typedHour)
        used->hourCombo->lineEdit()->setText(QString::fromLatin1(was.typedHour));
    settle();

    now = base + milliseconds{200};
    for (TimerWidget *card : {used, fresh}) {
        card->from_event_data(timer);
        // What the desk gives a card that joins it, with the mode switch shown.
        card->modeSwitch->setVisible(true);
    }
    // Neither shows a focus ring.
    for (QWidget *window : {&usedHolder.window, &newHolder.window})
        if (QWidget *focused = window->focusWidget())
            focused->clearFocus();
    QSignalSpy usedUp(used->desk_model(), &DeskModel::time_up);
    QSignalSpy freshUp(fresh->desk_model(), &DeskModel::time_up);
    QSignalSpy usedGone(used->desk_model(), &DeskModel::timer_removed);
    QSignalSpy freshGone(fresh->desk_model(), &DeskModel::timer_removed);

    // Ticked until past the new timer's zero second.
    for (int ms : {300, 1300, 2300, 3300, 4300}) {
        now = base + milliseconds{ms};
        tick(used);
        tick(fresh);
        settle();
        const QString at = QStringLiteral(" at %1 ms").arg(ms);
        QCOMPARE(used->to_record(), fresh->to_record());
        QCOMPARE(used->target, fresh->target);
        QCOMPARE(used->duration_seconds, fresh->duration_seconds);
        QCOMPARE(used->countdown_start, fresh->countdown_start);
        QCOMPARE(used->running, fresh->running);
        QCOMPARE(used->blink_state, fresh->blink_state);
        QCOMPARE(used->border_color(), fresh->border_color());
        QCOMPARE(used->running_look(), fresh->running_look());
        QCOMPARE(used->counter->text(), fresh->counter->text());
        QCOMPARE(used->modeSwitch->isVisible(), fresh->modeSwitch->isVisible());
        QCOMPARE(used->hourCombo->lineEdit()->text(), fresh->hourCombo->lineEdit()->text());
        QCOMPARE(usedUp.size(), freshUp.size());
        QCOMPARE(usedGone.size(), freshGone.size());
        QCOMPARE(used->size(), fresh->size());
        const QString differ = differences(on_screen(used), on_screen(fresh));
        QVERIFY2(differ.isEmpty(), qPrintable(differ + at));
    }
    // The end of a timer that runs out while ticked is announced, once;
    // one that ran out before it was opened is not.
    const bool endsWhileTicked =
        timer.running && *timer.target > base && *timer.target < base + milliseconds{4300};
    QCOMPARE(usedUp.size(), endsWhileTicked ? 1 : 0);
}

QTEST_MAIN(TestCardLook)
#include "tst_card_look.moc"
