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
