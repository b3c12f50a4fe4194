#pragma once

#include <QString>
#include <QWidget>

// The small painted toggle beside a card's counter that picks the timer mode:
// knob up for "duration", knob down for "target". A left press flips it.
class ModeSwitchTime : public QWidget {
    Q_OBJECT

public:
    explicit ModeSwitchTime(QWidget *parent = nullptr);

    QString mode = QStringLiteral("target");

signals:
    void mode_changed(const QString &mode);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};
