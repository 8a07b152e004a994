#pragma once

#include "core/shell/catalogue_message.h"
#include "core/shell/settings.h"

#include <QString>
#include <QStringList>

#include <optional>

// The state that lives for the whole run: the program's folders, the open
// configuration and its file paths, and the user settings. One owner (the
// main window, or tessiva-cli) holds it and passes it to whatever needs it.
struct AppState {
    QString dirProgram;
    QString dirMaster;
    QString dirProjects;
    QString dirLanguage;
    QString dirTemplates;      // device templates, shared as single files
    QString pathProject;       // empty while no configuration is open
    QString fileParGen;
    QString fileModbusAccess;
    QString fileBacnetAccess;
    Settings settings;         // settings.nameProject is Name_Project

    const QString &nameProject() const { return settings.nameProject; }
    bool hasProject() const { return !pathProject.isEmpty(); }
    QString settingsFile() const { return settingsFilePath(dirProgram); }
};

// The folders beside the executable, without creating anything.
AppState appStateFor(const QString &dirProgram);

// Start-up: creates MASTER, PROJECTS, LANGUAGE and TEMPLATES when missing (a failure is
// left to whoever uses the folder), reads the settings, reopens the
// remembered configuration when its folder still exists, and sets the file
// paths. The remembered name is kept even when it is not opened.
AppState startUp(const QString &dirProgram);

// Opens the named configuration (or none, for an empty name) and sets the paths.
void openProject(AppState &state, const QString &name);

// File paths of the open configuration; set even when none is open.
void Set_Files(AppState &state);

// Where the program keeps what it writes. The executable's folder, as always,
// when MASTER, PROJECTS, LANGUAGE and the settings file can be created there;
// otherwise (a read-only folder) the per-user data folder, so configurations
// and settings are never silently lost. An installed program (its shipped
// files in ../share/tessiva, not beside it) always uses the data folder: even
// root must not fill /usr/bin with configurations.
struct ProgramFolderChoice {
    QString dir;                      // the program folder for this run
    bool installed = false;           // the executable lives in an installed tree
    QStringList notCreated;           // what the executable's folder cannot hold (never tried when installed)
    QString fallback;                 // the data folder tried; empty when not needed
    QStringList fallbackNotCreated;   // what the data folder cannot hold either
    bool fallbackIsNew = false;       // the data folder had no PROJECTS before this start

    bool usesFallback() const { return !fallback.isEmpty() && fallbackNotCreated.isEmpty(); }
};

// The shipped files of an installed program, relative to its executable's
// folder ("../share/tessiva"), as the build installs them.
QString installedDataRelativePath();

// The folder the shipped language files come from: LANGUAGE beside the
// executable, or that of the installed data folder when only it exists.
QString shippedLanguageFolder(const QString &executableDir);

// Creates MASTER, PROJECTS, LANGUAGE and TEMPLATES in the folder when missing and
// returns, by name, those and the settings file that cannot be created or
// written there.
QStringList missingProgramParts(const QString &dir);

// The folder the shipped example templates come from, as for the languages.
QString shippedTemplateFolder(const QString &executableDir);

// Chooses the program folder. A fallback data folder takes the shipped
// language files and example templates that it lacks.
ProgramFolderChoice chooseProgramFolder(const QString &executableDir, const QString &userDataDir);

// What start-up tells the user about the choice: nothing when the
// executable's folder is used, nor for an installed program past its first
// start (the About box says where the data lives).
std::optional<CatalogueMessage> programFolderNotice(const ProgramFolderChoice &choice);
