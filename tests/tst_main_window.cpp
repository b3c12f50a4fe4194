// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk/flow_layout.h"
#include "desk/main_window.h"
#include "desk/add_menu.h"
#include "desk/quick_entry.h"
#include "drawer/settings_menu.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

using local_clock::make;

// Checks the main window from the inside: how it is built, how its clock is written, how it looks
// once drawn, and what it says when it refuses something. Time comes from a fake clock that is
// installed before a test runs, because the window already writes its clock while it is being
// constructed. Tests that need a window make their own on the stack, so no cards or settings carry
// over between them. Some read members and layouts of a window that was never shown; those about
// geometry, focus or pixels first show it and wait until it is exposed.
class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void constructionBuildsTheDesk();
    void gridAndTopRow();
    void clockShowsTheTimeBeforeTheFirstShow();
    void tickWritesTheClock_data();
    void tickWritesTheClock();
    void resourcePathFindsTheEmbeddedIcon();
    void showsOnScreen();
    void styleSheetsGiveTheLook();
    void addingToAFullDeskIsRefusedInWords();
    void messageBoxesShowNamesAsTheyAre_data();
    void messageBoxesShowNamesAsTheyAre();

private:
    // The source installed by init() reads this at every call, so assigning to it is enough to
    // move the window's time.
    LocalDateTime fakeNow;
};

// Qt Test calls this before every test function and every data row, so a time set by one row does
// not reach the next.
void TestMainWindow::init()
{
    // The fraction of a second is not zero, so the expected text 09:05:07 also shows that it is
    // cut off.
    fakeNow = make(2026, 12, 16, 9, 5, 7, 400000);
    local_clock::set_source([this] { return fakeNow; });
}

// Runs after a failed test too, so the lambda that captured this object does not stay installed.
void TestMainWindow::cleanup()
{
    local_clock::set_source({});
}

