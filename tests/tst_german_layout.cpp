// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/desk_keeper.h"
#include "core/desk_model.h"
#include "desk/keep_warning_bar.h"
#include "core/local_clock.h"
#include "desk/main_window.h"
#include "drawer/settings_menu.h"
#include "card/timer_widget.h"
#include "desktop/translations.h"
#include "desk/undo_bar.h"
#include "support/desk_in_every_state.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

// Whether a widget lies inside one of these: what clips it is its own frame.
bool is_frame(const QWidget *w)
{
    // The cast also accepts subclasses and gives null for other types. Plain containers do not
    // count, so cut_texts() walks through them to the next frame further out.
    return w->isWindow() || qobject_cast<const TimerWidget *>(w) ||
           qobject_cast<const SettingsMenu *>(w) || qobject_cast<const UndoBar *>(w) ||
           qobject_cast<const KeepWarningBar *>(w);
}

} // namespace

// German words are longer than English ones: at the window's least width,
// every label, button, switch row and field of the desk, its cards in every
// state, the drawer and the information dialog shows its German text whole,
// neither cut by its own size nor by the card, drawer or bar around it.
class TestGermanLayout : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void textsFitAtTheLeastWidth_data();
    void textsFitAtTheLeastWidth();
    void informationDialogShowsItsTextWhole();

private:
    // What does not fit in top and the widgets in it, one line each.
    QStringList cut_texts(QWidget *top) const;

    // Set up once in initTestCase() and kept for the whole run, whereas the window is made anew
    // for each row.
    std::unique_ptr<Translations> german;
    // A member because its address is passed on twice, to shown_desk_at_ten() and to
    // put_cards_in_every_state(), so both work on the same variable.
    LocalDateTime now;
    std::unique_ptr<MainWindow> window;
};

void TestGermanLayout::initTestCase()
{
    german = std::make_unique<Translations>(QStringList{QStringLiteral("de-DE")});
    // The region is dropped: "de-DE" selects "de". If this fails, QtTest runs none of the test
    // slots, so nothing is measured in the wrong language.
    QCOMPARE(german->language(), QStringLiteral("de"));
}

void TestGermanLayout::init()
{
    // Runs before each data row, so the cards, the lock or the open drawer of one row do not reach
    // the next.
    window = shown_desk_at_ten(&now);
    QVERIFY(window);
}

