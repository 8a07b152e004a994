#pragma once

#include "gui/access/access_tables_editor.h"

#include "core/access/access_tables.h"

#include <QDialog>

#include <optional>

struct AppState;
class Dialogs;
class HeaderPanel;
class QHBoxLayout;
class QLabel;
class QPushButton;
class TextCatalogue;

// What the two table dialogs share: the header, the two grids, a status line,
// Insert Row, Delete Row, Import, Export, OK and Cancel. Import and Export
// exchange the grid of the active tab with a spreadsheet file; an import is
// one undoable step, and a file with any problem changes nothing. Each opening reloads the file; OK
// stops on the first failure at its cell, then lets the dialog ask what it
// must, asks before replacing a file that was not read whole, and writes the
// file. The size the user gives the window stays for the run.
class AccessTableDialog : public QDialog {
    Q_OBJECT
public:
    // Catalogue entries of a dialog's texts.
    struct Texts {
        int caption, description, ok, cancel, deleteRow, insertRow, readTab, writeTab;
        int confirmDelete;  // followed by the row number
    };
    // Control names.
    struct Names {
        const char *form;
        const char *pages;
        std::array<AccessTablesEditor::GridNames, 2> grids;
        const char *status;
    };

    // Loads the file into the grids (empty grids when it is missing). A file
    // that could not be read whole is told, and its rows read stay.
    void FormShow();
    // FormShow, then the modal loop. Accepted when the file was written.
    int exec() override;
    virtual void Set_Lang();

    // The first failure in a message box and the cursor on its cell; true
    // when both tables are valid.
    bool Controllo_dati();

    // Called before opening: the cursor goes to that row, once, after the load.
    void setStartCell(GridId grid, GridRow row);

    const AccessTables &tables() const { return m_editor->tables(); }
    AccessTablesEditor *editor() const { return m_editor; }

protected:
    AccessTableDialog(AppState &state, const TextCatalogue &catalogue, Dialogs &dialogs, const Names &names,
                      const Texts &texts, const AccessTables &blank, AccessTablesEditor::Validation everyFailure,
                      QSize clientSize, QWidget *parent);

    // The dialog's file, read as each opening shows it.
    virtual TableLoad loadTables() const = 0;
    virtual QString filePath() const = 0;
    virtual QList<CellFailure> firstFailure() const = 0;
    // Asked after the validation passed; false keeps the dialog open.
    virtual bool confirmSave() { return true; }
    // The status line under the grids.
    virtual QString statusText() const = 0;

    // The rows of a grid that hold an entry: a filled key cell before the table's end.
    int filledRowCount(int grid) const;
    // A button of the dialog's own, after Import and Export.
    QPushButton *addButton(const char *name);

    AppState &m_state;
    const TextCatalogue &m_catalogue;
    Dialogs &m_dialogs;

private:
    void Btn_OKClick();
    void Btn_InsRowClick();
    void Btn_DelRow_Click();
    void Btn_ImportClick();
    void Btn_ExportClick();
    void showStatus();

    Texts m_texts;
    bool m_fileIncomplete = false;
    std::optional<std::pair<GridId, GridRow>> m_startCell;

    HeaderPanel *m_header;
    AccessTablesEditor *m_editor;
    QLabel *m_status;
    QHBoxLayout *m_buttons;
    QPushButton *Btn_OK;
    QPushButton *Btn_Cancel;
    QPushButton *Btn_InsRow;
    QPushButton *Btn_DelRow;
    QPushButton *Btn_Import;
    QPushButton *Btn_Export;
};
