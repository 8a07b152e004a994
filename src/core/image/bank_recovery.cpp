#include "core/image/bank_recovery.h"

#include "core/access/area_span.h"
#include "core/access/object_types.h"
#include "core/access/request_types.h"
#include "core/communication/par_gen_file.h"
#include "core/image/image_fields.h"
#include "core/image/parameter_images.h"
#include "core/image/recovered_rows.h"

#include "core/shell/decimal.h"
#include "core/shell/project_files.h"
#include "core/shell/xml_file.h"

#include <QDir>
#include <QFileInfo>

using namespace image;

namespace {

constexpr int Is_Missing = 1521;              // "%1 is missing"
constexpr int Cannot_Create_Folder = 1539;    // "Cannot create the folder %1."
constexpr int Folder_Not_Empty = 1751;        // "%1 is not empty; choose a new folder for the recovered configuration."
constexpr int Not_One_Build = 1752;           // "The bank files do not make one consistent build; nothing was recovered."
constexpr int Would_Build_Otherwise = 1753;   // "The recovered configuration would not build the same bank files (%1 differs at offset %2); …"
constexpr int Mnemonics_Left_Empty = 1754;    // "Not in the image: the Mnemonic of %1 requests, left empty."
constexpr int Mnemonic_From_Object = 1755;    // "%1 row %2: Mnemonic "%3" taken from the object on its bytes, %4 row %5."
constexpr int Factors_As_Decimals = 1756;     // "Mul. Factor: the image holds %1 factors as single-precision numbers; …"
constexpr int Name_Maybe_Cut = 1757;          // "%1 row %2: the name "%3" has the %4 characters the device keeps; …"
constexpr int Row_Left_Out = 1758;            // "%1 row %2: the builder left this row out (no known Data Type), …"
constexpr int Defaults_Written = 1759;        // "Not in the image, written with their defaults: %1."
constexpr int Built_Without_ParGen = 1768;    // "The bank files were built without ParGen.xml; the recovered configuration has none either."

// The Data Type of a row the builder left out: no type, so it is left out again.
const QString Left_Out_Type = QStringLiteral("?");

using Msg = CatalogueMessage;
using enum ParGenElement;

QString element(ParGenElement e)
{
    return QLatin1StringView(elementName(e));
}

ParGen::Octets octetTexts(const Octets &o)
{
    return {QString::number(o[0]), QString::number(o[1]), QString::number(o[2]), QString::number(o[3])};
}

constexpr Octets No_Gateway{255, 255, 255, 255};

// The settings of a parameter block as the dialog would have saved them.
ParGen settingsOf(const ParameterBlock &b, std::optional<bool> longObjectNames, QStringList &notInImage)
{
    ParGen p;
    // MS/TP mode writes a baud rate, never 0; BACnet/IP mode writes 0.
    const bool mstp = b.mstpBaudRate != 0;
    p.bacnetType = mstp ? Bacnet_Type_Mstp : Bacnet_Type_Ip;
    p.ip = octetTexts(b.bacnetIp);
    p.mask = octetTexts(b.bacnetMask);
    // Without a gateway the device gets 255.255.255.255 and the octets typed are lost.
    p.gatewayEnabled = b.bacnetGateway != No_Gateway;
    if (p.gatewayEnabled)
        p.gateway = octetTexts(b.bacnetGateway);
    else
        notInImage << element(BacnetGateway1) + QStringLiteral("..4 (") + element(BacnetGatewayEnabled) + QStringLiteral(" 0)");

    if (!mstp) {
        p.port = QString::number(b.bacnetIpPort);
        p.deviceName = b.deviceName;
        p.deviceInstance = integerText(b.ipDeviceInstance);
        QStringList mstpElements;
        for (ParGenElement e : {SerBaudrate, SerParity, SerMac, SerDeviceName, SerMaxMaster, SerMaxInfoFrames, SerDeviceInstance, SerNetwork})
            mstpElements << element(e);
        notInImage << mstpElements.join(QStringLiteral(", ")) + QStringLiteral(" (") + element(BacnetType) + QStringLiteral(" 0)");
    } else {
        const auto rate = std::find(Mstp_Baud_Rates.begin(), Mstp_Baud_Rates.end(), b.mstpBaudRate);
        p.serBaudrate = rate == Mstp_Baud_Rates.end() ? 0 : int(rate - Mstp_Baud_Rates.begin());
        // ODD and EVEN both reach the device as 2.
        p.serParity = b.mstpParity == 2 ? 1 : b.mstpParity;
        if (b.mstpParity == 2)
            notInImage << element(SerParity) + QStringLiteral(" (ODD, EVEN)");
        p.serMac = QString::number(b.mstpMac);
        p.serMaxMaster = QString::number(b.mstpMaxMaster);
        p.serMaxInfoFrames = QString::number(b.mstpMaxInfoFrames);
        p.serDeviceInstance = integerText(b.mstpDeviceInstance);
        p.serNetwork = QString::number(b.mstpNetwork);
        p.serDeviceName = b.deviceName;
        notInImage << QStringList{element(BacnetPort), element(BacnetDeviceName), element(BacnetDeviceInstance)}.join(QStringLiteral(", "))
                + QStringLiteral(" (") + element(BacnetType) + QStringLiteral(" 1)");
    }
    notInImage << element(EnableBbmd) << element(AcceptFdr);
    // Only the objects' places tell it; a project without objects builds the same either way.
    p.ipDescLimit = p.mstpDescLimit = longObjectNames.value_or(false);
    if (!longObjectNames)
        notInImage << element(DescCharsLimit);

    p.modbusIp = octetTexts(b.modbusIp);
    p.modbusMask = octetTexts(b.modbusMask);
    p.modbusGatewayEnabled = b.modbusGateway != No_Gateway;
    if (p.modbusGatewayEnabled)
        p.modbusGateway = octetTexts(b.modbusGateway);
    else
        notInImage << element(ModbusGateway1) + QStringLiteral("..4 (") + element(ModbusGatewayEnabled) + QStringLiteral(" 0)");
    p.modbusPort = QString::number(b.modbusPort);
    p.modbusTimeout = integerText(b.requestTimeout);
    p.modbusCyclic = integerText(b.cycleDelay);
    return p;
}

// A build without ParGen.xml leaves each image at its own defaults, which
// no ParGen.xml gives: the legacy record's are not the parameter block's.
bool builtWithoutParGen(ParameterBlock block, const DecodedBank *bank1)
{
    if (!bank1 || !bank1->legacy)
        return false;
    const Parameters defaults = Reset_Parameters();
    // What the tables and the family set, ParGen.xml or not.
    block.requestCount = 0;
    block.objectCounts = {};
    block.requestTableAddress = block.objectTableAddress = 0;
    LegacyParameters legacy = bank1->legacy->values;
    legacy.requestCount = 0;
    legacy.objectCounts = {};
    return block == defaults.block && legacy == defaults.legacy;
}

struct PlacedObject {
    const DecodedObject *object;
    GridId grid;
    int row;
};

// The object rows: each at the row its slot names, the rows between them
// (left out by the builder) filled so that the numbering holds.
std::vector<PlacedObject> placeObjects(const DecodedObjectSection &section, AccessTables &tables, std::vector<Msg> &notes)
{
    int lastRead = 0;
    std::optional<int> firstWrite;
    for (const DecodedObject &o : section.objects) {
        if (o.object.direction == ObjectDirection::Write)
            firstWrite = std::min(firstWrite.value_or(o.object.rowNumber), int(o.object.rowNumber));
        else
            lastRead = std::max(lastRead, int(o.object.rowNumber));
    }
    // R, the read rows the write rows are numbered after.
    const int readRows = firstWrite ? *firstWrite - 1 : lastRead;

    std::vector<PlacedObject> placed;
    std::array<int, 2> lastRow{readRows, 0};
    for (const DecodedObject &o : section.objects) {
        const int g = o.object.direction == ObjectDirection::Write ? 1 : 0;
        CellTable &grid = tables.grids[std::size_t(g)];
        int row = g == 1 ? o.object.rowNumber - readRows : o.object.rowNumber;
        // A row named twice or out of the grid: put after the others, so that
        // the check against the files refuses it.
        if (row < 1 || row > grid.rowCount() || !grid.rowIsEmpty(row - 1))
            row = std::min(lastRow[std::size_t(g)] + 1, grid.rowCount());
        grid.rows[std::size_t(row - 1)] = objectCells(o.object);
        lastRow[std::size_t(g)] = std::max(lastRow[std::size_t(g)], row);
        placed.push_back({&o, tables.gridId(g), row});

        const int limit = objectSectionShape(section.longObjectNames.value_or(false)).nameLimit;
        if (o.object.name.size() == limit) {
            notes.push_back(Msg::filled(Name_Maybe_Cut, {Msg::entry(gridSchema(tables.gridId(g)).titleEntry), Msg::number(row),
                                                         Msg::literal(o.object.name), Msg::number(limit)}));
        }
    }
    for (int g = 0; g < 2; ++g) {
        CellTable &grid = tables.grids[std::size_t(g)];
        for (int row = 1; row <= std::min(lastRow[std::size_t(g)], grid.rowCount()); ++row) {
            if (!grid.rowIsEmpty(row - 1))
                continue;
            grid.rows[std::size_t(row - 1)][object_column::DataType] = Left_Out_Type;
            notes.push_back(Msg::filled(Row_Left_Out, {Msg::entry(gridSchema(tables.gridId(g)).titleEntry), Msg::number(row), Msg::literal(Left_Out_Type)}));
        }
    }
    return placed;
}

// The one object with a name on a request's bytes, in the same data area.
const PlacedObject *objectOnBytes(const DecodedRequest &r, const std::vector<PlacedObject> &objects)
{
    const ModbusRequest &q = r.request;
    const AreaSpan span = requestSpan(isBitFunction(q.functionCode), q.position, q.bit, q.points);
    const ObjectDirection direction = r.grid == GridId::ModbusWrite ? ObjectDirection::Write : ObjectDirection::Read;
    const PlacedObject *found = nullptr;
    for (const PlacedObject &p : objects) {
        const BacnetObject &o = p.object->object;
        const AreaSpan on = objectSpan(isBinaryObjectType(o.type), o.position, o.bit, o.length);
        if (o.direction != direction || on.firstBit > span.lastBit || span.firstBit > on.lastBit)
            continue;
        if (found)
            return nullptr;
        found = &p;
    }
    return found && !found->object->object.name.isEmpty() ? found : nullptr;
}

void placeRequests(const DecodedRequestSection &section, const std::vector<PlacedObject> &objects, AccessTables &tables,
                   std::vector<Msg> &notes, QStringList &notInImage)
{
    std::array<int, 2> rows{};
    int unnamed = 0;
    int factors = 0;
    bool defaultFloatColumns = false;
    bool forceNotShown = false;
    for (const DecodedRequest &r : section.requests) {
        const int g = r.grid == GridId::ModbusWrite ? 1 : 0;
        const RequestColumns &more = requestColumns(r.grid);
        QStringList cells = requestCells(r);
        const int row = ++rows[std::size_t(g)];
        if (const PlacedObject *object = objectOnBytes(r, objects)) {
            cells[more.mnemonic] = object->object->object.name;
            notes.push_back(Msg::filled(Mnemonic_From_Object, {Msg::entry(gridSchema(r.grid).titleEntry), Msg::number(row),
                                                               Msg::literal(cells[more.mnemonic]),
                                                               Msg::entry(gridSchema(object->grid).titleEntry), Msg::number(object->row)}));
        } else {
            ++unnamed;
        }
        if (r.request.flags & Flag_Float)
            ++factors;
        else
            defaultFloatColumns = true;
        forceNotShown = forceNotShown || (r.grid == GridId::ModbusWrite && r.request.points != 1);
        CellTable &grid = tables.grids[std::size_t(g)];
        if (row <= grid.rowCount())
            grid.rows[std::size_t(row - 1)] = cells;
    }
    if (unnamed > 0)
        notes.push_back(Msg::filled(Mnemonics_Left_Empty, {Msg::number(unnamed)}));
    if (factors > 0)
        notes.push_back(Msg::filled(Factors_As_Decimals, {Msg::number(factors)}));
    if (defaultFloatColumns)
        notInImage << QStringLiteral("Endian, MultiplicationFactor (Float_Conv N)");
    if (forceNotShown)
        notInImage << QStringLiteral("Force_F16 (NPoint \u2260 1)");
}

Error missing(BankFileKind kind)
{
    return Error{Msg::filled(Is_Missing, QStringList{bankFileNames()[int(kind)]})};
}

Result<void> createFolder(const QString &path)
{
    if (!QDir().mkpath(path))
        return Error{Msg::filled(Cannot_Create_Folder, QStringList{QDir::toNativeSeparators(path)})};
    return {};
}

// No folder yet, an empty one, or a new configuration's: nothing but an empty bin folder.
bool isEmptyConfiguration(const QString &dir)
{
    const QFileInfo target(dir);
    if (!target.exists())
        return true;
    if (!target.isDir())
        return false;
    constexpr QDir::Filters everything = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    const QStringList entries = QDir(dir).entryList(everything);
    const QString bin = QString::fromLatin1(project_files::binFolder);
    return entries.isEmpty()
        || (entries == QStringList{bin} && QFileInfo(QDir(dir).filePath(bin)).isDir() && QDir(QDir(dir).filePath(bin)).isEmpty(everything));
}

} // namespace

