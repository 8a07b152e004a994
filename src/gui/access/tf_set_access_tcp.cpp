/*
 * Sets up the Modbus TCP access dialog on top of the shared AccessTableDialog. It supplies blank
 * request tables, a check that reports every failing cell, and the file it loads from and saves
 * to. It adds a Test button and a Ctrl+T action that turn the current row into a probe plan and
 * hand it to one RequestTestDialog, which is kept and reused. The status line counts the filled
 * rows of both grids against Max_Requests.
 */
#include "gui/access/tf_set_access_tcp.h"

#include "gui/access/access_table_view.h"
#include "gui/access/column_tips.h"
#include "gui/access/access_table_model.h"
#include "gui/access/request_test_dialog.h"
#include "gui/shell/dialogs.h"
#include "modbus/modbus_tcp_reader.h"

#include "core/access/table_validation.h"
#include "core/probe/probe_request.h"
#include "core/shell/app_state.h"
#include "core/shell/decimal.h"
#include "core/shell/text_catalogue.h"

#include <QAction>
#include <QKeySequence>
#include <QPushButton>

namespace {

constexpr int Client_Width = 1240;
constexpr int Client_Height = 337;

// Catalogue entries of this dialog.
constexpr AccessTableDialog::Texts Form_Texts{.caption = 477, .description = 478, .ok = 479, .cancel = 480,
                                              .deleteRow = 481, .insertRow = 482, .readTab = 483, .writeTab = 484,
                                              .confirmDelete = 533};
constexpr int Read_Requests = 2555, Write_Requests = 2556, Requests_Used = 2557;
constexpr int Test_Button = 1347;  // "Test"
constexpr int Test_Action = 1348;  // "Test this request against its slave"

const AccessTableDialog::Names Form_Names{
    "TFSetAccessTCP",
    "PC_Modbus_Access",
    {{{"TS_Modbus_Read", "ACG_Modbus_Read"}, {"TS_Modbus_Write", "ACG_Modbus_Write"}}},
    "L_Requests_Used"};

// The base gets this as a plain function of the tables. It reports every failing cell, where
// firstFailure stops at the first one.
QList<CellFailure> everyFailure(const AccessTables &tables)
{
    return requestTableFailures(tables, FailureScope::All, Decimal_Separator());
}

} // namespace

TFSetAccessTCP::TFSetAccessTCP(AppState &state, const TextCatalogue &catalogue, Dialogs &dialogs, QWidget *parent)
    : AccessTableDialog(state, catalogue, dialogs, Form_Names, Form_Texts, blankRequestTables(), everyFailure,
                        QSize(Client_Width, Client_Height), parent),
      m_readerFactory([] { return std::make_unique<ModbusTcpReader>(); }), Btn_Test(addButton("Btn_Test")),
      m_testAction(new QAction(this))
{
    m_testAction->setObjectName(QStringLiteral("A_Test_Request"));
    m_testAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    addGridAction(m_testAction);
    // Grid 0 is the read grid and grid 1 the write grid. Each lambda reads tables().gridId(g) and
    // the catalogue at each call, so a tip follows the grid and language of that moment.
    for (int g = 0; g < 2; ++g)
        editor()->model(g)->setHeaderTip(
            [this, g](int column) { return columnTip(tables().gridId(g), column).text(m_catalogue); });
    connect(Btn_Test, &QPushButton::clicked, this, &TFSetAccessTCP::Btn_TestClick);
    connect(m_testAction, &QAction::triggered, this, &TFSetAccessTCP::Btn_TestClick);
    // Runs after the base constructor and after the button and action exist, so all three get
    // their first texts here.
    Set_Lang();
}

void TFSetAccessTCP::Set_Lang()
{
    AccessTableDialog::Set_Lang();
    Btn_Test->setText(m_catalogue[Test_Button]);
    // The menu shows the shortcut itself.
    m_testAction->setText(m_catalogue[Test_Button]);
    Btn_Test->setToolTip(m_catalogue[Test_Action]);
    // A test window that already exists is retranslated along with the form.
    if (m_testDialog)
        m_testDialog->Set_Lang();
}

void TFSetAccessTCP::setReaderFactory(RequestTestRunner::ReaderFactory factory)
{
    m_readerFactory = std::move(factory);
    // The old dialog was built with the previous factory. Deleting it makes the next Btn_TestClick
    // build one that uses the new factory; deleting a null pointer does nothing.
    delete m_testDialog;
    m_testDialog = nullptr;
}

void TFSetAccessTCP::Btn_TestClick()
{
    // A click during a running test is ignored, so the plan under test is never replaced midway.
    if (m_testDialog && m_testDialog->isTesting())
        return;
    // The timeout is read from the general parameters file at each click, so an edit there applies
    // to the next test. If the read fails, the error is shown and nothing is sent.
    const Result<int> timeout = probeTimeoutOf(m_state.fileParGen);
    if (!timeout) {
        m_dialogs.error(this, timeout.error().text(m_catalogue));
        return;
    }
    const int grid = editor()->activeGrid();
    const TableRow row{tables().gridId(grid), editor()->currentRow()};
    const Result<ProbePlan> plan = probePlan(tables(), row, *timeout, Decimal_Separator());
    if (!plan) {
        // The row's own failure, with the cursor left where it is.
        m_dialogs.error(this, plan.error().text(m_catalogue));
        return;
    }
    if (!m_testDialog)
        m_testDialog = new RequestTestDialog(m_catalogue, m_readerFactory, this);
    m_testDialog->run(*plan);
    // Window-modal and not blocking: the test runs while the event loop does.
    m_testDialog->open();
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

bool TFSetAccessTCP::overLimit() const
{
    // Read and write rows share one budget. For example, a read count that alone stays under the
    // limit can still go over it once the write rows are added.
    return filledRowCount(0) + filledRowCount(1) > Max_Requests;
}

QString TFSetAccessTCP::statusText() const
{
    // For example, 3 read rows and 2 write rows show as "…3    …2    …5 / " followed by
    // Max_Requests.
    const int read = filledRowCount(0);
    const int write = filledRowCount(1);
    // One pass over the pattern: a catalogue text may hold a "%".
    return QStringLiteral("%1%2    %3%4    %5%6 / %7")
        .arg(m_catalogue[Read_Requests], QString::number(read), m_catalogue[Write_Requests], QString::number(write),
             m_catalogue[Requests_Used], QString::number(read + write), QString::number(Max_Requests));
}
