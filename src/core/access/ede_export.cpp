#include "core/access/ede_export.h"

#include "core/access/object_types.h"
#include "core/communication/par_gen_record.h"
#include "core/access/row_numbers.h"
#include "core/shell/integer_parse.h"
#include "core/shell/product.h"
#include "core/shell/project_files.h"
#include "core/shell/windows_1252.h"
#include "core/shell/xml_file.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <initializer_list>

namespace {

constexpr int Short_Name_Limit = 16;
constexpr int Long_Name_Limit = 32;
constexpr int Max_Eng_Unit = 65535;
constexpr int Max_Device_Instance = 4194303;
constexpr int Set_Communication_Entry = 20;  // the step's caption

// The device instance, the name length and the mode as the device gets them
// from ParGen.xml (the image builder's reading): BACnet_Type read as an
// integer, 0 when missing or not a number; long names only for the exact
// text "1"; the device instance of the mode in use, and when its element is
// missing the device's own default (1 in BACnet/IP mode, 0 in MS/TP mode, 0
// for both without the file).
struct ExportSettings {
    QString deviceInstance;
    bool longObjectNames = false;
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
        // "%1: BACnet_Type is "%2", neither 0 (BACnet/IP) nor 1 (BACnet MS/TP); choose the BACnet type in %3."
        return Error{CatalogueMessage::filled(
            1527, {CatalogueMessage::literal(QString::fromLatin1(project_files::communication)),
                   CatalogueMessage::literal(record.text(ParGenElement::BacnetType).value_or(QString())),
                   CatalogueMessage::entry(Set_Communication_Entry)})};
    }
    const bool mstp = type == 1;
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
        // "%1: %2 is not an integer ("%3"); …" or "%1: %2 must be between 0 and %4 ("%3"); correct the Device Instance in %5."
        return Error{CatalogueMessage::filled(
            value ? 1529 : 1528, {CatalogueMessage::literal(QString::fromLatin1(project_files::communication)),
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

// Fields each closed by ';', then the line end.
void appendLine(QString &text, std::initializer_list<QString> fields)
{
    for (const QString &f : fields) {
        text += field(f);
        text += u';';
    }
    text += QStringLiteral("\r\n");
}

// A header line: a key, its value, and empty fields up to the seven columns.
void appendHeader(QString &text, const QString &key, const QString &value)
{
    appendLine(text, {key, value, {}, {}, {}, {}, {}});
}

std::optional<EdeObject> readObject(RowNumbers &row)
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
        row.fail(CatalogueMessage::filled(1522, QStringList{QStringLiteral("Eng_Unit"), o.engUnit}));
    else if (*unit < 0 || *unit > Max_Eng_Unit)  // "%1 must be between 0 and %2 ("%3")"
        row.fail(CatalogueMessage::filled(1560, QStringList{QStringLiteral("Eng_Unit"), QString::number(Max_Eng_Unit), o.engUnit}));
    o.mnemonic = row.text(col::Mnemonic);
    return o;
}

} // namespace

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
    const Status failed = forEachTableRow(tables, [&](RowNumbers &row, int, GridRow) {
        if (std::optional<EdeObject> object = readObject(row))
            objects.push_back(std::move(*object));
    });
    if (failed)
        return *failed;
    return objects;
}

Result<EdeProject> readEdeProject(const QString &projectDir, const QString &configurationName)
{
    if (Status missing = project_files::refuseMissingFolder(projectDir))
        return *missing;
    const QDir dir(projectDir);

    const Result<ExportSettings> settings = readExportSettings(dir.filePath(QLatin1StringView(project_files::communication)));
    if (!settings)
        return settings.error();
    EdeProject project;
    project.configurationName = configurationName;
    project.deviceInstance = settings->deviceInstance;
    project.longObjectNames = settings->longObjectNames;

    const TableLoad objectFile =
        loadObjectTables(dir.filePath(QLatin1StringView(project_files::objects)), project.longObjectNames);
    if (const Status incomplete = objectFile.incompleteness())
        return *incomplete;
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

QByteArray edeFileBytes(const EdeProject &project, const QDateTime &exportTime, const QString &webLabel)
{
    QString text;
    appendHeader(text, QStringLiteral("PROJECT_NAME"),
                 QStringLiteral(" %1-%2-%3").arg(webLabel, product::hardwareCode(), project.configurationName));
    appendHeader(text, QStringLiteral("VERSION_OF_REFERENCEFILE"), QStringLiteral("1.0"));
    appendHeader(text, QStringLiteral("TIMESTAMP_OF_LAST_CHANGE"), exportTime.toString(u"hh:mm:ss dd/MM/yyyy"));
    appendHeader(text, QStringLiteral("AUTHOR_OF_LAST_CHANGE"), webLabel);
    appendHeader(text, QStringLiteral("VERSION_OF_LAYOUT"), QStringLiteral("2"));
    text += QStringLiteral("# mandatory;mandatory;mandatory;mandatory;mandatory;optional;optional;\r\n"
                           "# keyname;device obj.-instance;object-name;object-type;object-instance;description;unit-code;\r\n");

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
        appendLine(text, {project.deviceInstance + u'_' + o.mnemonic + u'_' + instance, project.deviceInstance, name,
                          QString::number(*code), instance, name, o.engUnit});
    }
    return encodeWindows1252(text);
}

Status writeEdeFile(const QString &projectDir, const QString &configurationName, const QString &outputPath,
                    const QDateTime &exportTime, int *objectsWritten)
{
    if (const Status refused = project_files::refuseAsOutput(projectDir, outputPath))
        return refused;
    const Result<EdeProject> project = readEdeProject(projectDir, configurationName);
    if (!project)
        return project.error();
    if (Status failed = writeFileAtomically(outputPath, edeFileBytes(*project, exportTime)))
        return failed;
    if (objectsWritten) {
        // Rows whose type has no code are left out of the file.
        *objectsWritten = int(std::count_if(project->objects.begin(), project->objects.end(),
                                            [](const EdeObject &o) { return edeObjectTypeCode(o.type).has_value(); }));
    }
    return std::nullopt;
}
