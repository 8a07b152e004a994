/*
 * Builds a project into bin/ and checks the bank set it leaves there: five bank files plus
 * banks.manifest, a record holding a build id and each file's size and SHA-256. verifyBankSet
 * compares the folder against that record, and parseBankManifest and serializeBankManifest read
 * and write the record. CountingSync is handed to the build, logs each flush as "data" or "folder"
 * and can fail at a chosen index, so the tests can show which set is left after each failure.
 * Other cases damage the set or the record by hand, leave stray temporaries behind, and check that
 * writeUpdateJob asks for banks only when its choices need them.
 */
#include "image_test_helpers.h"
#include "counting_sync.h"

#include "core/image/bank_images.h"
#include "core/image/bank_set.h"
#include "core/image/update_job.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace imagetest;

namespace {

// A small project named after its device: two names give two builds whose
// files differ while keeping their sizes.
void writeNamedProject(const QString &dir, const QByteArray &deviceName)
{
    // The device name goes into both the parameter file and the one object row; the request row is
    // the same for every name.
    writeProject(dir, "<Par_Gen><BACnet_NAME_STA>" + deviceName + "</BACnet_NAME_STA></Par_Gen>",
                 objectFile(objectRow("Analog Input", deviceName)), requestFile(requestRow(false)));
}

QString inBin(const QString &projectDir, const QString &name)
{
    return QDir(binFolder(projectDir)).filePath(name);
}

QString manifestPath(const QString &projectDir)
{
    return inBin(projectDir, QString::fromLatin1(bankManifestName));
}

QStringList binEntries(const QString &projectDir)
{
    // Hidden files are listed too, so any stray dot-file in bin/ makes a comparison with setWith
    // fail.
    return QDir(binFolder(projectDir)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The five bank files, the record and the names given, as binEntries lists them.
QStringList setWith(const QStringList &others = {})
{
    QStringList names = bankFileNames() << QStringLiteral("banks.manifest") << others;
    // Sorted so the list lines up with binEntries, which lists by name.
    names.sort();
    return names;
}


} // namespace

class TestBankSet : public QObject {
    Q_OBJECT

private slots:
    void buildRecordsTheSet();
    void buildFlushesEachFileOnceThenTheFolder();
    void failedFlushes_data();
    void failedFlushes();
    void refusedSets_data();
    void refusedSets();
    void damagedRecords_data();
    void damagedRecords();
    void leftoverTemporariesGo();
    void jobChecksBanksOnlyForTheConfiguration();
};

void TestBankSet::buildRecordsTheSet()
{
    QTemporaryDir dir;
    writeNamedProject(dir.path(), "AHU-1");
    QVERIFY(buildProject(dir.path()).ok());
    QVERIFY(verifyBankSet(binFolder(dir.path())).ok());

    const Result<BankManifest> first = parseBankManifest(testsupport::readFile(manifestPath(dir.path())));
    QVERIFY(first.ok());
    // One record per bank file, and each record's size and hash must match the file now on disk.
    QCOMPARE(first->files.size(), std::size_t(5));
    for (const BankFileRecord &file : first->files) {
        const QByteArray bytes = testsupport::readFile(inBin(dir.path(), file.name));
        QCOMPARE(file.size, bytes.size());
        QCOMPARE(file.sha256Hex, QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    }
    // Serializing the parsed record gives back the exact bytes on disk, so a record has only one
    // written form.
    QCOMPARE(serializeBankManifest(*first), testsupport::readFile(manifestPath(dir.path())));

    // Every build has its own name, even with the same files.
    QVERIFY(buildProject(dir.path()).ok());
    const Result<BankManifest> second = parseBankManifest(testsupport::readFile(manifestPath(dir.path())));
    QVERIFY(second.ok());
    // The build id changes while the file records stay equal, since the project itself is
    // unchanged.
    QVERIFY(second->buildId != first->buildId);
    QCOMPARE(second->files, first->files);
    // The rebuild leaves only the set in bin/: no temporaries and no old record beside it.
    QCOMPARE(binEntries(dir.path()), setWith());
}

// Six files flushed once each, then one flush of bin/ that finds the new set
// in place: the removal of the old record and the renames go with it.
void TestBankSet::buildFlushesEachFileOnceThenTheFolder()
{
    QTemporaryDir dir;
    writeNamedProject(dir.path(), "AHU-1");
    // Six "data" flushes, one for each bank file and one for the record, then one "folder" flush
    // of bin/.
    const QStringList durableFloor = QStringList(6, QStringLiteral("data")) << QStringLiteral("folder");
    for (int build = 0; build < 2; ++build) {  // into an empty bin/, then over the first set
        bool wholeAtFolderFlush = false;
        const QString bin = binFolder(dir.path());
        // With -1 no flush fails, unlike in failedFlushes; the lambda stores whether the set
        // verifies at the moment CountingSync calls it, which the test expects to be the folder
        // flush.
        const CountingSync sync(-1, [&] { wholeAtFolderFlush = verifyBankSet(bin).ok(); });
        QVERIFY(buildProject(dir.path(), sync).ok());
        // The same sequence holds whether bin/ starts empty or already holds a set.
        QCOMPARE(sync.calls, durableFloor);
        QVERIFY(wholeAtFolderFlush);
    }
}

void TestBankSet::failedFlushes_data()
{
    // failAt counts flushes from 0 in the order durableFloor lists them: 0 to 4 are the bank
    // files, 5 the record, 6 the folder.
    QTest::addColumn<int>("failAt");
    QTest::addColumn<bool>("newSet");  // else the old set stays
    QTest::addColumn<QString>("advice");
    QTest::newRow("first bank file") << 0 << false << "No bank file was changed.";
    QTest::newRow("record") << 5 << false << "No bank file was changed.";
    // At index 6 the data flushes have all succeeded and the new record is on disk, so the advice
    // asks for another build instead of saying nothing changed.
    QTest::newRow("folder") << 6 << true << "Some bank files were already replaced; build again.";
}

// A flush that fails is reported with the system's reason, never taken for
// success; the files to the point of failure are never mixed.
void TestBankSet::failedFlushes()
{
    QFETCH(int, failAt);
    QFETCH(bool, newSet);
    QFETCH(QString, advice);
    QTemporaryDir dir;
    writeNamedProject(dir.path(), "AHU-1");
    QVERIFY(buildProject(dir.path()).ok());
    // Kept to tell which record is on disk after the failed build.
    const QByteArray oldRecord = testsupport::readFile(manifestPath(dir.path()));
    // A second name changes the bank files, so if the new set survives, its record differs from
    // this one.
    writeNamedProject(dir.path(), "AHU-2");

    const CountingSync sync(failAt);
    const Result<void> failed = buildProject(dir.path(), sync);
    QVERIFY(!failed.ok());
    // The system's reason must appear in the text, and the row's advice must close it.
    QVERIFY2(failed.error().englishText().contains("Input/output error") && failed.error().englishText().endsWith(advice),
             qPrintable(failed.error().englishText()));
    // Whichever set is left, it verifies as whole and bin/ holds nothing else.
    QVERIFY(verifyBankSet(binFolder(dir.path())).ok());
    QCOMPARE(testsupport::readFile(manifestPath(dir.path())) != oldRecord, newSet);
    QCOMPARE(binEntries(dir.path()), setWith());
}

void TestBankSet::refusedSets_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("message");
    QTest::newRow("no record") << "no record" << "banks.manifest is missing";
    QTest::newRow("file missing") << "file missing" << "bank2_K64.bin of build";
    QTest::newRow("files of two builds") << "mixed" << "bank1.bin is not the file of build";
    QTest::newRow("file changed") << "changed" << "bank2_ESP32.bin is not the file of build";
    QTest::newRow("file cut short") << "cut" << "bank1_K64.bin is not the file of build";
    QTest::newRow("record of another set") << "other record" << "lists bank1.bin, bank1_K64.bin instead of the five";
}

void TestBankSet::refusedSets()
{
    QFETCH(QString, damage);
    QFETCH(QString, message);

    QTemporaryDir dir;
    writeNamedProject(dir.path(), "AHU-1");
    QVERIFY(buildProject(dir.path()).ok());
    const QString project = dir.path();
    // Each branch damages the freshly built set in one way before it is checked.
    if (damage == "no record") {
        QVERIFY(QFile::remove(manifestPath(project)));
    } else if (damage == "file missing") {
        QVERIFY(QFile::remove(inBin(project, "bank2_K64.bin")));
    } else if (damage == "mixed") {
        // bank1.bin of another build, whole, beside the other four.
        QTemporaryDir other;
        writeNamedProject(other.path(), "AHU-2");
        QVERIFY(buildProject(other.path()).ok());
        QVERIFY(QFile::remove(inBin(project, "bank1.bin")));
        // Copied whole from a build under another name, so only its hash against this build's
        // record tells it apart.
        QVERIFY(QFile::copy(inBin(other.path(), "bank1.bin"), inBin(project, "bank1.bin")));
    } else if (damage == "changed") {
        QByteArray bytes = testsupport::readFile(inBin(project, "bank2_ESP32.bin"));
        // Flipping the low bit of byte 100 keeps the size, so only the SHA-256 check can catch it.
        bytes[100] = char(bytes[100] ^ 1);
        testsupport::writeFile(inBin(project, "bank2_ESP32.bin"), bytes);
    } else if (damage == "cut") {
        const QString path = inBin(project, "bank1_K64.bin");
        testsupport::writeFile(path, testsupport::readFile(path).left(2047));
    } else if (damage == "other record") {
        QByteArray record = testsupport::readFile(manifestPath(project));
        // The +1 keeps the newline of the line before bank2_K64.bin, so the record still ends with
        // a line break and parses, but lists only bank1.bin and bank1_K64.bin.
        record.truncate(record.indexOf("\nbank2_K64.bin") + 1);
        testsupport::writeFile(manifestPath(project), record);
    }

    const Result<void> refused = verifyBankSet(binFolder(project));
    QVERIFY(!refused.ok());
    QVERIFY2(refused.error().englishText().contains(message), qPrintable(refused.error().englishText()));
    // Every refusal of a set ends with the same advice.
    QVERIFY2(refused.error().englishText().endsWith("Build the configuration again."), qPrintable(refused.error().englishText()));

    // A build makes it whole again.
    QVERIFY(buildProject(project).ok());
    QVERIFY(verifyBankSet(binFolder(project)).ok());
}

void TestBankSet::damagedRecords_data()
{
    // 64 lower-case hex digits, a form the parser accepts, so each row fails only on the part it
    // breaks.
    const QByteArray hash(64, 'a');
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("message");
    // An empty record is refused for its missing final line break.
    QTest::newRow("empty") << QByteArray() << "it does not end with a line break";
    QTest::newRow("other header") << QByteArray("Tessiva QX301 bank set 2\n") << "line 1: not a bank set record";
    QTest::newRow("no build") << QByteArray("Tessiva QX301 bank set 1\nbuild \n") << "line 2: the build is not named";
    QTest::newRow("size not a number")
        << "Tessiva QX301 bank set 1\nbuild x\nbank1.bin 0x10 " + hash + "\n" << "line 3: the size is not a number";
    // A negative size gets the same message as a size that is not decimal.
    QTest::newRow("negative size") << "Tessiva QX301 bank set 1\nbuild x\nbank1.bin -1 " + hash + "\n"
                                   << "line 3: the size is not a number";
    // Only lower-case hex digits are accepted.
    QTest::newRow("upper-case hash") << "Tessiva QX301 bank set 1\nbuild x\nbank1.bin 1 " + hash.toUpper() + "\n"
                                     << "line 3: the SHA-256 is not 64 hex digits";
    // Fields are split at single blanks, so two blanks give a line of the wrong shape.
    QTest::newRow("two blanks") << "Tessiva QX301 bank set 1\nbuild x\nbank1.bin  1 " + hash + "\n"
                                << "line 3: not \"file size SHA-256\"";
    // A record cut mid-line is reported for its missing final line break.
    QTest::newRow("cut off") << "Tessiva QX301 bank set 1\nbuild x\nbank1.bin 1 " + hash.left(20)
                             << "it does not end with a line break";
}

void TestBankSet::damagedRecords()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, message);
    const Result<BankManifest> parsed = parseBankManifest(record);
    QVERIFY(!parsed.ok());
    QVERIFY2(parsed.error().englishText().contains(message), qPrintable(parsed.error().englishText()));

