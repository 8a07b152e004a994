#include "core/shell/step_routing.h"

#include <QtTest>

Q_DECLARE_METATYPE(Step)

class TestStepRouting : public QObject {
    Q_OBJECT

private slots:
    void route_data();
    void route();
    void edeFileName_data();
    void edeFileName();
};

void TestStepRouting::route_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("open");
    QTest::addColumn<Step>("step");
    QTest::newRow("new, nothing open") << "Btn_New" << false << Step::NewConfiguration;
    QTest::newRow("open, nothing open") << "Btn_Open" << false << Step::OpenConfiguration;
    QTest::newRow("close") << "Btn_Close" << false << Step::Close;
    QTest::newRow("info") << "Btn_Info" << false << Step::About;
    QTest::newRow("options") << "Btn_Opz" << false << Step::Options;
    QTest::newRow("communication, nothing open") << "Btn_Prm_Gen" << false << Step::ProjectNotValid;
    QTest::newRow("update, nothing open") << "Btn_CreateBin" << false << Step::ProjectNotValid;
    QTest::newRow("communication") << "Btn_Prm_Gen" << true << Step::SetCommunication;
    QTest::newRow("modbus") << "Btn_ModTCPM_SetAccess" << true << Step::SetModbusAccess;
    QTest::newRow("bacnet") << "Btn_ModTCPM_BACnet_SetAccess" << true << Step::SetBacnetAccess;
    QTest::newRow("ede") << "Btn_BACnet_EDE_File" << true << Step::EdeFile;
    QTest::newRow("data map") << "Btn_Data_Map" << true << Step::DataMap;
    QTest::newRow("data map, nothing open") << "Btn_Data_Map" << false << Step::ProjectNotValid;
    QTest::newRow("update") << "Btn_CreateBin" << true << Step::UpdateDevice;
    QTest::newRow("unknown") << "Btn_Other" << false << Step::None;
}

void TestStepRouting::route()
{
    QFETCH(QString, button);
    QFETCH(bool, open);
    QFETCH(Step, step);
    QCOMPARE(routeStep(button, open), step);
}

void TestStepRouting::edeFileName_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("name");
    QTest::newRow("no extension") << "/p/plant" << "/p/plant.csv";
    QTest::newRow("upper case kept") << "/p/plant.CSV" << "/p/plant.CSV";
    QTest::newRow("other extension") << "/p/plant.txt" << "/p/plant.txt.csv";
    QTest::newRow("bare extension") << ".csv" << ".csv";
}

void TestStepRouting::edeFileName()
{
    QFETCH(QString, chosen);
    QFETCH(QString, name);
    QCOMPARE(::edeFileName(chosen), name);
}

QTEST_GUILESS_MAIN(TestStepRouting)
#include "tst_step_routing.moc"
