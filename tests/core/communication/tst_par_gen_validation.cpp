/*
 * Tests ParGen validation. Controllo_Dati returns the first failure as a catalogue message, or
 * nothing when the record may be saved. parGenFailures lists every failure in check order. Each
 * row names the catalogue entry expected first, with 0 meaning no failure, and firstFailure checks
 * that the list's front equals Controllo_Dati's result. bacnetType chooses what is checked first:
 * the BACnet/IP octets, port and identifier, or the MS/TP fields followed by the same octets. The
 * Modbus TCP master fields are checked after either mode.
 */
#include "core/communication/par_gen_validation.h"

#include "core/shell/text_catalogue.h"

#include <QTest>

#include <functional>

Q_DECLARE_METATYPE(ParGen)

namespace {

// Starts from the default record, which is in BACnet/IP mode, and applies the change.
ParGen ipWith(const std::function<void(ParGen &)> &change)
{
    ParGen p;
    change(p);
    return p;
}

ParGen mstpWith(const std::function<void(ParGen &)> &change)
{
    ParGen p;
    p.bacnetType = Bacnet_Type_Mstp;
    change(p);
    return p;
}

// Flattens the entry numbers of all failures so a whole order can be compared as one list.
QList<int> entriesOf(const QList<CatalogueMessage> &failures)
{
    QList<int> out;
    for (const CatalogueMessage &m : failures)
        out += m.entries();
    return out;
}

} // namespace

