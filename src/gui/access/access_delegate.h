#pragma once

#include "core/access/column_schema.h"

#include <QStyledItemDelegate>

// The cell editors of a grid, by the column's kind in its schema: a line edit
// for text, an editable drop-down of the fixed items for a list (typing
// completes an item; only items or an empty text are taken), and for check
// boxes no editor at all: a click or Space toggles, Y and N set.
class AccessDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit AccessDelegate(const GridSchema &schema, QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    // A check-box cell shows only its box, in the middle of the cell.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    const GridColumn *gridColumnAt(const QModelIndex &index) const;
    // A check-box cell holding Y, N or nothing: the box alone. Any other text shows as text.
    bool isPlainCheckCell(const QModelIndex &index) const;
    QRect centredCheckRect(const QStyleOptionViewItem &option) const;

    const GridSchema &m_schema;
};

// The item of a list that a typed text names: the item itself in any letter
// case, else the first item it begins; empty when none.
QString listItemFor(ListItems items, const QString &typed);
