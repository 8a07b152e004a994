#pragma once

#include <QDialog>

class Dialogs;
class QLabel;
class ScreenFit;

// What the program is. Fixed English texts: a language switch leaves it alone.
class TFAbout : public QDialog {
    Q_OBJECT
public:
    TFAbout(Dialogs &dialogs, const QString &webBaseUrl, QWidget *parent = nullptr);

    void Label4Click();
    // Where this run keeps configurations and settings, in the current language.
    void showDataFolder(const QString &text);

private:
    Dialogs &m_dialogs;
    QString m_webBaseUrl;
    ScreenFit *m_screenFit = nullptr;
    QLabel *m_dataFolder = nullptr;
};
