#include "gui/access/tf_set_access_tcp.h"

#include "gui/access/access_table_view.h"
#include "gui/access/access_tables_editor.h"
#include "gui/shell/common_look.h"
#include "gui/shell/dialogs.h"

#include "core/access/table_validation.h"
#include "core/shell/app_state.h"
#include "core/shell/decimal.h"
#include "core/shell/text_catalogue.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int Client_Width = 1240;
constexpr int Client_Height = 337;
constexpr int Header_Height = 68;

// Catalogue entries of this dialog.
constexpr int Caption = 477, Description = 478, Ok = 479, Cancel = 480, Delete_Row = 481, Insert_Row = 482;
constexpr int Read_Tab = 483, Write_Tab = 484;
constexpr int Confirm_Delete = 533;
constexpr int Last_Row_Filled = 2552;
constexpr int Save_Incomplete_File = 2553;
constexpr int Read_Requests = 2555, Write_Requests = 2556, Requests_Used = 2557;

QList<CellFailure> everyFailure(const AccessTables &tables)
{
    return requestTableFailures(tables, FailureScope::All, Decimal_Separator());
}

// The requests of a grid: its rows with an address.
int requestCount(const AccessTables &tables, int grid)
{
    const CellTable &table = tables.grids[std::size_t(grid)];
    const GridSchema &schema = tables.schema(grid);
    const int end = tableEnd(table, schema);
    int count = 0;
    for (int r = 0; r < end; ++r)
        count += keyIsEmpty(table, schema, r) ? 0 : 1;
    return count;
}

QPushButton *makeButton(QWidget *parent, const char *name)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumSize(112, 28);
    // Enter belongs to the grid, never to a button.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

TFSetAccessTCP::TFSetAccessTCP(AppState &state, const TextCatalogue &catalogue, Dialogs &dialogs, QWidget *parent)
    : QDialog(parent), m_state(state), m_catalogue(catalogue), m_dialogs(dialogs), m_header(new HeaderPanel(this)),
      m_editor(new AccessTablesEditor(blankRequestTables(), catalogue,
                                      {{{"TS_Modbus_Read", "ACG_Modbus_Read"}, {"TS_Modbus_Write", "ACG_Modbus_Write"}}},
                                      everyFailure, this)),
      m_requestCount(new QLabel(this)), Btn_OK(makeButton(this, "Btn_OK")), Btn_Cancel(makeButton(this, "Btn_Cancel")),
      Btn_InsRow(makeButton(this, "Btn_InsRow")), Btn_DelRow(makeButton(this, "Btn_DelRow"))
{
    setObjectName(QStringLiteral("TFSetAccessTCP"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    applyCommonLook(this);
    m_editor->setObjectName(QStringLiteral("PC_Modbus_Access"));
    m_requestCount->setObjectName(QStringLiteral("L_Requests_Used"));
    m_header->setFixedHeight(Header_Height);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Btn_InsRow);
    buttons->addWidget(Btn_DelRow);
    buttons->addStretch(1);
    buttons->addWidget(Btn_OK);
    buttons->addWidget(Btn_Cancel);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 0, 8, 8);
    body->setSpacing(4);
    body->addWidget(m_editor, 1);
    body->addWidget(m_requestCount);
    body->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addLayout(body, 1);
    // The grid grows with the window; the size the user gives it stays for the run.
    resize(Client_Width, Client_Height);

    connect(Btn_OK, &QPushButton::clicked, this, &TFSetAccessTCP::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Btn_InsRow, &QPushButton::clicked, this, &TFSetAccessTCP::Btn_InsRowClick);
    connect(Btn_DelRow, &QPushButton::clicked, this, &TFSetAccessTCP::Btn_DelRow_Click);
    connect(m_editor, &AccessTablesEditor::tablesChanged, this, &TFSetAccessTCP::showRequestCount);
    Set_Lang();
}

const AccessTables &TFSetAccessTCP::tables() const
{
    return m_editor->tables();
}

void TFSetAccessTCP::Set_Lang()
{
    setWindowTitle(m_catalogue[Caption]);
    m_header->setDescription(m_catalogue[Description]);
    Btn_OK->setText(m_catalogue[Ok]);
    Btn_Cancel->setText(m_catalogue[Cancel]);
    Btn_DelRow->setText(m_catalogue[Delete_Row]);
    Btn_InsRow->setText(m_catalogue[Insert_Row]);
    m_editor->setTabText(0, m_catalogue[Read_Tab]);
    m_editor->setTabText(1, m_catalogue[Write_Tab]);
    m_editor->retranslate();
    showRequestCount();
}

void TFSetAccessTCP::FormShow()
{
    const TableLoad load = loadRequestTables(m_state.fileModbusAccess);
    m_editor->setJumpOnEnter(m_state.settings.enableJumpFieldTables);
    m_editor->setAutoSizeOnDoubleClick(m_state.settings.enableAutoSize);
    m_editor->setTables(load.tables);
    // A file shown only in part is told now, and OK asks before replacing it.
    const Status incomplete = load.incompleteness();
    m_fileIncomplete = bool(incomplete);
    if (incomplete)
        m_dialogs.error(isVisible() ? this : parentWidget(), incomplete->message);
}

int TFSetAccessTCP::exec()
{
    FormShow();
    return QDialog::exec();
}

bool TFSetAccessTCP::Controllo_dati()
{
    const QList<CellFailure> first = requestTableFailures(tables(), FailureScope::FirstOnly, Decimal_Separator());
    if (first.isEmpty())
        return true;
    const CellFailure &failure = first.front();
    m_dialogs.error(this, failure.message.text(m_catalogue));
    m_editor->showCell(failure.grid, failure.row, failure.column);
    return false;
}

void TFSetAccessTCP::Btn_OKClick()
{
    if (!Controllo_dati())
        return;
    if (m_fileIncomplete
        && m_dialogs.question(this, m_catalogue[Save_Incomplete_File], Dialogs::Buttons::YesNo) != Dialogs::Answer::Yes)
        return;
    if (const Status failed = saveAccessTables(tables(), m_state.fileModbusAccess)) {
        m_dialogs.error(this, failed->message);
        return;
    }
    accept();
}

void TFSetAccessTCP::Btn_InsRowClick()
{
    if (!m_editor->canInsertRow()) {
        m_dialogs.error(this, m_catalogue[Last_Row_Filled]);
        return;
    }
    m_editor->insertRow();
}

void TFSetAccessTCP::Btn_DelRow_Click()
{
    const QString question = m_catalogue[Confirm_Delete] + QString::number(m_editor->currentRow().value);
    if (m_dialogs.question(this, question, Dialogs::Buttons::YesNo) == Dialogs::Answer::Yes)
        m_editor->deleteRow();
}

void TFSetAccessTCP::showRequestCount()
{
    const int read = requestCount(tables(), 0);
    const int write = requestCount(tables(), 1);
    // One pass over the pattern: a catalogue text may hold a "%".
    m_requestCount->setText(QStringLiteral("%1%2    %3%4    %5%6 / %7")
                                .arg(m_catalogue[Read_Requests], QString::number(read), m_catalogue[Write_Requests],
                                     QString::number(write), m_catalogue[Requests_Used],
                                     QString::number(read + write), QString::number(Max_Requests)));
}
