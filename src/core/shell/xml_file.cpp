#include "core/shell/xml_file.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>


namespace {

// Line and column of a byte offset, for parse messages.
std::pair<int, int> lineAndColumn(const QByteArray &bytes, qsizetype offset)
{
    int line = 1;
    int column = 1;
    const qsizetype end = std::min<qsizetype>(offset, bytes.size());
    for (qsizetype i = 0; i < end; ++i) {
        if (bytes[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

struct ByteArrayWriter : pugi::xml_writer {
    QByteArray bytes;
    void write(const void *data, size_t size) override
    {
        bytes.append(static_cast<const char *>(data), qsizetype(size));
    }
};

} // namespace

Result<XmlDocument> loadXmlBytes(const QByteArray &bytes, const QString &nameForMessages)
{
    auto doc = std::make_unique<pugi::xml_document>();
    const pugi::xml_parse_result parsed = doc->load_buffer(
        bytes.constData(), size_t(bytes.size()), pugi::parse_default | pugi::parse_declaration | pugi::parse_comments | pugi::parse_ws_pcdata_single,
        pugi::encoding_auto);
    if (!parsed) {
        const auto [line, column] = lineAndColumn(bytes, qsizetype(parsed.offset));
        return Error{QStringLiteral("%1 is not a well-formed XML file: %2 at line %3, column %4.")
                         .arg(QDir::toNativeSeparators(nameForMessages), QString::fromUtf8(parsed.description()))
                         .arg(line)
                         .arg(column)};
    }
    return XmlDocument(std::move(doc));
}

Result<XmlDocument> loadXmlFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Error{QStringLiteral("Cannot read %1: %2.").arg(QDir::toNativeSeparators(path), file.errorString())};
    if (file.size() > Max_Xml_File_Size)
        return Error{QStringLiteral("%1 is too large (%2 MB) to be a file of this program.")
                         .arg(QDir::toNativeSeparators(path))
                         .arg(file.size() / (1024 * 1024))};
    return loadXmlBytes(file.readAll(), path);
}

pugi::xml_node rootElement(const pugi::xml_document &doc)
{
    for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
        if (n.type() == pugi::node_element)
            return n;
    }
    return {};
}

QString toQString(const pugi::char_t *utf8)
{
    return QString::fromUtf8(utf8);
}

std::string toUtf8(const QString &text)
{
    return text.toStdString();
}

QString childText(pugi::xml_node parent, const char *name)
{
    return toQString(parent.child(name).text().get());
}

pugi::xml_node appendTextElement(pugi::xml_node parent, const char *name, const QString &text)
{
    pugi::xml_node n = parent.append_child(name);
    if (!text.isEmpty())
        n.text().set(toUtf8(text).c_str());
    return n;
}

QByteArray serializeXml(const pugi::xml_document &doc)
{
    ByteArrayWriter writer;
    doc.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return writer.bytes;
}

Status writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Error{QStringLiteral("Cannot write %1: %2.").arg(QDir::toNativeSeparators(path), file.errorString())};
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        file.commit();
        return Error{QStringLiteral("Cannot write %1: %2.").arg(QDir::toNativeSeparators(path), reason)};
    }
    if (!file.commit())
        return Error{QStringLiteral("Cannot write %1: %2.").arg(QDir::toNativeSeparators(path), file.errorString())};
    return std::nullopt;
}

Status saveXmlFile(const pugi::xml_document &doc, const QString &path)
{
    return writeFileAtomically(path, serializeXml(doc));
}
