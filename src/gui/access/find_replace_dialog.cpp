/*
 * Find and Replace for the editor's active grid, in a non-modal window beside it. start captures
 * the selection and the cursor's column when the dialog opens, so later Selection and Column
 * searches use those, not whatever is selected afterwards. scope turns the Look In choice into
 * cell rectangles and options reads the fields; both are read fresh for each find or replace. The
 * searching and rewriting are done by findCell, cellMatches, replacedCell and replaceAll on the
 * model's table, and every change goes back through the model's editCells.
 */
#include "gui/access/find_replace_dialog.h"

#include "gui/access/access_table_model.h"
#include "gui/access/access_table_view.h"
#include "gui/access/access_tables_editor.h"
#include "gui/shell/common_look.h"

#include "core/shell/catalogue_message.h"
#include "core/shell/text_catalogue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Catalogue entries for the window's texts and status messages.
constexpr int Title = 1366, Find_Label = 1367, Replace_Label = 1368, Whole_Cell = 1369, Match_Case = 1370;
constexpr int Look_In = 1371, In_Selection = 1372, In_Column = 1373, In_Grid = 1374;
constexpr int Find_Next = 1375, Find_Previous = 1376, Replace = 1377, Replace_All = 1378;
constexpr int Not_Found = 1379, Replaced = 1380, Replaced_Some_Invalid = 1381;
constexpr int Close = 2597;

