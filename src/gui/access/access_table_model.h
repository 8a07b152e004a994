#pragma once

#include "core/access/column_schema.h"
#include "core/access/table_edits.h"
#include "core/access/table_validation.h"
#include "core/shell/cell_table.h"

#include <QAbstractTableModel>
#include <QHash>

#include <functional>

class QUndoStack;
class TextCatalogue;

// The two row edits of the Insert Row and Delete Row buttons.
enum class RowEdit { Insert, Delete };

// Something the device does with a cell silently, shown while editing but
// never blocking OK.
struct CellWarning {
    GridId grid;
    GridRow row;
    int column;  // data column
    CatalogueMessage message;
};

// A thin model over one grid of an access file: the cell texts stay in the
// CellTable it refers to. Column 0 holds the row numbers; model column c
// shows data column c - 1 of the schema. Invalid cells show the failures
// given to setFailures through their background and tooltip, cells with a
// warning through a background of their own. Every change goes through the
// undo stack when one is set.
class AccessTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The cell text exactly as stored, for every column kind.
    static constexpr int RawTextRole = Qt::UserRole + 1;

    AccessTableModel(const GridSchema &schema, CellTable &table, const TextCatalogue &catalogue,
                     QObject *parent = nullptr);

    const GridSchema &schema() const { return m_schema; }
    const CellTable &table() const { return m_table; }
    static constexpr int dataColumn(int modelColumn) { return modelColumn - 1; }
    static constexpr int modelColumn(int dataColumn) { return dataColumn + 1; }
    // The column's description; nullptr for the row numbers.
    const GridColumn *gridColumnAt(int modelColumn) const;

    // The table was replaced as a whole (a load).
    void reload();
    // Header texts from the catalogue again.
    void retranslate();
    void setUndoStack(QUndoStack *stack) { m_undoStack = stack; }
    // The failures of every grid; the model keeps those of its own.
    void setFailures(const QList<CellFailure> &failures);
    const CatalogueMessage *failureAt(int row, int dataColumn) const;
    // The warnings of every grid; the model keeps those of its own.
    void setWarnings(const QList<CellWarning> &warnings);

    // A cell's own note for its tooltip (the name of a unit number); empty for none.
    using CellNote = std::function<QString(int dataColumn, const QString &text)>;
    void setCellNote(CellNote note) { m_cellNote = std::move(note); }
    // A column's header tooltip (its range and unit); empty for none.
    using HeaderTip = std::function<QString(int dataColumn)>;
    void setHeaderTip(HeaderTip tip) { m_headerTip = std::move(tip); }
    // Cells an edit brings along (the Length a chosen type fixes): given the
    // table before the edit and the edit, a block to write in the same undo
    // step; no rows for none.
    using FollowingEdit = std::function<CellBlock(const CellTable &table, const CellBlock &edit)>;
    void setFollowingEdit(FollowingEdit following) { m_followingEdit = std::move(following); }

    // The user's edits, each one undoable step. Blocks use data coordinates.
    void editCells(const CellBlock &block);
    void editRow(RowEdit edit, GridRow row);
    // Row edits at several rows, in the order given, as one undoable step.
    void editRows(RowEdit edit, const QList<GridRow> &rows);
    // Every row of the grid at once (an import), one undoable step.
    void editAllRows(std::vector<QStringList> rows);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

signals:
    void revealRequested(const QModelIndex &topLeft, const QModelIndex &bottomRight);

private:
    // The edits themselves, for the undo commands alone, so that nothing
    // edits a grid past the history: each returns what it displaced (a row
    // edit: the row pushed out or removed).
    friend class SetCellsCommand;
    friend class RowCommand;
    friend class AllRowsCommand;
    CellBlock applyCells(const CellBlock &block);
    QStringList applyRowEdit(RowEdit edit, GridRow row);
    void revertRowEdit(RowEdit edit, GridRow row, const QStringList &displaced);
    // The grid's rows replaced by as many others; returns the former rows.
    std::vector<QStringList> applyAllRows(std::vector<QStringList> rows);
    // Asks the views to bring the cells into sight (after an undo or a redo).
    void reveal(int top, int left, int rowCount, int columnCount);


    static quint64 cellKey(int row, int dataColumn) { return (quint64(quint32(row)) << 32) | quint32(dataColumn); }
    void rowsChanged(int first, int last);
    // Replaces a set of marks, repainting the rows whose marks may change.
    template <typename Mark>
    void replaceMarks(QHash<quint64, Mark> &marks, QHash<quint64, Mark> replacement);

    const GridSchema &m_schema;
    CellTable &m_table;
    const TextCatalogue &m_catalogue;
    QUndoStack *m_undoStack = nullptr;
    QHash<quint64, CatalogueMessage> m_failures;  // by cellKey
    QHash<quint64, CatalogueMessage> m_warnings;           // by cellKey
    CellNote m_cellNote;
    HeaderTip m_headerTip;
    FollowingEdit m_followingEdit;
};
