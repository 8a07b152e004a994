#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

// The reading of language files: "STR n = text" lines, with "/#/" comments
// and "¶" marks that keep edge blanks. It is its own small library because
// the build also runs it, to turn the built-in English file into a table.

// Overlays the lines of a language file onto texts, indexed by entry;
// entries beyond the list are ignored.
void applyLanguageLines(QStringList &texts, QStringView content);

// Decodes a language file: a UTF-8, UTF-16 LE or UTF-16 BE byte-order mark
// selects that encoding; without one the file is Windows-1252.
QString decodeLanguageFile(const QByteArray &bytes);