RecoverySources recoverySources(const BankDecode &decoded)
{
    // A file with a finding of its own (a damaged checksum, bytes the builder
    // would not write) is the source only when no other file can be.
    const auto choose = [&decoded](std::initializer_list<BankFileKind> kinds) -> std::optional<BankFileKind> {
        std::optional<BankFileKind> present;
        for (BankFileKind kind : kinds) {
            const DecodedBank *bank = decoded.bank(kind);
            if (!bank)
                continue;
            const bool sound = std::none_of(decoded.findings.begin(), decoded.findings.end(),
                                            [bank](const DecodeFinding &f) { return f.file == bank->fileName; });
            if (sound)
                return kind;
            present = present.value_or(kind);
        }
        return present;
    };
    return {choose({BankFileKind::Bank1K64, BankFileKind::Bank1Esp32}),
            choose({BankFileKind::Bank1, BankFileKind::Bank2K64, BankFileKind::Bank2Esp32})};
}

Result<RecoveredProject> recoverProject(const BankDecode &decoded)
{
    const RecoverySources sources = recoverySources(decoded);
    if (!sources.settings)
        return missing(BankFileKind::Bank1K64);
    if (!sources.tables)
        return missing(BankFileKind::Bank1);
    const DecodedBank &settings = *decoded.bank(*sources.settings);
    const DecodedBank &tables = *decoded.bank(*sources.tables);

    RecoveredProject project;
    QStringList notInImage;
    const std::optional<bool> longNames = tables.objects->longObjectNames;
    if (builtWithoutParGen(settings.block->values, decoded.bank(BankFileKind::Bank1)))
        project.notes.push_back(Msg::entry(Built_Without_ParGen));
    else
        project.parGen = settingsOf(settings.block->values, longNames, notInImage);
    project.objects = blankObjectTables(longNames.value_or(false));
    project.requests = blankRequestTables();
    const std::vector<PlacedObject> objects = placeObjects(*tables.objects, project.objects, project.notes);
    placeRequests(*tables.requests, objects, project.requests, project.notes, notInImage);
    if (!notInImage.isEmpty())
        project.notes.push_back(Msg::filled(Defaults_Written, QStringList{notInImage.join(QStringLiteral("; "))}));
    return project;
}