// Sets the object name and returns the same widget, so each widget can be created and named inside
// the constructor's initializer list.
template <typename Widget>
Widget *named(Widget *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

FindReplaceDialog::FindReplaceDialog(const TextCatalogue &catalogue, AccessTablesEditor &editor, QWidget *parent)
    : QDialog(parent), m_catalogue(catalogue), m_editor(editor), m_findLabel(new QLabel(this)),
      E_Find(named(new QLineEdit(this), "E_Find")), m_replaceLabel(new QLabel(this)),
      E_Replace(named(new QLineEdit(this), "E_Replace")), CB_Whole_Cell(named(new QCheckBox(this), "CB_Whole_Cell")),
      CB_Match_Case(named(new QCheckBox(this), "CB_Match_Case")), m_scopeLabel(new QLabel(this)),
      CB_Look_In(named(new QComboBox(this), "CB_Look_In")),
      Btn_Find_Next(named(new QPushButton(this), "Btn_Find_Next")),
      Btn_Find_Previous(named(new QPushButton(this), "Btn_Find_Previous")),
      Btn_Replace(named(new QPushButton(this), "Btn_Replace")),
      Btn_Replace_All(named(new QPushButton(this), "Btn_Replace_All")),
      Btn_Close(named(new QPushButton(this), "Btn_Close")), L_Find_Status(named(new QLabel(this), "L_Find_Status"))
{
    setObjectName(QStringLiteral("TFFindReplace"));
    applyCommonLook(this);
    // Non-modal, so the grid stays usable while the dialog is open.
    setModal(false);
    L_Find_Status->setWordWrap(true);
    // Three empty items, one per Scope value in enum order. Set_Lang fills their text by index, so
    // this order must match Selection, Column, WholeGrid.
    CB_Look_In->addItems({QString(), QString(), QString()});

    auto *fields = new QGridLayout;
    fields->addWidget(m_findLabel, 0, 0);
    fields->addWidget(E_Find, 0, 1);
    fields->addWidget(m_replaceLabel, 1, 0);
    fields->addWidget(E_Replace, 1, 1);
    fields->addWidget(m_scopeLabel, 2, 0);
    fields->addWidget(CB_Look_In, 2, 1);
    auto *checks = new QHBoxLayout;
    checks->addWidget(CB_Whole_Cell);
    checks->addWidget(CB_Match_Case);
    checks->addStretch(1);
    fields->addLayout(checks, 3, 1);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {Btn_Find_Next, Btn_Find_Previous, Btn_Replace, Btn_Replace_All, Btn_Close}) {
        // No button becomes the default on focus, so Enter always runs Find Next, the one default
        // button.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    Btn_Find_Next->setDefault(true);
    auto *top = new QHBoxLayout;
    top->addLayout(fields, 1);
    top->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(L_Find_Status);

    connect(Btn_Find_Next, &QPushButton::clicked, this, [this] { findNext(false); });
    connect(Btn_Find_Previous, &QPushButton::clicked, this, [this] { findNext(true); });
    connect(Btn_Replace, &QPushButton::clicked, this, &FindReplaceDialog::replaceOne);
    connect(Btn_Replace_All, &QPushButton::clicked, this, &FindReplaceDialog::replaceAll);
    connect(Btn_Close, &QPushButton::clicked, this, &QDialog::close);
    // The texts are set last, once every widget exists.
    Set_Lang();
}

void FindReplaceDialog::Set_Lang()
{
    setWindowTitle(m_catalogue[Title]);
    m_findLabel->setText(m_catalogue[Find_Label]);
    m_replaceLabel->setText(m_catalogue[Replace_Label]);
    CB_Whole_Cell->setText(m_catalogue[Whole_Cell]);
    CB_Match_Case->setText(m_catalogue[Match_Case]);
    m_scopeLabel->setText(m_catalogue[Look_In]);
    // Indexed by Scope, the same values scope reads back from currentIndex.
    CB_Look_In->setItemText(Selection, m_catalogue[In_Selection]);
    CB_Look_In->setItemText(Column, m_catalogue[In_Column]);
    CB_Look_In->setItemText(WholeGrid, m_catalogue[In_Grid]);
    Btn_Find_Next->setText(m_catalogue[Find_Next]);
    Btn_Find_Previous->setText(m_catalogue[Find_Previous]);
    Btn_Replace->setText(m_catalogue[Replace]);
    Btn_Replace_All->setText(m_catalogue[Replace_All]);
    Btn_Close->setText(m_catalogue[Close]);
}

void FindReplaceDialog::start(bool replace)
{
    AccessTableView *view = m_editor.view(m_editor.activeGrid());
    m_selection = view->selectedRects();
    // The cursor's column as a data column, or 0 when there is no current cell. The Column scope
    // uses it until the next start.
    m_column = view->currentIndex().isValid() ? AccessTableModel::dataColumn(view->currentIndex().column()) : 0;
    // More than one cell selected: the user means to look there.
    const bool severalCells = m_selection.size() > 1
                              || (m_selection.size() == 1
                                  && (m_selection.front().top != m_selection.front().bottom
                                      || m_selection.front().left != m_selection.front().right));
    // Example: one rectangle with top equal to bottom and left equal to right is a single cell, so
    // the search opens on the whole grid. Two rectangles, or one spanning two cells, open it on
    // the selection.
    CB_Look_In->setCurrentIndex(severalCells ? Selection : WholeGrid);
    L_Find_Status->clear();
    show();
    raise();
    activateWindow();
    // show, raise and activateWindow also bring an already open dialog forward. Focus and
    // select-all let typing replace the old text.
    QLineEdit *field = replace ? E_Replace : E_Find;
    field->setFocus();
    field->selectAll();
}

FindOptions FindReplaceDialog::options() const
{
    return FindOptions{E_Find->text(), CB_Whole_Cell->isChecked(), CB_Match_Case->isChecked()};
}

QList<CellRect> FindReplaceDialog::scope() const
{
    // Rows and columns are read at each call, so the Column and WholeGrid scopes include rows
    // added since start.
    const int rows = m_editor.model(m_editor.activeGrid())->table().rowCount();
    const int columns = m_editor.model(m_editor.activeGrid())->table().columns;
    switch (CB_Look_In->currentIndex()) {
    case Selection:
        return m_selection;
    case Column:
        // The whole height of the column saved by start.
        return {CellRect{0, m_column, rows - 1, m_column}};
    default:
        // WholeGrid, and any other index, covers every row and column.
        return {CellRect{0, 0, rows - 1, columns - 1}};
    }
}

void FindReplaceDialog::say(const QString &text)
{
    L_Find_Status->setText(text);
}

void FindReplaceDialog::findNext(bool backwards)
{
    const int grid = m_editor.activeGrid();
    AccessTableView *view = m_editor.view(grid);
    const QModelIndex current = view->currentIndex();
    // Without a current cell, the search starts from row 0, column 0.
    const CellPosition from{current.isValid() ? current.row() : 0,
                            current.isValid() ? AccessTableModel::dataColumn(current.column()) : 0};
    const std::optional<CellPosition> found =
        findCell(m_editor.model(grid)->table(), scope(), options(), from, backwards);
    if (!found) {
        // Not_Found is filled with the searched text and replaces any earlier status.
        say(CatalogueMessage::filled(Not_Found, {E_Find->text()}).text(m_catalogue));
        return;
    }
    // A hit clears any old message and moves the cursor to the found cell.
    say(QString());
    view->showCell(found->row, found->column, false);
}

void FindReplaceDialog::replaceOne()
{
    const int grid = m_editor.activeGrid();
    AccessTableModel *model = m_editor.model(grid);
    const QModelIndex current = m_editor.view(grid)->currentIndex();
    // Only a current cell in a view column above 0 is considered for replacement; view column 0 is
    // never mapped to a data cell here.
    if (current.isValid() && current.column() > 0) {
        const int row = current.row();
        const int column = AccessTableModel::dataColumn(current.column());
        const QString &text = model->table().rows[std::size_t(row)][column];
        const QList<CellRect> cells = scope();
        // The cell must lie in one of the scope's rectangles, so Replace never changes a cell
        // outside the chosen area.
        const bool inScope = std::any_of(cells.begin(), cells.end(),
                                         [&](const CellRect &rect) { return rect.contains(row, column); });
        // A match is rewritten as a one-cell block through editCells, the same path as other cell
        // edits. A cell that does not match is left as it is.
        if (inScope && cellMatches(text, options()))
            model->editCells(CellBlock{row, column, {{replacedCell(text, options(), E_Replace->text())}}});
    }
    // Whether or not a cell was replaced, the cursor then moves on to the next match.
    findNext(false);
}

void FindReplaceDialog::replaceAll()
{
    const int grid = m_editor.activeGrid();
    AccessTableModel *model = m_editor.model(grid);
    // The core free function, not this member, builds the block of changed cells, their positions
    // and the count.
    const Replacement replacement = ::replaceAll(model->table(), scope(), options(), E_Replace->text());
    // When nothing matched, no edit is made at all.
    if (replacement.count == 0) {
        say(CatalogueMessage::filled(Not_Found, {E_Find->text()}).text(m_catalogue));
        return;
    }
    // All the changes go in through a single editCells call.
    model->editCells(replacement.block);
    // The edit was validated: count what it left invalid among the cells it changed.
    int invalid = 0;
    for (const CellPosition &cell : replacement.cells)
        invalid += model->failureAt(cell.row, cell.column) ? 1 : 0;
    const QString count = QString::number(replacement.count);
    // Example: 5 replaced cells, 2 of which fail, give Replaced_Some_Invalid filled with 5 and
    // then 2. With no failures, Replaced gets only the count.
    say(invalid == 0 ? CatalogueMessage::filled(Replaced, {count}).text(m_catalogue)
                     : CatalogueMessage::filled(Replaced_Some_Invalid, {count, QString::number(invalid)})
                           .text(m_catalogue));
}