void TestGermanLayout::cleanup()
{
    // The order matters: the teardown is announced while the window still exists, and the clock
    // source is reset only after the window is gone.
    MainWindow::prepare_teardown();
    window.reset();
    local_clock::set_source({});
    // Deletes at once what was handed to deleteLater(), so that no leftover object lives on into
    // the next row.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QStringList TestGermanLayout::cut_texts(QWidget *top) const
{
    QStringList cut;
    const auto say = [&cut](const QWidget *w, const QString &text, const QString &how) {
        // The arg() taking all three strings replaces them in one pass, so a percent sign in a
        // German text is not taken for a place marker.
        cut << QStringLiteral("%1 \"%2\": %3").arg(w->objectName(), text, how);
    };
    QList<QWidget *> widgets = top->findChildren<QWidget *>();
    // findChildren() leaves out top itself, so it is added by hand.
    widgets.prepend(top);
    for (QWidget *w : std::as_const(widgets)) {
        // Asks whether the widget would show if top did, so what is hidden itself or lies in a
        // hidden parent is passed over.
        if (!w->isVisibleTo(top))
            continue;
        QString text;
        if (auto *label = qobject_cast<QLabel *>(w)) {
            text = label->text();
            if (text.isEmpty())
                continue;
            // A wrapping label gives way in height: at its present width it must be as high as its
            // wrapped lines need. One without wrapping, below, gives way in width instead.
            if (label->wordWrap() && label->height() < label->heightForWidth(label->width()))
                say(w, text,
                    QStringLiteral("%1 high, needs %2")
                        .arg(label->height())
                        .arg(label->heightForWidth(label->width())));
            if (!label->wordWrap() && label->width() < label->sizeHint().width())
                say(w, text,
                    QStringLiteral("%1 wide, needs %2")
                        .arg(label->width())
                        .arg(label->sizeHint().width()));
        } else if (auto *button = qobject_cast<QPushButton *>(w)) {
            text = button->text();
            // The larger of the two counts, so a button with a set minimum width above its hint is
            // measured against that minimum.
            const int needs = std::max(button->sizeHint().width(), button->minimumWidth());
            // A button without text passes here but still goes on to the frame check below, unlike
            // an empty label, which is skipped altogether.
            if (!text.isEmpty() && button->width() < needs)
                say(w, text, QStringLiteral("%1 wide, needs %2").arg(button->width()).arg(needs));
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            text = edit->text();
            // A field scrolls what does not fit: 2 pixels of the field's own
            // margin on each side, and its frame.
            const int room = edit->contentsRect().width() - 4 - 2 * 2;
            // The comparison is strict, so a text that fills the room exactly still fits.
            if (edit->fontMetrics().horizontalAdvance(text) > room)
                say(w, text,
                    QStringLiteral("needs %1 of %2")
                        .arg(edit->fontMetrics().horizontalAdvance(text))
                        .arg(room));
        } else {
            continue;
        }
        // Cut by what it lies in: the card, the drawer, a bar, the window.
        QWidget *frame = w->parentWidget();
        // Climbs to the nearest frame, or to top if none comes first. The result is thus an
        // ancestor of the widget, as mapTo() requires.
        while (frame && frame != top && !is_frame(frame))
            frame = frame->parentWidget();
        if (frame && w != top) {
            // The widget's rectangle in the frame's coordinates. In a frame 200 wide, a label at x
            // 150 with width 60 would reach 210 and be reported; one ending exactly at the edge is
            // inside. A text can be listed twice, once for its own size and once for its frame.
            const QRect inFrame(w->mapTo(frame, QPoint(0, 0)), w->size());
            if (!frame->rect().contains(inFrame))
                say(w, text,
                    QStringLiteral("at %1,%2 %3x%4 outside %5")
                        .arg(inFrame.x())
                        .arg(inFrame.y())
                        .arg(inFrame.width())
                        .arg(inFrame.height())
                        .arg(frame->objectName()));
        }
    }
    return cut;
}

void TestGermanLayout::textsFitAtTheLeastWidth_data()
{
    QTest::addColumn<bool>("withCards");
    QTest::addColumn<bool>("drawerOpen");
    QTest::addColumn<bool>("bars");

    QTest::newRow("empty desk") << false << false << false;
    QTest::newRow("cards in every state") << true << false << false;
    QTest::newRow("drawer open, locked, auto delete on") << true << true << false;
    // This row needs the cards as well, because the undo bar comes from deleting the first timer
    // and constFirst() needs a list that is not empty.
    QTest::newRow("undo bar and the desk not kept") << true << false << true;
}

void TestGermanLayout::textsFitAtTheLeastWidth()
{
    QFETCH(bool, withCards);
    QFETCH(bool, drawerOpen);
    QFETCH(bool, bars);

    if (withCards)
        QVERIFY(put_cards_in_every_state(*window, &now, false));
    // Declared before the keeper and so removed after it. The keeper in turn is gone when the test
    // slot ends, before cleanup() destroys the window it was given.
    QTemporaryDir folder;
    std::unique_ptr<DeskKeeper> keeper;
    if (bars) {
        // Opening creates a plain file named data. A path that goes on below it, data/desk.json,
        // cannot be written, which makes keep_now() fail as the row needs.
        QFile blocker(folder.filePath(QStringLiteral("data")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        keeper = std::make_unique<DeskKeeper>(window.get(), blocker.fileName() + "/desk.json");
        window->timers.constFirst()->deleteButton->click();
        QVERIFY(!keeper->keep_now());
    }
    SettingsMenu *drawer = window->settingsMenu;
    if (drawerOpen) {
        window->lockAction->trigger();
        drawer->autoDeleteCheck->setChecked(true);
        drawer->open_drawer();
        // Jumps to the end of the opening animation, so the drawer is measured fully open and not
        // on its way.
        drawer->animation->setCurrentTime(drawer->animation->duration());
    }
    // Qt does not shrink a window below its minimum, so asking for width 1 ends at the least
    // width, whatever it is for the German texts.
    window->resize(1, 600);
    QTRY_VERIFY(window->width() == window->minimumWidth());
    // Delivers the layout requests still waiting, so the geometry is settled before it is
    // measured.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();

    // The German texts are on screen, not the English ones.
    QCOMPARE(window->addButton->text(), QStringLiteral("+ Timer"));
    // Checked in each row, with the drawer closed too, since reading the text does not need the
    // button to be visible.
    QCOMPARE(drawer->saveButton->text(), QStringLiteral("\U0001F4BE Speichern"));
    const QStringList cut = cut_texts(window.get());
    // The message lists all cut texts together with the width, so one run shows everything that
    // has to be changed.
    QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("at width %1:\n").arg(window->width()) +
                                       cut.join(QLatin1Char('\n'))));
}

void TestGermanLayout::informationDialogShowsItsTextWhole()
{
    window->resize(1, 600);
    QStringList cut;
    bool seen = false;
    // Queued before the dialog opens, because show_info_dialog() does not return until the dialog
    // is closed. The lambda runs in the dialog's event loop, and the locals it captures by
    // reference are still alive then.
    QTimer::singleShot(0, this, [this, &cut, &seen] {
        QTRY_VERIFY(qobject_cast<QDialog *>(QApplication::activeModalWidget()));
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog->windowTitle().startsWith(QStringLiteral("INFO")));
        // Measured while the dialog is on screen; reject() then closes it and lets the test go on.
        cut = cut_texts(dialog);
        seen = dialog->findChild<QLabel *>()->text().contains(QStringLiteral("Datenschutz"));
        dialog->reject();
    });
    window->settingsMenu->show_info_dialog();
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    // An empty list alone would also result if the dialog had never been measured. This makes sure
    // that the lambda got through and found the German text.
    QVERIFY(seen);
}

// Supplies main() with an application object, which must exist before the first window is made.
QTEST_MAIN(TestGermanLayout)
#include "tst_german_layout.moc"
