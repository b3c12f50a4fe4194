// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk/flow_layout.h"
#include "desk/main_window.h"
#include "drawer/settings_menu.h"
#include "card/timer_widget.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

// The JSON parsing test suite, opened on a desk in use: not one of its files
// may pass as a timer set file, and not one may change anything on the desk.
//
// Each test loops over the corpus inside one function instead of one _data
// row per file: the desk is built once and compared after every file, and a
// failure names the file. A file that does change the desk is listed and the
// desk is built again, so one run reports every offending file.

namespace {

QString suite_folder()
{
    return QStringLiteral(KELVO_TESTDATA "/JSONTestSuite/test_parsing");
}

QByteArray file_bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct CardState {
    const TimerWidget *card;
    QString name;
    QString time; // the pickers' texts
    int hour, minute, second;
    std::optional<LocalDateTime> target;
    bool running;
    bool operator==(const CardState &) const = default;
};

// Everything that opening a file may change.
struct DeskSnapshot {
    QString project;
    QList<CardState> cards;
    int cardsInLayout;
    DeskSettings settings;
    bool clockHidden;
    QList<bool> switches;
    int slider;
    QString delayLabel;

    explicit DeskSnapshot(const MainWindow &w)
        : project(w.projectName->text()), cardsInLayout(w.timerArea->count()),
          settings(w.settings), clockHidden(w.clock->isHidden()),
          slider(w.settingsMenu->autoDeleteSlider->value()),
          delayLabel(w.settingsMenu->autoDeleteDelayLabel->text())
    {
        for (const TimerWidget *card : w.timers) {
            cards << CardState{card,
                               card->name->text(),
                               card->hourCombo->currentText() + ':' +
                                   card->minuteCombo->currentText() + ':' +
                                   card->secondCombo->currentText(),
                               card->hourCombo->currentIndex(),
                               card->minuteCombo->currentIndex(),
                               card->secondCombo->currentIndex(),
                               card->target,
                               card->running};
        }
        const SettingsMenu *m = w.settingsMenu;
        switches = {m->showClockCheck->isChecked(), m->showTimerModeCheck->isChecked(),
                    m->sortUrgentCheck->isChecked(), m->vibrationCheck->isChecked(),
                    m->lockCheck->isChecked(),       m->autoDeleteCheck->isChecked()};
    }

    bool operator==(const DeskSnapshot &) const = default;

    QString describe() const
    {
        QStringList names;
        for (const CardState &c : cards)
            names << c.name + ' ' + c.time + (c.running ? " running" : "");
        return QStringLiteral("project [%1], %2 cards [%3], delay %4, auto delete %5")
            .arg(project)
            .arg(cards.size())
            .arg(names.join(QStringLiteral(", ")))
            .arg(settings.auto_delete_delay)
            .arg(settings.auto_delete);
    }
};

// A desk in use: three cards (one running), a project name, and every drawer
// switch and the delay slider away from where a fresh desk has them.
std::unique_ptr<MainWindow> desk_in_use()
{
    auto w = std::make_unique<MainWindow>();
    w->projectName->setText(QStringLiteral("Kitchen"));
    const struct {
        const char *name;
        int h, m, s;
    } cards[] = {{"Tea", 0, 5, 0}, {"Bread", 1, 30, 15}, {"Eggs", 0, 7, 30}};
    for (const auto &c : cards) {
        w->add_timer();
        TimerWidget *card = w->timers.back();
        card->name->setText(QString::fromUtf8(c.name));
        card->hourCombo->setCurrentIndex(c.h);
        card->minuteCombo->setCurrentIndex(c.m);
        card->secondCombo->setCurrentIndex(c.s);
    }
    w->timers[1]->start();

    SettingsMenu *m = w->settingsMenu;
    for (Switch *s : {m->showClockCheck, m->showTimerModeCheck, m->sortUrgentCheck,
                      m->vibrationCheck, m->lockCheck, m->autoDeleteCheck})
        s->setChecked(!s->isChecked());
    m->autoDeleteSlider->setValue(37);
    return w;
}

// A valid timer set file with `value` as the text of "envName" or of the
// first event's "name"; the other place holds a plain text.
QByteArray wrapped(const QByteArray &value, bool asEventName)
{
    QByteArray text = "{\n"
                      "    \"version\": \"1.0\",\n"
                      "    \"envName\": @envName@,\n"
                      "    \"events\": [\n"
                      "        {\n"
                      "            \"id\": \"1\",\n"
                      "            \"name\": @name@,\n"
                      "            \"time\": \"01:02:03\",\n"
                      "            \"target\": null,\n"
                      "            \"fired\": false,\n"
                      "            \"deleteIn\": null,\n"
                      "            \"remaining\": null,\n"
                      "            \"expiredAt\": null,\n"
                      "            \"duration\": null\n"
                      "        },\n"
                      "        {\n"
                      "            \"id\": \"2\",\n"
                      "            \"name\": \"Second\",\n"
                      "            \"time\": \"00:00:09\",\n"
                      "            \"target\": 1797000000000,\n"
                      "            \"fired\": false,\n"
                      "            \"deleteIn\": null,\n"
                      "            \"remaining\": null,\n"
                      "            \"expiredAt\": null,\n"
                      "            \"duration\": null\n"
                      "        }\n"
                      "    ],\n"
                      "    \"settings\": {\n"
                      "        \"showClock\": true,\n"
                      "        \"sortUrgentFirst\": false,\n"
                      "        \"vibration\": false,\n"
                      "        \"locked\": false,\n"
                      "        \"autoDelete\": false,\n"
                      "        \"autoDeleteDelay\": 12\n"
                      "    }\n"
                      "}";
    // The plain place first, so that a value containing a placeholder stays as it is.
    if (asEventName) {
        text.replace("@envName@", "\"Wrapped\"");
        text.replace("@name@", value);
    } else {
        text.replace("@name@", "\"Wrapped card\"");
        text.replace("@envName@", value);
    }
    return text;
}

} // namespace

