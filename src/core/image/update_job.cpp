/*
 * Builds Ethernet_Update.xml, the job file an external updater reads. Fixed Operation tables
 * describe each firmware or bank transfer for each device family. serializeUpdateJob writes the
 * header and the protections, then one Operations list for the base and K64 families and one
 * inside the ESP32 element. Each list is firmware first, then configuration, and each part is kept
 * only when the user ticked it. writeUpdateJob checks the bank files before writing the file
 * atomically, and missingFirmwareFiles reports firmware files absent from the master folder.
 */
#include "core/image/update_job.h"

#include "core/image/bank_images.h"
#include "core/image/bank_set.h"

#include "core/shell/integer_parse.h"
#include "core/shell/product.h"
#include "core/shell/xml_file.h"

#include <QDir>
#include <QFileInfo>

#include <span>

namespace {

// Where an operation's file lives.
enum class Folder { Master, Bin };
// Which read-back choice an operation follows.
enum class ReadBack { Firmware, Conf };
// Ope_GoToApp_After: fixed, or "0" when a configuration operation follows.
enum class AfterwardsGoToApp { No, Yes, UnlessConfFollows };

// One Operation element. The addresses are the device's memory map for
// each family; the bank start addresses are those the images are built for.
struct Operation {
    // Written verbatim as Ope_Protection_Enabled, and empty for the ESP32 operations.
    const char *protectionEnabled;
    Folder folder;
    // Joined with the folder chosen by the folder field, in filePath.
    const char *fileName;
    const char *startAddress;
    const char *bankType;
    // Selects whether the read-firmware or the read-configuration choice fills Ope_Read_Back.
    ReadBack readBack;
    const char *writeCss;
    const char *addressCss;
    const char *commandCss;
    bool internalData;  // the four Ope_W*ID* elements; the ESP32 firmware has none
    const char *widAddress;
    const char *widCommand;
    const char *widData;
    // Resolved in appendOperation, where UnlessConfFollows depends on the job's configuration
    // choice.
    AfterwardsGoToApp goToAppAfter;
};

// Used as the Ope_WID_Data of every bank operation. Firmware operations write an empty text there.
constexpr const char *BankMarker = "0x00, 0x00, 0x00, 0x01";

// F1, F2: firmware of the base and K64 families.
constexpr Operation Firmware_Operations[] = {
    {"0x87, 0xFE", Folder::Master, "simQ301.sim", "0x8000", "1", ReadBack::Firmware, "1", "0x78100", "0x0B", true,
     "0x78200", "0x0B", "", AfterwardsGoToApp::UnlessConfFollows},
    {"0x4AF, 0x4B0", Folder::Master, "simQ301_K64.sim", "0x8000", "1", ReadBack::Firmware, "1", "0x7A00", "0x02",
     true, "0x78200", "0x0B", "", AfterwardsGoToApp::UnlessConfFollows},
};

// C1, C2, C3: the base family's bank and the two K64 banks.
constexpr Operation Conf_Operations[] = {
    {"0xFE, 0x87", Folder::Bin, "bank1.bin", "0x4F800", "2", ReadBack::Conf, "0", "0x50100", "0x0B", true, "0x78200",
     "0x0B", BankMarker, AfterwardsGoToApp::Yes},
    {"0x4AF, 0x4B0", Folder::Bin, "bank1_K64.bin", "0x7000", "2", ReadBack::Conf, "0", "0x50100", "0x0B", true,
     "0x78200", "0x0B", BankMarker, AfterwardsGoToApp::No},
    {"0x4AF, 0x4B0", Folder::Bin, "bank2_K64.bin", "0x80000", "2", ReadBack::Conf, "0", "0x50100", "0x0B", true,
     "0x78200", "0x0B", BankMarker, AfterwardsGoToApp::Yes},
};

// E1: the ESP32 firmware.
constexpr Operation Esp32_Firmware_Operations[] = {
    {"", Folder::Master, "SimQ301_ESP32.sim", "0x110000", "1", ReadBack::Firmware, "0", "0x78100", "0x0B", false, "",
     "", "", AfterwardsGoToApp::UnlessConfFollows},
};

// E2, E3: the two ESP32 banks.
constexpr Operation Esp32_Conf_Operations[] = {
    {"", Folder::Bin, "bank1_ESP32.bin", "0x09000", "2", ReadBack::Conf, "0", "0x50100", "0x0B", true, "0x07810",
     "0x02", BankMarker, AfterwardsGoToApp::No},
    {"", Folder::Bin, "bank2_ESP32.bin", "0x310000", "2", ReadBack::Conf, "0", "0x50100", "0x0B", true, "0x07810",
     "0x02", BankMarker, AfterwardsGoToApp::Yes},
};

QString flag(bool set)
{
    return set ? QStringLiteral("1") : QStringLiteral("0");
}

QString filePath(const UpdateJob &job, const Operation &op)
{
    // Firmware files come from the job's master folder, and bank files come from the project's bin
    // folder.
    const QString folder = op.folder == Folder::Master ? job.dirMaster : binFolder(job.projectDir);
    return QDir::toNativeSeparators(QDir(folder).filePath(QString::fromLatin1(op.fileName)));
}

void appendOperation(pugi::xml_node operations, const UpdateJob &job, const Operation &op)
{
    const UpdateChoices &c = job.choices;
    pugi::xml_node e = operations.append_child("Operation");
    const auto add = [&e](const char *name, const QString &text) { appendTextElement(e, name, text); };
    const auto addLatin1 = [&add](const char *name, const char *text) { add(name, QString::fromLatin1(text)); };

    // The elements are appended in the order of these calls, so changing the order changes the
    // element order in the job file.
    addLatin1("Ope_Protection_Enabled", op.protectionEnabled);
    addLatin1("Ope_GoToBoot_Before", "0");
    addLatin1("Ope_GoToApp_Before", "0");
    addLatin1("Ope_IP_Address", "");
    addLatin1("Ope_Port", "2008");
    addLatin1("Ope_Port_Sec", "2007");
    addLatin1("Ope_Erase_Memory", "0");
    add("Ope_FileName", filePath(job, op));
    addLatin1("Ope_Start_Address", op.startAddress);
    addLatin1("Ope_Memory_Type", "0");
    addLatin1("Ope_Bank_Type", op.bankType);
    // For example, a bank operation with Read Conf unticked writes "0".
    add("Ope_Read_Back", flag(op.readBack == ReadBack::Firmware ? c.readFirmware : c.readConf));
    addLatin1("Ope_Write_CSS", op.writeCss);
    addLatin1("Ope_Address_CSS", op.addressCss);
    addLatin1("Ope_Command_CSS", op.commandCss);
    // Without internal data, the four elements are left out entirely rather than written empty.
    if (op.internalData) {
        addLatin1("Ope_Write_Internal_Data", "0");
        addLatin1("Ope_WID_Address", op.widAddress);
        addLatin1("Ope_WID_Command", op.widCommand);
        addLatin1("Ope_WID_Data", op.widData);
    }
    switch (op.goToAppAfter) {
    case AfterwardsGoToApp::No:
        addLatin1("Ope_GoToApp_After", "0");
        break;
    case AfterwardsGoToApp::Yes:
        addLatin1("Ope_GoToApp_After", "1");
        break;
    case AfterwardsGoToApp::UnlessConfFollows:
        // The device stays in its boot loader when the configuration comes next.
        add("Ope_GoToApp_After", flag(!c.conf));
        break;
    }
}

void appendOperations(pugi::xml_node operations, const UpdateJob &job, std::span<const Operation> firmware,
                      std::span<const Operation> conf)
{
    // Firmware operations are appended before configuration operations, so the device receives
    // firmware first.
    if (job.choices.firmware) {
        for (const Operation &op : firmware)
            appendOperation(operations, job, op);
    }
    if (job.choices.conf) {
        for (const Operation &op : conf)
            appendOperation(operations, job, op);
    }
}

} // namespace

