/*
 * A grid's cell editing, chosen per column by the schema: text columns get the stock line edit,
 * list columns get ListEditor, and check-box columns get no editor at all. Check-box cells are
 * drawn and clicked by hand so that the box sits in the centre of the cell. setEditorData fills an
 * editor from the model's RawTextRole. setModelData writes back only an item found by listItemFor,
 * or an empty text. Any text that is not an item is either refused while typing or left as it was.
 */
#include "gui/access/access_delegate.h"

#include "gui/access/access_table_model.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QLineEdit>

namespace {

// The drop-down of a list cell, with its items. Typing completes the first
// item the text begins (the completed part selected, so the next key
// replaces it); a key that would make a text no item begins is refused. The
// text the cell holds stays allowed, though it may come from a file or a
// paste and be no item at all.
class ListEditor : public QComboBox {
public:
    // The item list is held by reference and is searched again on every key, so it must outlive
    // the editor.
    ListEditor(const QStringList &items, QWidget *parent) : QComboBox(parent), m_items(items)
    {
        setEditable(true);
        // NoInsert keeps Enter from adding the typed text to the drop-down as a new item.
        setInsertPolicy(QComboBox::NoInsert);
        setMaxVisibleItems(16);
        addItems(items);
        // Qt's own completion would pick an item even for a refused key.
        setCompleter(nullptr);
        // textEdited fires only for the user's own edits, not for setText, so the resets and
        // completions made in typed do not call typed again.
        connect(lineEdit(), &QLineEdit::textEdited, this, &ListEditor::typed);
    }

    // Loads the cell's text. Matching is by MatchFixedString, which ignores case, so the drop-down
    // marks the matching item. setEditText then shows the text exactly as stored, even when it is
    // no item. remember sets the state that the first key is measured against.
    void showText(const QString &text)
    {
        m_kept = text;
        setCurrentIndex(findText(text, Qt::MatchFixedString));
        setEditText(text);
        lineEdit()->selectAll();
        remember();
    }

private:
    bool beginsAnItem(const QString &text) const
    {
        for (const QString &item : m_items) {
            if (item.startsWith(text, Qt::CaseInsensitive))
                return true;
        }
        return false;
    }

    // Called after each user edit. A refused text is undone to the last remembered text and
    // selection. An accepted longer text is completed to the first item, in list order, that
    // begins with it, unless some earlier item equals it exactly.
    void typed(const QString &text)
    {
        QLineEdit *edit = lineEdit();
        // Example with items Read and Write: typing x after R gives "Rx", which begins no item, so
        // "R" and its selection come back. The empty text and the cell's original text always
        // pass.
        if (!text.isEmpty() && text != m_kept && !beginsAnItem(text)) {
            edit->setText(m_before);
            edit->setSelection(m_selectionStart, m_selectionLength);
            return;
        }
        // Deleting is not completed again, or Backspace could never shorten the text.
        if (text.size() > m_before.size() - m_selectionLength) {
            // Example: the text was "Re" with "ad" selected, so 4 - 2 = 2. Typing a gives "Rea",
            // and 3 > 2, so the text becomes "Read" with "d" selected. Backspace gives "Re", and 2
            // is not > 2, so no completion happens.
            for (const QString &item : m_items) {
                if (item.compare(text, Qt::CaseInsensitive) == 0)
                    break;
                if (item.startsWith(text, Qt::CaseInsensitive)) {
                    edit->setText(item);
                    edit->setSelection(int(text.size()), int(item.size() - text.size()));
                    break;
                }
            }
        }
        remember();
    }

    // Stores the baseline for the next key. With no selection, the start is the cursor position
    // and the length is 0, so a reset puts the cursor back.
    void remember()
    {
        m_before = lineEdit()->text();
        m_selectionStart = lineEdit()->hasSelectedText() ? lineEdit()->selectionStart() : lineEdit()->cursorPosition();
        m_selectionLength = int(lineEdit()->selectedText().size());
    }

    const QStringList &m_items;
    // The text the cell held when editing began. It stays accepted even if it is no item.
    QString m_kept;
    QString m_before;  // the text before the last key, to go back to
    int m_selectionStart = 0;
    int m_selectionLength = 0;
};

} // namespace

// Example with items Read and Re: "re" returns Re through the exact match, even though Read comes
// first. "rea" returns Read through the prefix pass. Surrounding blanks are trimmed first, and a
// text that is blank after trimming gives empty.
QString listItemFor(ListItems items, const QString &typed)
{
    const QStringList &all = listItems(items);
    const QString wanted = typed.trimmed();
    if (wanted.isEmpty())
        return {};
    for (const QString &item : all) {
        if (item.compare(wanted, Qt::CaseInsensitive) == 0)
            return item;
    }
    for (const QString &item : all) {
        if (item.startsWith(wanted, Qt::CaseInsensitive))
            return item;
    }
    return {};
}

