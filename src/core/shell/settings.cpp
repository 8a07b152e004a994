/*
 * Reads and writes the user settings as a small XML file under a Conf_Settings root, one child
 * group per value. readSettings falls back to each default on its own. serializeSettings writes
 * every value in a fixed order, with flags as "1" or "0". Save_Setting compares that output with
 * the file and writes only when they differ.
 */
#include "core/shell/settings.h"

#include "core/shell/file_io.h"
#include "core/shell/xml_file.h"

#include <QFile>

#include <cstring>

QString settingsFilePath(const QString &dirProgram)
{
    return dirProgram + QStringLiteral("/Tessiva.xml");
}

Settings readSettings(const QString &path)
{
    Settings s;
    // A missing or unloadable file returns the untouched defaults, so startup never fails here.
    if (!QFile::exists(path))
        return s;
    const Result<XmlDocument> doc = loadXmlFile(path);
    if (!doc)
        return s;
    const pugi::xml_node root = rootElement(**doc);

    // Only a present element overwrites the target; a missing group or element leaves the default
    // in place.
    auto read = [&](const char *group, const char *name, QString &target) {
        const pugi::xml_node n = root.child(group).child(name);
        if (n)
            target = toQString(n.text().get());
    };
    read("lastproj", "projectname", s.nameProject);
    read("lastipadd", "ipaddress", s.lastIpAddress);
    read("lastlang", "language", s.currentLanguage);

    const pugi::xml_node flags = root.child("lastinternet");
    // A missing group or element reads as an empty text, so its flag is false; any text other than
    // "1", such as "true", is false too.
    auto flag = [&](const char *name) { return std::strcmp(flags.child(name).text().get(), "1") == 0; };
    s.enableInternet = flag("enable_internet");
    s.enableUpdate = flag("enable_update");
    s.enableJumpFieldTables = flag("enable_jump_field_tables");
    s.enableAutoSize = flag("Double_Click_Auto_Size");
    // Only the exact text "full" selects the full layout; anything else keeps the default.
    s.edeFullLayout = std::strcmp(root.child("lastede").child("layout").text().get(), "full") == 0;
    return s;
}

QByteArray serializeSettings(const Settings &s)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Conf_Settings");
    appendTextElement(root.append_child("lastproj"), "projectname", s.nameProject);
    appendTextElement(root.append_child("lastipadd"), "ipaddress", s.lastIpAddress);
    appendTextElement(root.append_child("lastlang"), "language", s.currentLanguage);
    pugi::xml_node flags = root.append_child("lastinternet");
    auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    appendTextElement(flags, "enable_internet", flag(s.enableInternet));
    appendTextElement(flags, "enable_update", flag(s.enableUpdate));
    appendTextElement(flags, "enable_jump_field_tables", flag(s.enableJumpFieldTables));
    appendTextElement(flags, "Double_Click_Auto_Size", flag(s.enableAutoSize));
    // Only a choice away from the default is written: the file otherwise stays as other tools know it.
    if (s.edeFullLayout)
        appendTextElement(root.append_child("lastede"), "layout", QStringLiteral("full"));
    return serializeXml(doc);
}

Result<void> Save_Setting(const Settings &settings, const QString &path)
{
    // Every close saves the settings; when the file already holds them, it
    // is left as it is, without a write and a flush to the disk.
    const QByteArray bytes = serializeSettings(settings);
    // A file that differs, or that cannot be read this way, falls through to the atomic write.
    if (const Result<QByteArray> current = readRegularFile(path, bytes.size()); current && *current == bytes)
        return {};
    return writeFileAtomically(path, bytes);
}
