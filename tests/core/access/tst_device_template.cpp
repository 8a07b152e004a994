/*
 * Exercises device templates: cutting selected request and object rows out of a project into a
 * position-relative template, saving it as XML and loading it back, refusing damaged or oversized
 * files and bad names, and placing one or more copies into a project with addDevices. tablesOf
 * builds the four grids from per-row column changes. meterProject supplies a device with eight
 * input bytes and four output bytes plus one unfed object, and meterTemplate cuts all of it.
 * Placements are checked by cells of the returned tables, by the finding texts before and after,
 * and by the report text; refusals are checked by the message entry they carry.
 */
#include "access_test_rows.h"

#include "core/access/data_map.h"
#include "core/access/device_template.h"
#include "core/access/template_placement.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace accesstest;

namespace {

// The default members start both table sets blank, so a default Tables is an empty project.
struct Tables {
    AccessTables requests = blankRequestTables();
    AccessTables objects = blankObjectTables(false);
};

// The arguments follow the grid order Modbus Read, Modbus Write, BACnet in Read, BACnet in Write;
// each entry lists column changes to a valid row.
Tables tablesOf(const QList<QStringList> &modbusRead, const QList<QStringList> &modbusWrite,
                const QList<QStringList> &bacnetRead, const QList<QStringList> &bacnetWrite)
{
    Tables t;
    // Takes the row builder as a plain function pointer, so one lambda turns change lists into
    // full rows for any of the four grids.
    const auto rowsOf = [](QStringList (*row)(const QStringList &), const QList<QStringList> &changes) {
        QList<QStringList> rows;
        for (const QStringList &c : changes)
            rows.append(row(c));
        return rows;
    };
    fill(t.requests.read(), rowsOf(readRequest, modbusRead));
    fill(t.requests.write(), rowsOf(writeRequest, modbusWrite));
    fill(t.objects.read(), rowsOf(readObject, bacnetRead));
    fill(t.objects.write(), rowsOf(writeObject, bacnetWrite));
    return t;
}

// A meter at input bytes 100-107 and output bytes 20-23, with an object
// (row 3) that no request feeds.
Tables meterProject()
{
    // The two-register requests cover bytes 100-103 and 104-107, and the write request covers
    // 20-23. Objects V and A sit exactly on the read requests and RST on the write request, while
    // "other" at 300-301 has no request under it.
    return tablesOf({{"Position=100", "NPoint=2", "Mnemonic=volts"}, {"Position=104", "NPoint=2", "Mnemonic=amps"}},
                    {{"Position=20", "NPoint=2", "Mnemonic=reset"}},
                    {{"Position=100", "Length=4", "Mnemonic=V"}, {"Position=104", "Length=4", "Mnemonic=A"},
                     {"Position=300", "Length=2", "Mnemonic=other"}},
                    {{"Position=20", "Length=4", "Mnemonic=RST"}});
}

// Selects every row of all four grids; the cut drops the unfed third object, so the template holds
// two read requests, one write request and three objects.
DeviceTemplate meterTemplate()
{
    const Tables source = meterProject();
    TemplateSelection all;
    // The indexes are zero-based, one list per grid: read first, then write.
    all.requestRows = {{{0, 1}, {0}}};
    all.objectRows = {{{0, 1, 2}, {0}}};
    return cutDeviceTemplate(source.requests, source.objects, all, DeviceTemplate{"Meter", "Acme M1", "test", {}, {}})
        ->deviceTemplate;
}

// Builds a DevicePlacement; count defaults to one copy and step keeps its default.
DevicePlacement placement(const QString &ip, int unit, const QString &prefix, int count = 1)
{
    DevicePlacement p;
    p.ip = ip;
    p.unitId = unit;
    p.prefix = prefix;
    p.count = count;
    return p;
}

// The English texts of every finding, used to show that an addition changes no findings.
QList<QString> findingTexts(const AccessTables &requests, const AccessTables &objects)
{
    QList<QString> texts;
    for (const DataMapFinding &f : computeDataMap(requests, objects).findings)
        texts.append(f.message.englishText());
    return texts;
}

// grid is 0 for read and 1 for write, row is a zero-based index, and the column is looked up by
// attribute name in that grid's schema.
QString cell(const AccessTables &tables, int grid, int row, const char *attribute)
{
    return tables.grids[std::size_t(grid)].rows[std::size_t(row)][tables.schema(grid).columnOf(attribute)];
}

} // namespace

