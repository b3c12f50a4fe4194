// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

// The bar across the top of the window that says the desk could not be kept
// (a read-only or full data folder, a folder where desk.json should be): why,
// and where. It stays until a later write succeeds, so a failure is never
// silent; "Try again" writes at once.
class KeepWarningBar : public QFrame {
    Q_OBJECT

public:
    explicit KeepWarningBar(QWidget *parent);

    void show_failure(const QString &text);
    void clear();

    QLabel *message = nullptr;
    QPushButton *retryButton = nullptr;

signals:
    void retry_requested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
};
