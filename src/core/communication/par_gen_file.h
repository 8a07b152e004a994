#pragma once

#include "core/communication/par_gen.h"
#include "core/communication/par_gen_record.h"

#include "core/shell/result.h"

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

// ParGen.xml, the project file of the communication settings.

// Reads the file. A missing file gives the defaults; a file that is not
// well-formed (or cannot be read) gives the parser's error, never defaults.
Result<ParGen> readParGen(const QString &path);

// The dialog's values from a record. Each element is applied on
// its own: a missing one keeps its default, a list index that is not an
// integer of its list keeps its default, a tick is set only by "1".
ParGen parGenFromRecord(const ParGenRecord &record);

// The whole document: Par_Gen with its 44 children in the fixed order, then
// the version comment. The description limit is written once: after
// BACnet_DEV_IDE (17th child, BACnet/IP mode, from the BACnet/IP box) or after
// BACnet_Ser_Network (28th child, MS/TP mode, from the MS/TP box).
QByteArray serializeParGen(const ParGen &parGen);

// Rewrites the file whole and atomically; the old file stays when it fails.
Result<void> writeParGen(const ParGen &parGen, const QString &path);