class TestDeviceTemplate : public QObject {
    Q_OBJECT

private slots:
    // Cuts the meter with its requests picked out of order and checks what the template keeps and
    // drops.
    void cutKeepsFedObjectsWithRelativePositions()
    {
        const Tables source = meterProject();
        TemplateSelection selection;
        // Listing the read requests as 1, 0 still leaves them in source order in the template: the
        // second template request carries position 4.
        selection.requestRows = {{{1, 0}, {0}}};
        selection.objectRows = {{{0, 1, 2}, {0}}};
        const Result<TemplateCut> cut =
            cutDeviceTemplate(source.requests, source.objects, selection, DeviceTemplate{"Meter", "", "", {}, {}});
        QVERIFY(cut.ok());
        const DeviceTemplate &t = cut->deviceTemplate;
        QCOMPARE(t.requests[0].size(), std::size_t(2));
        // Device identity is cleared in the template; addDevices later fills the IP and slave ID
        // from the placement.
        QCOMPARE(t.requests[0][0][request_column::Ip], QString());
        QCOMPARE(t.requests[0][0][request_column::SlaveId], QString());
        // Positions become relative to the lowest selected byte: 104 minus 100 gives 4, and the
        // write request at 20 becomes 0.
        QCOMPARE(t.requests[0][1][requestColumns(GridId::ModbusRead).position], QStringLiteral("4"));
        QCOMPARE(t.requests[1][0][requestColumns(GridId::ModbusWrite).position], QStringLiteral("0"));
        QCOMPARE(t.objects[0].size(), std::size_t(2));
        QCOMPARE(t.objects[0][1][object_column::Position], QStringLiteral("4"));
        QCOMPARE(t.objects[1][0][object_column::Position], QStringLiteral("0"));
        // The object at byte 300, fed by no selected request, is reported as left out under its
        // one-based row 3.
        QCOMPARE(cut->objectsLeftOut, (QList<TableRow>{{GridId::BacnetRead, GridRow{3}}}));
        QCOMPARE(objectsLeftOutMessage(cut->objectsLeftOut).englishText(),
                 QStringLiteral("BACnet in Read rows 3 were left out of the template: no selected Modbus request feeds them."));

        // Requests alone bring the objects they feed, objects alone the requests under them.
        TemplateSelection requestsOnly;
        requestsOnly.requestRows = {{{0}, {}}};
        // Selecting read request 0 alone adds object row 0, the V object on bytes 100-103.
        QCOMPARE(withFedObjects(source.requests, source.objects, requestsOnly).objectRows[0], QList<int>{0});
        TemplateSelection objectsOnly;
        objectsOnly.objectRows = {{{1}, {0}}};
        // Selecting object A and the write object adds read request 1 under A and write request 0
        // under RST.
        const TemplateSelection feeding = withFeedingRequests(source.requests, source.objects, objectsOnly);
        QCOMPARE(feeding.requestRows[0], QList<int>{1});
        QCOMPARE(feeding.requestRows[1], QList<int>{0});

        // The cut does not complete a selection of objects with no request; it is refused with
        // first entry 1775.
        QCOMPARE(cutDeviceTemplate(source.requests, source.objects, objectsOnly, {}).error().message.entries().front(), 1775);
    }