class TestParGenValidation : public QObject {
    Q_OBJECT

private slots:
    // Each row: the values and the message of the first failure (0: they may be saved).
    void firstFailure_data()
    {
        QTest::addColumn<ParGen>("values");
        QTest::addColumn<int>("entry");

        QTest::newRow("BACnet/IP defaults") << ParGen{} << 0;
        QTest::newRow("MS/TP defaults") << mstpWith([](ParGen &) {}) << 0;

        // BACnet/IP mode, in check order.
        QTest::newRow("IP1 empty") << ipWith([](ParGen &p) { p.ip[0] = ""; }) << 206;
        // A leading blank fails, as do a minus sign and a decimal point, so an octet must be
        // digits only.
        QTest::newRow("IP1 with a blank") << ipWith([](ParGen &p) { p.ip[0] = " 1"; }) << 206;
        QTest::newRow("IP2 -1") << ipWith([](ParGen &p) { p.ip[1] = "-1"; }) << 207;
        QTest::newRow("IP3 decimal point") << ipWith([](ParGen &p) { p.ip[2] = "1.0"; }) << 208;
        QTest::newRow("IP4 256") << ipWith([](ParGen &p) { p.ip[3] = "256"; }) << 209;
        // 255 is the top of the range and leading zeros are accepted.
        QTest::newRow("IP4 255, IP1 007") << ipWith([](ParGen &p) { p.ip[3] = "255"; p.ip[0] = "007"; }) << 0;
        QTest::newRow("SM1 letters") << ipWith([](ParGen &p) { p.mask[0] = "x"; }) << 210;
        QTest::newRow("SM4 256") << ipWith([](ParGen &p) { p.mask[3] = "256"; }) << 213;
        // Gateway octets are only checked when gatewayEnabled is set.
        QTest::newRow("gateway unused, letters") << ipWith([](ParGen &p) { p.gateway = {"a", "b", "c", "d"}; }) << 0;
        QTest::newRow("gateway used, GAT1 letters")
            << ipWith([](ParGen &p) { p.gatewayEnabled = true; p.gateway[0] = "a"; }) << 214;
        QTest::newRow("gateway used, GAT4 256")
            << ipWith([](ParGen &p) { p.gatewayEnabled = true; p.gateway[3] = "256"; }) << 217;
        // The BACnet/IP port refuses 10000, 10001, -1, 65536 and a value too large for 32 bits;
        // 65535 passes.
        QTest::newRow("port 10000") << ipWith([](ParGen &p) { p.port = "10000"; }) << 218;
        QTest::newRow("port 10001") << ipWith([](ParGen &p) { p.port = "10001"; }) << 218;
        QTest::newRow("port 65535") << ipWith([](ParGen &p) { p.port = "65535"; }) << 0;
        QTest::newRow("port 65536") << ipWith([](ParGen &p) { p.port = "65536"; }) << 218;
        QTest::newRow("port -1") << ipWith([](ParGen &p) { p.port = "-1"; }) << 218;
        QTest::newRow("port 9999999999") << ipWith([](ParGen &p) { p.port = "9999999999"; }) << 218;
        // 4194303 is the largest identifier that passes.
        QTest::newRow("identifier 4194303") << ipWith([](ParGen &p) { p.deviceInstance = "4194303"; }) << 0;
        QTest::newRow("identifier 4194304") << ipWith([](ParGen &p) { p.deviceInstance = "4194304"; }) << 220;
        // In BACnet/IP mode the device name and the MS/TP fields are not checked at all.
        QTest::newRow("device name not checked") << ipWith([](ParGen &p) { p.deviceName = ""; }) << 0;
        QTest::newRow("MS/TP fields not checked")
            << ipWith([](ParGen &p) { p.serMac = "999"; p.serNetwork = "0"; p.serMaxMaster = ""; }) << 0;
        QTest::newRow("two wrong fields: only the first")
            << ipWith([](ParGen &p) { p.ip[1] = "300"; p.mask[2] = "300"; }) << 207;

        // MS/TP mode: the five MS/TP fields, then the Ethernet Update octets.
        QTest::newRow("MAC 128") << mstpWith([](ParGen &p) { p.serMac = "128"; }) << 222;
        QTest::newRow("MAC 127") << mstpWith([](ParGen &p) { p.serMac = "127"; }) << 0;
        QTest::newRow("Max Master 0") << mstpWith([](ParGen &p) { p.serMaxMaster = "0"; }) << 1053;
        QTest::newRow("Max Master 128") << mstpWith([](ParGen &p) { p.serMaxMaster = "128"; }) << 1053;
        QTest::newRow("Max Info Frames 101") << mstpWith([](ParGen &p) { p.serMaxInfoFrames = "101"; }) << 1054;
        QTest::newRow("Max Info Frames 0") << mstpWith([](ParGen &p) { p.serMaxInfoFrames = "0"; }) << 1054;
        QTest::newRow("instance 4194304") << mstpWith([](ParGen &p) { p.serDeviceInstance = "4194304"; }) << 1050;
        QTest::newRow("network 65535") << mstpWith([](ParGen &p) { p.serNetwork = "65535"; }) << 1056;
        QTest::newRow("network 0") << mstpWith([](ParGen &p) { p.serNetwork = "0"; }) << 1056;
        QTest::newRow("network 65534") << mstpWith([](ParGen &p) { p.serNetwork = "65534"; }) << 0;
        // MS/TP mode skips the BACnet/IP port and identifier but still checks the address octets.
        QTest::newRow("BACnet/IP port and identifier not checked")
            << mstpWith([](ParGen &p) { p.port = "10000"; p.deviceInstance = "4194304"; }) << 0;
        QTest::newRow("Ethernet Update IP1 300") << mstpWith([](ParGen &p) { p.ip[0] = "300"; }) << 206;
        QTest::newRow("Ethernet Update SM4 empty") << mstpWith([](ParGen &p) { p.mask[3] = ""; }) << 213;
        QTest::newRow("Ethernet Update gateway unused")
            << mstpWith([](ParGen &p) { p.gateway[0] = "x"; }) << 0;
        QTest::newRow("Ethernet Update gateway used")
            << mstpWith([](ParGen &p) { p.gatewayEnabled = true; p.gateway[2] = "x"; }) << 216;
        // Network 0 is reported before IP1 300, because the MS/TP fields come before the octets.
        QTest::newRow("MS/TP field before the octets")
            << mstpWith([](ParGen &p) { p.ip[0] = "300"; p.serNetwork = "0"; }) << 1056;

        // Modbus TCP master side, after either mode.
        QTest::newRow("Modbus IP1 256") << ipWith([](ParGen &p) { p.modbusIp[0] = "256"; }) << 2300;
        QTest::newRow("Modbus IP4 empty") << mstpWith([](ParGen &p) { p.modbusIp[3] = ""; }) << 2303;
        QTest::newRow("Modbus SM3 letters") << ipWith([](ParGen &p) { p.modbusMask[2] = "ff"; }) << 2306;
        QTest::newRow("Modbus gateway unused") << ipWith([](ParGen &p) { p.modbusGateway[1] = "x"; }) << 0;
        QTest::newRow("Modbus gateway used, GAT2 letters")
            << ipWith([](ParGen &p) { p.modbusGatewayEnabled = true; p.modbusGateway[1] = "x"; }) << 2309;
        // The Modbus gateway octets follow the Modbus gateway flag, not the BACnet one.
        QTest::newRow("Modbus GAT4 only checked with its own box")
            << ipWith([](ParGen &p) { p.gatewayEnabled = true; p.modbusGateway[3] = "x"; }) << 0;
        // 10000 is refused but 10001 passes, unlike the BACnet port. Equality with the BACnet port
        // is refused only in BACnet/IP mode. In MS/TP mode 0 is refused instead, matching the 0 in
        // message 244.
        QTest::newRow("Modbus port 10000") << ipWith([](ParGen &p) { p.modbusPort = "10000"; }) << 244;
        QTest::newRow("Modbus port 10001") << ipWith([](ParGen &p) { p.modbusPort = "10001"; }) << 0;
        QTest::newRow("Modbus port 65536") << ipWith([](ParGen &p) { p.modbusPort = "65536"; }) << 244;
        QTest::newRow("Modbus port equals BACnet port")
            << ipWith([](ParGen &p) { p.modbusPort = "47808"; }) << 244;
        QTest::newRow("Modbus port equals BACnet port in MS/TP mode")
            << mstpWith([](ParGen &p) { p.modbusPort = "47808"; }) << 0;
        QTest::newRow("Modbus port 0 in MS/TP mode") << mstpWith([](ParGen &p) { p.modbusPort = "0"; }) << 244;
        // Time-out passes up to 100000 and cyclic delay up to 10000; a time-out of 0 passes.
        QTest::newRow("time-out 100001") << ipWith([](ParGen &p) { p.modbusTimeout = "100001"; }) << 245;
        QTest::newRow("time-out 100000") << ipWith([](ParGen &p) { p.modbusTimeout = "100000"; }) << 0;
        QTest::newRow("cyclic delay 10001") << ipWith([](ParGen &p) { p.modbusCyclic = "10001"; }) << 246;
        QTest::newRow("cyclic delay 10000, time-out 0")
            << ipWith([](ParGen &p) { p.modbusCyclic = "10000"; p.modbusTimeout = "0"; }) << 0;
    }
    // Each octet of both address groups, with its own message, in both modes.
    void everyOctet_data()
    {
        QTest::addColumn<ParGen>("values");
        QTest::addColumn<int>("entry");
        using Row = ParGen::Octets ParGen::*;
        // row points at the octet array, gatewayBox returns the flag that turns on gateway checks,
        // and firstEntry is octet 1's message. Octet i expects firstEntry + i, so Modbus SM3
        // expects 2304 + 2 = 2306.
        struct Group {
            const char *name;
            Row row;
            bool *(*gatewayBox)(ParGen &);
            int firstEntry;
        };
        const Group groups[] = {
            {"IP", &ParGen::ip, nullptr, 206},
            {"SM", &ParGen::mask, nullptr, 210},
            {"GAT", &ParGen::gateway, [](ParGen &p) { return &p.gatewayEnabled; }, 214},
            {"Modbus IP", &ParGen::modbusIp, nullptr, 2300},
            {"Modbus SM", &ParGen::modbusMask, nullptr, 2304},
            {"Modbus GAT", &ParGen::modbusGateway, [](ParGen &p) { return &p.modbusGatewayEnabled; }, 2308},
        };
        // 2 modes × 6 groups × 4 octets × 4 values give 192 rows.
        for (const int type : {Bacnet_Type_Ip, Bacnet_Type_Mstp}) {
            for (const Group &g : groups) {
                for (int i = 0; i < 4; ++i) {
                    for (const char *bad : {"256", "-1", "x"}) {
                        ParGen p;
                        p.bacnetType = type;
                        (p.*g.row)[std::size_t(i)] = QString::fromLatin1(bad);
                        // Without the flag, gateway octets would pass whatever they hold.
                        if (g.gatewayBox)
                            *g.gatewayBox(p) = true;
                        QTest::addRow("%s %s%d %s", type == Bacnet_Type_Ip ? "BACnet/IP" : "MS/TP", g.name, i + 1, bad)
                            << p << g.firstEntry + i;
                    }
                    // 255 must pass in every group and in both modes.
                    ParGen edge;
                    edge.bacnetType = type;
                    (edge.*g.row)[std::size_t(i)] = QStringLiteral("255");
                    if (g.gatewayBox)
                        *g.gatewayBox(edge) = true;
                    QTest::addRow("%s %s%d 255", type == Bacnet_Type_Ip ? "BACnet/IP" : "MS/TP", g.name, i + 1)
                        << edge << 0;
                }
            }
        }
    }
    // QFETCH reads the current row by column name, so this reuses firstFailure with
    // everyOctet_data's rows.
    void everyOctet() { firstFailure(); }

