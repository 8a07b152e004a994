#pragma once

#include "core/access/table_edits.h"

#include <QUndoCommand>

#include <vector>

class AccessTableModel;
enum class RowEdit;

// The undoable edits of a grid. Each keeps what the core edit displaced and
// puts it back on undo; undo and every later redo bring the cells into sight.

class SetCellsCommand : public QUndoCommand {
public:
    SetCellsCommand(AccessTableModel &model, CellBlock block);
    void redo() override;
    void undo() override;

private:
    AccessTableModel &m_model;
    CellBlock m_block;
    CellBlock m_former;
    bool m_done = false;
};

// Insert Row or Delete Row at a row.
class RowCommand : public QUndoCommand {
public:
    RowCommand(AccessTableModel &model, RowEdit edit, GridRow row) : m_model(model), m_edit(edit), m_row(row) {}
    void redo() override;
    void undo() override;

private:
    AccessTableModel &m_model;
    RowEdit m_edit;
    GridRow m_row;
    QStringList m_displaced;
    bool m_done = false;
};

// Every row of a grid replaced at once (an import); undo puts the old rows back.
class AllRowsCommand : public QUndoCommand {
public:
    AllRowsCommand(AccessTableModel &model, std::vector<QStringList> rows) : m_model(model), m_rows(std::move(rows)) {}
    void redo() override;
    void undo() override;

private:
    // Holds the rows not in the grid: the new ones before redo, the old ones after.
    void swapRows();

    AccessTableModel &m_model;
    std::vector<QStringList> m_rows;
    bool m_done = false;
};
