#include "core/access/ede_export.h"

#include "core/access/object_types.h"
#include "core/communication/par_gen_record.h"
#include "core/access/row_numbers.h"
#include "core/shell/file_io.h"
#include "core/shell/integer_parse.h"
#include "core/shell/product.h"
#include "core/shell/project_files.h"
#include "core/shell/windows_1252.h"
#include "core/shell/xml_file.h"

#include <QDir>
#include <QFileInfo>

#include <array>

namespace {

constexpr int Short_Name_Limit = 16;
constexpr int Long_Name_Limit = 32;
constexpr int Max_Eng_Unit = 65535;
constexpr int Max_Device_Instance = 4194303;
constexpr int Set_Communication_Entry = 20;  // the step's caption
constexpr int Max_Device_Name = 32;          // what the device's parameter block keeps
constexpr int Unknown_Bacnet_Type = 1527;      // "%1: BACnet_Type is "%2", neither 0 (BACnet/IP) nor 1 (BACnet MS/TP); …"
constexpr int Instance_Not_An_Integer = 1528;  // "%1: %2 is not an integer ("%3"); correct the Device Instance in %5."
constexpr int Instance_Out_Of_Range = 1529;    // "%1: %2 must be between 0 and %4 ("%3"); correct the Device Instance in %5."
constexpr int Reduced_Columns = 7;
constexpr int Full_Columns = 16;
constexpr int State_Text_Columns = 3;
constexpr int Device_Object_Type = 8;
// The one reference of the state-texts file: the two texts of a binary object.
constexpr const char *Binary_State_Texts = "1";

// The device instance, the name length and the mode as the device gets them
// from ParGen.xml (the image builder's reading): BACnet_Type read as an
// integer, 0 when missing or not a number; long names only for the exact
// text "1"; the device instance of the mode in use, and when its element is
// missing the device's own default (1 in BACnet/IP mode, 0 in MS/TP mode, 0
// for both without the file).
struct ExportSettings {
    QString deviceInstance;
    bool longObjectNames = false;
    QString deviceName = QStringLiteral("devicename1");
};

Result<ExportSettings> readExportSettings(const QString &path)
{
    const Result<std::optional<ParGenRecord>> file = readParGenRecord(path);
    if (!file)
        return file.error();
    ExportSettings settings;
    if (!*file) {
        settings.deviceInstance = QStringLiteral("0");
        return settings;
    }
    const ParGenRecord &record = **file;
    settings.longObjectNames = record.isOne(ParGenElement::DescCharsLimit);

    const int type = record.integerOr(ParGenElement::BacnetType, 0);
    if (type != 0 && type != 1) {
        // The device then takes neither mode's settings.
        return Error{CatalogueMessage::filled(
            Unknown_Bacnet_Type, {CatalogueMessage::literal(QString::fromLatin1(project_files::communication)),
                   CatalogueMessage::literal(record.text(ParGenElement::BacnetType).value_or(QString())),
                   CatalogueMessage::entry(Set_Communication_Entry)})};
    }
    const bool mstp = type == 1;
    // Only a missing name takes the device's default; the device keeps 32 characters.
    if (const std::optional<QString> &name = record.text(mstp ? ParGenElement::SerDeviceName : ParGenElement::BacnetDeviceName))
        settings.deviceName = name->left(Max_Device_Name);
    const ParGenElement element = mstp ? ParGenElement::SerDeviceInstance : ParGenElement::BacnetDeviceInstance;
    const std::optional<QString> &instance = record.text(element);
    if (!instance) {
        settings.deviceInstance = mstp ? QStringLiteral("0") : QStringLiteral("1");
        return settings;
    }
    // Every line carries the device instance; a workstation cannot use the
    // file without a valid one, so a broken one is corrected first.
    settings.deviceInstance = *instance;
    const std::optional<int> value = parseInteger(settings.deviceInstance);
    if (!value || *value < 0 || *value > Max_Device_Instance) {
        return Error{CatalogueMessage::filled(
            value ? Instance_Out_Of_Range : Instance_Not_An_Integer, {CatalogueMessage::literal(QString::fromLatin1(project_files::communication)),
                                  CatalogueMessage::literal(QString::fromLatin1(elementName(element))),
                                  CatalogueMessage::literal(settings.deviceInstance),
                                  CatalogueMessage::number(Max_Device_Instance),
                                  CatalogueMessage::entry(Set_Communication_Entry)})};
    }
    return settings;
}

// A workstation splits lines at ';' and at line breaks, so such a field is
// quoted the CSV way; every other field stays bare as EDE readers expect.
QString field(const QString &text)
{
    const bool needsQuotes = text.contains(u';') || text.contains(u'"') || text.contains(u'\r') || text.contains(u'\n');
    if (!needsQuotes)
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// A line of exactly `columns` fields, empty ones after those given.
void appendPadded(QString &text, QStringList fields, int columns)
{
    while (fields.size() < columns)
        fields.append(QString());
    for (const QString &f : fields) {
        text += field(f);
        text += u';';
    }
    text += QStringLiteral("\r\n");
}

// The five header lines, each padded to the file's columns.
void appendHeaders(QString &text, const EdeProject &project, const QDateTime &exportTime, const QString &webLabel,
                   int columns)
{
    appendPadded(text, {QStringLiteral("PROJECT_NAME"),
                        QStringLiteral(" %1-%2-%3").arg(webLabel, product::hardwareCode(), project.configurationName)},
                 columns);
    appendPadded(text, {QStringLiteral("VERSION_OF_REFERENCEFILE"), QStringLiteral("1.0")}, columns);
    appendPadded(text, {QStringLiteral("TIMESTAMP_OF_LAST_CHANGE"), exportTime.toString(u"hh:mm:ss dd/MM/yyyy")},
                 columns);
    appendPadded(text, {QStringLiteral("AUTHOR_OF_LAST_CHANGE"), webLabel}, columns);
    appendPadded(text, {QStringLiteral("VERSION_OF_LAYOUT"), QStringLiteral("2")}, columns);
}

// Where the device keeps the object's value: "Position.Bit" for a binary
// object (one bit of a byte), the Position alone for the others.
QString vendorAddress(const EdeObject &o)
{
    return isBinaryObjectType(o.type) ? o.position + u'.' + o.startBit.trimmed() : o.position;
}

std::optional<EdeObject> readObject(RowNumbers &row, int gridIndex)
{
    namespace col = object_column;
    const std::optional<int> type = objectTypeNumber(row.text(col::DataType));
    if (!type)
        return std::nullopt;

    EdeObject o;
    o.type = *type;
    // The unit-code column is the unit number the device gets; the device
    // keeps 16 bits of it, so a larger one would name another unit.
    o.engUnit = row.text(col::EngUnit);
    const std::optional<int> unit = parseInteger(o.engUnit);
    if (!unit)
        row.fail(CatalogueMessage::filled(cell_problem::Not_An_Integer, QStringList{QStringLiteral("Eng_Unit"), o.engUnit}));
    else if (*unit < 0 || *unit > Max_Eng_Unit)
        row.fail(CatalogueMessage::filled(cell_problem::Out_Of_Range,
                                          QStringList{QStringLiteral("Eng_Unit"), QString::number(Max_Eng_Unit), o.engUnit}));
    o.mnemonic = row.text(col::Mnemonic);
    o.writable = gridIndex == 1;
    o.position = row.text(col::Position);
    o.startBit = row.text(col::StartBit);
    return o;
}

} // namespace

std::optional<EdeLayout> edeLayoutNamed(QStringView name)
{
    if (name == u"reduced")
        return EdeLayout::Reduced;
    if (name == u"full")
        return EdeLayout::Full;
    return std::nullopt;
}

QString edeFileName(const QString &chosen)
{
    if (chosen.right(4).compare(QStringLiteral(".csv"), Qt::CaseInsensitive) == 0)
        return chosen;
    return chosen + QStringLiteral(".csv");
}

std::optional<int> edeObjectTypeCode(int type)
{
    if (type < 1 || type > Object_Type_Count)
        return std::nullopt;
    return objectTypeOf(type).edeCode;
}

Result<std::vector<EdeObject>> readEdeObjects(const AccessTables &tables)
{
    std::vector<EdeObject> objects;
    const Result<void> failed = forEachTableRow(tables, [&](RowNumbers &row, int gridIndex, GridRow) {
        if (std::optional<EdeObject> object = readObject(row, gridIndex))
            objects.push_back(std::move(*object));
    });
    if (!failed.ok())
        return failed.error();
    return objects;
}

Result<EdeProject> readEdeProject(const QString &projectDir, const QString &configurationName)
{
    if (Result<void> missing = project_files::refuseMissingFolder(projectDir); !missing.ok())
        return missing.error();
    const QDir dir(projectDir);

    const Result<ExportSettings> settings = readExportSettings(dir.filePath(QLatin1StringView(project_files::communication)));
    if (!settings)
        return settings.error();
    EdeProject project;
    project.configurationName = configurationName;
    project.deviceInstance = settings->deviceInstance;
    project.longObjectNames = settings->longObjectNames;
    project.deviceName = settings->deviceName;

    const TableLoad objectFile =
        loadObjectTables(dir.filePath(QLatin1StringView(project_files::objects)), project.longObjectNames);
    if (const Result<void> incomplete = objectFile.incompleteness(); !incomplete.ok())
        return incomplete.error();
    Result<std::vector<EdeObject>> objects = readEdeObjects(objectFile.tables);
    if (!objects)
        return objects.error();
    project.objects = std::move(*objects);
    // The device gets no object at all when they do not fit its slots (the
    // image builder refuses); a file listing them would describe no device.
    const int slotCount = deviceObjectSlots(project.longObjectNames);
    if (project.objects.size() > std::size_t(slotCount))
        return objectsDoNotFit(int(project.objects.size()), project.longObjectNames);
    return project;
}

QByteArray edeFileBytes(const EdeProject &project, const QDateTime &exportTime, const QString &webLabel,
                        EdeLayout layout)
{
    const bool full = layout == EdeLayout::Full;
    QString text;
    appendHeaders(text, project, exportTime, webLabel, full ? Full_Columns : Reduced_Columns);
    if (full) {
        text += QStringLiteral(
            "# mandatory;mandatory;mandatory;mandatory;mandatory;optional;optional;optional;optional;optional;optional;"
            "optional;optional;optional;optional;optional;\r\n"
            "# keyname;device obj.-instance;object-name;object-type;object-instance;description;present-value-default;"
            "min-present-value;max-present-value;settable;supports COV;hi-limit;low-limit;state-text-reference;"
            "unit-code;vendor-specific-address;\r\n");
        // Workstations learn the device itself from its own line.
        appendPadded(text, {project.deviceInstance + QStringLiteral("_Device"), project.deviceInstance,
                            project.deviceName, QString::number(Device_Object_Type), project.deviceInstance,
                            product::description()},
                     Full_Columns);
    } else {
        text += QStringLiteral(
            "# mandatory;mandatory;mandatory;mandatory;mandatory;optional;optional;\r\n"
            "# keyname;device obj.-instance;object-name;object-type;object-instance;description;unit-code;\r\n");
    }

    const int nameLimit = project.longObjectNames ? Long_Name_Limit : Short_Name_Limit;
    // Instances count per type over the read table, then the write table:
    // the order in which the device image lays the objects of a type out.
    std::array<int, Object_Type_Count> nextInstance{};
    for (const EdeObject &o : project.objects) {
        const std::optional<int> code = edeObjectTypeCode(o.type);
        if (!code)
            continue;
        const QString instance = QString::number(nextInstance[std::size_t(o.type - 1)]++);
        const QString name = o.mnemonic.left(nameLimit);
        const QString keyname = project.deviceInstance + u'_' + o.mnemonic + u'_' + instance;
        if (!full) {
            appendPadded(text, {keyname, project.deviceInstance, name, QString::number(*code), instance, name, o.engUnit},
                         Reduced_Columns);
            continue;
        }
        // Present value, its range, COV support and limits are not known here: left empty.
        appendPadded(text,
                     {keyname, project.deviceInstance, name, QString::number(*code), instance, name, {}, {}, {},
                      o.writable ? QStringLiteral("Y") : QStringLiteral("N"), {}, {}, {},
                      isBinaryObjectType(o.type) ? QString::fromLatin1(Binary_State_Texts) : QString(), o.engUnit,
                      vendorAddress(o)},
                     Full_Columns);
    }
    return encodeWindows1252(text);
}

QByteArray edeStateTextsBytes(const EdeProject &project, const QDateTime &exportTime, const QString &webLabel)
{
    QString text;
    appendHeaders(text, project, exportTime, webLabel, State_Text_Columns);
    text += QStringLiteral("#StateTextsReference;Text 1 or Inactive-Text;Text 2 or Active-Text;\r\n");
    appendPadded(text, {QString::fromLatin1(Binary_State_Texts), QStringLiteral("Inactive"), QStringLiteral("Active")},
                 State_Text_Columns);
    return encodeWindows1252(text);
}

QString edeStateTextsFileName(const QString &edeFile)
{
    const QFileInfo info(edeFile);
    QString base = info.fileName();
    if (base.right(4).compare(QStringLiteral(".csv"), Qt::CaseInsensitive) == 0)
        base.chop(4);
    return info.dir().filePath(base + QStringLiteral("_StateTexts.csv"));
}

Result<void> writeEdeFile(const QString &projectDir, const QString &configurationName, const QString &outputPath,
                    const QDateTime &exportTime, int *objectsWritten, EdeLayout layout)
{
    if (const Result<void> refused = project_files::refuseAsOutput(projectDir, outputPath); !refused.ok())
        return refused.error();
    const QString stateTexts = edeStateTextsFileName(outputPath);
    if (layout == EdeLayout::Full) {
        if (const Result<void> refused = project_files::refuseAsOutput(projectDir, stateTexts); !refused.ok())
            return refused.error();
    }
    const Result<EdeProject> project = readEdeProject(projectDir, configurationName);
    if (!project)
        return project.error();
    // The references first: an EDE file never names a state text that is not there.
    if (layout == EdeLayout::Full) {
        if (Result<void> failed = writeFileAtomically(stateTexts, edeStateTextsBytes(*project, exportTime)); !failed.ok())
            return failed;
    }
    if (Result<void> failed = writeFileAtomically(outputPath, edeFileBytes(*project, exportTime, product::webLabel(), layout)); !failed.ok())
        return failed;
    if (objectsWritten) {
        // Rows whose type has no code are left out of the file.
        *objectsWritten = int(std::count_if(project->objects.begin(), project->objects.end(),
                                            [](const EdeObject &o) { return edeObjectTypeCode(o.type).has_value(); }));
    }
    return {};
}
