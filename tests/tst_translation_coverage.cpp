// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/attention.h"
#include "desktop/desk_keeper.h"
#include "core/desk_model.h"
#include "desk/keep_warning_bar.h"
#include "core/local_clock.h"
#include "desk/main_window.h"
#include "drawer/settings_menu.h"
#include "card/timer_widget.h"
#include "desk/undo_bar.h"
#include "support/desk_in_every_state.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <tuple>

namespace {

const QString open = QStringLiteral("\u27e6");
const QString close = QStringLiteral("\u27e7");

// Gives back every text it is asked for between the markers, so a text that
// shows without them never went through the translation. Remembers what the
// program asked for (Qt's own contexts begin with a Q).
class MarkingTranslator : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *disambiguation,
                      int n) const override
    {
        if (!source || !*source)
            return {};
        const QByteArray ctx(context);
        if (!(ctx.size() > 1 && ctx[0] == 'Q' && QChar(ctx[1]).isUpper()))
            asked.insert({ctx, QByteArray(source), QByteArray(disambiguation), n});
        return open + QString::fromUtf8(source) + close;
    }

    mutable std::set<std::tuple<QByteArray, QByteArray, QByteArray, int>> asked;
};

// What is left of a text once the marked parts and the user's own words are
// taken out; letters left there were shown untranslated.
QString unmarked(QString text, const QStringList &userWords)
{
    for (const QString &word : userWords)
        text.replace(word, QString());
    QString left;
    int depth = 0;
    for (const QChar c : text) {
        if (c == open[0])
            ++depth;
        else if (c == close[0])
            depth = qMax(0, depth - 1);
        else if (depth == 0)
            left += c;
    }
    return left;
}

bool has_letters(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
}

} // namespace

// Every text of the program goes through the translation: under a translator
// that marks what it gives back, no text, tooltip or accessible name of the
// desk, its cards in every state, the drawer, the card's menu or a dialog
// shows unmarked. The clock and the counters' numbers stay as they are.
class TestTranslationCoverage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void everyTextIsTranslated_data();
    void everyTextIsTranslated();
    void dialogsAreTranslated_data();
    void dialogsAreTranslated();
    void titleAndNotificationsAreTranslated();
    void germanHasEveryTextAskedFor();

private:
    // The texts of a widget and, unless only the top is wanted, everything in it.
    void collect(QWidget *top, bool walkChildren = true);
    void collect_text(QObject *where, const QString &what, const QString &text);
    // Once a modal dialog of the type is up, hands it to act.
    template <typename Dialog> void when_shown(const std::function<void(Dialog *)> &act);
    void collect_file_dialog(QFileDialog *files);

    MarkingTranslator marker;
    LocalDateTime now;
    std::unique_ptr<MainWindow> window;
    QStringList userWords;
    QStringList untranslated;
    // Every text read, marked or not.
    QStringList seen;
};

void TestTranslationCoverage::initTestCase()
{
    QVERIFY(QCoreApplication::installTranslator(&marker));
}

void TestTranslationCoverage::init()
{
    window = shown_desk_at_ten(&now);
    QVERIFY(window);
    userWords = {QStringLiteral("Pasta"), QStringLiteral("Tea"), QStringLiteral("Bread"),
                 QStringLiteral("Eggs"), QStringLiteral("Laundry")};
    untranslated.clear();
    seen.clear();
}

