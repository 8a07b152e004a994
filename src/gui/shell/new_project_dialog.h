/*
 * Declares the dialog that creates an empty configuration under the projects folder and opens it.
 * It keeps references to the shared state, catalogue and dialog helper, which must outlive it.
 */
#pragma once

#include <QDialog>

struct AppState;
class Dialogs;
class HeaderPanel;
class QLabel;
class QLineEdit;
class QPushButton;
class TextCatalogue;

// Creates a new, empty configuration and makes it the open one.
class TFNew_Project : public QDialog {
    Q_OBJECT
public:
    TFNew_Project(AppState &state, const TextCatalogue &catalogue, Dialogs &dialogs, QWidget *parent = nullptr);

    void Set_Lang();

public slots:
    void Btn_OKClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    AppState &m_state;
    const TextCatalogue &m_catalogue;
    Dialogs &m_dialogs;
    HeaderPanel *m_header;
    QLabel *m_label;
    QLineEdit *m_name;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};
