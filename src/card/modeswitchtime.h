// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QString>

// The small painted toggle beside a card's counter that picks the timer mode:
// knob up for "duration", knob down for "target". It is a checkable button
// (checked in "duration"), so Tab reaches it and Space flips it; a screen
// reader reads it as "Mode" with the word it shows as its value (see
// ModeSwitchAccess). A left press flips it at once, on
// the press. While locked it still shows the mode but takes no press or key.
class ModeSwitchTime : public QAbstractButton {
    Q_OBJECT

public:
    explicit ModeSwitchTime(QWidget *parent = nullptr);

    QSize sizeHint() const override;

    // Shows `mode` without announcing it: for a card that sets its own mode
    // (from a file, say) and wants the switch to follow.
    void set_mode(const QString &newMode);
    // A locked switch ignores presses, keys and a screen reader's actions.
    void set_locked(bool locked);
    bool is_locked() const { return locked; }
    // The word the switch shows in red: "Target" or "Duration".
    QString shown_mode() const;

    QString mode = QStringLiteral("target");

signals:
    void mode_changed(const QString &mode);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void checkStateSet() override;
    void nextCheckState() override;

private:
    void flip();
    // Brings the button's checked state in line with mode, and tells a
    // screen reader.
    void follow_mode();

    bool locked = false;
};