AccessDelegate::AccessDelegate(const GridSchema &schema, QObject *parent)
    : QStyledItemDelegate(parent), m_schema(schema)
{
}

const GridColumn *AccessDelegate::gridColumnAt(const QModelIndex &index) const
{
    // dataColumn maps the view column to a schema column. Any result outside the schema yields
    // nullptr, and callers then fall back to the base class or do nothing.
    const int c = AccessTableModel::dataColumn(index.column());
    return c >= 0 && c < m_schema.columnCount() ? &m_schema.columns[std::size_t(c)] : nullptr;
}

QWidget *AccessDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    const GridColumn *info = gridColumnAt(index);
    // Check-box cells never open an editor. editorEvent changes them through the model instead.
    if (!info || info->editor == EditorKind::CheckBox)
        return nullptr;
    if (info->editor == EditorKind::Text)
        return QStyledItemDelegate::createEditor(parent, option, index);
    // The items are built here, for the one cell being edited.
    return new ListEditor(listItems(info->items), parent);
}

void AccessDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // RawTextRole is the stored text, which can differ from the display text. It is the text the
    // user edits.
    const QString text = index.data(AccessTableModel::RawTextRole).toString();
    if (auto *list = dynamic_cast<ListEditor *>(editor)) {
        list->showText(text);
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
    // All text is selected so that the first key replaces the old value.
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        line->selectAll();
}

void AccessDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *list = qobject_cast<QComboBox *>(editor);
    const GridColumn *info = gridColumnAt(index);
    if (!list || !info) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    // currentText is the edit text, typed or completed, and not necessarily a drop-down item.
    const QString typed = list->currentText();
    // A text from a file or a paste that is not an item stays until changed.
    if (typed == index.data(AccessTableModel::RawTextRole).toString())
        return;
    const QString item = listItemFor(info->items, typed);
    // A non-empty text that names no item is dropped and the cell keeps its value. A blank text
    // gets an empty item, so the cell is cleared.
    if (item.isEmpty() && !typed.trimmed().isEmpty())
        return;
    // Example: "wr" with items Read and Write stores "Write", in the item's own letter case.
    model->setData(index, item, Qt::EditRole);
}

bool AccessDelegate::isPlainCheckCell(const QModelIndex &index) const
{
    const GridColumn *info = gridColumnAt(index);
    // An empty display text marks the cell as showing only its box. Cells with other display text
    // are painted and handled by the base class.
    return info && info->editor == EditorKind::CheckBox && index.data(Qt::DisplayRole).toString().isEmpty();
}

QRect AccessDelegate::centredCheckRect(const QStyleOptionViewItem &option) const
{
    QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    // The size comes from the current style's check indicator. alignedRect centres it in the cell
    // and honours a right-to-left layout.
    const QSize box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, option.widget).size();
    return QStyle::alignedRect(option.direction, Qt::AlignCenter, box, option.rect);
}

// Draws the cell background and selection without the stock indicator or text, then draws the box
// at the centred rectangle. The box is On only for Qt::Checked, and a partial state draws as Off.
void AccessDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!isPlainCheckCell(index)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    QStyle *style = cell.widget ? cell.widget->style() : QApplication::style();
    QStyleOptionViewItem background = cell;
    background.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    background.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, cell.widget);
    QStyleOptionViewItem box = cell;
    box.rect = centredCheckRect(cell);
    // The focus frame is left to the background pass, so it does not appear around the small box
    // as well.
    box.state &= ~QStyle::State_HasFocus;
    box.state |= cell.checkState == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, cell.widget);
}

// Clicks are handled only for plain check cells and keys for every check-box cell. Everything
// else, Space among it, goes to the base class.
bool AccessDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                 const QModelIndex &index)
{
    const GridColumn *info = gridColumnAt(index);
    // The box is where it is painted: a click on it toggles.
    const QEvent::Type type = event->type();
    if (isPlainCheckCell(index)
        && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
            || type == QEvent::MouseButtonDblClick)) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        // A non-left button, or a click outside the drawn box, returns false, so the view handles
        // it as an ordinary click on the cell.
        if (mouse->button() != Qt::LeftButton || !centredCheckRect(cell).contains(mouse->position().toPoint()))
            return false;
        // Press and double-click inside the box are consumed without a change. The toggle happens
        // once, on release, so a double-click does not toggle twice.
        if (type != QEvent::MouseButtonRelease)
            return true;
        const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        return model->setData(index, int(checked ? Qt::Unchecked : Qt::Checked), Qt::CheckStateRole);
    }
    if (info && info->editor == EditorKind::CheckBox && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString typed = key->text().toUpper();
        // Shift and keypad are the only modifiers allowed, so y and Y both count, while Ctrl+Y is
        // left for other handlers.
        const bool plainKey = !(key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
        if (plainKey && (typed == u"Y" || typed == u"N")) {
            model->setData(index, int(typed == u"Y" ? Qt::Checked : Qt::Unchecked), Qt::CheckStateRole);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
