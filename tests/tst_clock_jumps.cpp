// SPDX-License-Identifier: GPL-3.0-or-later
// A wall clock that is set back or forward while cards count: every card
// follows the new time at once, by the same rules as always, and auto delete
// removes each card exactly once. Setting the clock does not move real time
// (the boot-time clock runs on by the ticks alone), so a clock time follows
// the set clock while a duration counts on as if nothing happened; a zone or
// summer-time change is tst_dst's.

#include "countdown_model.h"
#include "desk/flow_layout.h"
#include "core/local_clock.h"
#include "desk/main_window.h"
#include "card/modeswitchtime.h"
#include "card/timer_widget.h"
#include "support/pickers.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <vector>

using namespace std::chrono;
using countdown_model::State;

namespace {

void flush_deletions()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One card on the desk with what the test knows about it.
struct Tracked {
    QString role;
    QPointer<TimerWidget> card;
    bool started = false;
    countdown_model::Card model;
    countdown_model::Expected last;
    // How often the desk removed its timer.
    int removals = 0;
    int destroyed = 0;
    bool removed = false;
};

} // namespace

class TestClockJumps : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void cardsFollowAJumpingClock_data();
    void cardsFollowAJumpingClock();

private:
    // One tick at fakeNow, then everything the desk shows is checked.
    void tick_and_check(MainWindow &w, std::vector<std::unique_ptr<Tracked>> &cards);

    // Milliseconds since the epoch in real time: the wall clock's at the
    // start, moved on by the boot-time clock.
    std::int64_t real_ms() const { return startMs + (boot - bootAtStart).count() / 1000; }

    LocalDateTime fakeNow;
    microseconds boot{};
    microseconds bootAtStart{};
    std::int64_t startMs = 0;
};

void TestClockJumps::init()
{
    fakeNow = local_clock::make(2026, 6, 10, 10, 0, 0, 300000);
    local_clock::set_source([this] { return fakeNow; });
    boot = bootAtStart = hours{3};
    local_clock::set_boot_source([this] { return boot; });
    startMs = *local_clock::to_epoch_ms(fakeNow);
}

void TestClockJumps::cleanup()
{
    local_clock::set_source({});
    local_clock::set_boot_source({});
    flush_deletions();
}

void TestClockJumps::tick_and_check(MainWindow &w, std::vector<std::unique_ptr<Tracked>> &cards)
{
    fakeNow += milliseconds{250};
    boot += milliseconds{250};
    w.update_time_engine();

    QCOMPARE(w.clock->text(), countdown_model::clock_text(
                                  countdown_model::floor_div(countdown_model::wall_us(fakeNow),
                                                             countdown_model::usPerSecond) %
                                  countdown_model::secondsPerDay));

    int onDesk = 0;
    for (auto &t : cards) {
        const QByteArray what = t->role.toUtf8();
        if (t->removed) {
            QVERIFY2(!t->card, what);
            QCOMPARE(t->removals, 1);
            QCOMPARE(t->destroyed, 1);
            continue;
        }
        QVERIFY2(t->card, what); // nothing is destroyed inside a tick
        TimerWidget *card = t->card;
        if (!t->started) {
            QCOMPARE(card->counter->text(), QStringLiteral("--:--:--"));
            QVERIFY(w.timers.contains(card));
            ++onDesk;
            continue;
        }

        const countdown_model::Expected e = t->model.update(fakeNow, real_ms());
        t->last = e;
        // Auto delete takes the timer before the cards are shown: its card
        // leaves the desk without another picture.
        if (e.removal) {
            QCOMPARE(t->removals, 1);
            QVERIFY2(!w.timers.contains(card), what);
            t->removed = true;
            continue;
        }
        QCOMPARE(t->removals, 0);
        const QString text = card->counter->text();
        QVERIFY2(text == e.text, qPrintable(QStringLiteral("%1 at %2: shows %3, expected %4")
                                                .arg(t->role, local_clock::format_hms(fakeNow),
                                                     text, e.text)));
        QVERIFY2(!text.contains(QLatin1Char('-')), qPrintable(text)); // no negative count
        if (text.startsWith(QLatin1Char('+')))
            QVERIFY2(text.section(QLatin1Char(' '), 0, 0).mid(1).toLongLong() >= 1, qPrintable(text));
        QCOMPARE(card->counter->palette().color(QPalette::WindowText),
                 QColor::fromString(e.counterColor));
        QCOMPARE(card->border_color(), e.border);
        QCOMPARE(card->blink_state, t->model.blink);
        if (e.state == State::Overtime)
            QVERIFY(card->modeSwitch->isHidden());

        QVERIFY2(w.timers.contains(card), what);
        ++onDesk;
    }
    QCOMPARE(w.timers.size(), onDesk);
    QCOMPARE(w.timerArea->count(), onDesk);

    flush_deletions();
    for (auto &t : cards) {
        QCOMPARE(t->card.isNull(), t->removed);
        QCOMPARE(t->destroyed, t->removed ? 1 : 0);
    }
}

