#pragma once

#include <QDialog>

class Dialogs;

// What the program is. Fixed English texts: a language switch leaves it alone.
class TFAbout : public QDialog {
    Q_OBJECT
public:
    TFAbout(Dialogs &dialogs, const QString &webBaseUrl, QWidget *parent = nullptr);

    void Label4Click();

private:
    Dialogs &m_dialogs;
    QString m_webBaseUrl;
};
