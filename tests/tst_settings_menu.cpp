// SPDX-License-Identifier: GPL-3.0-or-later
#include "contrast.h"
#include "drawer/settings_menu.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QMetaMethod>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <map>
#include <memory>

namespace {

// Every signal the drawer can send, so a test can check that exactly the
// expected one fired and no other.
const QList<QMetaMethod> &drawerSignals()
{
    // Only the signals listed here are watched, so a new signal of the drawer has to be added or
    // the counts below will miss it. The list is built once, at the first call.
    static const QList<QMetaMethod> all = {
        QMetaMethod::fromSignal(&SettingsMenu::save_requested),
        QMetaMethod::fromSignal(&SettingsMenu::open_requested),
        QMetaMethod::fromSignal(&SettingsMenu::start_all_requested),
        QMetaMethod::fromSignal(&SettingsMenu::show_clock_changed),
        QMetaMethod::fromSignal(&SettingsMenu::sort_urgent_changed),
        QMetaMethod::fromSignal(&SettingsMenu::vibration_changed),
        QMetaMethod::fromSignal(&SettingsMenu::sound_changed),
        QMetaMethod::fromSignal(&SettingsMenu::lock_changed),
        QMetaMethod::fromSignal(&SettingsMenu::auto_delete_changed),
        QMetaMethod::fromSignal(&SettingsMenu::auto_delete_delay_changed),
        QMetaMethod::fromSignal(&SettingsMenu::show_timer_mode_changed),
        QMetaMethod::fromSignal(&SettingsMenu::closed),
        QMetaMethod::fromSignal(&SettingsMenu::opened),
    };
    return all;
}

// Watches one drawer through a spy for each listed signal. Counting begins when the object is
// built, so a test creates it after the steps whose signals should not count.
struct AllSpies {
    explicit AllSpies(SettingsMenu *menu)
    {
        // The full signature is the key, so a test can get from a QMetaMethod in its data row to
        // the spy that belongs to it.
        for (const QMetaMethod &m : drawerSignals())
            spies[m.methodSignature()] = std::make_unique<QSignalSpy>(menu, m);
    }
    // Adds up the signals of all kinds. When the expected spy holds one and this total is one too,
    // no other listed signal fired.
    int total() const
    {
        int n = 0;
        for (const auto &[name, spy] : spies)
            n += spy->count();
        return n;
    }
    // Held by pointer because a spy cannot be copied.
    std::map<QByteArray, std::unique_ptr<QSignalSpy>> spies;
};

// What a data row does to its control. The row has to pair it with a fitting control: a button for
// Click, a switch for Press, SetOn and SetOff, the slider for SlideTo42.
enum class Action { Click, Press, SetOn, SetOff, SlideTo42 };

} // namespace

// Qt Test keeps the values of a data column in a QVariant, which needs the type declared. The
// macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Action)

class TestSettingsMenu : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void builds_in_default_state_without_signals();
    void fields_carry_their_names();
    // Qt Test calls the slot ending in _data first to fill a table, then the slot of the same name
    // once for each row, with init and cleanup around every run.
    void one_signal_per_action_data();
    void one_signal_per_action();
    void labels_follow_switches_data();
    void labels_follow_switches();
    void delay_row_follows_auto_delete();
    void set_checked_same_state_leaves_delay_row();
    void slider_set_value_clamps_data();
    void slider_set_value_clamps();
    void vibration_switch_ignores_presses();
    void info_dialog_shows_texts_and_returns();
    void panel_paints_background_and_border();
    void actions_row_and_rows_are_placed();
    void names_for_screen_readers_data();
    void names_for_screen_readers();
    void switches_read_their_state();
    void tooltips_name_the_keys_data();
    void tooltips_name_the_keys();
    void buttons_fit_at_every_width_data();
    void buttons_fit_at_every_width();
    void info_dialog_is_readable();
    void focus_shows_on_buttons_data();
    void focus_shows_on_buttons();
    void closing_gives_the_focus_back();

private:
    // Owns the drawer through Qt's parent and child relation.
    std::unique_ptr<QWidget> window;
    // Not owned here: valid from init until cleanup deletes the window.
    SettingsMenu *menu = nullptr;
};

void TestSettingsMenu::init()
{
    window = std::make_unique<QWidget>();
    // A drawer 520 wide at x = 190 stands in the middle of it: (900 - 520) / 2 = 190.
    window->resize(900, 600);
    window->setObjectName(QStringLiteral("desk"));
    // Black is what must show through the drawer's rounded corners in the painting test. The
    // selector with the object name keeps the rule off the window's children, the drawer among
    // them.
    window->setStyleSheet(R"(QWidget#desk { background: black; })");
    menu = new SettingsMenu(window.get());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Stand the drawer open without the slide.
    menu->setGeometry(190, 270, 520, 305);
    // Shown directly and not through open_drawer, so no animation moves the drawer while a test
    // measures or clicks it.
    menu->show();
}

void TestSettingsMenu::cleanup()
{
    // Deletes the drawer as well, being its parent, so the plain pointer is cleared next and
    // cannot be used by mistake.
    window.reset();
    menu = nullptr;
}

