#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

// Ends the event loop once a shown window is exposed and painted. Start-up
// is measured as whole processes (bench_start): the program runs with
// TESSIVA_QUIT_WHEN_SHOWN set and the time to its exit is the time to its
// window. Header-only, so the minimal program it is compared with needs
// nothing but Qt Widgets.
class QuitWhenShown : public QObject {
public:
    // Call after window.show(), which creates the native window.
    explicit QuitWhenShown(QWidget &window) : QObject(&window)
    {
        if (QWindow *handle = window.windowHandle())
            handle->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Queued: the expose is painted first.
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed())
            QTimer::singleShot(0, [] { QCoreApplication::quit(); });
        return false;
    }
};
