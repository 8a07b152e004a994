#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

// Runs `actions` on the dialog once its modal loop has started; the
// actions must end the dialog (accept, reject or a button click).
inline void whenShown(QDialog *dialog, std::function<void()> actions)
{
    // Each timer holds its own copy of the poll, so nothing keeps it alive
    // after it ran; the dialog as context stops the polling if it goes away.
    struct Poll {
        QDialog *dialog;
        std::function<void()> actions;
        void operator()() const
        {
            if (dialog->isVisible())
                actions();
            else
                QTimer::singleShot(5, dialog, *this);
        }
    };
    QTimer::singleShot(0, dialog, Poll{dialog, std::move(actions)});
}
