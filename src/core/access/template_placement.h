#pragma once

#include "core/access/access_tables.h"
#include "core/access/area_span.h"
#include "core/access/device_template.h"
#include "core/access/table_validation.h"
#include "core/shell/result.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

// Adding devices from a template: each copy's rows go into free bytes of the
// two data areas (bytes no request and no object touches), and are appended
// to the tables; nothing changes unless every copy fits and every added row
// passes the editors' validation.

// What changes from one copy to the next.
enum class CopyStep { UnitId, IpAddress };

struct DevicePlacement {
    QString ip;                  // the first device's slave address
    std::optional<int> port;     // none: each row keeps the template's port
    int unitId = 1;              // the first device's unit id
    // Put before every Mnemonic and object name; "#" stands for the device's
    // number (1, 2, …). With several devices and no "#", "#_" is appended.
    QString prefix;
    int count = 1;
    CopyStep step = CopyStep::UnitId;
};

inline constexpr int Max_Device_Count = 256;

struct PlacedDevice {
    QString ip;
    int unitId = 0;
    QString prefix;
    std::array<std::optional<AreaSpan>, 2> area;  // the bytes its rows use in the input and output area
};

struct DeviceAddition {
    AccessTables requests;
    AccessTables objects;
    QList<PlacedDevice> devices;
    std::array<int, 2> firstRequestRow{};  // 0-based rows where the added rows begin, per grid
    std::array<int, 2> firstObjectRow{};
    int requestsAdded = 0;
    int objectsAdded = 0;
    // Names that repeat or that the device shortens, about the added rows:
    // warned as the editors warn, never refused.
    QList<NameWarning> nameWarnings;
};

// The prefix of device `number` (1-based) among `count`.
QString devicePrefix(const QString &prefix, int number, int count);

// The tables with the devices added, or why they cannot be: a wrong address
// or count, too few request slots or object rows, no free run large enough
// in an area, or an added row that the validation refuses.
Result<DeviceAddition> addDevices(const AccessTables &requests, const AccessTables &objects,
                                  const DeviceTemplate &deviceTemplate, const DevicePlacement &placement,
                                  QChar decimalMark);

// What was added and where, one line per device after a summary line.
CatalogueMessage additionReport(const DeviceAddition &addition, const QString &templateName);

// Writes two access files, each whole and atomically; neither is replaced
// unless both were written out.
Result<void> saveTablePair(const AccessTables &first, const QString &firstPath, const AccessTables &second,
                           const QString &secondPath);
// Both access files of an addition, through saveTablePair.
Result<void> saveDeviceAddition(const DeviceAddition &addition, const QString &requestsPath, const QString &objectsPath);