void TestSettingsMenu::builds_in_default_state_without_signals()
{
    QWidget parent;
    // A second drawer in a window that is never shown, since the one made by init has already been
    // placed and shown.
    auto *fresh = new SettingsMenu(&parent);
    QSignalSpy spy(fresh, &SettingsMenu::auto_delete_delay_changed);
    AllSpies all(fresh);
    // The spies exist only after the constructor has run, so they cannot see what it sent itself.
    // Running the pending events lets them catch anything it left for later.
    QCoreApplication::processEvents();
    QCOMPARE(all.total(), 0);

    QCOMPARE(fresh->parent_window, &parent);
    QVERIFY(fresh->isHidden());
    QVERIFY(!fresh->is_open);
    QCOMPARE(fresh->objectName(), QStringLiteral("settingsPanel"));

    QVERIFY(fresh->showClockCheck->isChecked());
    QVERIFY(fresh->showTimerModeCheck->isChecked());
    QVERIFY(!fresh->sortUrgentCheck->isChecked());
    QVERIFY(!fresh->vibrationCheck->isChecked());
    // Being disabled is what makes this switch ignore the mouse in a later test.
    QVERIFY(!fresh->vibrationCheck->isEnabled());
    QVERIFY(fresh->soundCheck->isChecked());
    QVERIFY(!fresh->lockCheck->isChecked());
    QVERIFY(!fresh->autoDeleteCheck->isChecked());

    // The label says what the next press will do, so a clock that is shown, with its switch on,
    // reads "Hide Clock".
    QCOMPARE(fresh->showClockRow->label->text(), QStringLiteral("Hide Clock"));
    QCOMPARE(fresh->showTimerModeRow->label->text(), QStringLiteral("Hide Timer Mode"));
    QCOMPARE(fresh->sortUrgentRow->label->text(), QStringLiteral("Sort urgent timer first"));
    QCOMPARE(fresh->vibrationRow->label->text(), QStringLiteral("Vibration (smartphone only)"));
    QCOMPARE(fresh->soundRow->label->text(), QStringLiteral("Sound"));
    QCOMPARE(fresh->lockRow->label->text(), QStringLiteral("Lock desk"));
    QCOMPARE(fresh->autoDeleteRow->label->text(), QStringLiteral("Auto delete expired timer"));

    QVERIFY(fresh->autoDeleteDelayContainer->isHidden());
    QCOMPARE(fresh->autoDeleteDelayLabelTitle->text(), QStringLiteral("Time before auto delete"));
    QCOMPARE(fresh->autoDeleteSlider->minimum(), 0);
    QCOMPARE(fresh->autoDeleteSlider->maximum(), 120);
    QCOMPARE(fresh->autoDeleteSlider->value(), 10);
    QCOMPARE(fresh->autoDeleteSlider->orientation(), Qt::Horizontal);
    // The label is the slider's value with an "s" after it, and must already be right before the
    // slider has moved.
    QCOMPARE(fresh->autoDeleteDelayLabel->text(), QStringLiteral("10s"));

    QCOMPARE(fresh->saveButton->text(), QStringLiteral("💾 Save"));
    QCOMPARE(fresh->openButton->text(), QStringLiteral("📂 Open"));
    QCOMPARE(fresh->startAllButton->text(), QStringLiteral("▶ Start ALL timers"));
    QCOMPARE(fresh->closeButton->text(), QStringLiteral("✕"));
    QCOMPARE(fresh->infoButton->text(), QStringLiteral("ⓘ"));

    QCOMPARE(fresh->animation->targetObject(), fresh);
    // The slide changes the whole rectangle, so a test that sets the geometry itself must not have
    // the animation running.
    QCOMPARE(fresh->animation->propertyName(), QByteArray("geometry"));
    QCOMPARE(fresh->animation->duration(), 300);
    QCOMPARE(fresh->animation->easingCurve().type(), QEasingCurve::OutCubic);

    // A drawer without a parent must be possible to build and destroy.
    SettingsMenu orphan;
    QVERIFY(orphan.parent_window == nullptr);
}

// The object names are part of what the tests rely on: several data tables name a control by its
// string and look it up with findChild.
void TestSettingsMenu::fields_carry_their_names()
{
    const QList<std::pair<const char *, QObject *>> fields = {
        {"handleZone", static_cast<QObject *>(menu->handleZone)},
        {"drawerHandle", menu->drawerHandle},
        {"saveButton", menu->saveButton},
        {"openButton", menu->openButton},
        {"startAllButton", menu->startAllButton},
        {"closeButton", menu->closeButton},
        {"infoButton", menu->infoButton},
        {"showClockRow", menu->showClockRow},
        {"showTimerModeRow", menu->showTimerModeRow},
        {"sortUrgentRow", menu->sortUrgentRow},
        {"vibrationRow", menu->vibrationRow},
        {"soundRow", menu->soundRow},
        {"lockRow", menu->lockRow},
        {"autoDeleteRow", menu->autoDeleteRow},
        {"showClockCheck", menu->showClockCheck},
        {"showTimerModeCheck", menu->showTimerModeCheck},
        {"sortUrgentCheck", menu->sortUrgentCheck},
        {"vibrationCheck", menu->vibrationCheck},
        {"soundCheck", menu->soundCheck},
        {"lockCheck", menu->lockCheck},
        {"autoDeleteCheck", menu->autoDeleteCheck},
        {"autoDeleteDelayContainer", menu->autoDeleteDelayContainer},
        {"autoDeleteDelayLabelTitle", menu->autoDeleteDelayLabelTitle},
        {"autoDeleteSlider", menu->autoDeleteSlider},
        {"autoDeleteDelayLabel", menu->autoDeleteDelayLabel},
        {"animation", menu->animation},
    };
    for (const auto &[name, object] : fields) {
        // The name is the failure message, so a null field can be told from the others in the
        // list.
        QVERIFY2(object, name);
        QCOMPARE(object->objectName(), QString::fromLatin1(name));
        // The search returns the first match, so getting this very object back also shows that no
        // other child takes the name before it.
        QCOMPARE(menu->findChild<QObject *>(QString::fromLatin1(name)), object);
    }

    // The switches are the rows' own switches, not copies.
    QCOMPARE(menu->showClockCheck, menu->showClockRow->checkbox);
    QCOMPARE(menu->showTimerModeCheck, menu->showTimerModeRow->checkbox);
    QCOMPARE(menu->sortUrgentCheck, menu->sortUrgentRow->checkbox);
    QCOMPARE(menu->vibrationCheck, menu->vibrationRow->checkbox);
    QCOMPARE(menu->soundCheck, menu->soundRow->checkbox);
    QCOMPARE(menu->lockCheck, menu->lockRow->checkbox);
    QCOMPARE(menu->autoDeleteCheck, menu->autoDeleteRow->checkbox);
    // The bar lies inside the handle zone, so the rectangle below is counted from the zone's
    // corner and not from the drawer's.
    QCOMPARE(menu->drawerHandle->parent(), menu->handleZone);
    QCOMPARE(menu->drawerHandle->geometry(), QRect(0, 28, 42, 4));
}

