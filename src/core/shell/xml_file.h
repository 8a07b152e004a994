#pragma once

#include "core/shell/file_io.h"
#include "core/shell/result.h"

#include <QString>

#include <pugixml.hpp>

#include <memory>

// Every XML file of the program goes through these helpers: pugixml reads
// and writes, AtomicFile makes each write atomic.

// A parsed document. Held by pointer since pugi::xml_document cannot move.
using XmlDocument = std::unique_ptr<pugi::xml_document>;

// The largest XML file read: far above any real project (a full request
// table is about 300 KB), low enough that a wrong file cannot exhaust memory.
inline constexpr qint64 Max_Xml_File_Size = qint64(64) * 1024 * 1024;

// Loads a file. A missing file is an error too; callers that take defaults
// for it test for existence first. A file that is not well-formed, or UTF-8
// text with bytes that form no character (saving it back would change them),
// gives a message with line and column. Only regular files are read.
Result<XmlDocument> loadXmlFile(const QString &path);
Result<XmlDocument> loadXmlBytes(const QByteArray &bytes, const QString &nameForMessages);

// The first top-level element: a declaration, comment or processing
// instruction before it is skipped. Null when the document has no element.
pugi::xml_node rootElement(const pugi::xml_document &doc);

// Text of a child element as QString (empty when missing).
QString childText(pugi::xml_node parent, const char *name);
QString toQString(const pugi::char_t *utf8);
std::string toUtf8(const QString &text);

// Adds <name>text</name> under parent.
pugi::xml_node appendTextElement(pugi::xml_node parent, const char *name, const QString &text);

// Serialises without declaration and without indentation, in UTF-8.
// expectedSize reserves room up front, sparing large files their regrowth.
QByteArray serializeXml(const pugi::xml_document &doc, qsizetype expectedSize = 0);
