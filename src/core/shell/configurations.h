#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Catalogue messages of a refused new configuration.
enum class NewConfigurationRefusal {
    EmptyName = 32,      // "Error! Name Project is not valid"
    AlreadyExists = 31,  // "Error! Name project is not valid because directory already exists"
    CannotCreate = 30,   // "Error! Name project is not valid"
};

// A name is used as typed, as one folder name under PROJECTS. Names that
// would reach outside it (separators, a drive, "." or "..") or that hold
// characters a file system cannot store are refused.
bool isSafeConfigurationName(const QString &name);

// Creates PROJECTS/name and its bin folder. Returns the refusal, if any.
std::optional<NewConfigurationRefusal> createConfiguration(const QString &dirProjects, const QString &name);

// The configurations: the visible folders of PROJECTS, sorted without regard to case.
QStringList listConfigurations(const QString &dirProjects);

// Index of `current` in `names`, compared without regard to case; -1 when absent.
int Search_Open_Conf(const QStringList &names, const QString &current);
