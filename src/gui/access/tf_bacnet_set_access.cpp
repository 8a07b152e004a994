/*
 * An access dialog for the BACnet object tables: a read grid and a write grid, loaded from and
 * saved to the BACnet access file named in the state. The AccessTableDialog base does the editing
 * and validation. This class supplies the names, the texts and the checks, plus the
 * engineering-unit picker on the EngUnit column, the save question about repeated names and the
 * object-count status line.
 */
#include "gui/access/tf_bacnet_set_access.h"

#include "gui/access/access_table_model.h"
#include "gui/access/access_table_view.h"
#include "gui/access/column_tips.h"
#include "gui/access/object_grid_rules.h"
#include "gui/access/tf_bacnet_eng_unit.h"
#include "gui/shell/dialogs.h"

#include "core/access/engineering_units.h"
#include "core/access/table_validation.h"
#include "core/communication/par_gen_record.h"
#include "core/shell/app_state.h"
#include "core/shell/text_catalogue.h"

namespace {

constexpr int Client_Width = 784;
constexpr int Client_Height = 337;

// Catalogue entries of this dialog.
constexpr AccessTableDialog::Texts Form_Texts{.caption = 351, .description = 352, .ok = 353, .cancel = 354,
                                              .deleteRow = 355, .insertRow = 356, .readTab = 357, .writeTab = 358,
                                              .confirmDelete = 382};
constexpr int Repeated_Names = 2554;
constexpr int Read_Objects = 2558, Write_Objects = 2559, Objects_Used = 2560, Device_Slots = 2561;

const AccessTableDialog::Names Form_Names{
    "TFBACnetSetAccess",
    "PC_BACnet_Access",
    {{{"TS_BACnet_in_Read", "ACG_BACnet_in_Read"}, {"TS_BACnet_in_Write", "ACG_BACnet_in_Write"}}},
    "L_Objects_Used"};

// Every failure of both grids, handed to the base; firstFailure below stops at the first one.
QList<CellFailure> everyFailure(const AccessTables &tables)
{
    return objectTableFailures(tables, FailureScope::All);
}

} // namespace

TFBACnetSetAccess::TFBACnetSetAccess(AppState &state, const TextCatalogue &catalogue, Dialogs &dialogs,
                                     TFBACnet_Eng_Unit &unitPicker, QWidget *parent)
    : AccessTableDialog(state, catalogue, dialogs, Form_Names, Form_Texts, blankObjectTables(false), everyFailure,
                        QSize(Client_Width, Client_Height), parent),
      m_unitPicker(unitPicker)
{
    editor()->setWarningCheck(objectNameMarks);
    // Grid 0 is the read grid and grid 1 the write grid, as the status text counts them.
    for (int g = 0; g < 2; ++g) {
        AccessTableModel *model = editor()->model(g);
        // A non-blank EngUnit cell carries the unit's description as its note; other cells have
        // none.
        model->setCellNote([](int column, const QString &text) {
            return column == object_column::EngUnit && !text.trimmed().isEmpty() ? Desc_Unit(text) : QString();
        });
        AccessTableView *view = editor()->view(g);
        view->setPickerColumn(object_column::EngUnit);
        // g is captured by value, so each grid's header tips follow that grid's own id.
        model->setHeaderTip([this, g](int column) { return columnTip(tables().gridId(g), column).text(m_catalogue); });
        // A picker request opens the unit picker for the row; the column is ignored because only
        // EngUnit is set as the picker column.
        connect(view, &AccessTableView::pickerRequested, this, [this, g](int row, int) { pickUnit(g, row); });
    }
    // Only the write grid fixes Length when a type is chosen.
    editor()->model(1)->setFollowingEdit(lengthsOnChoice);
    Set_Lang();
}

TableLoad TFBACnetSetAccess::loadTables() const
{
    // Reads the objects file, with a long-names setting taken from the parameter file named in the
    // state.
    return loadObjectTables(m_state.fileBacnetAccess, longObjectNamesOf(m_state.fileParGen));
}

QString TFBACnetSetAccess::filePath() const
{
    return m_state.fileBacnetAccess;
}

QList<CellFailure> TFBACnetSetAccess::firstFailure() const
{
    return objectTableFailures(tables(), FailureScope::FirstOnly);
}

bool TFBACnetSetAccess::confirmSave()
{
    QStringList repeats;
    const NameWarning *first = nullptr;
    const QList<NameWarning> warnings = objectNameWarnings(tables());
    // Only repeated names count here; the first is kept so that No can jump to its row.
    for (const NameWarning &warning : warnings) {
        if (warning.kind != NameWarning::Repeated)
            continue;
        first = first ? first : &warning;
        repeats.append(warning.message.text(m_catalogue));
    }
    if (!first)
        return true;
    const QString question = m_catalogue[Repeated_Names] + QStringLiteral("\n\n") + repeats.join(u'\n');
    if (m_dialogs.question(this, question, Dialogs::Buttons::YesNo) == Dialogs::Answer::Yes)
        return true;
    // On No the save stops, with the cursor on the Mnemonic cell of the first repeated name.
    editor()->showCell(first->grid, first->row, object_column::Mnemonic);
    return false;
}

bool TFBACnetSetAccess::overLimit() const
{
    // Read and write objects are counted together against a limit that depends on whether names
    // are long.
    return filledRowCount(0) + filledRowCount(1) > objectLimit(tables().longObjectNames);
}

QString TFBACnetSetAccess::statusText() const
{
    const int read = filledRowCount(0);
    const int write = filledRowCount(1);
    const bool longNames = tables().longObjectNames;
    // One pass over the pattern: a catalogue text may hold a "%".
    return QStringLiteral("%1%2    %3%4    %5%6 / %7    %8%9")
        .arg(m_catalogue[Read_Objects], QString::number(read), m_catalogue[Write_Objects], QString::number(write),
             m_catalogue[Objects_Used], QString::number(read + write), QString::number(objectLimit(longNames)),
             m_catalogue[Device_Slots], QString::number(deviceObjectSlots(longNames)));
}

void TFBACnetSetAccess::pickUnit(int grid, int row)
{
    AccessTableModel *model = editor()->model(grid);
    const QString text = model->table().rows[std::size_t(row)][object_column::EngUnit];
    // Cancel leaves the cell as it was; OK writes the chosen text as a one-cell block at that
    // row's EngUnit column.
    if (const std::optional<QString> chosen = m_unitPicker.choose(text))
        model->editCells(CellBlock{row, object_column::EngUnit, {{*chosen}}});
}
