#pragma once

#include "gui/access/access_table_dialog.h"
#include "gui/access/request_test_runner.h"

class QAction;
class RequestTestDialog;

// Set Modbus Access: the Modbus TCP requests of the open configuration, a
// read and a write grid of 2000 rows each. Created once for the run; each
// opening reloads ModbusTCPM_SetAccess.xml, only OK writes it.
class TFSetAccessTCP : public AccessTableDialog {
    Q_OBJECT
public:
    TFSetAccessTCP(AppState &state, const TextCatalogue &catalogue, Dialogs &dialogs, QWidget *parent = nullptr);

    void Set_Lang() override;
    // Where the test reads go; the real slave over Modbus TCP unless a test
    // gives its own.
    void setReaderFactory(RequestTestRunner::ReaderFactory factory);
    // Tests the request of the current row against its slave, in a window
    // of its own; nothing is sent for a row that fails its validation.
    void Btn_TestClick();
    RequestTestDialog *testDialog() const { return m_testDialog; }

protected:
    TableLoad loadTables() const override;
    QString filePath() const override;
    QList<CellFailure> firstFailure() const override;
    QString statusText() const override;
    bool overLimit() const override;

private:
    RequestTestRunner::ReaderFactory m_readerFactory;
    QPushButton *Btn_Test;
    QAction *m_testAction;
    RequestTestDialog *m_testDialog = nullptr;
};
