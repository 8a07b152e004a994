#pragma once

#include "core/shell/result.h"

#include <QString>

// The user settings kept between runs in Tessiva.xml beside the executable.
struct Settings {
    QString nameProject;                                 // last open configuration
    QString lastIpAddress = QStringLiteral("192.168.2.205");
    QString currentLanguage = QStringLiteral("English");
    bool enableInternet = false;
    bool enableUpdate = false;
    bool enableJumpFieldTables = false;
    bool enableAutoSize = false;
    bool edeFullLayout = false;  // the EDE save step's last choice: the full column layout

    bool operator==(const Settings &) const = default;
};

QString settingsFilePath(const QString &dirProgram);

// Reads the settings file. Each value is read on its own: a missing element
// keeps its default, a flag is set only by the text "1". A file that is
// missing or cannot be read (not well-formed, not UTF-8, not a regular file)
// gives all defaults, so the program always starts.
Settings readSettings(const QString &path);

// Rewrites the file whole, atomically, in the fixed element order.
Result<void> Save_Setting(const Settings &settings, const QString &path);
QByteArray serializeSettings(const Settings &settings);