void TestSettingsMenu::one_signal_per_action_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<Action>("action");
    // The signal itself is the expected value; its signature leads to the right spy.
    QTest::addColumn<QMetaMethod>("signal");
    QTest::addColumn<QVariantList>("arguments");

    // The signals of the buttons carry nothing, so their list of arguments is empty.
    const QVariantList none;
    QTest::newRow("Save click") << "saveButton" << Action::Click
                                << QMetaMethod::fromSignal(&SettingsMenu::save_requested) << none;
    QTest::newRow("Open click") << "openButton" << Action::Click
                                << QMetaMethod::fromSignal(&SettingsMenu::open_requested) << none;
    QTest::newRow("Start ALL click")
        << "startAllButton" << Action::Click
        << QMetaMethod::fromSignal(&SettingsMenu::start_all_requested) << none;
    // The clock switch starts on, so one press turns it off and the signal carries false. Switches
    // that start off, such as sorting and lock, expect true.
    QTest::newRow("show clock press")
        << "showClockCheck" << Action::Press
        << QMetaMethod::fromSignal(&SettingsMenu::show_clock_changed) << QVariantList{false};
    QTest::newRow("show timer mode press")
        << "showTimerModeCheck" << Action::Press
        << QMetaMethod::fromSignal(&SettingsMenu::show_timer_mode_changed) << QVariantList{false};
    QTest::newRow("sort urgent press")
        << "sortUrgentCheck" << Action::Press
        << QMetaMethod::fromSignal(&SettingsMenu::sort_urgent_changed) << QVariantList{true};
    QTest::newRow("sound press") << "soundCheck" << Action::Press
                                 << QMetaMethod::fromSignal(&SettingsMenu::sound_changed)
                                 << QVariantList{false};
    QTest::newRow("lock press") << "lockCheck" << Action::Press
                                << QMetaMethod::fromSignal(&SettingsMenu::lock_changed)
                                << QVariantList{true};
    QTest::newRow("auto delete press")
        << "autoDeleteCheck" << Action::Press
        << QMetaMethod::fromSignal(&SettingsMenu::auto_delete_changed) << QVariantList{true};
    // A change made from code must send the same signal as a press.
    QTest::newRow("show clock set off from code")
        << "showClockCheck" << Action::SetOff
        << QMetaMethod::fromSignal(&SettingsMenu::show_clock_changed) << QVariantList{false};
    QTest::newRow("auto delete set on from code")
        << "autoDeleteCheck" << Action::SetOn
        << QMetaMethod::fromSignal(&SettingsMenu::auto_delete_changed) << QVariantList{true};
    // The vibration switch is disabled for the user, yet code can still set it and the signal must
    // follow.
    QTest::newRow("vibration set on from code")
        << "vibrationCheck" << Action::SetOn
        << QMetaMethod::fromSignal(&SettingsMenu::vibration_changed) << QVariantList{true};
    // The slider starts at 10 and 42 lies within its range, so the value arrives unchanged.
    QTest::newRow("slider moved") << "autoDeleteSlider" << Action::SlideTo42
                                  << QMetaMethod::fromSignal(
                                         &SettingsMenu::auto_delete_delay_changed)
                                  << QVariantList{42};
}

void TestSettingsMenu::one_signal_per_action()
{
    QFETCH(QString, control);
    QFETCH(Action, action);
    QFETCH(QMetaMethod, signal);
    QFETCH(QVariantList, arguments);

    QWidget *widget = menu->findChild<QWidget *>(control);
    QVERIFY(widget);
    // Built after init has finished, so only the action below is counted.
    AllSpies all(menu);

    switch (action) {
    case Action::Click:
        QTest::mouseClick(widget, Qt::LeftButton);
        break;
    case Action::Press:
        // A switch changes on the press already, as the label tests show. The release follows here
        // to prove that it does not switch a second time.
        QTest::mousePress(widget, Qt::LeftButton);
        QTest::mouseRelease(widget, Qt::LeftButton);
        break;
    case Action::SetOn:
        // The cast is not checked, so it relies on the row naming a switch for this action.
        static_cast<Switch *>(widget)->setChecked(true);
        break;
    case Action::SetOff:
        static_cast<Switch *>(widget)->setChecked(false);
        break;
    case Action::SlideTo42:
        static_cast<QSlider *>(widget)->setValue(42);
        break;
    }

    // Throws if the signature is unknown, so each signal used in the table must also be in
    // drawerSignals.
    QSignalSpy *spy = all.spies.at(signal.methodSignature()).get();
    QCOMPARE(spy->count(), 1);
    // The first entry of a spy is the list of arguments of the first signal, compared here as a
    // whole.
    QCOMPARE(spy->at(0), arguments);
    // The expected signal makes up the one, so any other would raise the total.
    QCOMPARE(all.total(), 1);
}