Result<BankImages> buildRecovered(const RecoveredProject &project, QChar decimalMark)
{
    // The files' bytes read back as Compile_Configuration reads the files.
    Parameters parameters = Reset_Parameters();
    if (project.parGen) {
        Result<XmlDocument> parGen = loadXmlBytes(serializeParGen(*project.parGen), QLatin1StringView(project_files::communication));
        if (!parGen)
            return parGen.error();
        parameters = Read_Parameters(ParGenRecord::fromRoot(rootElement(**parGen)));
    }

    const TableLoad objectFile = readAccessTables(serializeAccessTables(project.objects), blankObjectTables(parameters.longObjectNames));
    if (const Result<void> incomplete = objectFile.incompleteness(); !incomplete.ok())
        return incomplete.error();
    const Result<std::vector<BacnetObject>> objects = readBacnetObjects(objectFile.tables);
    if (!objects)
        return objects.error();

    const TableLoad requestFile = readAccessTables(serializeAccessTables(project.requests), blankRequestTables());
    if (const Result<void> incomplete = requestFile.incompleteness(); !incomplete.ok())
        return incomplete.error();
    const Result<std::vector<ModbusRequest>> requests = Fill_Requests(requestFile.tables, decimalMark);
    if (!requests)
        return requests.error();
    return compileImages(parameters, *objects, *requests);
}

