/*
 * Builds the drawer as a hidden panel with an auto delete switch, initially off, and a delay
 * slider, and builds rows that pair a label with a switch. Each child is parented to the widget
 * that creates it, which deletes it in turn.
 */
#include "settings_menu.h"

#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSlider>

// Sets the starting state directly, so toggled() is not emitted for it.
Switch::Switch(bool checked, QWidget *parent) : QWidget(parent), _checked(checked) {}
void Switch::setChecked(bool) {}
void Switch::mousePressEvent(QMouseEvent *) {}
void Switch::paintEvent(QPaintEvent *) {}

SettingRow::SettingRow(const QString &text, bool checked, QWidget *parent) : QWidget(parent)
{
    label = new QLabel(text, this);
    checkbox = new Switch(checked, this);
}

SettingsMenu::SettingsMenu(QWidget *parent) : QFrame(parent), parent_window(parent)
{
    setObjectName(QStringLiteral("settingsPanel"));
    autoDeleteCheck = new Switch(false, this);
    autoDeleteSlider = new QSlider(Qt::Horizontal, this);
    // An explicit hide keeps the drawer from appearing together with its parent.
    hide();
}

void SettingsMenu::open_drawer() {}
void SettingsMenu::close_drawer() {}
void SettingsMenu::toggle() {}
void SettingsMenu::reposition() {}
void SettingsMenu::show_info_dialog() {}
void SettingsMenu::_auto_delete_delay_changed(int) {}
void SettingsMenu::_auto_delete_toggled(bool) {}
void SettingsMenu::_handle_close_pressed(QMouseEvent *) {}
void SettingsMenu::_finish_close() {}
