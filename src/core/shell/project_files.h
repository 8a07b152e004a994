#pragma once

#include "core/shell/result.h"

#include <QString>

// The files of a configuration folder, named once. The device reads nothing
// else from a project, and the updater only the bank files in "bin".
namespace project_files {

inline constexpr const char *communication = "ParGen.xml";
inline constexpr const char *requests = "ModbusTCPM_SetAccess.xml";
inline constexpr const char *objects = "ModbusTCPM_BACnet_SetAccess.xml";
inline constexpr const char *binFolder = "bin";

// Refuses an output path that is one of the project's own files or lies in
// its bin folder (compared after resolving links, "." and ".."): writing an
// export there would destroy the project it was made from, or its bank set.
Result<void> refuseAsOutput(const QString &projectDir, const QString &output);

// Refuses a configuration folder that does not exist (deleted or moved since
// it was opened).
Result<void> refuseMissingFolder(const QString &projectDir);

} // namespace project_files
