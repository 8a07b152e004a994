#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

// Runs `actions` on the dialog once its modal loop has started; the
// actions must end the dialog (accept, reject or a button click).
inline void whenShown(QDialog *dialog, std::function<void()> actions)
{
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [dialog, actions, poll] {
        if (dialog->isVisible())
            actions();
        else
            QTimer::singleShot(5, *poll);
    };
    QTimer::singleShot(0, *poll);
}
