// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "backdrop_cache.h"

#include <QAbstractButton>
#include <QList>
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

    // The switch's words, as translated.
    struct Words {
        QString letters;
        QString duration;
        QString target;
    };
    static Words words();
    // Copies of the switch's face in either mode, without focus, drawn for
    // `ground` in any thread, ahead of the first switch's paint.
    static QList<backdrop_cache::Ahead> faces_ahead(const backdrop_cache::Ground &ground,
                                                     const Words &words);
    static constexpr int faceWidth = 68;
    static constexpr int faceHeight = 54;

signals:
    void mode_changed(const QString &mode);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void checkStateSet() override;
    void nextCheckState() override;

private:
    static QByteArray face_key(bool duration, bool focused, const Words &words);
    // The switch's face, drawn into `area`; touches nothing but the painter.
    static void draw_face(QPainter *painter, const QRect &area, bool duration, bool focused,
                          const Words &words);
    void flip();
    // Brings the button's checked state in line with mode, and tells a
    // screen reader.
    void follow_mode();

    bool locked = false;
};