void TestSettingsMenu::labels_follow_switches_data()
{
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("afterOne");
    QTest::addColumn<QString>("afterTwo");

    QTest::newRow("show clock") << "showClockCheck"
                                << "showClockRow"
                                << "Show Clock"
                                << "Hide Clock";
    QTest::newRow("show timer mode") << "showTimerModeCheck"
                                     << "showTimerModeRow"
                                     << "Show Timer Mode"
                                     << "Hide Timer Mode";
    QTest::newRow("lock") << "lockCheck"
                          << "lockRow"
                          << "Unlock desk"
                          << "Lock desk";
    // Not every label changes: these two rows name a setting and keep their text in both states.
    QTest::newRow("sort urgent keeps its text") << "sortUrgentCheck"
                                                << "sortUrgentRow"
                                                << "Sort urgent timer first"
                                                << "Sort urgent timer first";
    QTest::newRow("auto delete keeps its text") << "autoDeleteCheck"
                                                << "autoDeleteRow"
                                                << "Auto delete expired timer"
                                                << "Auto delete expired timer";
}

void TestSettingsMenu::labels_follow_switches()
{
    QFETCH(QString, check);
    QFETCH(QString, row);
    QFETCH(QString, afterOne);
    QFETCH(QString, afterTwo);

    auto *sw = menu->findChild<Switch *>(check);
    auto *settingRow = menu->findChild<SettingRow *>(row);
    QVERIFY(sw && settingRow);
    // The text that the first signal is expected to find still in place.
    const QString before = settingRow->label->text();

    // The signal leaves the drawer before the label changes.
    QStringList labelAtSignal;
    // Only the three switches whose labels change are recorded. Each note is made while the signal
    // is being sent, so it holds the text a listener would see at that moment.
    connect(menu, &SettingsMenu::show_clock_changed, this,
            [&] { labelAtSignal << settingRow->label->text(); });
    connect(menu, &SettingsMenu::show_timer_mode_changed, this,
            [&] { labelAtSignal << settingRow->label->text(); });
    connect(menu, &SettingsMenu::lock_changed, this,
            [&] { labelAtSignal << settingRow->label->text(); });

    // Presses alone are enough, as a switch does not wait for the release. The second press brings
    // the label back to its first text.
    QTest::mousePress(sw, Qt::LeftButton);
    QCOMPARE(settingRow->label->text(), afterOne);
    QTest::mousePress(sw, Qt::LeftButton);
    QCOMPARE(settingRow->label->text(), afterTwo);

    // The list stays empty in the rows for sorting and auto delete. For the clock it must be "Hide
    // Clock", then "Show Clock": each time the text from before that press.
    if (!labelAtSignal.isEmpty())
        QCOMPARE(labelAtSignal, (QStringList{before, afterOne}));
}

void TestSettingsMenu::delay_row_follows_auto_delete()
{
    QSignalSpy spy(menu, &SettingsMenu::auto_delete_changed);
    // Set while the delay row is hidden and away from the default of 10, so that a reset by
    // switching on and off would be noticed below.
    menu->autoDeleteSlider->setValue(33);

    QTest::mousePress(menu->autoDeleteCheck, Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toBool(), true);
    // The drawer is on screen here, so the row must be truly visible and not merely allowed to
    // show.
    QVERIFY(menu->autoDeleteDelayContainer->isVisible());
    // Below the six rows.
    QTRY_VERIFY(menu->autoDeleteDelayContainer->y() > menu->autoDeleteRow->geometry().bottom());
    // The delay row has the same height as the setting rows, 22.
    QCOMPARE(menu->autoDeleteDelayContainer->height(), 22);
    QCOMPARE(menu->autoDeleteDelayLabel->width(), 35);

    QTest::mousePress(menu->autoDeleteCheck, Qt::LeftButton);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toBool(), false);
    QVERIFY(menu->autoDeleteDelayContainer->isHidden());
    // Switching off hides the row but keeps the delay, so 33 is there again when it is switched
    // on.
    QCOMPARE(menu->autoDeleteSlider->value(), 33);
    QCOMPARE(menu->autoDeleteDelayLabel->text(), QStringLiteral("33s"));

    // The row follows the switch while the drawer is hidden too.
    menu->hide();
    menu->autoDeleteCheck->setChecked(true);
    // In a hidden drawer isVisible is false for every child. isHidden tells the row's own state,
    // which decides whether it shows when the drawer opens again.
    QVERIFY(!menu->autoDeleteDelayContainer->isHidden());
}

void TestSettingsMenu::set_checked_same_state_leaves_delay_row()
{
    AllSpies all(menu);
    // The switch is off already, so nothing may be sent. The total of 1 after the next call covers
    // this one too.
    menu->autoDeleteCheck->setChecked(false);
    QVERIFY(menu->autoDeleteDelayContainer->isHidden());

    menu->autoDeleteCheck->setChecked(true);
    QCOMPARE(all.total(), 1);
    menu->autoDeleteCheck->setChecked(true);
    // Still 1: switching on what is already on sends nothing and leaves the row open.
    QCOMPARE(all.total(), 1);
    QVERIFY(!menu->autoDeleteDelayContainer->isHidden());
}

void TestSettingsMenu::slider_set_value_clamps_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("emits");

    // Each row gives the value before, the value asked for, the value and text expected, and how
    // many signals may come.
    QTest::newRow("500 clamps to 120") << 10 << 500 << 120 << "120s" << 1;
    QTest::newRow("-5 clamps to 0") << 10 << -5 << 0 << "0s" << 1;
    // What counts is the value after clamping: 500 becomes 120, which the slider already holds, so
    // there is no change to report.
    QTest::newRow("500 while at 120 emits nothing") << 120 << 500 << 120 << "120s" << 0;
    QTest::newRow("-5 while at 0 emits nothing") << 0 << -5 << 0 << "0s" << 0;
    QTest::newRow("same value emits nothing") << 10 << 10 << 10 << "10s" << 0;
    QTest::newRow("upper end") << 10 << 120 << 120 << "120s" << 1;
}

