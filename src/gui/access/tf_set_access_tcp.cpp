#include "gui/access/tf_set_access_tcp.h"

#include "core/access/table_validation.h"
#include "core/shell/app_state.h"
#include "core/shell/decimal.h"
#include "core/shell/text_catalogue.h"

namespace {

constexpr int Client_Width = 1240;
constexpr int Client_Height = 337;

// Catalogue entries of this dialog.
constexpr AccessTableDialog::Texts Form_Texts{.caption = 477, .description = 478, .ok = 479, .cancel = 480,
                                              .deleteRow = 481, .insertRow = 482, .readTab = 483, .writeTab = 484,
                                              .confirmDelete = 533};
constexpr int Read_Requests = 2555, Write_Requests = 2556, Requests_Used = 2557;

const AccessTableDialog::Names Form_Names{
    "TFSetAccessTCP",
    "PC_Modbus_Access",
    {{{"TS_Modbus_Read", "ACG_Modbus_Read"}, {"TS_Modbus_Write", "ACG_Modbus_Write"}}},
    "L_Requests_Used"};

QList<CellFailure> everyFailure(const AccessTables &tables)
{
    return requestTableFailures(tables, FailureScope::All, Decimal_Separator());
}

} // namespace

TFSetAccessTCP::TFSetAccessTCP(AppState &state, const TextCatalogue &catalogue, Dialogs &dialogs, QWidget *parent)
    : AccessTableDialog(state, catalogue, dialogs, Form_Names, Form_Texts, blankRequestTables(), everyFailure,
                        QSize(Client_Width, Client_Height), parent)
{
    Set_Lang();
}

TableLoad TFSetAccessTCP::loadTables() const
{
    return loadRequestTables(m_state.fileModbusAccess);
}

QString TFSetAccessTCP::filePath() const
{
    return m_state.fileModbusAccess;
}

QList<CellFailure> TFSetAccessTCP::firstFailure() const
{
    return requestTableFailures(tables(), FailureScope::FirstOnly, Decimal_Separator());
}

QString TFSetAccessTCP::statusText() const
{
    const int read = filledRowCount(0);
    const int write = filledRowCount(1);
    // One pass over the pattern: a catalogue text may hold a "%".
    return QStringLiteral("%1%2    %3%4    %5%6 / %7")
        .arg(m_catalogue[Read_Requests], QString::number(read), m_catalogue[Write_Requests], QString::number(write),
             m_catalogue[Requests_Used], QString::number(read + write), QString::number(Max_Requests));
}
