#pragma once

#include <QDialog>
#include <QStringList>

struct AppState;
class HeaderPanel;
class QLabel;
class QListWidget;
class QPushButton;
class TextCatalogue;

// Picks one of the existing configurations, or asks for a configuration
// made again from bank files (the main window recovers it).
class TFOpenConf : public QDialog {
    Q_OBJECT
public:
    TFOpenConf(const AppState &state, const TextCatalogue &catalogue, QWidget *parent = nullptr);

    void Set_Lang();
    // The chosen configuration; kept between showings.
    const QString &nameConf() const { return m_nameConf; }
    const QStringList &configurations() const { return m_names; }

signals:
    // "Recover from bank files…": the dialog closes with Cancel.
    void recoverRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Load_Existing_Configuration();

    const AppState &m_state;
    const TextCatalogue &m_catalogue;
    HeaderPanel *m_header;
    QLabel *m_label;
    QListWidget *m_list;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    QPushButton *m_recover;
    QString m_nameConf;
    QStringList m_names;
};
