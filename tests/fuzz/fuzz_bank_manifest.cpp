// The bank set's record: any bytes read as bin/banks.manifest beside five
// bank files, and a record that reads is written back as the same record.
#include "fuzz_support.h"

#include "core/image/bank_images.h"
#include "core/image/bank_set.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzzsupport::inputBytes(data, size);
    const Result<BankManifest> manifest = parseBankManifest(bytes);
    if (manifest) {
        const Result<BankManifest> again = parseBankManifest(serializeBankManifest(*manifest));
        fuzzsupport::require(again && *again == *manifest);
    }

    // The whole check, over five empty bank files: the seeds' record fits them.
    static const QString bin = [] {
        const QString dir = QDir(fuzzsupport::workDir()).filePath(QStringLiteral("bin"));
        QDir().mkpath(dir);
        for (const QString &name : bankFileNames())
            fuzzsupport::writeInput(QDir(dir).filePath(name), {});
        return dir;
    }();
    fuzzsupport::writeInput(QDir(bin).filePath(QString::fromLatin1(bankManifestName)), bytes);
    if (const Result<void> refused = verifyBankSet(bin); !refused.ok())
        fuzzsupport::require(!refused.error().englishText().isEmpty());
    return 0;
}
