/*
 * Prints what decoding finds in one bank file, or in every bank file of a bin folder. The output
 * is indented text, or one JSON document with --json. The decoder's findings always go to standard
 * error, and with --json they also appear under "findings". The exit is ExitRefused when the
 * decode is not clean.
 */
#include "cli/cli_app.h"
#include "cli/commands.h"

#include "core/image/bank_decoder.h"
#include "core/image/image_fields.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// "label value" pairs of one line, joined by "; ".
QString fieldList(const std::vector<ImageField> &fields)
{
    QStringList pairs;
    for (const ImageField &f : fields)
        pairs << f.label.englishText() + u' ' + f.shown.englishText();
    return pairs.join(QStringLiteral("; "));
}

void printText(const BankDecode &decoded, QTextStream &out)
{
    for (const DecodedBank &bank : decoded.banks) {
        out << bank.fileName << '\n';
        for (const SectionFields &section : imageFields(bank)) {
            out << "  " << section.title.englishText() << '\n';
            for (const ImageField &f : section.fields) {
                // Of the twenty counts, those of the types present.
                if (f.group == FieldGroup::Counts && QByteArrayView(f.key).startsWith("objectCounts.") && f.json.toInteger() == 0)
                    continue;
                out << "    " << f.label.englishText() << ": " << f.shown.englishText() << '\n';
            }
            for (const SlotFields &slot : section.slotFields)
                out << "    " << slot.place.englishText() << ": " << fieldList(slot.fields) << '\n';
        }
    }
}

void printJson(const BankDecode &decoded, QTextStream &out)
{
    QJsonArray files;
    for (const DecodedBank &bank : decoded.banks)
        files.append(bankJson(bank));
    QJsonArray findings;
    for (const DecodeFinding &f : decoded.findings)
        findings.append(QJsonObject{{"file", f.file}, {"message", f.message.englishText()}});
    // One top-level object holds two arrays: files in decode order, and findings, each finding
    // with its file and message.
    out << QString::fromUtf8(QJsonDocument(QJsonObject{{"files", files}, {"findings", findings}}).toJson(QJsonDocument::Indented));
}

} // namespace

int commandDump(const QStringList &args, const AppState &, CliStreams io)
{
    QStringList words = args;
    // --json may stand anywhere, and any number of times.
    const bool json = words.removeAll(QStringLiteral("--json")) > 0;
    if (words.size() != 1) {
        io.err << "tessiva-cli: dump takes one FILE.bin or BIN_DIR (and --json)\n";
        return ExitUsage;
    }
    const QString path = QFileInfo(words[0]).absoluteFilePath();
    // A folder path decodes the whole folder; any other path is decoded as one file.
    const Result<BankDecode> decoded = QFileInfo(path).isDir() ? decodeBankFolder(path) : decodeBankFile(path);
    if (!decoded) {
        io.err << "tessiva-cli: " << decoded.error().englishText() << '\n';
        return ExitRefused;
    }
    if (json)
        printJson(*decoded, io.out);
    else
        printText(*decoded, io.out);
    for (const DecodeFinding &f : decoded->findings)
        io.err << f.message.englishText() << '\n';
    // Findings are printed and also fail the command: clean() decides the exit, not just whether
    // decoding succeeded.
    return decoded->clean() ? ExitOk : ExitRefused;
}
