/*
 * Tests the request test dialog opened from Set Modbus Access. The dialog sends the current row's
 * read through a ModbusReader that the form obtains from a factory, then shows the request, the
 * result and the returned values. The Fixture writes one read row, one write row and a time-out
 * setting before creating the form. It then installs a factory whose FakeReader records each
 * request in a shared FakeSlave and returns that slave's answer, or blocks until cancelled when
 * hang is set. The test polls with QTest::qWaitFor while a read is blocked, so reads run off the
 * test's thread, and the shared slave is guarded by its mutex.
 */
#include "gui/access/access_table_model.h"
#include "gui/access/access_table_view.h"
#include "gui/access/access_tables_editor.h"
#include "gui/access/request_test_dialog.h"
#include "gui/access/tf_set_access_tcp.h"

#include "core/access/access_tables.h"
#include "core/probe/modbus_reader.h"
#include "form_fixture.h"
#include "test_support.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <condition_variable>
#include <mutex>

using testsupport::writeFile;

namespace {

// Editor grid indices: the read grid is 0 and the write grid is 1.
constexpr int Read = 0, Write = 1;

// What the fake slave does, shared by the readers the dialog asks for.
struct FakeSlave {
    std::mutex mutex;
    std::condition_variable wake;
    QList<ProbeRequest> requests;
    // The default answer is two registers; the read case expects the first of them, 0x0019, in the
    // raw answer line.
    ProbeAnswer answer = ProbeAnswer::ofRegisters({0x0019, 0xFFFE});
    bool hang = false;  // answers only when cancelled
};

class FakeReader : public ModbusReader {
public:
    explicit FakeReader(std::shared_ptr<FakeSlave> slave) : m_slave(std::move(slave)) {}

    // The request is recorded under the slave's lock. With hang set, the read waits on the
    // condition variable, and the predicate keeps it waiting through spurious wakeups until this
    // reader is cancelled. A cancelled read returns a Cancelled failure; otherwise it returns
    // whatever answer the slave currently holds.
    ProbeAnswer read(const ProbeRequest &request) override
    {
        std::unique_lock lock(m_slave->mutex);
        m_slave->requests.append(request);
        if (m_slave->hang)
            m_slave->wake.wait(lock, [this] { return m_cancelled; });
        return m_cancelled ? ProbeAnswer::failed(ProbeFailure::Cancelled, request) : m_slave->answer;
    }
    // The flag is set under the same mutex the waiting read holds, so the notification cannot slip
    // in between the read's check and its wait.
    void cancel() override
    {
        const std::lock_guard lock(m_slave->mutex);
        m_cancelled = true;
        m_slave->wake.notify_all();
    }

private:
    std::shared_ptr<FakeSlave> m_slave;
    bool m_cancelled = false;
};

// The tests below expect IP, port and unit from the first three cells, and the function, address
// and count from the type, address 100 and count 2.
const QStringList readRow{"192.168.1.10", "502", "1", "Holding Register", "100", "2", "1000", "3",
                          "0", "", "N", "Little", "1", "N", "N", "Temperature"};
// A Coil Status write row at address 10 with count 8; the test expects it to be read back with
// ReadCoils over the same range.
const QStringList writeRow{"192.168.1.11", "503", "2", "Coil Status", "10", "8", "0", "Y", "3",
                           "4", "0", "N", "Little", "1", "N", "N", "N", "Valves"};

struct Fixture : FormFixture<TFSetAccessTCP> {
    std::shared_ptr<FakeSlave> slave = std::make_shared<FakeSlave>();

    Fixture()
    {
        AccessTables tables = blankRequestTables();
        tables.read().rows[0] = readRow;
        tables.write().rows[0] = writeRow;
        writeFile(state.fileModbusAccess, serializeAccessTables(tables));
        // This time-out, 250, is the last field of every expected ProbeRequest.
        writeFile(state.fileParGen, "<ParGen><ModbusTCPM_TIMEOUT>250</ModbusTCPM_TIMEOUT></ParGen>");
        create();
        // Every reader shares the same slave through the captured shared pointer, so the test sees
        // all requests and the slave outlives any reader still blocked.
        form->setReaderFactory([s = slave] { return std::make_unique<FakeReader>(s); });
        form->FormShow();
        form->show();
    }
    // The grid is selected first, then the row is made current through column 0, which the test
    // action reads.
    void goTo(int grid, int row)
    {
        form->editor()->setCurrentIndex(grid);
        form->editor()->view(grid)->showCell(row, 0);
    }
    RequestTestDialog *test() const { return form->testDialog(); }
    // Only labels, push buttons and plain text edits are handled; any other name would pass a null
    // pointer to the last line.
    QString text(const char *name) const
    {
        QObject *child = test()->findChild<QObject *>(name);
        if (auto *label = qobject_cast<QLabel *>(child))
            return label->text();
        if (auto *button = qobject_cast<QPushButton *>(child))
            return button->text();
        return qobject_cast<QPlainTextEdit *>(child)->toPlainText();
    }
    bool waitForAnswer() const
    {
        // True once the dialog exists and its read has finished, giving up after 5 seconds.
        return QTest::qWaitFor([this] { return test() && !test()->isTesting(); }, 5000);
    }
    QList<ProbeRequest> sent() const
    {
        // The list is copied under the lock because a reader may append to it concurrently.
        const std::lock_guard lock(slave->mutex);
        return slave->requests;
    }
};

} // namespace

