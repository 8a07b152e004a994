#pragma once

#include <QString>
#include <QStringList>

// What an interrupted atomic save leaves beside its target: QSaveFile's
// temporary "<file>.XXXXXX" (the target's name, a dot and six letters or
// digits). Removes such files of exactly the named targets in dir, and
// nothing else; returns how many could not be removed (they are tried again
// at the next save).
int removeSaveLeftovers(const QString &dir, const QStringList &targetNames);

// The same for a configuration folder's own three files, after a save of
// any of them.
int removeProjectSaveLeftovers(const QString &projectDir);
