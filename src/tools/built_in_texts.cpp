// Writes the built-in English texts as a C++ table for the program, read from
// English.lng with the program's own reader, so no start has to parse it.
//
//   built_in_texts ENGLISH.lng OUTPUT.inc
//
// Each line of the output is {entry, u"text", size}, for the entries that
// differ from the blank every entry starts as.

#include "core/shell/language_lines.h"
#include "core/shell/text_catalogue.h"

#include <QFile>
#include <QSaveFile>

#include <cstdio>

namespace {

// A C++ UTF-16 literal of the text: printable ASCII as it is, everything
// else as a hex escape closed off at once, so no following digit joins it.
QByteArray literal(const QString &text)
{
    QByteArray out = "u\"";
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u < 0x7F && u != u'"' && u != u'\\' && u != u'?') {
            out += char(u);
            continue;
        }
        out += "\\x" + QByteArray::number(uint(u), 16).rightJustified(4, '0') + "\" u\"";
    }
    return out + '"';
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: built_in_texts ENGLISH.lng OUTPUT.inc\n");
        return 2;
    }
    QFile in(QFile::decodeName(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "built_in_texts: cannot read %s\n", argv[1]);
        return 1;
    }
    QStringList texts(TextCatalogue::Catalogue_Size, QStringLiteral(" "));
    applyLanguageLines(texts, decodeLanguageFile(in.readAll()));

    QByteArray table = "// Made by built_in_texts from English.lng; not to be edited.\n";
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (texts[i] != QStringLiteral(" "))
            table += "{" + QByteArray::number(i) + ", " + literal(texts[i]) + ", " + QByteArray::number(texts[i].size())
                + "},\n";
    }
    QSaveFile out(QFile::decodeName(argv[2]));
    if (!out.open(QIODevice::WriteOnly) || out.write(table) != table.size() || !out.commit()) {
        std::fprintf(stderr, "built_in_texts: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
