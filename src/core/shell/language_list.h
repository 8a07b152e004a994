#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The language page of the options dialog shows the language files six at a time.
namespace languages {

inline constexpr int Slots_Per_Page = 6;

// File names (with ".lng") of the regular, writable *.lng files of the
// folder, sorted without regard to case.
QStringList Create_Lang_List(const QString &dirLanguage);

int pageCount(int fileCount);  // (count + 5) div 6

// Language names (file names without ".lng") shown on page n, from 1.
QStringList namesOnPage(const QStringList &files, int page);

// The file name at a slot (1..6) of a page, or empty when the slot is unused.
QString nameAtSlot(const QStringList &files, int page, int slot);

// The language's own picture, else DefaultFlag.bmp, else none.
std::optional<QString> flagPicture(const QString &dirLanguage, const QString &name);

} // namespace languages