    void firstFailure()
    {
        QFETCH(ParGen, values);
        QFETCH(int, entry);
        const std::optional<CatalogueMessage> first = Controllo_Dati(values);
        const QList<CatalogueMessage> all = parGenFailures(values);
        if (entry == 0) {
            // On an unexpected failure its text is printed to show which check fired.
            QVERIFY2(!first, qPrintable(first ? first->text(TextCatalogue()) : QString()));
            QVERIFY(all.isEmpty());
            return;
        }
        QVERIFY(first.has_value());
        QCOMPARE(first->entries(), QList<int>{entry});
        QVERIFY(!all.isEmpty());
        QVERIFY(all.front() == *first);
    }

    // Message 244 ends with the port the Modbus port must differ from.
    void modbusPortMessage_data()
    {
        QTest::addColumn<ParGen>("values");
        QTest::addColumn<QString>("text");
        const QString base = QStringLiteral(
            "Error Modbus TCP Master!! Port must be between 0 and 65535, and different from 10000 and ");
        QTest::newRow("BACnet/IP port") << ipWith([](ParGen &p) { p.modbusPort = "47808"; }) << base + "47808";
        QTest::newRow("MS/TP mode") << mstpWith([](ParGen &p) { p.modbusPort = "0"; }) << base + "0";
        // The refused BACnet port 10001 is not used as the reference, so the message ends in 0.
        // Its own failure comes first, which is why the last message is compared.
        QTest::newRow("refused BACnet/IP port is not the reference")
            << ipWith([](ParGen &p) { p.port = "10001"; p.modbusPort = "-5"; }) << base + "0";
    }
    void modbusPortMessage()
    {
        QFETCH(ParGen, values);
        QFETCH(QString, text);
        const QList<CatalogueMessage> all = parGenFailures(values);
        QVERIFY(!all.isEmpty());
        QCOMPARE(all.back().text(TextCatalogue()), text);
    }