    // Saves a template whose texts need XML escaping, hold a line break and use non-ASCII
    // characters, then loads it back and expects an equal template and a byte-identical
    // serialization.
    void fileRoundTrip()
    {
        DeviceTemplate t = meterTemplate();
        t.name = QStringLiteral("Zähler <3> & \"Co\"");
        t.description = QStringLiteral("line one\nline two");
        t.objects[0][0][object_column::Mnemonic] = QStringLiteral("Température ✓");
        QTemporaryDir dir;
        const QString path = dir.filePath("meter.xml");
        QVERIFY(saveDeviceTemplate(t, path).ok());
        const Result<DeviceTemplate> back = loadDeviceTemplate(path);
        // The failure text is built only when loading failed, because error() is read only in that
        // branch.
        QVERIFY2(back.ok(), qPrintable(back ? QString() : back.error().englishText()));
        QCOMPARE(*back, t);
        QCOMPARE(serializeDeviceTemplate(*back), serializeDeviceTemplate(t));
    }

    // Each row is a serialized template damaged in one way, together with the message entry the
    // refusal must carry.
    void hostileFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("entry");
        const QByteArray good = serializeDeviceTemplate(meterTemplate());
        QByteArray noType = good;
        // QByteArray::replace changes every occurrence, so every row written with this Type loses
        // the attribute.
        noType.replace("Type=\"Holding Register\"", "");
        QByteArray wordPosition = good;
        // Position="4" matches the rows at relative byte 4.
        wordPosition.replace("Position=\"4\"", "Position=\"four\"");
        QByteArray farPosition = good;
        // 1439 is one byte past the input area, whose last byte is 1438 as the crowded test below
        // shows.
        farPosition.replace("Position=\"4\"", "Position=\"1439\"");
        QByteArray noPoints = good;
        noPoints.replace("NPoint=\"2\"", "NPoint=\"\"");
        QByteArray manyRows = "<Device_Template><Modbus_Read>";
        // One row more than Max_Requests, each row valid on its own.
        for (int i = 0; i < Max_Requests + 1; ++i)
            manyRows += "<row Type=\"Holding Register\" Address=\"0\" NPoint=\"1\" PollTime=\"1\" MaxError=\"0\" Position=\"0\" Bit=\"\" Mnemonic=\"x\"/>";
        manyRows += "</Modbus_Read></Device_Template>";

