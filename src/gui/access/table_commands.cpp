/*
 * Undo commands over an AccessTableModel: redo applies the edit and keeps what it displaced, and
 * undo applies that back. m_done stays false through the first redo, which runs when the command
 * is pushed, so only undo and later redos call reveal.
 */
#include "gui/access/table_commands.h"

#include "gui/access/access_table_model.h"

namespace {

// A block's width is the length of its first row; an empty block has width 0.
int widthOf(const CellBlock &block)
{
    return block.rows.isEmpty() ? 0 : int(block.rows.front().size());
}

} // namespace

SetCellsCommand::SetCellsCommand(AccessTableModel &model, CellBlock block) : m_model(model), m_block(std::move(block))
{
}

void SetCellsCommand::redo()
{
    m_former = m_model.applyCells(m_block);
    if (m_done)
        m_model.reveal(m_former.top, m_former.left, int(m_former.rows.size()), widthOf(m_former));
    m_done = true;
}

void SetCellsCommand::undo()
{
    m_model.applyCells(m_former);
    m_model.reveal(m_former.top, m_former.left, int(m_former.rows.size()), widthOf(m_former));
}

void RowCommand::redo()
{
    m_displaced = m_model.applyRowEdit(m_edit, m_row);
    if (m_done)
        m_model.reveal(m_row.index(), 0, 1, m_model.table().columns);
    m_done = true;
}

void RowCommand::undo()
{
    m_model.revertRowEdit(m_edit, m_row, m_displaced);
    m_model.reveal(m_row.index(), 0, 1, m_model.table().columns);
}

void AllRowsCommand::redo()
{
    swapRows();
    if (m_done)
        m_model.reveal(0, 0, 1, m_model.table().columns);
    m_done = true;
}

void AllRowsCommand::undo()
{
    swapRows();
    m_model.reveal(0, 0, 1, m_model.table().columns);
}

void AllRowsCommand::swapRows()
{
    // applyAllRows returns the rows it replaced, so this one swap serves both redo and undo.
    m_rows = m_model.applyAllRows(std::move(m_rows));
}