    void everyFailureInOrder()
    {
        ParGen p;
        p.ip[1] = "300";
        p.mask[2] = "300";
        p.deviceInstance = "x";
        p.modbusCyclic = "";
        // BACnet/IP order: IP2 (207), SM3 (212), identifier (220), then cyclic delay (246).
        QCOMPARE(entriesOf(parGenFailures(p)), (QList<int>{207, 212, 220, 246}));

        ParGen m;
        m.bacnetType = Bacnet_Type_Mstp;
        m.serMac = "";
        m.ip[0] = "";
        m.modbusIp[0] = "";
        // MS/TP order: MAC (222), then Ethernet IP1 (206), then Modbus IP1 (2300).
        QCOMPARE(entriesOf(parGenFailures(m)), (QList<int>{222, 206, 2300}));
    }

    void messagesFollowTheCatalogue()
    {
        TextCatalogue catalogue;
        // The text is looked up when text() is called, so changing entry 206 afterwards changes an
        // existing message's wording.
        const CatalogueMessage message = *Controllo_Dati(ipWith([](ParGen &p) { p.ip[0] = "x"; }));
        QCOMPARE(message.text(catalogue), QStringLiteral("Error BACnet!! IP Address 1 must be between 0 and 255"));
        catalogue.set(206, QStringLiteral("Errore BACnet!! Indirizzo IP 1"));
        QCOMPARE(message.text(catalogue), QStringLiteral("Errore BACnet!! Indirizzo IP 1"));
    }
};

QTEST_GUILESS_MAIN(TestParGenValidation)
#include "tst_par_gen_validation.moc"