QString updateJobPath(const QString &dirProgram)
{
    return QDir(dirProgram).filePath(QStringLiteral("Ethernet_Update.xml"));
}

QByteArray serializeUpdateJob(const UpdateJob &job)
{
    // bacnetType 1 selects the MS/TP protection codes. Any other value selects the BACnet/IP ones.
    const bool msTp = job.bacnetType == 1;
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Ethernet_Update");
    appendTextElement(root, "Version", QStringLiteral("1000"));
    appendTextElement(root, "Title", QStringLiteral("%1 - %2 Ethernet Update").arg(product::makerName(), product::code()));
    appendTextElement(root, "IP_Address_Dev", job.ipAddressDev);
    appendTextElement(root, "Application_Port", QStringLiteral("10000"));
    appendTextElement(root, "Boot_Port", QStringLiteral("2008"));
    appendTextElement(root, "Boot_Port_Sec", QStringLiteral("2007"));
    appendTextElement(root, "Address_Protection", QStringLiteral("0x78000"));
    appendTextElement(root, "Address_Protection_Sec", QStringLiteral("0x07800"));

    // The device models the job is meant for: base family, then K64 family.
    pugi::xml_node protections = root.append_child("Protections");
    appendTextElement(protections, "Protection", msTp ? QStringLiteral("0xFE") : QStringLiteral("0x87"));
    appendTextElement(protections, "Protection", msTp ? QStringLiteral("0x4B0") : QStringLiteral("0x4AF"));

    // This list covers the base and K64 families. The ESP32 family gets its own list below.
    appendOperations(root.append_child("Operations"), job, Firmware_Operations, Conf_Operations);

    pugi::xml_node esp32 = root.append_child("ESP32");
    appendTextElement(esp32, "Address_Protection", QStringLiteral("0x7800"));
    appendOperations(esp32.append_child("Operations"), job, Esp32_Firmware_Operations, Esp32_Conf_Operations);
    return serializeXml(doc);
}

