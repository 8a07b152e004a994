#pragma once

#include "core/access/template_placement.h"

#include <QDialog>

#include <optional>

struct AppState;
class Dialogs;
class HeaderPanel;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QSortFilterProxyModel;
class QSpinBox;
class QStandardItemModel;
class TextCatalogue;

// Add Device: a template chosen from the TEMPLATES folder (searchable, with
// its description), the slave's address, port and unit id, a name prefix and
// how many devices. OK places them into the tables it was given and closes
// only when all fit; the caller applies the addition.
class TFAddDevice : public QDialog {
    Q_OBJECT
public:
    TFAddDevice(const AppState &state, const TextCatalogue &catalogue, Dialogs &dialogs, QWidget *parent = nullptr);

    // The tables the devices are added to; the addition starts from them.
    void setTables(const AccessTables &requests, const AccessTables &objects);
    // Lists the templates again and clears the last addition.
    void FormShow();
    int exec() override;
    void Set_Lang();

    void Btn_OKClick();
    // After OK: the tables with the devices, and what to tell the user.
    const std::optional<DeviceAddition> &addition() const { return m_addition; }
    QString report() const;

private:
    void showDescription();
    const DeviceTemplate *chosenTemplate() const;

    const AppState &m_state;
    const TextCatalogue &m_catalogue;
    Dialogs &m_dialogs;
    AccessTables m_requests;
    AccessTables m_objects;
    QList<DeviceTemplate> m_templates;
    std::optional<DeviceAddition> m_addition;
    QString m_addedTemplate;

    HeaderPanel *m_header;
    QStandardItemModel *m_model;
    QSortFilterProxyModel *m_filter;
    QLineEdit *E_Search;
    QListView *LV_Templates;
    QLabel *L_Description;
    QLabel *L_IP, *L_Port, *L_Unit, *L_Prefix, *L_Count;
    QLineEdit *E_IP;
    QLineEdit *E_Port;
    QSpinBox *E_Unit;
    QLineEdit *E_Prefix;
    QSpinBox *E_Count;
    QComboBox *CB_Step;
    QPushButton *Btn_OK;
    QPushButton *Btn_Cancel;
};
