#pragma once

#include "core/shell/settings.h"

#include <QString>

// The state that lives for the whole run: the program's folders, the open
// configuration and its file paths, and the user settings. One owner (the
// main window, or tessiva-cli) holds it and passes it to whatever needs it.
struct AppState {
    QString dirProgram;
    QString dirMaster;
    QString dirProjects;
    QString dirLanguage;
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

// Start-up: creates MASTER, PROJECTS and LANGUAGE when missing (a failure is
// left to whoever uses the folder), reads the settings, reopens the
// remembered configuration when its folder still exists, and sets the file
// paths. The remembered name is kept even when it is not opened.
AppState startUp(const QString &dirProgram);

// Opens the named configuration (or none, for an empty name) and sets the paths.
void openProject(AppState &state, const QString &name);

// File paths of the open configuration; set even when none is open.
void Set_Files(AppState &state);
