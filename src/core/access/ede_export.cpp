#include "ede_export.h"

#include "communication/par_gen_file.h"
#include "image/bacnet_object_types.h"
#include "image/object_section.h"
#include "image/table_rows.h"
#include "shell/integer_parse.h"
#include "shell/windows_1252.h"
#include "shell/xml_file.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <initializer_list>

namespace {

constexpr const char *Par_Gen_File = "ParGen.xml";
constexpr int Short_Name_Limit = 16;
constexpr int Long_Name_Limit = 32;

// BACnet object-type codes by type number - 1 (the order of
// image::objectTypeNames()). Bit String Value is BACnet's bitstring-value.
constexpr std::array<int, image::Object_Type_Count> typeCodes = {
    0,  // ANALOG INPUT
    1,  // ANALOG OUT
    3,  // BINARY INPUT
    4,  // BINARY OUT
    46, // LARGE ANALOG VALUE
    44, // DATETIME VALUE
    48, // POSITIVE INTEGER VALUE
    40, // CHARACTERSTRING VALUE
    45, // INTEGER VALUE
    13, // MULTI STATE INPUT
    14, // MULTI STATE OUTPUT
    19, // MULTI STATE VALUE
    2,  // ANALOG VALUE
    5,  // BINARY VALUE
    21, // LIFE SAFETY POINT
    22, // LIFE SAFETY ZONE
    30, // ACCESS DOOR
    23, // ACCUMULATOR
    47, // OCTET STRING
    39, // BIT STRING VALUE
};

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

std::optional<EdeObject> readObject(RowReader &row)
{
    const pugi::xml_attribute dataType = row.requiredAttribute("Data_Type");
    if (!dataType)
        return std::nullopt;
    const std::optional<int> type = image::objectTypeNumber(dataType);
    if (!type)
        return std::nullopt;

    EdeObject o;
    o.type = *type;
    row.requiredInteger("Eng_Unit");  // the unit-code column is a number
    o.engUnit = attributeText(row.attribute("Eng_Unit"));
    if (const pugi::xml_attribute mnemonic = row.requiredAttribute("Mnemonic"))
        o.mnemonic = attributeText(mnemonic);
    return o;
}

} // namespace

std::optional<int> edeObjectTypeCode(int type)
{
    if (type < 1 || type > image::Object_Type_Count)
        return std::nullopt;
    return typeCodes[std::size_t(type - 1)];
}

Result<std::vector<EdeObject>> readEdeObjects(pugi::xml_node root)
{
    std::vector<EdeObject> objects;
    const Status failed = forEachObjectRow(root, [&](RowReader &row, ObjectDirection, GridRow) {
        if (std::optional<EdeObject> object = readObject(row))
            objects.push_back(std::move(*object));
    });
    if (failed)
        return *failed;
    return objects;
}

Result<EdeProject> readEdeProject(const QString &projectDir, const QString &configurationName)
{
    if (!QFileInfo(projectDir).isDir())
        return Error{QStringLiteral("The configuration folder %1 does not exist.").arg(QDir::toNativeSeparators(projectDir))};
    const QDir dir(projectDir);

    const Result<ParGen> parGen = readParGen(dir.filePath(QLatin1StringView(Par_Gen_File)));
    if (!parGen)
        return parGen.error();
    EdeProject project;
    project.configurationName = configurationName;
    const bool mstp = isMstpMode(*parGen);
    project.deviceInstance = mstp ? parGen->serDeviceInstance : parGen->deviceInstance;
    project.longObjectNames = parGen->ipDescLimit;
    // Every line carries the device instance; a workstation cannot use the
    // file without it, so a broken one is corrected first.
    if (!parseInteger(project.deviceInstance)) {
        return Error{QStringLiteral("%1: %2 is not an integer (\"%3\"); correct the Device Instance in Set Communication.")
                         .arg(QLatin1StringView(Par_Gen_File),
                              mstp ? QStringLiteral("BACnet_Ser_DEV_IDE") : QStringLiteral("BACnet_DEV_IDE"),
                              project.deviceInstance)};
    }

    const QString objectFile = dir.filePath(QLatin1StringView(Bacnet_Access_File));
    if (!QFileInfo::exists(objectFile))
        return project;
    const Result<XmlDocument> doc = loadXmlFile(objectFile);
    if (!doc)
        return doc.error();
    // A file without any element holds no objects, for the device image too.
    if (const pugi::xml_node root = rootElement(**doc)) {
        Result<std::vector<EdeObject>> objects = readEdeObjects(root);
        if (!objects)
            return objects.error();
        project.objects = std::move(*objects);
    }
    return project;
}

QByteArray edeFileBytes(const EdeProject &project, const QDateTime &exportTime, const QString &webLabel)
{
    QString text;
    appendHeader(text, QStringLiteral("PROJECT_NAME"),
                 QStringLiteral(" %1-QH301-%2").arg(webLabel, project.configurationName));
    appendHeader(text, QStringLiteral("VERSION_OF_REFERENCEFILE"), QStringLiteral("1.0"));
    appendHeader(text, QStringLiteral("TIMESTAMP_OF_LAST_CHANGE"), exportTime.toString(u"hh:mm:ss dd/MM/yyyy"));
    appendHeader(text, QStringLiteral("AUTHOR_OF_LAST_CHANGE"), webLabel);
    appendHeader(text, QStringLiteral("VERSION_OF_LAYOUT"), QStringLiteral("2"));
    text += QStringLiteral("# mandatory;mandatory;mandatory;mandatory;mandatory;optional;optional;\r\n"
                           "# keyname;device obj.-instance;object-name;object-type;object-instance;description;unit-code;\r\n");

    const int nameLimit = project.longObjectNames ? Long_Name_Limit : Short_Name_Limit;
    // Instances count per type over the read table, then the write table:
    // the order in which the device image lays the objects of a type out.
    std::array<int, image::Object_Type_Count> nextInstance{};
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

Status Write_EDE_File(const QString &projectDir, const QString &configurationName, const QString &outputPath,
                      const QDateTime &exportTime)
{
    const Result<EdeProject> project = readEdeProject(projectDir, configurationName);
    if (!project)
        return project.error();
    return writeFileAtomically(outputPath, edeFileBytes(*project, exportTime));
}