void TestSettingsMenu::slider_set_value_clamps()
{
    QFETCH(int, start);
    QFETCH(int, requested);
    QFETCH(int, expected);
    QFETCH(QString, text);
    QFETCH(int, emits);

    // Moved before the spy exists, so a signal from this step is not counted.
    menu->autoDeleteSlider->setValue(start);
    QSignalSpy spy(menu, &SettingsMenu::auto_delete_delay_changed);

    menu->autoDeleteSlider->setValue(requested);
    QCOMPARE(menu->autoDeleteSlider->value(), expected);
    QCOMPARE(menu->autoDeleteDelayLabel->text(), text);
    QCOMPARE(spy.count(), emits);
    // Without a signal there is no first entry to read. When there is one it carries the clamped
    // value, so 120 and not 500.
    if (emits)
        QCOMPARE(spy.at(0).at(0).toInt(), expected);
}

void TestSettingsMenu::vibration_switch_ignores_presses()
{
    QSignalSpy spy(menu, &SettingsMenu::vibration_changed);
    QTest::mousePress(menu->vibrationCheck, Qt::LeftButton);
    QTest::mouseRelease(menu->vibrationCheck, Qt::LeftButton);
    QTest::mousePress(menu->vibrationCheck, Qt::LeftButton);
    // Two presses would bring a working switch back to off, so the state alone proves little; the
    // lack of signals does.
    QCOMPARE(spy.count(), 0);
    QVERIFY(!menu->vibrationCheck->isChecked());
}

// The dialog is modal, so the click does not return while it is open. A timer set beforehand runs
// inside the dialog's own event loop, copies what is to be checked into local variables and closes
// it; the checks follow after that.
void TestSettingsMenu::info_dialog_shows_texts_and_returns()
{
    QString title;
    QString text;
    int minimumWidth = 0;
    bool ownedByDrawer = false;
    bool wordWrap = false;
    // Starts at -1 because 0 is the expected count, which must come from a dialog that was really
    // found.
    int buttons = -1;
    // Has to be set up before the click, because nothing after the click runs until the dialog has
    // closed.
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // If no dialog is open the variables keep their first values and the checks on them fail,
        // without a null pointer being used.
        if (!dialog)
            return;
        title = dialog->windowTitle();
        minimumWidth = dialog->minimumWidth();
        ownedByDrawer = dialog->parent() == menu;
        buttons = dialog->findChildren<QPushButton *>().size();
        if (auto *label = dialog->findChild<QLabel *>()) {
            text = label->text();
            wordWrap = label->wordWrap();
        }
        // Ends the modal loop; without it the click below would never come back.
        dialog->reject();
    });

    QSignalSpy clicked(menu->infoButton, &QPushButton::clicked);
    QTest::mouseClick(menu->infoButton, Qt::LeftButton);
    // Reaching this line means the modal loop ended when the dialog closed.
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(title, QStringLiteral("INFO - Kelvo-Timers"));
    QCOMPARE(minimumWidth, 420);
    QVERIFY(ownedByDrawer);
    QVERIFY(wordWrap);
    // The dialog has no button of its own, so it is left in the ways any dialog can be rejected,
    // such as Escape.
    QCOMPARE(buttons, 0);
    QVERIFY(text.startsWith(QStringLiteral("<h3>Privacy / Disclaimer</h3>")));
    // The pieces are matched letter for letter, markup included, so a change to the dialog's
    // wording has to be made here too.
    for (const QString &line : {
             QStringLiteral("This application is free to use.<br>"),
             QStringLiteral("Your data always remains on your device<br>"),
             QStringLiteral(
                 "Nothing is upladed, stored, or shared with any server or third party.<br>"),
             QStringLiteral(
                 "All files remain your property and responsibility locally, on your device "
                 "only.</p>"),
             QStringLiteral("By using this application, you accept full responsibility for your "
                            "usage.<br>"),
             QStringLiteral(R"(This tool is provided "as is" without warranty of any kind.</p>)"),
             QStringLiteral("© 2026 The Kelvo Timers authors.<br>"),
             QStringLiteral("under the terms of the GNU General Public License, version 3 or (at "
                            "your option) any later version."),
             QStringLiteral("<p>Version: 1.0.0</p><br>"),
         })
        QVERIFY2(text.contains(line), qPrintable(line));
    QVERIFY(!text.contains(QStringLiteral("All rights reserved")));
    // A missing text would give -1 and could pass as coming first, but the loop above has already
    // found both.
    QVERIFY(text.indexOf(QStringLiteral("GNU General Public License")) <
            text.indexOf(QStringLiteral("Version: 1.0.0")));
    // The dialog must not remain as the active modal window, which would block the drawer.
    QVERIFY(!QApplication::activeModalWidget());
}

void TestSettingsMenu::panel_paints_background_and_border()
{
    // The whole window is taken, not just the drawer, so the corners show the window behind them
    // and points are counted from the window's corner.
    const QImage image = window->grab().toImage();
    // The right and bottom of a QRect are the last pixels inside it: 190 + 520 - 1 = 709 and 270 +
    // 305 - 1 = 574. The border can be read there directly.
    const QRect r = menu->geometry();
    const QColor panel(0x11, 0x11, 0x11);
    const QColor accent(0x00, 0xaa, 0xff);

    // Inside, beside the handle zone: the panel colour.
    QCOMPARE(image.pixelColor(r.x() + 30, r.y() + 30), panel);
    // The 1-pixel border on the left, right and bottom edges.
    QCOMPARE(image.pixelColor(r.x(), r.y() + 120), accent);
    // A point 120 down lies well below the rounded top corners.
    QCOMPARE(image.pixelColor(r.right(), r.y() + 120), accent);
    QCOMPARE(image.pixelColor(r.x() + 200, r.bottom()), accent);
    // Rounded top corners: the window shows through; the bottom ones are square.
    QCOMPARE(image.pixelColor(r.x(), r.y()), QColor(Qt::black));
    QCOMPARE(image.pixelColor(r.right(), r.y()), QColor(Qt::black));
    QCOMPARE(image.pixelColor(r.x(), r.bottom()), accent);
    QCOMPARE(image.pixelColor(r.right(), r.bottom()), accent);
}