    QTemporaryDir dir;
    QVERIFY(buildProject(dir.path()).ok());
    // The same bytes, written over a freshly built record, make verifyBankSet refuse the set and
    // quote the parser's message after "banks.manifest is damaged (".
    testsupport::writeFile(manifestPath(dir.path()), record);
    const Result<void> refused = verifyBankSet(binFolder(dir.path()));
    QVERIFY(!refused.ok());
    QVERIFY2(refused.error().englishText().contains("banks.manifest is damaged (" + message), qPrintable(refused.error().englishText()));
}

void TestBankSet::leftoverTemporariesGo()
{
    QTemporaryDir dir;
    QVERIFY(buildProject(dir.path()).ok());
    // What a save killed before its rename leaves, and names only alike.
    const QStringList leftovers = {"bank1.bin.aB3xY9", "bank2_ESP32.bin.000000", "banks.manifest.ZZzz11"};
    const QStringList kept = {"bank1.bin.aB3xY", "bank1.bin.aB3xY9z", "bank1.bin.aB-xY9", "bank3.bin.aB3xY9",
                              "notes.txt.aB3xY9", "bank1.bin.aB3xY9.bak", "xbank1.bin.aB3xY9"};
    for (const QString &name : leftovers + kept)
        testsupport::writeFile(inBin(dir.path(), name), "left");

    QVERIFY(buildProject(dir.path()).ok());
    // The rebuild removes exactly the leftovers and keeps the look-alike names beside the set.
    QCOMPARE(binEntries(dir.path()), setWith(kept));
    QVERIFY(verifyBankSet(binFolder(dir.path())).ok());
}