        // An unterminated document fails in the XML reader, so its entry number is not checked.
        QTest::newRow("not XML") << QByteArray("<Device_Template><Name>") << 1;
        // A well-formed file with a different root element.
        QTest::newRow("another file") << QByteArray("<BACnet_to_Modbus/>") << 1770;
        QTest::newRow("missing attribute") << noType << 1771;
        QTest::newRow("Position no number") << wordPosition << 1771;
        QTest::newRow("Position beyond the area") << farPosition << 1771;
        QTest::newRow("NPoint no number") << noPoints << 1771;
        QTest::newRow("too many rows") << manyRows << 1772;
        QTest::newRow("name too long")
            << QByteArray("<Device_Template><Name>" + QByteArray(Max_Template_Name + 1, 'n') + "</Name></Device_Template>") << 1773;
    }

    // readDeviceTemplate works on bytes, and the file name passed in must appear in the error
    // text.
    void hostileFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, entry);
        const Result<DeviceTemplate> read = readDeviceTemplate(bytes, QStringLiteral("t.xml"));
        QVERIFY(!read.ok());
        if (entry != 1)  // a parse error's entry is the XML reader's
            QVERIFY2(read.error().message.entries().contains(entry), qPrintable(read.error().englishText()));
        QVERIFY(read.error().englishText().contains(QStringLiteral("t.xml")));
    }

    // Checks the size limit on load, the names templateFilePath accepts, and listing and finding
    // templates in a folder.
    void fileTooLargeAndNames()
    {
        QTemporaryDir dir;
        QFile big(dir.filePath("big.xml"));
        QVERIFY(big.open(QIODevice::WriteOnly));
        // Resizing to one byte over Max_Template_File_Size gives a file of that size without
        // writing any content.
        QVERIFY(big.resize(Max_Template_File_Size + 1));
        big.close();
        QVERIFY(!loadDeviceTemplate(big.fileName()).ok());
        // A name that climbs out of the folder and one with a leading blank are refused; a plain
        // name with an inner blank gets .xml appended.
        QVERIFY(!templateFilePath(dir.path(), QStringLiteral("../evil")).ok());
        QVERIFY(!templateFilePath(dir.path(), QStringLiteral(" padded")).ok());
        QCOMPARE(*templateFilePath(dir.path(), QStringLiteral("Meter 1")), dir.filePath("Meter 1.xml"));

        QVERIFY(saveDeviceTemplate(meterTemplate(), dir.filePath("m.xml")).ok());
        const QList<TemplateFile> files = listDeviceTemplates(dir.path());
        QCOMPARE(files.size(), 2);  // big.xml listed with its error
        QVERIFY(!files[0].deviceTemplate.ok());
        // The file is m.xml, so the lookup goes by the template's name, and "meter" finds "Meter"
        // regardless of letter case.
        QCOMPARE(findDeviceTemplate(dir.path(), QStringLiteral("meter"))->name, QStringLiteral("Meter"));
        QCOMPARE(findDeviceTemplate(dir.path(), QStringLiteral("nothing")).error().message.entries().front(), 1779);
    }

    void addIntoEmptyAndCrowdedProjects_data()
    {
        QTest::addColumn<bool>("crowded");
        QTest::addColumn<int>("inputStart");
        QTest::addColumn<int>("outputStart");
        QTest::newRow("empty") << false << 0 << 0;
        // Free input runs 6-12 (too short for 8 bytes) and 213-1438, whose first even byte is 214.
        QTest::newRow("crowded") << true << 214 << 4;
    }

    // Places one meter copy into an empty project and into one whose areas are partly used, then
    // checks where its rows land and that the findings are unchanged.
    void addIntoEmptyAndCrowdedProjects()
    {
        QFETCH(bool, crowded);
        QFETCH(int, inputStart);
        QFETCH(int, outputStart);
        // The crowded read requests cover bytes 0-5 and 13-212 and the write request covers bytes
        // 0-3, each with an object on it.
        const Tables project = crowded ? tablesOf({{"Position=0", "NPoint=3"}, {"Position=13", "NPoint=100"}},
                                                  {{"Position=0", "NPoint=2"}},
                                                  {{"Position=0", "Length=4", "Mnemonic=a"}, {"Position=13", "Length=4", "Mnemonic=b"}},
                                                  {{"Position=0", "Length=4"}})
                                       : Tables{};
        // New read rows are appended after the crowded project's two existing read requests and
        // two read objects.
        const int before = crowded ? 2 : 0;
        const Result<DeviceAddition> added =
            addDevices(project.requests, project.objects, meterTemplate(), placement("10.0.0.7", 3, "M_"), u'.');
        QVERIFY2(added.ok(), qPrintable(added ? QString() : added.error().englishText()));
        const AccessTables &r = added->requests;
        const AccessTables &o = added->objects;
        // firstRequestRow reports the zero-based read row where the copy begins.
        QCOMPARE(added->firstRequestRow[0], before);
        QCOMPARE(cell(r, 0, before, "IP_Address"), QStringLiteral("10.0.0.7"));
        QCOMPARE(cell(r, 0, before, "Slave_ID"), QStringLiteral("3"));
        // The copy's first request goes to the start of the free run, byte 0 when empty and 214
        // when crowded; its second request keeps the template's offset of 4.
        QCOMPARE(cell(r, 0, before, "Position"), QString::number(inputStart));
        QCOMPARE(cell(r, 0, before + 1, "Position"), QString::number(inputStart + 4));
        // Mnemonics are the prefix followed by the template's names.
        QCOMPARE(cell(r, 0, before + 1, "Mnemonic"), QStringLiteral("M_amps"));
        QCOMPARE(cell(o, 0, before + 1, "Position"), QString::number(inputStart + 4));
        QCOMPARE(cell(o, 0, before + 1, "Mnemonic"), QStringLiteral("M_A"));
        // Write rows land after the single crowded write row; output bytes 0-3 are taken there, so
        // the copy starts at byte 4.
        QCOMPARE(cell(r, 1, crowded ? 1 : 0, "Position"), QString::number(outputStart));
        QCOMPARE(cell(o, 1, crowded ? 1 : 0, "Position"), QString::number(outputStart));
        QCOMPARE(added->requestsAdded, 3);
        QCOMPARE(added->objectsAdded, 3);
        // Adding the clean template yields exactly the findings the project had before.
        QCOMPARE(findingTexts(r, o), findingTexts(project.requests, project.objects));
        // The report gives the copy's input span as start to start+7 and its output span as start
        // to start+3.
        QCOMPARE(additionReport(*added, QStringLiteral("Meter")).englishText(),
                 QStringLiteral("Added 1 devices from the template \"Meter\": 3 requests and 3 objects.\n"
                                "10.0.0.7 unit 3, names from \"M_\": input data area bytes %1-%2, output data area bytes %3-%4")
                     .arg(inputStart).arg(inputStart + 7).arg(outputStart).arg(outputStart + 3));
    }

    void tenDevices_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("lastIp");
        QTest::addColumn<int>("lastUnit");
        // Unit IDs 5 to 14 on one address.
        QTest::newRow("unit ids") << int(CopyStep::UnitId) << QStringLiteral("10.0.0.250") << 14;
        QTest::newRow("addresses") << int(CopyStep::IpAddress) << QStringLiteral("10.0.1.3") << 5;
    }

    void tenDevices()
    {
        QFETCH(int, step);
        QFETCH(QString, lastIp);
        QFETCH(int, lastUnit);
        const Tables empty;
        DevicePlacement p = placement("10.0.0.250", 5, "EM", 10);
        p.step = CopyStep(step);
        const Result<DeviceAddition> added = addDevices(empty.requests, empty.objects, meterTemplate(), p, u'.');
        QVERIFY(added.ok());
        QCOMPARE(added->devices.size(), 10);
        // Each copy has two read requests, so the tenth copy starts at zero-based row 18.
        QCOMPARE(cell(added->requests, 0, 18, "IP_Address"), lastIp);
        QCOMPARE(cell(added->requests, 0, 18, "Slave_ID"), QString::number(lastUnit));
        // Copies are packed eight bytes apart: the tenth starts at 9 times 8, which is 72, and its
        // second request at 76.
        QCOMPARE(cell(added->requests, 0, 19, "Position"), QStringLiteral("76"));
        // The prefix EM gets the copy number, so the tenth copy's A object is EM10_A.
        QCOMPARE(cell(added->objects, 0, 19, "Mnemonic"), QStringLiteral("EM10_A"));
        // Copies placed side by side produce no findings and no name warnings.
        QCOMPARE(findingTexts(added->requests, added->objects), QList<QString>{});
        QVERIFY(added->nameWarnings.isEmpty());

        // Without a prefix the names repeat: warned, never refused.
        p.prefix = QStringLiteral("#");
        p.count = 2;
        // Two copies with prefix "#" in an empty project get distinct names, so no warning is
        // given.
        QVERIFY(addDevices(empty.requests, empty.objects, meterTemplate(), p, u'.')->nameWarnings.isEmpty());
        // Copies the ten-device result into a Tables so that a second addition can run on top of
        // it.
        const Tables again = [&] {
            Tables t;
            t.requests = added->requests;
            t.objects = added->objects;
            return t;
        }();
        p.prefix = QStringLiteral("EM#_");
        // With EM#_ the new copies are expected to repeat names the ten copies already hold; the
        // addition goes through but carries name warnings.
        QVERIFY(!addDevices(again.requests, again.objects, meterTemplate(), p, u'.')->nameWarnings.isEmpty());
    }

    // Each row fills part of the project, sets the placement, and names the entry the refusal must
    // carry.
    void refusals_data()
    {
        QTest::addColumn<QString>("fullPart");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("entry");
        QTest::newRow("input area full") << "input" << "10.0.0.1" << 1 << 1 << 1784;
        // The input area is bytes 0-1438, 1439 bytes; 179 copies of 8 bytes take 1432 of them and
        // the 180th finds no run.
        QTest::newRow("no run for the last copy") << "" << "10.0.0.1" << 1 << 180 << 1784;
        // The write requests fill Max_Requests - 2 slots, and the template brings three requests.
        QTest::newRow("request slots") << "slots" << "10.0.0.1" << 1 << 1 << 1787;
        QTest::newRow("object rows") << "objects" << "10.0.0.1" << 1 << 1 << 1788;
        QTest::newRow("bad address") << "" << "10.0.0" << 1 << 1 << 1782;
        // Seven unit IDs from 250 run to 256, one past 255.
        QTest::newRow("unit ids beyond 255") << "" << "10.0.0.1" << 250 << 7 << 1796;
        QTest::newRow("too many devices") << "" << "10.0.0.1" << 1 << Max_Device_Count + 1 << 1783;
        // A negative unit ID is refused with the same entry as the overflow.
        QTest::newRow("unit id invalid") << "" << "10.0.0.1" << -1 << 1 << 1796;
    }

    void refusals()
    {
        QFETCH(QString, fullPart);
        QFETCH(QString, ip);
        QFETCH(int, unit);
        QFETCH(int, count);
        QFETCH(int, entry);
        Tables t;
        if (fullPart == u"input") {
            // Five requests of 250 bytes and one of 188: one free byte at the end.
            QList<QStringList> rows;
            // 125 registers are 250 bytes, so five rows cover 0-1249, and 94 registers at 1250
            // cover 1250-1437.
            for (int i = 0; i < 5; ++i)
                rows.append(readRequest({QStringLiteral("Position=%1").arg(i * 250), "NPoint=125"}));
            rows.append(readRequest({"Position=1250", "NPoint=94"}));
            fill(t.requests.read(), rows);
        } else if (fullPart == u"slots") {
            for (int i = 0; i < Max_Requests - 2; ++i)
                t.requests.write().rows[std::size_t(i)] = writeRequest();
        } else if (fullPart == u"objects") {
            // Fills the write-object grid to one row short of Object_Grid_Rows.
            for (int i = 0; i < Object_Grid_Rows - 1; ++i)
                t.objects.write().rows[std::size_t(i)] = writeObject();
        }
        const Result<DeviceAddition> added = addDevices(t.requests, t.objects, meterTemplate(), placement(ip, unit, "P#", count), u'.');
        QVERIFY(!added.ok());
        QVERIFY2(added.error().message.entries().contains(entry), qPrintable(added.error().englishText()));
    }

    // Template rows are validated as they are placed: an unknown request Type makes the whole
    // addition fail.
    void addedRowsAreValidated()
    {
        DeviceTemplate t = meterTemplate();
        t.requests[0][0][request_column::Type] = QStringLiteral("Register");
        const Tables empty;
        const Result<DeviceAddition> added = addDevices(empty.requests, empty.objects, t, placement("10.0.0.1", 1, ""), u'.');
        QVERIFY(!added.ok());
        QCOMPARE(added.error().message.entries().front(), 1790);
    }
};

QTEST_GUILESS_MAIN(TestDeviceTemplate)
#include "tst_device_template.moc"