void TestClockJumps::cardsFollowAJumpingClock_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("state"); // of the watched card when the clock jumps
    QTest::addColumn<bool>("autoDelete");
    QTest::addColumn<QList<int>>("jumps"); // seconds, one after another

    const QList<int> back{-3600};
    const QList<int> forward{3600};
    const QList<int> backForward{-3600, 3600};
    const QList<int> forwardBack{3600, -3600};

    for (const QString mode : {QStringLiteral("target"), QStringLiteral("duration")}) {
        for (const QString state : {QStringLiteral("counting"), QStringLiteral("zero second"),
                                    QStringLiteral("overtime")}) {
            for (bool autoDelete : {false, true}) {
                const char *ad = autoDelete ? "auto delete" : "no auto delete";
                for (const auto &[name, jumps] :
                     {std::pair{"back", back}, std::pair{"forward", forward},
                      std::pair{"back then forward", backForward},
                      std::pair{"forward then back", forwardBack}}) {
                    QTest::addRow("%s, %s, %s, clock %s", qPrintable(mode), qPrintable(state), ad,
                                  name)
                        << mode << state << autoDelete << jumps;
                }
            }
        }
        for (const auto &[name, jumps] :
             {std::pair{"back", back}, std::pair{"forward", forward},
              std::pair{"back then forward", backForward}}) {
            QTest::addRow("%s, auto-delete blink, clock %s", qPrintable(mode), name)
                << mode << QStringLiteral("auto-delete blink") << true << jumps;
        }
    }
}

void TestClockJumps::cardsFollowAJumpingClock()
{
    QFETCH(QString, mode);
    QFETCH(QString, state);
    QFETCH(bool, autoDelete);
    QFETCH(QList<int>, jumps);
    const bool duration = mode == QLatin1String("duration");
    const int delay = 10;

    // Declared before the window, so the cards it still holds at the end are
    // destroyed while their records exist.
    std::vector<std::unique_ptr<Tracked>> cards;
    MainWindow w;
    w._auto_delete_changed(autoDelete);
    w._auto_delete_delay_changed(delay);

    // The watched card ends 30 s from now; a second one two hours from now;
    // a third is never started.
    const std::int64_t nowOfDay = countdown_model::floor_div(countdown_model::wall_us(fakeNow),
                                                             countdown_model::usPerSecond) %
                                  countdown_model::secondsPerDay;
    for (const auto &[role, length] : {std::pair{"watched", 30}, std::pair{"long", 7200},
                                       std::pair{"never started", -1}}) {
        w.add_timer();
        auto t = std::make_unique<Tracked>();
        t->role = QString::fromLatin1(role);
        t->card = w.timers.last();
        Tracked *raw = t.get();
        const TimerId id = t->card->timer_id();
        connect(w.desk, &DeskModel::timer_removed, this, [raw, id](TimerId gone) {
            if (gone == id)
                ++raw->removals;
        });
        connect(t->card, &QObject::destroyed, this, [raw] { ++raw->destroyed; });
        if (length >= 0) {
            t->card->set_mode(mode);
            t->model.duration = duration;
            t->model.pickerSeconds = duration ? length : nowOfDay + length;
            t->model.autoDelete = autoDelete;
            t->model.delay = delay;
            set_pickers(t->card, t->model.pickerSeconds);
            t->card->start();
            t->model.start(fakeNow, real_ms());
            t->started = true;
        }
        cards.push_back(std::move(t));
    }
    Tracked &watched = *cards.front();

    auto reached = [&] {
        const countdown_model::Expected &e = watched.last;
        if (state == QLatin1String("counting"))
            return e.state == State::Counting && e.left == 25;
        if (state == QLatin1String("zero second"))
            return e.state == State::Zero && watched.model.blink; // mid-blink
        if (state == QLatin1String("overtime"))
            return e.state == State::Overtime && e.overtime == 3;
        return e.state == State::Overtime && e.overtime == delay - 1 && watched.model.blink;
    };
    for (int i = 0; !reached(); ++i) {
        QVERIFY2(i < 400, "the watched card never reached its state");
        tick_and_check(w, cards);
        if (QTest::currentTestFailed())
            return;
    }

    for (int jump : jumps) {
        fakeNow += seconds{jump};
        // Twelve seconds of ticks after the jump, every one checked.
        for (int i = 0; i < 48; ++i) {
            tick_and_check(w, cards);
            if (QTest::currentTestFailed())
                return;
        }
    }

    // An hour forward puts a watched clock time far past its delay; a
    // watched duration still counting has twelve seconds less to go. The long
    // one and the one never started stay whatever happens.
    if (autoDelete && jumps == QList<int>{3600} && !duration)
        QVERIFY(watched.removed);
    if (duration && state == QLatin1String("counting"))
        QVERIFY(!watched.removed);
    if (!autoDelete)
        QVERIFY(!watched.removed);
    QCOMPARE(w.timers.size(), watched.removed ? 2 : 3);
}

QTEST_MAIN(TestClockJumps)
#include "tst_clock_jumps.moc"