void TestSettingsMenu::actions_row_and_rows_are_placed()
{
    // Lower and less tall than in init, with the same bottom edge: 296 + 279 = 575, as 270 + 305.
    menu->setGeometry(190, 296, 520, 279);
    // The layout may follow the new size only after some events, so this waits for it and the
    // measurements below can be made at once.
    QTRY_COMPARE(menu->closeButton->size(), QSize(28, 28));
    // The layout's margins count from inside the panel's 1-pixel border.
    const int inLeft = menu->contentsRect().left() + 68;
    // The space inside the border runs from 1 to 518, so the content lies between 1 + 68 = 69 and
    // 518 - 64 = 454.
    const int inRight = menu->contentsRect().right() - 64;
    // Both ends belong to the span, hence the + 1: 454 - 69 + 1 = 386, the same as 520 less the
    // border and margins.
    QCOMPARE(inRight - inLeft + 1, 520 - 2 - 68 - 64);
    QCOMPARE(menu->infoButton->size(), QSize(28, 28));

    // The handle zone is centred at the top, its bar 28 pixels down.
    QCOMPARE(menu->handleZone->width(), 42);
    // With the numbers above, 69 + (386 - 42) / 2 = 241.
    QCOMPARE(menu->handleZone->geometry().left(), inLeft + (inRight - inLeft + 1 - 42) / 2);
    QCOMPARE(menu->drawerHandle->geometry(), QRect(0, 28, 42, 4));

    // Save, Open, Start ALL and close in a row 4 apart, then the fixed space of
    // 6 before the info sign (Qt puts the layout's spacing only between the
    // widgets, not around the space), the whole group centred between the margins.
    const QList<QPushButton *> row{menu->saveButton, menu->openButton, menu->startAllButton,
                                   menu->closeButton, menu->infoButton};
    for (QPushButton *button : row)
        QCOMPARE(button->height(), 28);
    for (int i = 0; i + 1 < row.size(); ++i) {
        // The right edge is the button's last pixel, so one more is taken off: a button ending at
        // 99 and the next beginning at 104 are 4 apart.
        const int gap = row[i + 1]->geometry().left() - row[i]->geometry().right() - 1;
        // Index 3 is the step from the close button to the info sign, where the spacing and the
        // fixed space add up to 10.
        QCOMPARE(gap, i == 3 ? 4 + 6 : 4);
        QCOMPARE(row[i + 1]->geometry().top(), row[0]->geometry().top());
    }
    // The free room on each side of the group, counted from the margins and not from the drawer's
    // edges.
    const int left = row.first()->geometry().left() - inLeft;
    const int right = inRight - row.last()->geometry().right();
    // One pixel of difference is allowed, because an odd remainder cannot be shared equally
    // between the two sides.
    QVERIFY2(std::abs(left - right) <= 1, qPrintable(QStringLiteral("%1 vs %2").arg(left).arg(right)));
    QVERIFY(row.first()->geometry().top() > menu->handleZone->geometry().top());

    // Each setting row spans the margins: its label at the left edge, its
    // switch flush right, the rows 22 high and 4 apart, in the drawer's order.
    const QList<SettingRow *> rows{menu->showClockRow, menu->showTimerModeRow, menu->sortUrgentRow,
                                   menu->vibrationRow, menu->soundRow,         menu->lockRow,
                                   menu->autostartRow, menu->autoDeleteRow};
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows[i]->geometry().left(), inLeft);
        QCOMPARE(rows[i]->geometry().right(), inRight);
        QCOMPARE(rows[i]->height(), 22);
        // Counted within the row, whose last pixel is its width less one.
        QCOMPARE(rows[i]->checkbox->geometry().right(), rows[i]->width() - 1);
        QCOMPARE(rows[i]->label->geometry().left(), 0);
        if (i > 0)
            QCOMPARE(rows[i]->geometry().top(), rows[i - 1]->geometry().bottom() + 1 + 4);
    }
    // One step leaves the inclusive bottom edge; the remaining 1 + 4 put the first row 5 below the
    // buttons, one more than the distance between rows.
    QCOMPARE(menu->showClockRow->geometry().top(), row.first()->geometry().bottom() + 1 + 1 + 4);

    // The close button is red under its black sign; the info sign is bare blue on the panel.
    const QImage image = menu->grab().toImage();
    // Four pixels in from the corner is past the button's edge and still clear of the sign in its
    // middle. The picture is now of the drawer alone, so its own coordinates apply.
    const QPoint closeCorner = menu->closeButton->geometry().topLeft() + QPoint(4, 4);
    QCOMPARE(image.pixelColor(closeCorner), QColor("#ff0000"));
    const QRect info = menu->infoButton->geometry();
    QCOMPARE(image.pixelColor(info.topLeft() + QPoint(1, 1)), QColor("#111"));
    // Where the strokes of the sign fall depends on the font, and smoothed edges blend with the
    // panel. One pixel of the pure blue anywhere in the button is therefore enough, and the search
    // stops there.
    bool blue = false;
    for (int y = info.top(); y <= info.bottom() && !blue; ++y)
        for (int x = info.left(); x <= info.right() && !blue; ++x)
            blue = image.pixelColor(x, y) == QColor("#0af");
    QVERIFY(blue);
}