class TstFileCorpus : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void everySuiteFileIsRefused();
    void brokenTextInsideAValidFileIsRefused();
    void wrapperWithPlainTextIsAccepted_data();
    void wrapperWithPlainTextIsAccepted();

private:
    QString write(const QByteArray &bytes);

    QTemporaryDir dir;
    QStringList suite;
};

void TstFileCorpus::initTestCase()
{
    QVERIFY(dir.isValid());
    suite = QDir(suite_folder()).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    QVERIFY2(suite.size() >= 300, qPrintable(suite_folder()));

    // The fixture really is away from a fresh desk in every value compared.
    const auto w = desk_in_use();
    const MainWindow fresh;
    QCOMPARE(w->timers.size(), 3);
    QVERIFY(w->timers[1]->running && w->timers[1]->target);
    const DeskSettings &s = w->settings;
    const DeskSettings &f = fresh.settings;
    QVERIFY(s.show_clock != f.show_clock && s.sort_urgent != f.sort_urgent &&
            s.vibration != f.vibration && s.lock_desk != f.lock_desk &&
            s.auto_delete != f.auto_delete && s.auto_delete_delay != f.auto_delete_delay &&
            s.show_timer_mode != f.show_timer_mode);
    QVERIFY(w->settingsMenu->autoDeleteCheck->isChecked());
    QCOMPARE(w->settingsMenu->autoDeleteSlider->value(), 37);
}

void TstFileCorpus::cleanup()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString TstFileCorpus::write(const QByteArray &bytes)
{
    const QString path = dir.filePath(QStringLiteral("wrapped.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TstFileCorpus::everySuiteFileIsRefused()
{
    auto w = desk_in_use();
    DeskSnapshot before(*w);
    QStringList faults;
    for (const QString &name : std::as_const(suite)) {
        const bool opened = w->load_timers_from(QDir(suite_folder()).filePath(name));
        const DeskSnapshot after(*w);
        if (opened || after != before) {
            faults << name + (opened ? " opened: " : " refused but changed: ") + after.describe();
            w = desk_in_use();
            before = DeskSnapshot(*w);
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

// Each text that is not JSON, put where the file holds a text, breaks the
// whole file: the project name and the first card's name.
void TstFileCorpus::brokenTextInsideAValidFileIsRefused()
{
    auto w = desk_in_use();
    DeskSnapshot before(*w);
    QStringList faults;
    int checked = 0;
    for (const QString &name : std::as_const(suite)) {
        if (!name.startsWith(u'n'))
            continue;
        const QByteArray value = file_bytes(QDir(suite_folder()).filePath(name));
        for (const bool asEventName : {false, true}) {
            const bool opened = w->load_timers_from(write(wrapped(value, asEventName)));
            const DeskSnapshot after(*w);
            if (opened || after != before) {
                faults << name + (asEventName ? " as a card name" : " as the project name") +
                              (opened ? " opened: " : " refused but changed: ") +
                              after.describe();
                w = desk_in_use();
                before = DeskSnapshot(*w);
            }
            ++checked;
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    QVERIFY(checked >= 2 * 180);
}

void TstFileCorpus::wrapperWithPlainTextIsAccepted_data()
{
    QTest::addColumn<bool>("asEventName");
    QTest::newRow("plain text as the project name") << false;
    QTest::newRow("plain text as a card name") << true;
}

void TstFileCorpus::wrapperWithPlainTextIsAccepted()
{
    QFETCH(bool, asEventName);
    const auto w = desk_in_use();
    QVERIFY(w->load_timers_from(write(wrapped("\"Pl\u00e4in \\\"text\\\"\"", asEventName))));

    const QString plain = QStringLiteral("Pläin \"text\"");
    QCOMPARE(w->projectName->text(), asEventName ? QStringLiteral("Wrapped") : plain);
    QCOMPARE(w->timers.size(), 2);
    QCOMPARE(w->timers[0]->name->text(), asEventName ? plain : QStringLiteral("Wrapped card"));
    QCOMPARE(w->timers[0]->hourCombo->currentIndex(), 1);
    QCOMPARE(w->timers[0]->secondCombo->currentIndex(), 3);
    QCOMPARE(w->timers[1]->name->text(), QStringLiteral("Second"));
    QVERIFY(w->timers[1]->target);
    QVERIFY(!w->timers[0]->running && !w->timers[1]->running);
    QVERIFY(w->settings.show_clock && !w->settings.lock_desk && !w->settings.auto_delete);
    QCOMPARE(w->settings.auto_delete_delay, 12);
    QVERIFY(!w->settingsMenu->autoDeleteCheck->isChecked());
    QCOMPARE(w->settingsMenu->autoDeleteSlider->value(), 12);
}

QTEST_MAIN(TstFileCorpus)
#include "tst_file_corpus.moc"
