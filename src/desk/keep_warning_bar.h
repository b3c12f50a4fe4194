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

    // `retry`: whether "Try again" can help (not when the desk cannot be kept
    // this run at all).
    void show_failure(const QString &text, bool retry = true);
    // Something the user should know that needs no action (what went wrong
    // when the program last ended), until dismissed.
    void show_note(const QString &text);
    void clear();

    QLabel *message = nullptr;
    QPushButton *retryButton = nullptr;
    QPushButton *dismissButton = nullptr;

signals:
    void retry_requested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    void show_text(const QString &text);
};