void TestSettingsMenu::names_for_screen_readers_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");

    QTest::newRow("Save") << "saveButton" << QAccessible::Button << "Save";
    QTest::newRow("Open") << "openButton" << QAccessible::Button << "Open";
    QTest::newRow("Start ALL") << "startAllButton" << QAccessible::Button << "Start ALL timers";
    // The visible text is only a sign, so the name must put its purpose into words.
    QTest::newRow("close sign") << "closeButton" << QAccessible::Button << "Close settings";
    QTest::newRow("info sign") << "infoButton" << QAccessible::Button << "Information";
    // The label beside this switch reads "Hide Clock" while it is on. The name says what on means
    // and does not change with the label.
    QTest::newRow("clock switch, named for what it stands for")
        << "showClockCheck" << QAccessible::CheckBox << "Show clock";
    QTest::newRow("timer mode switch")
        << "showTimerModeCheck" << QAccessible::CheckBox << "Show timer mode";
    QTest::newRow("sort switch") << "sortUrgentCheck" << QAccessible::CheckBox
                                 << "Sort urgent timer first";
    QTest::newRow("vibration switch")
        << "vibrationCheck" << QAccessible::CheckBox << "Vibration (smartphone only)";
    QTest::newRow("lock switch") << "lockCheck" << QAccessible::CheckBox << "Lock desk";
    QTest::newRow("auto delete switch")
        << "autoDeleteCheck" << QAccessible::CheckBox << "Auto delete expired timer";
    QTest::newRow("delay slider") << "autoDeleteSlider" << QAccessible::Slider
                                  << "Time before auto delete";
}

void TestSettingsMenu::names_for_screen_readers()
{
    QFETCH(QString, control);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);

    auto *widget = menu->findChild<QWidget *>(control);
    QVERIFY(widget);
    // Qt keeps and owns the interface, so it is not deleted here.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(iface);
    QCOMPARE(iface->role(), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
    // Every control takes the focus; the vibration switch is read as unavailable.
    QVERIFY(iface->state().focusable);
    QVERIFY(widget->focusPolicy() & Qt::TabFocus);
    // Vibration is the only listed control that may be reported as disabled. The state is a bit
    // field, so it is made a bool before the comparison.
    QCOMPARE(bool(iface->state().disabled), control == QLatin1String("vibrationCheck"));
}

void TestSettingsMenu::switches_read_their_state()
{
    // Both interfaces are kept over the presses below and asked again, so they must report the
    // present state and not the one they were fetched in.
    QAccessibleInterface *clock = QAccessible::queryAccessibleInterface(menu->showClockCheck);
    QAccessibleInterface *lock = QAccessible::queryAccessibleInterface(menu->lockCheck);
    QVERIFY(clock && lock);
    QVERIFY(clock->state().checked);
    QVERIFY(!lock->state().checked);

    // The row's text says what the next press does; the name stays and the
    // state tells the rest.
    QTest::mousePress(menu->showClockCheck, Qt::LeftButton);
    QTest::mousePress(menu->lockCheck, Qt::LeftButton);
    QCOMPARE(menu->showClockRow->label->text(), QStringLiteral("Show Clock"));
    QCOMPARE(menu->lockRow->label->text(), QStringLiteral("Unlock desk"));
    QVERIFY(!clock->state().checked);
    QVERIFY(lock->state().checked);
    // The label has changed but the name has not: a reader hears "Show clock, not checked", where
    // a changing name would turn the meaning round.
    QCOMPARE(clock->text(QAccessible::Name), QStringLiteral("Show clock"));
    QCOMPARE(lock->text(QAccessible::Name), QStringLiteral("Lock desk"));

    // The slider reads its value in seconds.
    QAccessibleInterface *slider = QAccessible::queryAccessibleInterface(menu->autoDeleteSlider);
    QVERIFY(slider && slider->valueInterface());
    menu->autoDeleteSlider->setValue(42);
    // The number alone is compared, without the "s" that the label beside the slider adds.
    QCOMPARE(slider->valueInterface()->currentValue().toInt(), 42);
}

void TestSettingsMenu::tooltips_name_the_keys_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QKeySequence>("key");
    QTest::newRow("Save") << "saveButton" << QKeySequence(Qt::CTRL | Qt::Key_S);
    QTest::newRow("Open") << "openButton" << QKeySequence(Qt::CTRL | Qt::Key_O);
    // The only key here with two modifiers. The tooltip has to give the whole combination.
    QTest::newRow("Start ALL") << "startAllButton"
                               << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Return);
    QTest::newRow("close") << "closeButton" << QKeySequence(Qt::Key_Escape);
    QTest::newRow("lock") << "lockCheck" << QKeySequence(Qt::CTRL | Qt::Key_L);
}

void TestSettingsMenu::tooltips_name_the_keys()
{
    QFETCH(QString, control);
    QFETCH(QKeySequence, key);
    auto *widget = menu->findChild<QWidget *>(control);
    QVERIFY(widget);
    const QString tip = widget->toolTip();
    // The key is compared in the platform's own spelling, and only as a part of the tooltip, which
    // may say more.
    QVERIFY2(tip.contains(key.toString(QKeySequence::NativeText)), qPrintable(tip));
}

void TestSettingsMenu::buttons_fit_at_every_width_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("full width") << 520;
    // The drawer takes 98 of every 100 pixels here, which gives 490.
    QTest::newRow("in a window 500 wide") << 500 * 98 / 100;
    // The table is filled before init has made the drawer, so its narrowest width cannot be asked
    // for yet. The -1 leaves that to the test.
    QTest::newRow("narrowest") << -1;
}

