#pragma once

#include "gui/access/access_table_dialog.h"

// Set Modbus Access: the Modbus TCP requests of the open configuration, a
// read and a write grid of 2000 rows each. Created once for the run; each
// opening reloads ModbusTCPM_SetAccess.xml, only OK writes it.
class TFSetAccessTCP : public AccessTableDialog {
    Q_OBJECT
public:
    TFSetAccessTCP(AppState &state, const TextCatalogue &catalogue, Dialogs &dialogs, QWidget *parent = nullptr);

protected:
    TableLoad loadTables() const override;
    QString filePath() const override;
    QList<CellFailure> firstFailure() const override;
    QString statusText() const override;
};