Result<RecoveredProject> recoverConfiguration(const QString &binDir, const QString &newProjectDir)
{
    if (!isEmptyConfiguration(newProjectDir))
        return Error{Msg::filled(Folder_Not_Empty, QStringList{QDir::toNativeSeparators(newProjectDir)})};

    const Result<BankDecode> decoded = decodeBankFolder(binDir);
    if (!decoded)
        return decoded.error();
    if (!decoded->clean()) {
        Msg why;
        for (const DecodeFinding &finding : decoded->findings)
            why.append(finding.message).append(QStringLiteral("\n"));
        return Error{why.appendEntry(Not_One_Build)};
    }
    Result<RecoveredProject> project = recoverProject(*decoded);
    if (!project)
        return project.error();

    // Byte for byte, or nothing is written.
    const Result<BankImages> rebuilt = buildRecovered(*project, Decimal_Separator());
    if (!rebuilt)
        return rebuilt.error();
    for (const BankFile &file : bankFiles(*rebuilt)) {
        const DecodedBank *original = decoded->bank(BankFileKind(bankFileNames().indexOf(file.name)));
        if (original && original->bytes == file.bytes)
            continue;
        qsizetype at = 0;
        while (original && at < std::min(file.bytes.size(), original->bytes.size()) && file.bytes[at] == original->bytes[at])
            ++at;
        return Error{Msg::filled(Would_Build_Otherwise, QStringList{file.name, hexText(quint32(at))})};
    }

    const QDir dir(newProjectDir);
    if (const Result<void> failed = createFolder(newProjectDir); !failed.ok())
        return failed.error();
    if (const Result<void> failed = createFolder(dir.filePath(QLatin1StringView(project_files::binFolder))); !failed.ok())
        return failed.error();
    if (project->parGen) {
        if (const Result<void> failed = writeParGen(*project->parGen, dir.filePath(QLatin1StringView(project_files::communication))); !failed.ok())
            return failed.error();
    }
    if (const Result<void> failed = saveAccessTables(project->objects, dir.filePath(QLatin1StringView(project_files::objects))); !failed.ok())
        return failed.error();
    if (const Result<void> failed = saveAccessTables(project->requests, dir.filePath(QLatin1StringView(project_files::requests))); !failed.ok())
        return failed.error();
    return project;
}
