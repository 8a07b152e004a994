#pragma once

#include "core/access/access_tables.h"
#include "core/communication/par_gen.h"

#include <QString>

namespace testsupport {

// A configuration drawn from a seed: every value the builder reads, in the
// texts the editors may hold (odd letter case, empty ticks, comma and point
// factors, names longer than the device keeps, characters beyond Latin-1,
// rows of unknown type), always one the builder accepts.
struct GeneratedProject {
    ParGen parGen;
    AccessTables requests;
    AccessTables objects;
};

GeneratedProject generateProject(quint32 seed);

// Writes ParGen.xml and both access files into dir (made when missing).
void writeGeneratedProject(const QString &dir, const GeneratedProject &project);

} // namespace testsupport
