#pragma once

// Small readers and builders for the image tests: decode fields where the
// device reads them instead of comparing long hex dumps.

#include "test_support.h"

#include "core/access/access_tables.h"
#include "core/shell/xml_file.h"

#include <QByteArray>
#include <QDir>
#include <QList>
#include <QString>
#include <QtEndian>
#include <QtTest>

#include <bit>

namespace imagetest {

inline quint8 u8(const QByteArray &b, int at)
{
    return quint8(b.at(at));
}

inline quint16 u16(const QByteArray &b, int at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

inline quint32 u32(const QByteArray &b, int at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

inline float f32(const QByteArray &b, int at)
{
    return std::bit_cast<float>(u32(b, at));
}

// Little-endian field of 1, 2 or 4 bytes.
inline quint32 field(const QByteArray &b, int at, int width)
{
    return width == 1 ? u8(b, at) : width == 2 ? u16(b, at) : u32(b, at);
}

// "00 54 31" style, for short byte runs the documents quote.
inline QByteArray hex(const QByteArray &b, int at, int n)
{
    return b.mid(at, n).toHex(' ').toUpper();
}

inline bool allZero(const QByteArray &b, int from, int to)
{
    for (int i = from; i < to; ++i) {
        if (b.at(i) != 0)
            return false;
    }
    return true;
}

inline QList<int> differingOffsets(const QByteArray &a, const QByteArray &b)
{
    QList<int> offsets;
    for (int i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a.at(i) != b.at(i))
            offsets << i;
    }
    return offsets;
}

// Keeps a parsed document alive with its root.
struct ParsedXml {
    XmlDocument doc;
    pugi::xml_node root;
};

// An access file read as the editors read it; a file that stopped loading
// or left rows out gives that error.
inline Result<AccessTables> tablesOf(const QByteArray &xml, const AccessTables &blank)
{
    const TableLoad load = readAccessTables(xml, blank);
    if (const Result<void> incomplete = load.incompleteness(); !incomplete.ok())
        return incomplete.error();
    return load.tables;
}

inline ParsedXml parse(const QByteArray &xml)
{
    Result<XmlDocument> doc = loadXmlBytes(xml, QStringLiteral("test.xml"));
    if (!doc)
        qFatal("fixture is not well-formed: %s", qPrintable(doc.error().englishText()));
    ParsedXml parsed{std::move(*doc), {}};
    parsed.root = rootElement(*parsed.doc);
    return parsed;
}

// An access file with the two sections the editors write.
inline QByteArray objectFile(const QByteArray &readRows, const QByteArray &writeRows = {})
{
    return "<BACnet_to_Modbus><BACnet_in_Read>" + readRows + "</BACnet_in_Read><BACnet_in_Write>" + writeRows
        + "</BACnet_in_Write></BACnet_to_Modbus><!--SW_VERSION = 1.703-->";
}

inline QByteArray objectRow(const QByteArray &type, const QByteArray &name, const QByteArray &position = "0",
                            const QByteArray &length = "2", const QByteArray &bit = "", const QByteArray &unit = "95")
{
    return "<row Data_Type=\"" + type + "\" Eng_Unit=\"" + unit + "\" Position=\"" + position + "\" Bit=\"" + bit
        + "\" Length=\"" + length + "\" Mnemonic=\"" + name + "\"/>";
}

inline QByteArray requestFile(const QByteArray &readRows, const QByteArray &writeRows = {})
{
    return "<BACnet_to_Modbus><Modbus_Read>" + readRows + "</Modbus_Read><Modbus_Write>" + writeRows
        + "</Modbus_Write></BACnet_to_Modbus><!--SW_VERSION = 1.703-->";
}

// A request row as the editors write it, changed by `changes`:
// "Type=Coil Status;NPoint=9" sets attributes, a bare "Endian" removes one.
inline QByteArray requestRow(bool write, const QByteArray &changes = {})
{
    QList<std::pair<QByteArray, QByteArray>> attributes = {
        {"IP_Address", "192.168.0.20"}, {"Port", "502"}, {"Slave_ID", "1"}, {"Type", "Holding Register"},
        {"Address", "0"}, {"NPoint", "1"}, {"PollTime", "1000"}, {"MaxError", "3"}, {"Position", "0"},
        {"Bit", ""}, {"Float_Conv", "N"}, {"Endian", "Little"}, {"MultiplicationFactor", "1"}, {"Signed", "N"},
        {"Swap_W", "N"}, {"Mnemonic", "r"}};
    if (write) {
        attributes.insert(7, {"OnChange", "N"});
        attributes.insert(attributes.size() - 1, {"Force_F16", "N"});
    }
    for (const QByteArray &change : changes.split(';')) {
        if (change.isEmpty())
            continue;
        const qsizetype eq = change.indexOf('=');
        const QByteArray name = eq < 0 ? change : change.left(eq);
        const auto it = std::find_if(attributes.begin(), attributes.end(), [&](const auto &a) { return a.first == name; });
        if (eq < 0) {
            if (it != attributes.end())
                attributes.erase(it);
        } else if (it != attributes.end()) {
            it->second = change.mid(eq + 1);
        } else {
            attributes.append({name, change.mid(eq + 1)});
        }
    }
    QByteArray row = "<row";
    for (const auto &[name, value] : attributes)
        row += ' ' + name + "=\"" + value + '"';
    return row + "/>";
}

// Writes the files of a project folder; a null text leaves the file out.
inline void writeProject(const QString &dir, const QByteArray &parGen, const QByteArray &objects,
                         const QByteArray &requests)
{
    QDir().mkpath(dir);
    const auto put = [&](const char *name, const QByteArray &text) {
        const QString path = QDir(dir).filePath(QLatin1StringView(name));
        QFile::remove(path);
        if (!text.isNull())
            testsupport::writeFile(path, text);
    };
    put("ParGen.xml", parGen);
    put("ModbusTCPM_BACnet_SetAccess.xml", objects);
    put("ModbusTCPM_SetAccess.xml", requests);
}

} // namespace imagetest
