#pragma once

#include "gui/access/access_tables_editor.h"

#include "core/access/access_tables.h"

#include <QDialog>

#include <functional>
#include <optional>

struct AppState;
class Dialogs;
class FindReplaceDialog;
class ImportPreviewDialog;
class HeaderPanel;
class QAction;
class QHBoxLayout;
class QMenu;
class QToolButton;
class QLabel;
class QPushButton;
class TextCatalogue;
class TFAddDevice;
struct DeviceAddition;

// What the two table dialogs share: the header, the two grids, a status line,
// Insert Row, Delete Row, Import, Export, OK and Cancel, Undo and Redo beside
// the tabs, and the grid's edit menu (its context menu) with Find and
// Replace, Go to Row and Fill Series. Import and Export exchange the grid of
// the active tab with a spreadsheet file; an import is one undoable step, and
// a file with any problem changes nothing. Each opening reloads the file and
// puts the focus on the first cell; OK stops on the first failure at its
// cell, then lets the dialog ask what it must, asks before replacing a file
// that was not read whole, and writes the file. Escape, Cancel and the close
// box ask before they discard edits. The size the user gives the window and
// its columns are kept across runs.
class AccessTableView;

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

    ~AccessTableDialog() override;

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

    // Escape, Cancel and the close box: with edits not saved, asks whether to
    // save them, discard them or stay.
    void reject() override;
    void done(int result) override;

    // Insert Row and Delete Row on every selected row; Go to Row; Fill Series
    // asking its start and step; Find and Replace opened for finding or replacing.
    void insertRows();
    void deleteRows();
    void goToRow();
    void fillSeries();
    void findReplace(bool replace);
    FindReplaceDialog *findReplaceDialog() const { return m_findReplace; }
    // The grid's edit menu as the context menu shows it.
    QMenu *editMenu();
    // How the import's preview is shown (tests answer it); exec() when none.
    using ImportPreviewRunner = std::function<void(ImportPreviewDialog &)>;
    void setImportPreviewRunner(ImportPreviewRunner runner);

    // Save as Template: the selected rows of the active grid with the rows
    // of the other file that go with them, into the TEMPLATES folder.
    void saveAsTemplate();
    // Add Device: the devices go into this dialog's grids as one undoable
    // step; the other file's rows wait for OK, which then writes both files.
    void addDevice();
    TFAddDevice *addDeviceWindow() const { return m_addDevice; }
    // How the Add Device window is shown (tests answer it); exec() when none.
    using AddDeviceRunner = std::function<void(TFAddDevice &)>;
    void setAddDeviceRunner(AddDeviceRunner runner) { m_addDeviceRunner = std::move(runner); }
    // The other file's tables as the added devices left them; none when
    // nothing waits to be written.
    const std::optional<AccessTables> &pendingOtherTables() const { return m_otherTables; }
    void setPendingOtherTables(std::optional<AccessTables> tables) { m_otherTables = std::move(tables); }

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

    // Whether the status line tells of more entries than the device takes.
    virtual bool overLimit() const = 0;

    // The rows of a grid that hold an entry: a filled key cell before the table's end.
    int filledRowCount(int grid) const;
    // A button of the dialog's own, after Import and Export.
    QPushButton *addButton(const char *name);
    // An action of the dialog's own at the end of the grids' edit menu; its
    // shortcut works wherever the focus is in the dialog.
    void addGridAction(QAction *action);

    void showEvent(QShowEvent *event) override;

    AppState &m_state;
    const TextCatalogue &m_catalogue;
    Dialogs &m_dialogs;

private:
    void Btn_OKClick();
    void Btn_InsRowClick();
    void Btn_DelRow_Click();
    void Btn_ImportClick();
    void Btn_ExportClick();
    QString otherFilePath() const;
    // The other file's tables: those waiting for OK, else the file, read whole.
    Result<AccessTables> otherTables() const;
    void showStatus();
    void showGridMenu(int grid, const QPoint &at);
    void createActions();
    void retranslateActions();
    // The active grid, unless a cell editor is open there.
    AccessTableView *idleGrid() const;
    QString windowStateFile() const;
    void restoreWindowState();
    void saveWindowState() const;

    Texts m_texts;
    bool m_windowStateRestored = false;
    ImportPreviewRunner m_previewRunner;
    FindReplaceDialog *m_findReplace = nullptr;
    QMenu *m_editMenu = nullptr;
    QList<QAction *> m_gridActions;  // the subclass's, at the menu's end
    QAction *A_Undo, *A_Redo, *A_Cut, *A_Copy, *A_Paste, *A_Clear, *A_Insert_Rows, *A_Delete_Rows, *A_Fill_Down,
        *A_Fill_Series, *A_Find, *A_Replace, *A_Go_To_Row;
    QToolButton *Btn_Undo;
    QToolButton *Btn_Redo;
    bool m_fileIncomplete = false;
    std::optional<std::pair<GridId, GridRow>> m_startCell;
    std::optional<AccessTables> m_otherTables;
    TFAddDevice *m_addDevice = nullptr;
    AddDeviceRunner m_addDeviceRunner;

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
    QAction *Btn_SaveTemplate;  // actions of the grids' edit menu
    QAction *Btn_AddDevice;
};
