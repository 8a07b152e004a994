#pragma once

#include <QString>

class QWidget;

// The one seam through which every form shows a message box or a file
// dialog, so tests can see each message and answer it.
class Dialogs {
public:
    enum class Answer { Ok, Yes, No, Cancel };
    enum class Buttons { YesNo, YesNoCancel };

    virtual ~Dialogs() = default;

    // An error box with an OK button.
    virtual void error(QWidget *parent, const QString &text) = 0;
    // An information box with an OK button.
    virtual void information(QWidget *parent, const QString &text) = 0;
    // A confirmation box; Cancel also when the box is closed.
    virtual Answer question(QWidget *parent, const QString &text, Buttons buttons) = 0;
    // A file-save dialog; empty when the user cancels.
    virtual QString saveFileName(QWidget *parent, const QString &caption, const QString &folder,
                                 const QString &filter) = 0;
    // A file-open dialog; empty when the user cancels.
    virtual QString openFileName(QWidget *parent, const QString &caption, const QString &folder,
                                 const QString &filter) = 0;
    // Opens a web link in the user's browser.
    virtual void openUrl(const QString &url) = 0;
};

// The real boxes.
class WidgetDialogs : public Dialogs {
public:
    void error(QWidget *parent, const QString &text) override;
    void information(QWidget *parent, const QString &text) override;
    Answer question(QWidget *parent, const QString &text, Buttons buttons) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &folder,
                         const QString &filter) override;
    QString openFileName(QWidget *parent, const QString &caption, const QString &folder,
                         const QString &filter) override;
    void openUrl(const QString &url) override;
};
