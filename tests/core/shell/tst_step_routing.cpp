/*
 * Tests routeStep, which maps the step a user clicked, together with whether a project is open, to
 * the step that is actually taken. New, Open, Close, About and Options go through with nothing
 * open. The project steps become ProjectNotValid when nothing is open and pass through unchanged
 * when a project is open.
 */
#include "core/shell/step_routing.h"

#include <QtTest>

// Registers Step so it can be a data-table column and a QFETCH target.
Q_DECLARE_METATYPE(Step)

class TestStepRouting : public QObject {
    Q_OBJECT

private slots:
    void route_data();
    void route();
};

void TestStepRouting::route_data()
{
    QTest::addColumn<Step>("clicked");
    QTest::addColumn<bool>("open");
    QTest::addColumn<Step>("step");
    // Each row gives the clicked step, whether a project is open, and the step routeStep must
    // return.
    QTest::newRow("new, nothing open") << Step::NewConfiguration << false << Step::NewConfiguration;
    QTest::newRow("open, nothing open") << Step::OpenConfiguration << false << Step::OpenConfiguration;
    QTest::newRow("close") << Step::Close << false << Step::Close;
    QTest::newRow("info") << Step::About << false << Step::About;
    QTest::newRow("options") << Step::Options << false << Step::Options;
    // With nothing open, each project step is turned into the error step rather than being routed.
    QTest::newRow("communication, nothing open") << Step::SetCommunication << false << Step::ProjectNotValid;
    QTest::newRow("modbus, nothing open") << Step::SetModbusAccess << false << Step::ProjectNotValid;
    QTest::newRow("bacnet, nothing open") << Step::SetBacnetAccess << false << Step::ProjectNotValid;
    QTest::newRow("ede, nothing open") << Step::EdeFile << false << Step::ProjectNotValid;
    QTest::newRow("data map, nothing open") << Step::DataMap << false << Step::ProjectNotValid;
    QTest::newRow("update, nothing open") << Step::UpdateDevice << false << Step::ProjectNotValid;
    QTest::newRow("compare, nothing open") << Step::Compare << false << Step::ProjectNotValid;
    // The same project steps pass through unchanged once a project is open.
    QTest::newRow("communication") << Step::SetCommunication << true << Step::SetCommunication;
    QTest::newRow("modbus") << Step::SetModbusAccess << true << Step::SetModbusAccess;
    QTest::newRow("bacnet") << Step::SetBacnetAccess << true << Step::SetBacnetAccess;
    QTest::newRow("ede") << Step::EdeFile << true << Step::EdeFile;
    QTest::newRow("data map") << Step::DataMap << true << Step::DataMap;
    QTest::newRow("update") << Step::UpdateDevice << true << Step::UpdateDevice;
}

void TestStepRouting::route()
{
    QFETCH(Step, clicked);
    QFETCH(bool, open);
    QFETCH(Step, step);
    // routeStep depends only on its two arguments, so each row is checked alone with no setup.
    QCOMPARE(routeStep(clicked, open), step);
}

QTEST_GUILESS_MAIN(TestStepRouting)
#include "tst_step_routing.moc"
