#include "core/shell/xml_file.h"

#include <QDir>

#include <cstdint>
#include <cstring>

namespace {

constexpr int Not_Well_Formed = 1516;  // "%1 is not a well-formed XML file: %2 at line %3, column %4."
constexpr int Not_Utf8 = 1517;  // "%1 holds bytes that are not UTF-8 text at line %2, column %3; corre…"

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

// Offset of the first byte that starts no well-formed UTF-8 sequence (no
// overlong forms, no surrogates, nothing above U+10FFFF); -1 when there is none.
qsizetype firstInvalidUtf8(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size;) {
        // Runs of ASCII, eight bytes at a time: most project files are all ASCII.
        while (size - i >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            if (word & 0x8080808080808080ULL)
                break;
            i += 8;
        }
        if (i >= size)
            break;
        const unsigned char lead = p[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // Sequence length and the range of its second byte, which rules out
        // overlong forms, surrogates and code points above U+10FFFF.
        int length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return i;
        }
        if (size - i < length || p[i + 1] < low || p[i + 1] > high)
            return i;
        for (int k = 2; k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return i;
        }
        i += length;
    }
    return -1;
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
        return Error{CatalogueMessage::filled(Not_Well_Formed, QStringList{QDir::toNativeSeparators(nameForMessages),
                                                                QString::fromUtf8(parsed.description()),
                                                                QString::number(line), QString::number(column)})};
    }
    // Such bytes would reach the program as U+FFFD, and saving would change them.
    if (parsed.encoding == pugi::encoding_utf8) {
        if (const qsizetype bad = firstInvalidUtf8(bytes); bad >= 0) {
            const auto [line, column] = lineAndColumn(bytes, bad);
            return Error{CatalogueMessage::filled(Not_Utf8, QStringList{QDir::toNativeSeparators(nameForMessages),
                                                                    QString::number(line), QString::number(column)})};
        }
    }
    return XmlDocument(std::move(doc));
}

Result<XmlDocument> loadXmlFile(const QString &path)
{
    const Result<QByteArray> bytes = readRegularFile(path, Max_Xml_File_Size);
    if (!bytes)
        return bytes.error();
    return loadXmlBytes(*bytes, path);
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

QByteArray serializeXml(const pugi::xml_document &doc, qsizetype expectedSize)
{
    ByteArrayWriter writer;
    writer.bytes.reserve(expectedSize);
    doc.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return writer.bytes;
}
