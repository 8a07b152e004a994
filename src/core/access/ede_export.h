#pragma once

#include "core/access/access_tables.h"
#include "core/shell/product.h"
#include "core/shell/result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

// The BACnet EDE file: the semicolon-separated object list (header layout 2)
// that BACnet workstations import to learn the device's objects without
// scanning it.

// The columns of the file. Reduced: the seven columns the device maker's own
// tools read (unit-code seventh). Full: the sixteen columns of the published
// layout, which workstations read by column number, the device object as a
// row of its own, and a state-texts file beside it for the binary objects.
enum class EdeLayout { Reduced, Full };

// "reduced" or "full"; nullopt for any other name.
std::optional<EdeLayout> edeLayoutNamed(QStringView name);

// One object the device gets: a row of the BACnet object table whose
// Data_Type is a known type.
struct EdeObject {
    int type = 0;      // 1..20, the type number of access/object_types.h
    QString engUnit;   // as typed; an integer
    QString mnemonic;  // whole; the name columns cut it
    bool writable = false;  // a BACnet_in_Write row: the workstation may write it
    QString position = QString();  // as typed; with the Start Bit, where the device keeps the value
    QString startBit = QString();

    bool operator==(const EdeObject &) const = default;
};

// Everything the file is made of except the time of the export.
struct EdeProject {
    QString configurationName;
    QString deviceInstance = QStringLiteral("0");  // as typed in ParGen.xml, else the device's default
    bool longObjectNames = false;                  // names of 32 characters instead of 16
    QString deviceName = QStringLiteral("devicename1");  // the device object's name, as the device gets it
    std::vector<EdeObject> objects;                // BACnet_in_Read rows, then BACnet_in_Write rows
};

// The BACnet object-type code of a type number; nullopt outside 1..20.
std::optional<int> edeObjectTypeCode(int type);

// The EDE file name from what the user chose: ".csv" is appended unless
// the name already ends with it, in any case.
QString edeFileName(const QString &chosen);

// The objects of the object tables in order, the read grid first. Rows of an
// unknown type are left out, as the device image leaves them out. Refuses an
// Eng_Unit that is not an integer from 0 to 65535, naming the row.
Result<std::vector<EdeObject>> readEdeObjects(const AccessTables &tables);

// Reads ParGen.xml and the object file of a configuration folder. The device
// instance is the one the device gets: the text of BACnet_DEV_IDE (BACnet/IP
// mode) or BACnet_Ser_DEV_IDE (MS/TP mode), and for a missing element or file
// the device image's default (1 for a missing BACnet_DEV_IDE, otherwise 0).
// A missing object file gives no objects. Refuses a file that is not
// well-formed, a BACnet_Type other than 0 or 1, a device instance of the
// mode in use that is not an integer from 0 to 4194303, and more objects than
// the device's slots (2047, or 1023 with long object names), which the image
// builder refuses too.
Result<EdeProject> readEdeProject(const QString &projectDir, const QString &configurationName);

// The file's bytes: seven header lines and one line per object, each line
// ended by CR LF, in Windows-1252. The full layout adds the device's line
// before the objects.
QByteArray edeFileBytes(const EdeProject &project, const QDateTime &exportTime,
                        const QString &webLabel = product::webLabel(), EdeLayout layout = EdeLayout::Reduced);

// The state-texts file of the full layout: the same five header lines, the
// column titles, and the one reference its binary objects name (1: the
// inactive and the active text).
QByteArray edeStateTextsBytes(const EdeProject &project, const QDateTime &exportTime,
                              const QString &webLabel = product::webLabel());

// Where the state-texts file goes: "NAME_StateTexts.csv" beside "NAME.csv".
QString edeStateTextsFileName(const QString &edeFile);

// The "BACnet EDE File" step: reads the configuration folder and writes the
// EDE file atomically, replacing any file of that name. Writes nothing when
// the project cannot be read, and never over the project's own files.
// objectsWritten, when given, receives the number of objects the file lists.
// The full layout writes the state-texts file first, then the EDE file.
Result<void> writeEdeFile(const QString &projectDir, const QString &configurationName, const QString &outputPath,
                    const QDateTime &exportTime = QDateTime::currentDateTime(), int *objectsWritten = nullptr,
                    EdeLayout layout = EdeLayout::Reduced);
