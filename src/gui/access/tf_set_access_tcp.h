#pragma once

#include "core/access/access_tables.h"

#include <QDialog>

struct AppState;
class AccessTablesEditor;
class Dialogs;
class HeaderPanel;
class QLabel;
class QPushButton;
class TextCatalogue;

// Set Modbus Access: the Modbus TCP requests of the open configuration, a
// read and a write grid of 2000 rows each. Created once for the run; each
// opening reloads ModbusTCPM_SetAccess.xml, only OK writes it.
class TFSetAccessTCP : public QDialog {
    Q_OBJECT
public:
    TFSetAccessTCP(AppState &state, const TextCatalogue &catalogue, Dialogs &dialogs, QWidget *parent = nullptr);

    // Loads the file into the grids (empty grids when it is missing). A file
    // that could not be read whole is told, and its rows read stay.
    void FormShow();
    // FormShow, then the modal loop. Accepted when the file was written.
    int exec() override;
    void Set_Lang();

    // The first failure in a message box and the cursor on its cell; true
    // when both tables are valid.
    bool Controllo_dati();

    const AccessTables &tables() const;
    AccessTablesEditor *editor() const { return m_editor; }

private:
    void Btn_OKClick();
    void Btn_InsRowClick();
    void Btn_DelRow_Click();
    void showRequestCount();

    AppState &m_state;
    const TextCatalogue &m_catalogue;
    Dialogs &m_dialogs;
    bool m_fileIncomplete = false;

    HeaderPanel *m_header;
    AccessTablesEditor *m_editor;
    QLabel *m_requestCount;
    QPushButton *Btn_OK;
    QPushButton *Btn_Cancel;
    QPushButton *Btn_InsRow;
    QPushButton *Btn_DelRow;
};