void TestMainWindow::constructionBuildsTheDesk()
{
    MainWindow w;
    QCOMPARE(w.objectName(), QStringLiteral("mainWindow"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Kelvo Timers"));
    QCOMPARE(w.size(), QSize(900, 600));
    QCOMPARE(w.parentWidget(), nullptr);
    QCOMPARE(w.minimumSize(), QSize(0, 0)); // the user may shrink it

    QCOMPARE(w.settings, DeskSettings{});
    // Nothing above the cards carries a style sheet: Qt's style-sheet engine
    // would style each of their widgets once more.
    for (const QWidget *above = w.timerContainer; above; above = above->parentWidget())
        QVERIFY2(above->styleSheet().isEmpty(), qPrintable(above->objectName()));

    // The default name is real text and not a placeholder, for which text() would be empty.
    QCOMPARE(w.projectName->text(), QStringLiteral("PROJECT NAME"));
    QVERIFY(w.projectName->placeholderText().isEmpty());
    QCOMPARE(w.projectName->alignment(), Qt::AlignCenter);
    QCOMPARE(w.projectName->height(), 26);
    // This is QLineEdit's own default: the window sets no shorter limit.
    QCOMPARE(w.projectName->maxLength(), 32767);
    QCOMPARE(w.clock->alignment(), Qt::AlignCenter);
    QVERIFY(w.clock->styleSheet().contains("color: red"));

    QCOMPARE(w.addButton->text(), QStringLiteral("+ Timer"));
    QCOMPARE(w.settingsButton->text(), QString(QChar(0x2630)));

    // Looks the widgets up by object name, so renaming one fails here, with the missing name as
    // the message.
    for (const char *name : {"clock", "projectName", "addButton", "settingsButton",
                             "timerContainer", "scrollArea"})
        QVERIFY2(w.findChild<QWidget *>(name), name);
    QCOMPARE(w.settingsMenu->parentWidget(), &w);
    // The window is not shown yet, so isVisible() would be false for every child; isVisibleTo()
    // tells whether the drawer would appear along with the window.
    QVERIFY(!w.settingsMenu->isVisibleTo(&w));
    QCOMPARE(w.drawerHandle->parentWidget(), &w);

    QCOMPARE(w.scrollArea->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(w.scrollArea->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QCOMPARE(w.scrollArea->frameShape(), QFrame::NoFrame);
    // A resizable widget is fitted to the viewport, which gives the card layout its width.
    QVERIFY(w.scrollArea->widgetResizable());
    QCOMPARE(w.scrollArea->widget(), w.timerContainer);
    QCOMPARE(w.timerContainer->layout(), w.timerArea);
    QCOMPARE(w.timerArea->spacing(), 10);
    QCOMPARE(w.timerArea->contentsMargins(), QMargins(0, 0, 0, 0));
    QCOMPARE(w.timerArea->count(), 0);
    QVERIFY(w.timers.isEmpty());

    QVERIFY(w.timer->isActive());
    QCOMPARE(w.timer->interval(), 250);
    QVERIFY(!w.timer->isSingleShot());
    // A coarse timer may be about 5% off, here some 12 ms in 250, which hardly matters because the
    // text comes from the clock and not from counting ticks.
    QCOMPARE(w.timer->timerType(), Qt::CoarseTimer);
}

void TestMainWindow::gridAndTopRow()
{
    MainWindow w;
    auto *grid = qobject_cast<QGridLayout *>(w.layout());
    QVERIFY(grid);
    int row, column, rowSpan, columnSpan;

    const int scrollIndex = grid->indexOf(w.scrollArea);
    QVERIFY(scrollIndex >= 0);
    grid->getItemPosition(scrollIndex, &row, &column, &rowSpan, &columnSpan);
    // Row 1, column 0, one row high and two columns wide: the cards lie under the whole top row.
    QCOMPARE(QList<int>({row, column, rowSpan, columnSpan}), QList<int>({1, 0, 1, 2}));

    QHBoxLayout *top = nullptr;
    // The top row is a layout inside the grid and not a widget, so it is found by its type; the
    // position is taken in the same step.
    for (int i = 0; i < grid->count(); ++i) {
        if (auto *l = qobject_cast<QHBoxLayout *>(grid->itemAt(i)->layout())) {
            top = l;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        }
    }
    QVERIFY(top);
    QCOMPARE(QList<int>({row, column, rowSpan, columnSpan}), QList<int>({0, 0, 1, 2}));
    // With stretch 0 against 1, extra height goes to the cards and the top row keeps its own.
    QCOMPARE(grid->rowStretch(0), 0);
    QCOMPARE(grid->rowStretch(1), 1);

    // stretch, clock block, stretch, "+ Timer", its menu, menu button
    QCOMPARE(top->count(), 6);
    // A stretch is an item of its own and takes an index, which is why the clock block is at 1 and
    // the first button at 3.
    QVERIFY(top->itemAt(0)->spacerItem());
    auto *block = qobject_cast<QVBoxLayout *>(top->itemAt(1)->layout());
    QVERIFY(block);
    QCOMPARE(block->itemAt(0)->widget(), w.clock);
    QCOMPARE(block->itemAt(1)->widget(), w.projectName);
    QCOMPARE(block->itemAt(2)->widget(), w.quickEntry);
    QCOMPARE(block->spacing(), 2);
    QCOMPARE(block->contentsMargins(), QMargins(0, 0, 0, 0));
    QVERIFY(top->itemAt(2)->spacerItem());
    QCOMPARE(top->itemAt(3)->widget(), w.addButton);
    QCOMPARE(top->itemAt(4)->widget(), w.addMenu->arrow);
    QCOMPARE(top->itemAt(5)->widget(), w.settingsButton);
}

void TestMainWindow::clockShowsTheTimeBeforeTheFirstShow()
{
    MainWindow w;
    QVERIFY(!w.isVisible());
    QCOMPARE(w.clock->text(), QStringLiteral("09:05:07"));
}

void TestMainWindow::tickWritesTheClock_data()
{
    QTest::addColumn<LocalDateTime>("now");
    QTest::addColumn<QString>("text");
    QTest::newRow("seven seconds past 09:05") << make(2026, 12, 16, 9, 5, 7, 999999) << "09:05:07";
    // Starting from 23:59:59, this row crosses midnight, so the hour has to wrap to 00 and not
    // reach 24.
    QTest::newRow("one second after 23:59:59") << make(2026, 12, 17, 0, 0, 0, 1) << "00:00:00";
    QTest::newRow("late afternoon") << make(2026, 12, 16, 17, 45, 3) << "17:45:03";
}

void TestMainWindow::tickWritesTheClock()
{
    QFETCH(LocalDateTime, now);
    QFETCH(QString, text);
    // Set before the window is made, and different from every row's text, so a tick that wrote
    // nothing would be noticed.
    fakeNow = make(2026, 12, 16, 23, 59, 59);
    MainWindow w;
    QCOMPARE(w.clock->text(), QStringLiteral("23:59:59"));
    fakeNow = now;
    // Called directly: no event loop runs here, so the window's own timer cannot tick in between.
    w.update_time_engine();
    QCOMPARE(w.clock->text(), text);
}

void TestMainWindow::resourcePathFindsTheEmbeddedIcon()
{
    const QString path = resource_path(QStringLiteral("assets/Kelvo-Timer.png"));
    QCOMPARE(path, QStringLiteral(":/assets/Kelvo-Timer.png"));
    const QImage icon(path);
    // A path alone proves little; loading the image shows that the file is embedded and can be
    // decoded.
    QVERIFY(!icon.isNull());
    QVERIFY(icon.width() >= 256 && icon.height() >= 256);

    // A file that is not embedded resolves against the program's directory.
    const QString other = resource_path(QStringLiteral("assets/missing.png"));
    // Only the directory is made canonical, with symbolic links resolved: canonicalFilePath()
    // returns an empty string for a file that does not exist.
    QCOMPARE(other, QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath() +
                        QStringLiteral("/assets/missing.png"));
}

void TestMainWindow::showsOnScreen()
{
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.clock->isVisible());
    QVERIFY(w.projectName->isVisible());
    QVERIFY(!w.scrollArea->horizontalScrollBar()->isVisible());
    // The buttons sit right of the clock in the top row.
    QVERIFY(w.addButton->geometry().left() > w.clock->geometry().right());
    QVERIFY(w.settingsButton->geometry().left() > w.addButton->geometry().right());
    QCOMPARE(w.clock->geometry().center().y() < w.projectName->geometry().center().y(), true);
    QVERIFY(w.scrollArea->geometry().top() > w.projectName->geometry().bottom());
}

void TestMainWindow::styleSheetsGiveTheLook()
{
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // One picture of the window, taken before the focus is moved below; pixel() reads from it and
    // does not see later changes.
    const QImage image = w.grab().toImage();
    auto pixel = [&](QWidget *widget, QPoint inside) {
        return image.pixelColor(widget->mapTo(&w, inside));
    };

    QCOMPARE(image.pixelColor(5, 300), QColor("#000"));
    QCOMPARE(pixel(w.scrollArea, QPoint(10, 10)), QColor("#000"));

    // Style-sheet fonts and colours reach font() and palette() when a widget is polished, which
    // showing the window has brought about.
    QCOMPARE(w.clock->font().pixelSize(), 50);
    QVERIFY(w.clock->font().bold());
    QCOMPARE(w.clock->palette().color(QPalette::WindowText), QColor("red"));

    QCOMPARE(w.projectName->font().pixelSize(), 14);
    QVERIFY(w.projectName->font().bold());
    QCOMPARE(w.projectName->palette().color(QPalette::Text), QColor("#00aaff"));
    // No box: the field shows the window's black under a rule that is blue
    // while the field has the focus and dark grey otherwise.
    w.projectName->setFocus();
    // Focus arrives with the window's activation, which may take a few turns of the event loop, so
    // this is retried.
    QTRY_VERIFY(w.projectName->hasFocus());
    QCOMPARE(pixel(w.projectName, QPoint(3, 15)), QColor("#000"));
    // A fresh grab of the field alone, since its rule changes with the focus; y = 0 is the top row
    // of pixels, where the rule is drawn.
    QCOMPARE(w.projectName->grab().toImage().pixelColor(3, 0), QColor("#00aaff"));
    w.addButton->setFocus();
    QTRY_VERIFY(!w.projectName->hasFocus());
    QCOMPARE(w.projectName->grab().toImage().pixelColor(3, 0), QColor("#333"));

    for (QPushButton *button : {w.addButton, w.settingsButton}) {
        // Sampled near the top edge at mid-width, away from the rounded corners and above the
        // label.
        QCOMPARE(pixel(button, QPoint(button->width() / 2, 3)), QColor("#00aaff"));
        QVERIFY(button->font().bold());
        // Rounded corners show the window behind them.
        QCOMPARE(pixel(button, QPoint(0, 0)), QColor("#000"));
    }
}

// "+ Timer" on a desk that holds as many timers as a file can: nothing is
// added, and the window says why instead of doing nothing.
void TestMainWindow::addingToAFullDeskIsRefusedInWords()
{
    MainWindow w;
    timer_set_file::Document full;
    // Leaves room for exactly one more: with the limit of 2000 that the notice names, 1999 are
    // loaded, the next add makes 2000 and the one after is refused.
    full.events.resize(timer_set_file::max_events - 1);
    w.desk->load(full, fakeNow, QStringLiteral("Almost full"));
    // A desk this large makes its cards a batch at a time.
    QTRY_COMPARE_WITH_TIMEOUT(w.cards_to_make(), 0, 120000);
    w.add_timer(); // the last one that fits
    QCOMPARE(w.timers.size(), timer_set_file::max_events);
    QVERIFY(!w.fullNotice);

    const QByteArray before = w.timers_document().value();
    // Made after the last permitted add, so a count of 0 speaks for the refused one alone.
    QSignalSpy modified(w.desk, &DeskModel::modified);
    w.addTimerAction->trigger();
    QCOMPARE(modified.count(), 0);
    QCOMPARE(w.timers.size(), timer_set_file::max_events);
    QCOMPARE(w.timers_document().value(), before);
    QVERIFY(w.fullNotice && w.fullNotice->isVisible());
    // A modal box run by exec() would hold up trigger() until someone closed it.
    QVERIFY(!w.fullNotice->isModal());
    QVERIFY2(w.fullNotice->text().contains(QLatin1String("2000")), qPrintable(w.fullNotice->text()));

    // With one deleted, the next one is added.
    w.fullNotice->accept();
    w.desk->remove_timer(w.desk->timers().constFirst().id);
    w.addTimerAction->trigger();
    QCOMPARE(w.timers.size(), timer_set_file::max_events);
    // Accepting the notice hides it but must not destroy it, as it is still asked here; a
    // successful add does not bring it back.
    QVERIFY(!w.fullNotice->isVisible());
}

void TestMainWindow::messageBoxesShowNamesAsTheyAre_data()
{
    // A file name comes from the command line, the file manager or a script.
    QTest::addColumn<QString>("path");
    // Shown as rich text, the first two names would lose their tags and the third would have its
    // entities turned into angle brackets.
    QTest::newRow("a heading") << "/tmp/<h1 style=\"color:red\">Pay now</h1>.json";
    QTest::newRow("a link") << "/tmp/<a href=\"http://example.com\">click</a>";
    QTest::newRow("an entity") << "/tmp/&lt;b&gt;.json";
}

void TestMainWindow::messageBoxesShowNamesAsTheyAre()
{
    QFETCH(QString, path);
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Open's refusal, as start-up and the bus show it.
    w.warn_not_opened(path, QStringLiteral("No such file or directory"));
    QMessageBox *box = nullptr;
    // The assignment inside the condition keeps the box that was found; retrying allows for one
    // that appears only once events are processed.
    QTRY_VERIFY((box = w.findChild<QMessageBox *>(QStringLiteral("notOpenedNotice"))));
    QCOMPARE(box->textFormat(), Qt::PlainText);
    QVERIFY(box->text().contains(path));
    box->close();

    // The modal warning (a save that failed, a warning at start).
    Qt::TextFormat seen = Qt::AutoText;
    QString text;
    // Queued before warn() is called, because warn() does not return while its box is open; the
    // box's own event loop runs this, and accept() ends it.
    QTimer::singleShot(0, &w, [&] {
        auto *modal = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(modal);
        // Copied out while the box is open, since it may be gone once warn() returns. The start
        // value AutoText differs from the expected one, so a lambda that did not run would fail
        // the comparison.
        seen = modal->textFormat();
        text = modal->text();
        modal->accept();
    });
    w.warn(QStringLiteral("Save Kelvo-Timers"), path);
    QCOMPARE(seen, Qt::PlainText);
    QCOMPARE(text, path);
}

// Widgets need the QApplication that this macro creates; a guiless main would not do.
QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
