#pragma once

#include "core/access/access_tables.h"
#include "core/access/area_span.h"
#include "core/shell/result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

// A device template: the Modbus requests of one kind of slave device and the
// BACnet objects they feed, ready to be added to any project. Request rows
// hold no slave address and no unit id (the add gives them), and every
// Position counts from the template's own start in its data area, so a copy
// can be put wherever the project has room.

struct DeviceTemplate {
    QString name;
    QString maker;        // maker and model, as the user describes the device
    QString description;
    // Whole grid rows (every column of the grid). Request rows leave the
    // Slave IP Address and Slave ID cells empty.
    std::array<std::vector<QStringList>, 2> requests;  // Modbus Read, Modbus Write
    std::array<std::vector<QStringList>, 2> objects;   // BACnet in Read, BACnet in Write

    int requestCount() const { return int(requests[0].size() + requests[1].size()); }
    int objectCount() const { return int(objects[0].size() + objects[1].size()); }
    bool operator==(const DeviceTemplate &) const = default;
};

// Where a row of a grid lies in its data area (Start Bit and Length as the
// data map reads them); none when its Position or size is no number.
std::optional<AreaSpan> rowSpan(GridId grid, const QStringList &cells);

// Limits of a template file, so a hostile file cannot exhaust memory.
inline constexpr qint64 Max_Template_File_Size = qint64(4) * 1024 * 1024;
inline constexpr int Max_Template_Text = 2000;  // name, maker, description
inline constexpr int Max_Template_Cell = 1000;  // any cell text
inline constexpr int Max_Template_Name = 64;

// The file: root Device_Template, then Name, Maker, Description and the
// four sections of rows in the access files' attributes (the request rows
// without IP_Address and Slave_ID).
QByteArray serializeDeviceTemplate(const DeviceTemplate &deviceTemplate);
// Reads a template; every fault (not XML, not a template, a row without a
// required attribute, a Position that is no number, too many rows, texts
// too long) is refused with a message naming the file and where.
Result<DeviceTemplate> readDeviceTemplate(const QByteArray &bytes, const QString &nameForMessages);
Result<DeviceTemplate> loadDeviceTemplate(const QString &path);
// Replaces the file whole and atomically.
Result<void> saveDeviceTemplate(const DeviceTemplate &deviceTemplate, const QString &path);

// The rows a template is cut from, 0-based per grid.
struct TemplateSelection {
    std::array<QList<int>, 2> requestRows;  // Modbus Read, Modbus Write
    std::array<QList<int>, 2> objectRows;   // BACnet in Read, BACnet in Write
};

// The objects that lie wholly over the selected requests' bytes, added to
// the selection (saving from the request table takes the objects its
// requests feed).
TemplateSelection withFedObjects(const AccessTables &requests, const AccessTables &objects, TemplateSelection selection);
// The requests under any selected object, added to the selection (saving
// from the object table takes the requests that feed its objects).
TemplateSelection withFeedingRequests(const AccessTables &requests, const AccessTables &objects, TemplateSelection selection);

struct TemplateCut {
    DeviceTemplate deviceTemplate;
    QList<TableRow> objectsLeftOut;  // selected objects that no selected request feeds
};

// The template of the selected rows: requests without address and unit id,
// the objects the selected requests feed, Positions relative to the first
// byte the selected requests use in each area. Refused when no request is
// selected or a selected row has no place (a Position or size that is no
// number).
Result<TemplateCut> cutDeviceTemplate(const AccessTables &requests, const AccessTables &objects,
                                      const TemplateSelection &selection, const DeviceTemplate &texts);

// "<count> objects were left out …", for the rows cutDeviceTemplate left out.
CatalogueMessage objectsLeftOutMessage(const QList<TableRow> &rows);

// "The template … was saved to … with … requests and … objects."
CatalogueMessage templateSavedMessage(const DeviceTemplate &deviceTemplate, const QString &path);

// The file of a named template in a folder; refused for a name that cannot
// be one file name there.
Result<QString> templateFilePath(const QString &templatesDir, const QString &name);

// Each template file of the folder, sorted by file name without regard to
// case; a file that cannot be read keeps its error.
struct TemplateFile {
    QString path;
    Result<DeviceTemplate> deviceTemplate;
};
QList<TemplateFile> listDeviceTemplates(const QString &templatesDir);

// A TEMPLATE argument: a file path when it names a file, otherwise the name
// of a template in the folder.
Result<DeviceTemplate> findDeviceTemplate(const QString &templatesDir, const QString &nameOrPath);
