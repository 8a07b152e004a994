#pragma once

#include "core/shell/catalogue_message.h"
#include "core/communication/par_gen.h"

#include <QList>

#include <optional>

// Whether the communication settings may be saved. The checks run in a fixed
// order: the fields of the selected BACnet mode, then the Modbus TCP master
// side. A field that is not an integer counts as -1 and so fails every range.

// The first failure, as the dialog shows it; none when the values may be saved.
std::optional<CatalogueMessage> Controllo_Dati(const ParGen &parGen);

// Every failure in check order (the first is the one Controllo_Dati gives).
QList<CatalogueMessage> parGenFailures(const ParGen &parGen);