void TestSettingsMenu::buttons_fit_at_every_width()
{
    QFETCH(int, width);
    if (width < 0)
        width = menu->narrowest_width();
    menu->setGeometry(0, 300, width, 279);
    // Delivers the waiting layout requests, and the next line applies the layout, so the sizes are
    // final without waiting for the event loop.
    QCoreApplication::sendPostedEvents();
    menu->layout()->activate();

    for (QPushButton *button : {menu->saveButton, menu->openButton, menu->startAllButton,
                                menu->closeButton, menu->infoButton}) {
        // A button needs the larger of the two: the hint covers its text, while a set minimum may
        // ask for more. Anything narrower would cut the text off.
        const int needs = std::max(button->sizeHint().width(), button->minimumWidth());
        QVERIFY2(button->width() >= needs, qPrintable(QStringLiteral("%1: %2 of %3")
                                                          .arg(button->objectName())
                                                          .arg(button->width())
                                                          .arg(needs)));
        // Wide enough is not sufficient: a button could keep its size and still run over the
        // border.
        QVERIFY(menu->contentsRect().contains(button->geometry()));
    }
    // The switches stay inside the panel, flush right in their rows.
    for (SettingRow *row : {menu->showClockRow, menu->lockRow})
        QVERIFY(menu->contentsRect().contains(row->geometry()));
}

void TestSettingsMenu::info_dialog_is_readable()
{
    // Starts at 0, so the check at the end fails if the dialog or its label is not found.
    double ratio = 0;
    QColor text;
    QColor background;
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto *label = dialog->findChild<QLabel *>();
        if (label) {
            // The colour comes from the palette and not from the picture, where smoothed letters
            // are mixed with the background.
            text = label->palette().color(QPalette::WindowText);
            // A spot of the dialog that no text covers: its left margin.
            const QImage image = dialog->grab().toImage();
            // The background is read from the painted dialog, so it is the colour really behind
            // the text, whatever set it.
            background = image.pixelColor(2, dialog->height() / 2);
            ratio = contrast(text, background);
        }
        dialog->reject();
    });
    // Returns only after the timer above has closed the dialog, so ratio is final when it is
    // checked.
    menu->show_info_dialog();
    QVERIFY2(
        ratio >= 4.5,
        qPrintable(QStringLiteral("%1 on %2: %3").arg(text.name(), background.name()).arg(ratio)));
}

void TestSettingsMenu::focus_shows_on_buttons_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("Save") << "saveButton";
    QTest::newRow("Open") << "openButton";
    QTest::newRow("Start ALL") << "startAllButton";
    QTest::newRow("close") << "closeButton";
    QTest::newRow("info") << "infoButton";
}

void TestSettingsMenu::focus_shows_on_buttons()
{
    QFETCH(QString, control);
    auto *button = menu->findChild<QPushButton *>(control);
    QVERIFY(button);
    // A widget only has the keyboard focus while its window is active, so the test waits for that
    // first.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    menu->setGeometry(190, 296, 520, 279);

    // The focus is put on a switch first, so the first picture surely shows the button without it.
    menu->sortUrgentCheck->setFocus();
    QTRY_VERIFY(menu->sortUrgentCheck->hasFocus());
    // Size and hint are noted along with the first picture, to show later that the ring does not
    // change them.
    const QSize size = button->size();
    const QSize hint = button->sizeHint();
    const QImage unfocused = button->grab().toImage();
    // Given as if the Tab key had brought it, the way the ring matters to someone using the
    // keyboard.
    button->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(button->hasFocus());
    const QImage focused = button->grab().toImage();

    // A white ring along the button's edge, which is not white without the focus.
    const QColor white(Qt::white);
    // The middle of an edge is clear of the corners, where rounding could leave the ring out.
    const QPoint top(button->width() / 2, 0);
    const QPoint left(0, button->height() / 2);
    QCOMPARE(focused.pixelColor(top), white);
    QCOMPARE(focused.pixelColor(left), white);
    // Without this, a button with a white edge at all times would pass.
    QVERIFY(unfocused.pixelColor(top) != white);
    QVERIFY(unfocused.pixelColor(left) != white);
    // The ring takes no room: nothing moves.
    QCOMPARE(button->size(), size);
    QCOMPARE(button->sizeHint(), hint);
}

void TestSettingsMenu::closing_gives_the_focus_back()
{
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // Stands for whatever had the focus before the drawer was opened. It lies outside the drawer,
    // and the window deletes it.
    auto *before = new QPushButton(QStringLiteral("elsewhere"), window.get());
    before->show();
    before->setFocus();
    QTRY_VERIFY(before->hasFocus());

    // init left the drawer standing open, so it is hidden first and open_drawer starts from a
    // closed one with the focus elsewhere.
    menu->hide();
    menu->open_drawer();
    // Jumps to the end of the slide, which finishes the animation at once and spares the test its
    // 300 milliseconds.
    menu->animation->setCurrentTime(menu->animation->duration());
    // The focus has to be inside the drawer, or closing it would have nothing to give back.
    menu->lockCheck->setFocus();
    QTRY_VERIFY(menu->lockCheck->hasFocus());

    menu->close_drawer();
    // Checked before the slide has ended: the focus goes back when closing begins, so no key press
    // is lost to a drawer on its way out.
    QVERIFY(before->hasFocus());
    menu->animation->setCurrentTime(menu->animation->duration());
    // The drawer is hidden only once the slide is over, which the jump above brings about.
    QVERIFY(menu->isHidden());
    // Checked again because hiding a widget can move the focus; it must still be where it was
    // given back.
    QVERIFY(before->hasFocus());
}

QTEST_MAIN(TestSettingsMenu)
#include "tst_settings_menu.moc"
