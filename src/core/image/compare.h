#pragma once

#include "core/image/difference.h"
#include "core/shell/result.h"

#include <QString>

#include <optional>

// What tessiva-cli diff and the Compare window compare: two bank files, two
// bin folders or two configuration folders.
enum class ComparedKind { BankFile, BinFolder, ProjectFolder };

// A folder holding any of the three project files is a configuration; one
// holding any of the five bank files (and no project file) a bin folder;
// a regular file a bank file. None for anything else.
std::optional<ComparedKind> comparedKind(const QString &path);

// The differences from `before` to `after`, both of `kind`: bank files field
// by field, configurations in the editors' terms.
Result<Differences> differencesBetween(ComparedKind kind, const QString &before, const QString &after);