class TestRequestTest : public QObject {
    Q_OBJECT
private slots:
    // The row's own request goes out, with the gateway's time-out; a write
    // row reads back what it would write.
    void sendsTheRowsRead_data()
    {
        QTest::addColumn<int>("grid");
        QTest::addColumn<ProbeRequest>("expected");
        QTest::addColumn<QString>("requestLine");
        QTest::newRow("read row") << Read
                                  << ProbeRequest{"192.168.1.10", 502, 1, ProbeFunction::ReadHoldingRegisters, 100, 2, 250}
                                  << "192.168.1.10:502, unit 1, function 3, address 100, count 2";
        QTest::newRow("write row reads its coils back")
            << Write << ProbeRequest{"192.168.1.11", 503, 2, ProbeFunction::ReadCoils, 10, 8, 250}
            << "192.168.1.11:503, unit 2, function 1, address 10, count 8";
    }
    void sendsTheRowsRead()
    {
        QFETCH(int, grid);
        QFETCH(ProbeRequest, expected);
        QFETCH(QString, requestLine);
        Fixture f;
        // Eight bits to answer the write row's read of count 8.
        if (grid == Write)
            f.slave->answer = ProbeAnswer::ofBits({true, false, true, true, false, false, false, true});
        f.goTo(grid, 0);
        f.form->findChild<QPushButton *>("Btn_Test")->click();
        QVERIFY(f.waitForAnswer());
        QCOMPARE(f.sent(), QList<ProbeRequest>{expected});
        QVERIFY(f.test()->isVisible());
        QCOMPARE(f.text("L_Request"), requestLine);
        QVERIFY2(f.text("L_Result").startsWith("The slave answered"), qPrintable(f.text("L_Result")));
        // The raw answer, then where the gateway puts it.
        const QStringList lines = f.text("M_Values").split(u'\n');
        // The first line is the raw answer and the second starts with where the gateway puts it:
        // Position 0 for the read row, Position 4 for the write row.
        QVERIFY2(lines.size() >= 2 && lines.front().contains(grid == Read ? "0x0019" : "0x"),
                 qPrintable(lines.join(u'\n')));
        QVERIFY2(lines.at(1).startsWith(grid == Read ? "Position 0:" : "Position 4:"), qPrintable(lines.join(u'\n')));
        QCOMPARE(f.text("Btn_Close"), QStringLiteral("Close"));
        QVERIFY(f.test()->findChild<QPushButton *>("Btn_Test_Again")->isEnabled());
    }

    // Nothing goes on the wire for a row the table refuses, nor for an empty one.
    void refusedRowsSendNothing_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("message");
        QTest::newRow("invalid address") << 0 << "192.168.1" << "Slave IP Address";
        QTest::newRow("empty row") << 5 << "192.168.1.10" << "holds no request";
    }
    void refusedRowsSendNothing()
    {
        QFETCH(int, row);
        QFETCH(QString, ip);
        QFETCH(QString, message);
        Fixture f;
        // Cell 1 of row 0 gets the case's IP. "invalid address" tests row 0 with a three-part
        // address. "empty row" keeps a valid IP but tests row 5, which holds nothing.
        f.form->editor()->model(Read)->setData(f.form->editor()->model(Read)->index(0, 1), ip, Qt::EditRole);
        f.goTo(Read, row);
        f.form->findChild<QAction *>("A_Test_Request")->trigger();
        QCOMPARE(f.dialogs.errors.size(), 1);
        QVERIFY2(f.dialogs.errors[0].contains(message), qPrintable(f.dialogs.errors[0]));
        QVERIFY(f.sent().isEmpty());
        // Each case expects exactly one error naming the reason, and neither a request sent nor a
        // dialog created.
        QVERIFY(!f.test());
    }

    // A slave that does not answer: the window stays usable, Cancel stops the
    // read and says so, and only the next press closes the window.
    void cancelStopsAHangingTest()
    {
        Fixture f;
        f.slave->hang = true;
        f.goTo(Read, 0);
        f.form->findChild<QPushButton *>("Btn_Test")->click();
        // Waiting until the request reaches the slave ensures that Cancel hits a read already in
        // progress.
        QVERIFY(QTest::qWaitFor([&f] { return !f.sent().isEmpty(); }, 5000));
        QVERIFY(f.test()->isTesting());
        QCOMPARE(f.text("Btn_Close"), QStringLiteral("Cancel"));
        QVERIFY(!f.test()->findChild<QPushButton *>("Btn_Test_Again")->isEnabled());

        // The first press cancels, the blocked read returns Cancelled, and the window stays up
        // showing that result; only the second press hides it.
        f.test()->findChild<QPushButton *>("Btn_Close")->click();
        QVERIFY(f.waitForAnswer());
        QVERIFY2(f.text("L_Result").contains("cancelled"), qPrintable(f.text("L_Result")));
        QVERIFY(f.test()->isVisible());
        f.test()->findChild<QPushButton *>("Btn_Close")->click();
        QVERIFY(!f.test()->isVisible());
    }

    // A failure is said in words, and closing the table's window while a
    // read hangs neither blocks nor crashes.
    void failuresInWords()
    {
        Fixture f;
        // A slave exception with code 2 must be reported in words, with no values listed.
        f.slave->answer = ProbeAnswer::exception(2);
        f.goTo(Read, 0);
        f.form->findChild<QPushButton *>("Btn_Test")->click();
        QVERIFY(f.waitForAnswer());
        QVERIFY2(f.text("L_Result").contains("illegal data address"), qPrintable(f.text("L_Result")));
        QVERIFY(f.text("M_Values").isEmpty());

        // The second read blocks; once both requests are recorded the form is destroyed mid-read,
        // and the test passes only if that returns.
        f.slave->hang = true;
        f.test()->findChild<QPushButton *>("Btn_Test_Again")->click();
        QVERIFY(QTest::qWaitFor([&f] { return f.sent().size() == 2; }, 5000));
        f.form.reset();
    }
};

QTEST_MAIN(TestRequestTest)
#include "tst_request_test.moc"