void TestTranslationCoverage::cleanup()
{
    // Quick at any number of cards, as at quit.
    MainWindow::prepare_teardown();
    window.reset();
    local_clock::set_source({});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestTranslationCoverage::cleanupTestCase()
{
    QCoreApplication::removeTranslator(&marker);
}

void TestTranslationCoverage::collect_text(QObject *where, const QString &what, const QString &text)
{
    if (!text.isEmpty())
        seen << text;
    // A key's own name ("N" of Ctrl+N) is not translated; its modifiers are.
    static const QRegularExpression keyName(QStringLiteral("\u27e6\\+\u27e7[^\\s)\u27e6]+"));
    if (has_letters(unmarked(QString(text).remove(keyName), userWords)))
        untranslated << QStringLiteral("%1 %2 %3: \"%4\"")
                            .arg(QString::fromLatin1(where->metaObject()->className()),
                                 where->objectName(), what, text);
}

void TestTranslationCoverage::collect(QWidget *top, bool walkChildren)
{
    QList<QWidget *> widgets{top};
    if (walkChildren)
        widgets += top->findChildren<QWidget *>();
    for (QWidget *w : std::as_const(widgets)) {
        if (!w->isVisibleTo(top) && w != top)
            continue;
        if (w->isWindow())
            collect_text(w, QStringLiteral("title"), w->windowTitle());
        collect_text(w, QStringLiteral("tooltip"), w->toolTip());
        collect_text(w, QStringLiteral("accessible name"), w->accessibleName());
        collect_text(w, QStringLiteral("accessible description"), w->accessibleDescription());
        if (auto *label = qobject_cast<QLabel *>(w)) {
            // Rich text: the words, not the markup.
            static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
            collect_text(w, QStringLiteral("text"), QString(label->text()).remove(tag));
        }
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            collect_text(w, QStringLiteral("text"), button->text());
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            collect_text(w, QStringLiteral("text"), edit->text());
            collect_text(w, QStringLiteral("placeholder"), edit->placeholderText());
        }
        if (auto *combo = qobject_cast<QComboBox *>(w)) {
            for (int i = 0; i < combo->count(); ++i)
                collect_text(w, QStringLiteral("item"), combo->itemText(i));
        }
        for (QAction *action : w->actions()) {
            collect_text(action, QStringLiteral("action"), action->text());
            collect_text(action, QStringLiteral("action tooltip"), action->toolTip());
        }
        if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w)) {
            collect_text(w, QStringLiteral("read name"), iface->text(QAccessible::Name));
            collect_text(w, QStringLiteral("read description"),
                         iface->text(QAccessible::Description));
            if (iface->role() != QAccessible::EditableText)
                collect_text(w, QStringLiteral("read value"), iface->text(QAccessible::Value));
        }
    }
}

template <typename Dialog>
void TestTranslationCoverage::when_shown(const std::function<void(Dialog *)> &act)
{
    QTimer::singleShot(0, this, [act] {
        QTRY_VERIFY(qobject_cast<Dialog *>(QApplication::activeModalWidget()));
        act(qobject_cast<Dialog *>(QApplication::activeModalWidget()));
    });
}

void TestTranslationCoverage::collect_file_dialog(QFileDialog *files)
{
    // The folder's files and paths are the user's; the dialog's title,
    // labels, buttons and filters are what it says.
    collect(files, false);
    for (QWidget *w : files->findChildren<QWidget *>()) {
        if (qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w))
            collect(w, false);
    }
    for (const QString &filter : files->nameFilters())
        collect_text(files, QStringLiteral("filter"), filter);
}

void TestTranslationCoverage::everyTextIsTranslated_data()
{
    QTest::addColumn<bool>("withCards");
    QTest::addColumn<bool>("drawerOpen");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("bars");

    QTest::newRow("empty desk") << false << false << false << false;
    QTest::newRow("cards in every state") << true << false << false << false;
    QTest::newRow("cards and the drawer open") << true << true << false << false;
    QTest::newRow("locked desk, drawer open") << true << true << true << false;
    QTest::newRow("a card deleted, the desk not kept") << true << false << false << true;
}

void TestTranslationCoverage::everyTextIsTranslated()
{
    QFETCH(bool, withCards);
    QFETCH(bool, drawerOpen);
    QFETCH(bool, locked);
    QFETCH(bool, bars);

    if (withCards)
        QVERIFY(put_cards_in_every_state(*window, &now));
    std::unique_ptr<DeskKeeper> keeper;
    QTemporaryDir folder;
    if (bars) {
        // Its folder is a file.
        QFile blocker(folder.filePath(QStringLiteral("data")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        keeper = std::make_unique<DeskKeeper>(window.get(), blocker.fileName() + "/desk.json");
        window->timers.constFirst()->deleteButton->click();
        QVERIFY(window->undoBar->isVisible());
        QVERIFY(!keeper->keep_now());
        auto *warning = window->findChild<KeepWarningBar *>();
        QVERIFY(warning && warning->isVisible());
    }
    if (locked)
        window->lockAction->trigger();
    if (drawerOpen) {
        window->drawerAction->trigger();
        QTRY_VERIFY(window->settingsMenu->isVisible());
    }
    collect(window.get());
    QVERIFY(seen.contains(QStringLiteral("\u27e6+ Timer\u27e7")));
    if (withCards) {
        // The cards are in the states they should be: counting, overtime, paused.
        QVERIFY(seen.contains(QStringLiteral("00:00:03")));
        QVERIFY(seen.contains(QStringLiteral("\u27e6+3 OVERTIME\u27e7")));
        QVERIFY(seen.filter(QStringLiteral("PAUSED")).size() > 0);
    }
    // The menu offers Pause, Resume or Start by the card's state.
    for (TimerWidget *card : std::as_const(window->timers)) {
        card->show_menu(card->mapToGlobal(QPoint(10, 10)));
        QVERIFY(card->menu);
        collect(card->menu);
        card->menu->close();
    }
    QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join(QLatin1Char('\n'))));
}

