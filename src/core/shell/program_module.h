#pragma once

#include <QString>

// Modules the programs load on first use, so that what only some commands
// need (workbooks, the web) is not loaded at every start. A module is
// loaded by its full path, never searched for: a program below the build
// folder (the programs, tests and benchmarks of a build) takes the build's
// modules, any other the ones its installation put in its libdir.

struct ModuleEntry {
    void *address = nullptr;  // the entry; null when the module or its entry is missing
    QString problem;          // then why, in the system loader's words
};

// The full path a module of that file name is loaded from.
QString programModulePath(const char *fileName);

// Loads the module (it stays loaded) and finds its entry by name.
ModuleEntry loadModuleEntry(const char *fileName, const char *entryName);

// A module's table of calls, as its entry returns it, or why there is none.
template <typename Calls>
struct ModuleCalls {
    const Calls *calls = nullptr;
    QString problem;
};

// Loads the module and takes the calls its entry returns when `fits` finds
// them made for this program (same interface, same types); a module of
// another version is refused, not called.
template <typename Calls, typename Fits>
ModuleCalls<Calls> loadModuleCalls(const char *fileName, const char *entryName, Fits fits)
{
    const ModuleEntry entry = loadModuleEntry(fileName, entryName);
    if (!entry.address)
        return {nullptr, entry.problem};
    using Entry = const Calls *(*)();
    const Calls *calls = reinterpret_cast<Entry>(entry.address)();
    if (!calls || !fits(*calls))
        return {nullptr, programModulePath(fileName) + QStringLiteral(" belongs to another version of this program")};
    return {calls, {}};
}
