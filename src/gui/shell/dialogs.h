#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>
#include <QVariant>

#include <optional>

class QWidget;
class TextCatalogue;

// The one seam through which every form shows a message box or a file
// dialog, so tests can see each message and answer it.
class Dialogs {
public:
    enum class Answer { Ok, Yes, No, Cancel, Save, Discard };
    enum class Buttons { YesNo, YesNoCancel, SaveDiscardCancel };

    // One value a small input box asks for: a whole number within its range,
    // or a yes/no choice when the value is a bool.
    struct Field {
        QString label;
        QVariant value;
        qint64 minimum = 0;
        qint64 maximum = 0;
    };

    virtual ~Dialogs() = default;

    // An error box with an OK button.
    virtual void error(QWidget *parent, const QString &text) = 0;
    // An information box with an OK button.
    virtual void information(QWidget *parent, const QString &text) = 0;
    // A confirmation box; Cancel also when the box is closed.
    virtual Answer question(QWidget *parent, const QString &text, Buttons buttons) = 0;
    // A small box asking for the fields' values, prefilled; none when cancelled.
    virtual std::optional<QVariantList> values(QWidget *parent, const QString &title, const QList<Field> &fields) = 0;
    // A file-save dialog; empty when the user cancels.
    virtual QString saveFileName(QWidget *parent, const QString &caption, const QString &folder,
                                 const QString &filter) = 0;
    // A file-open dialog; empty when the user cancels.
    virtual QString openFileName(QWidget *parent, const QString &caption, const QString &folder,
                                 const QString &filter) = 0;
    // Opens a web link in the user's browser.
    virtual void openUrl(const QString &url) = 0;
    // A folder chooser; empty when the user cancels (and where a seam offers none).
    virtual QString existingFolder(QWidget *parent, const QString &caption, const QString &folder)
    {
        Q_UNUSED(parent);
        Q_UNUSED(caption);
        Q_UNUSED(folder);
        return {};
    }
};

// The real boxes. A message that is a long list shows its first lines and
// keeps the whole text in the box's details, so the box and its buttons stay
// on the screen.
class WidgetDialogs : public Dialogs {
public:
    // The texts of the boxes' own words ("… and N more lines"); English without one.
    void setCatalogue(const TextCatalogue *catalogue) { m_catalogue = catalogue; }

    void error(QWidget *parent, const QString &text) override;
    void information(QWidget *parent, const QString &text) override;
    Answer question(QWidget *parent, const QString &text, Buttons buttons) override;
    std::optional<QVariantList> values(QWidget *parent, const QString &title, const QList<Field> &fields) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &folder,
                         const QString &filter) override;
    QString openFileName(QWidget *parent, const QString &caption, const QString &folder,
                         const QString &filter) override;
    void openUrl(const QString &url) override;
    QString existingFolder(QWidget *parent, const QString &caption, const QString &folder) override;

    // The box a message shows in, not yet shown; the caller owns it.
    QMessageBox *messageBox(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                            QMessageBox::StandardButtons buttons) const;

private:
    const TextCatalogue *m_catalogue = nullptr;
};