Result<void> Compile_XML_Parameter(const UpdateJob &job, const QString &path)
{
    // Atomic writing means a failed write leaves any earlier job file in place.
    return writeFileAtomically(path, serializeUpdateJob(job));
}

Result<void> verifyJobBanks(const UpdateJob &job)
{
    // A job without the configuration sends no bank files, so nothing needs checking.
    if (!job.choices.conf)
        return {};
    return verifyBankSet(binFolder(job.projectDir));
}

Result<void> writeUpdateJob(const UpdateJob &job, const QString &path)
{
    // A refused bank set returns before the file is written, so no job file is produced.
    if (Result<void> refused = verifyJobBanks(job); !refused.ok())
        return refused;
    return Compile_XML_Parameter(job, path);
}

std::optional<Ipv4Octets> Valid_IP(const QString &text)
{
    // Unlike the request grid's IP_Address, octets above 255 are refused here.
    return parseIpv4(text, Ipv4Rule{.blanksAroundOctets = true, .octetRangeChecked = true});
}

QStringList missingFirmwareFiles(const UpdateJob &job)
{
    QStringList missing;
    // A job without firmware sends no firmware files, so none can be missing.
    if (!job.choices.firmware)
        return missing;
    const QDir master(job.dirMaster);
    // Only the firmware tables are searched, because bank files live in the bin folder and
    // verifyJobBanks checks them.
    for (const auto operations : {std::span<const Operation>(Firmware_Operations),
                                  std::span<const Operation>(Esp32_Firmware_Operations)}) {
        for (const Operation &op : operations) {
            const QString name = QString::fromLatin1(op.fileName);
            if (op.folder == Folder::Master && !QFileInfo(master.filePath(name)).isFile())
                missing.append(name);
        }
    }
    return missing;
}
