#pragma once

#include "gui/access/access_table_dialog.h"

class TFBACnet_Eng_Unit;

// Set BACnet Access: the BACnet objects of the open configuration, a read and
// a write grid of 2000 rows each, or 1000 with long object names (read at
// each opening). Created once for the run; each opening reloads
// ModbusTCPM_BACnet_SetAccess.xml, only OK writes it. Names the device would
// show otherwise than typed are marked while editing; repeated names are
// asked about before saving.
class TFBACnetSetAccess : public AccessTableDialog {
    Q_OBJECT
public:
    TFBACnetSetAccess(AppState &state, const TextCatalogue &catalogue, Dialogs &dialogs, TFBACnet_Eng_Unit &unitPicker,
                      QWidget *parent = nullptr);

    // Desc_Lenght: the grids as the last opening sized them.
    bool longObjectNames() const { return tables().longObjectNames; }

protected:
    TableLoad loadTables() const override;
    QString filePath() const override;
    QList<CellFailure> firstFailure() const override;
    bool confirmSave() override;
    QString statusText() const override;
    bool overLimit() const override;

private:
    // The unit picker for an Eng. Unit cell (data coordinates).
    void pickUnit(int grid, int row);

    TFBACnet_Eng_Unit &m_unitPicker;
};
