// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk/add_menu.h"

#include "core/desk_requests.h"
#include "core/quick_timers.h"
#include "core/timer_text.h"
#include "desk/presets_dialog.h"
#include "look/desk_look.h"

#include <QMenu>
#include <QPushButton>
#include <QToolButton>

// Builds the menu and its arrow button as children of the add button's parent widget, so the
// button must have its parent before this runs. The menu is filled afresh each time it is about to
// show, from the recent timers and presets held by QuickTimers, whichever way it was opened.
// Choosing an offer leads to start, which sets the timer running from the present clock reading
// and hands it to the desk.
AddMenu::AddMenu(DeskModel *model, QuickTimers *timers, QPushButton *button)
    : QObject(button), desk(model), quick(timers), addButton(button)
{
    QWidget *window = button->parentWidget();
    menu = new QMenu(window);
    menu->setObjectName(QStringLiteral("addMenu"));
    menu->setStyleSheet(desk_look::menus());
    // Filling on each opening means that changes to the recent timers or presets need no watching.
    connect(menu, &QMenu::aboutToShow, this, &AddMenu::fill);

    arrow = new QToolButton(window);
    arrow->setObjectName(QStringLiteral("addMenuButton"));
    arrow->setText(QStringLiteral("\u25BE"));
    arrow->setAccessibleName(tr("Recent timers and presets"));
    arrow->setToolTip(tr("Recent timers and presets"));
    arrow->setFocusPolicy(Qt::StrongFocus);
    arrow->setPopupMode(QToolButton::InstantPopup);
    arrow->setMenu(menu);
    arrow->setFixedHeight(addButton->sizeHint().height());
    // The desk's button look, narrow beside "+ Timer".
    QString look = desk_look::buttons();
    // The shared style sheet selects QPushButton, which would not match the arrow; the renamed
    // selectors do.
    look.replace(QLatin1String("QPushButton"), QLatin1String("QToolButton"));
    arrow->setStyleSheet(look + QStringLiteral(R"(
QToolButton { padding: 8px 6px; }
QToolButton:focus { padding: 6px 4px; }
QToolButton::menu-indicator { image: none; width: 0px; }
)"));

    // A right click, or the Menu key on the focused button.
    addButton->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(addButton, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { open_at(addButton->mapToGlobal(at)); });
}

void AddMenu::open_at(const QPoint &global)
{
    // popup emits aboutToShow before it returns, so fill has made the actions the loop below
    // walks. It does not wait for the menu to close.
    menu->popup(global);
    // The first offer takes the keyboard, as with the arrow.
    for (QAction *a : menu->actions()) {
        // Skips the disabled headings and placeholders; with no recent timers the first preset is
        // chosen, or nothing if there are no presets either.
        if (!a->isSeparator() && a->isEnabled()) {
            menu->setActiveAction(a);
            break;
        }
    }
}

void AddMenu::fill()
{
    // Deletes the actions the menu owns, and their connections with them.
    menu->clear();
    const auto offer = [this](const QuickTimer &t) {
        // A nameless timer is offered under the name a new card has, the same one start gives it.
        const QString name = t.name.isEmpty() ? Timer().name : t.name;
        QAction *a =
            menu->addAction(tr("%1, %2").arg(name, timer_text::time_words(t.mode, t.seconds)));
        // The action keeps its own copy of the timer, so it does not depend on the list being
        // walked here.
        connect(a, &QAction::triggered, this, [this, t] { start(t); });
    };
    // Headings as disabled entries: a styled menu draws sections as bare lines.
    const auto heading = [this](const QString &text) {
        QAction *a = menu->addAction(text);
        a->setEnabled(false);
        QFont bold = a->font();
        bold.setBold(true);
        a->setFont(bold);
    };
    heading(tr("Recent"));
    for (const QuickTimer &t : quick->recent())
        offer(t);
    if (quick->recent().isEmpty())
        menu->addAction(tr("No timer started yet"))->setEnabled(false);
    menu->addSeparator();
    heading(tr("Presets"));
    for (const QuickTimer &t : quick->presets())
        offer(t);
    if (quick->presets().isEmpty())
        menu->addAction(tr("No presets: \"Save as preset\" in a card's menu makes one"))
            ->setEnabled(false);
    menu->addSeparator();
    QAction *edit = menu->addAction(tr("Edit presets…"));
    edit->setEnabled(!quick->presets().isEmpty());
    connect(edit, &QAction::triggered, this, &AddMenu::edit_presets);
}

bool AddMenu::start(const QuickTimer &timer)
{
    // One reading supplies both the wall time and the instant, so the two agree on when the timer
    // started.
    const local_clock::Reading clock = local_clock::read();
    Timer t = timer.timer();
    if (t.name.isEmpty())
        t.name = Timer().name;
    // A result of 0 means that no timer was added.
    return desk_requests::add(*desk, t.started_at(clock.now, clock.instant)) != 0;
}

void AddMenu::edit_presets()
{
    auto *dialog = new PresetsDialog(quick, addButton->window());
    // open returns at once, so the dialog lives on the heap and deletes itself when closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}