void TestTranslationCoverage::dialogsAreTranslated_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::newRow("information") << "information";
    QTest::newRow("save") << "save";
    QTest::newRow("open") << "open";
    QTest::newRow("a file refused") << "refused";
    QTest::newRow("the desk is full") << "full";
}

void TestTranslationCoverage::dialogsAreTranslated()
{
    QFETCH(QString, dialog);

    int seen = 0;
    const auto collectAndClose = [this, &seen](QDialog *d) {
        collect(d);
        d->reject();
        ++seen;
    };
    if (dialog == QLatin1String("information")) {
        when_shown<QDialog>(collectAndClose);
        window->findChild<QAbstractButton *>(QStringLiteral("infoButton"))->click();
    } else if (dialog == QLatin1String("save") || dialog == QLatin1String("open")) {
        when_shown<QFileDialog>([this, &seen](QFileDialog *files) {
            collect_file_dialog(files);
            files->reject();
            ++seen;
        });
        dialog == QLatin1String("save") ? window->save_timers() : window->load_timers();
    } else if (dialog == QLatin1String("refused")) {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("broken.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{ not a timer set");
        file.close();
        when_shown<QFileDialog>([this, path, &seen, collectAndClose](QFileDialog *files) {
            when_shown<QMessageBox>(collectAndClose);
            files->selectFile(path);
            static_cast<QDialog *>(files)->accept();
            ++seen;
        });
        window->load_timers();
    } else {
        // A full desk, opened from a file: the window makes its cards in one go.
        DeskModel full;
        for (int i = 0; i < timer_set_file::max_events; ++i)
            full.add_timer();
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("full.json"));
        QVERIFY(timer_set_file::write(path, *full.write()));
        QVERIFY(window->load_timers_from(path));
        window->add_timer();
        QVERIFY(window->fullNotice && window->fullNotice->isVisible());
        collect(window->fullNotice);
        seen = 1;
    }
    QCOMPARE(seen, dialog == QLatin1String("refused") ? 2 : 1);
    QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join(QLatin1Char('\n'))));
}

void TestTranslationCoverage::titleAndNotificationsAreTranslated()
{
    QVERIFY(put_cards_in_every_state(*window, &now));
    Attention attention(window.get(), nullptr);
    window->update_time_engine();
    collect_text(window.get(), QStringLiteral("title"), window->windowTitle());
    for (TimerWidget *card : std::as_const(window->timers)) {
        const Timer &timer = *window->desk->timer(card->timer_id());
        collect_text(card, QStringLiteral("notification summary"), Attention::summary(timer));
        collect_text(card, QStringLiteral("notification body"), Attention::body(timer));
    }
    QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join(QLatin1Char('\n'))));
}

// Run last: everything the walks above asked the translation for is in the
// German translation, under the same context (a text in another context than
// lupdate read it in, or left untranslated, would show in English).
void TestTranslationCoverage::germanHasEveryTextAskedFor()
{
    QVERIFY(!marker.asked.empty());
    QTranslator german;
    QVERIFY(german.load(QStringLiteral(":/i18n/kelvo-timers_de.qm")));
    QStringList missing;
    for (const auto &[context, source, disambiguation, n] : std::as_const(marker.asked)) {
        const char *which = disambiguation.isEmpty() ? nullptr : disambiguation.constData();
        if (german.translate(context.constData(), source.constData(), which, n).isEmpty())
            missing << QStringLiteral("%1: %2").arg(QString::fromUtf8(context),
                                                    QString::fromUtf8(source));
    }
    missing.sort();
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestTranslationCoverage)
#include "tst_translation_coverage.moc"