void TestBankSet::jobChecksBanksOnlyForTheConfiguration()
{
    QTemporaryDir dir;
    const QString jobPath = dir.filePath("Ethernet_Update.xml");
    UpdateJob job{QStringLiteral("10.0.0.1"), 0, UpdateChoices{}, dir.filePath("MASTER"), dir.filePath("project")};
    // bin/ exists but holds no bank files.
    QVERIFY(QDir().mkpath(binFolder(job.projectDir)));

    // With the default choices the job needs bank files, so it is refused and no job file is
    // written.
    const Result<void> refused = writeUpdateJob(job, jobPath);
    QVERIFY(!refused.ok());
    QVERIFY2(refused.error().englishText().contains("There are no bank files in"), qPrintable(refused.error().englishText()));
    QVERIFY(!QFile::exists(jobPath));

    // With the configuration choice off, the same empty bin/ is accepted and the file holds the
    // serialized job.
    job.choices.conf = false;
    QVERIFY(writeUpdateJob(job, jobPath).ok());
    QCOMPARE(testsupport::readFile(jobPath), serializeUpdateJob(job));

    job.choices.conf = true;
    // Once a build has filled bin/, the configuration choice passes as well.
    QVERIFY(buildProject(job.projectDir).ok());
    QVERIFY(writeUpdateJob(job, jobPath).ok());
    QCOMPARE(testsupport::readFile(jobPath), serializeUpdateJob(job));
}

QTEST_GUILESS_MAIN(TestBankSet)
#include "tst_bank_set.moc"
