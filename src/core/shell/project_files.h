#pragma once

// The files of a configuration folder, named once. The device reads nothing
// else from a project, and the updater only the bank files in "bin".
namespace project_files {

inline constexpr const char *communication = "ParGen.xml";
inline constexpr const char *requests = "ModbusTCPM_SetAccess.xml";
inline constexpr const char *objects = "ModbusTCPM_BACnet_SetAccess.xml";
inline constexpr const char *binFolder = "bin";

} // namespace project_files
