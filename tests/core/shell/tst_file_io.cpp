/*
 * Tests the shell's file reading and writing. readRegularFile refuses anything but a regular file
 * and stops once more bytes than its limit arrive. writeFileAtomically and AtomicFile replace the
 * target only at commit, flushing the file and then its folder. Write failures are produced by
 * rerunning this same executable with "--write" under a file size limit passed to runProgram, then
 * checking its exit code, standard error and the files left behind. Most checks compare a folder's
 * entries before and after, so no temporary file may remain.
 */
#include "core/shell/file_io.h"

#include "cli_run.h"
#include "special_files.h"
#include "counting_sync.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <vector>

using testsupport::SpecialFile;

Q_DECLARE_METATYPE(SpecialFile)

namespace {

// The files of a folder, to see that no temporary file was left behind.
QStringList entries(const QString &dir)
{
    // Hidden and System are included so that a dot-named or special file left behind would still
    // be listed; "." and ".." are left out so an untouched folder compares equal.
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The writer run in a child process (this test executable, started with
// "--write"), so that a file size limit can make its writes fail:
//   --write SIZE PATH [SIZE PATH ...]
// writes SIZE bytes to each PATH: one file through writeFileAtomically,
// several as a set (all written, then all committed). A failure is printed
// on standard error and ends the helper with status 1.
int writeHelper(const QStringList &args)
{
    std::vector<std::pair<QString, QByteArray>> files;
    // Arguments are taken in SIZE, PATH pairs: a trailing argument without a path is ignored, and
    // toInt gives 0 for a size that is not a number.
    for (qsizetype i = 0; i + 1 < args.size(); i += 2)
        files.emplace_back(args[i + 1], QByteArray(args[i].toInt(), 'n'));
    // Prints the error's English text in the local encoding so the parent can match it, and
    // returns the status 1 the parent expects for a failed write.
    const auto fail = [](const Error &e) {
        std::fprintf(stderr, "%s\n", e.englishText().toLocal8Bit().constData());
        return 1;
    };
    // A single pair goes through writeFileAtomically, so that path is also exercised under the
    // size limit.
    if (files.size() == 1) {
        const Result<void> written = writeFileAtomically(files[0].first, files[0].second);
        return written.ok() ? 0 : fail(written.error());
    }
    // Every file is written before any is committed, so a failing write returns before any target
    // has been committed; the pending AtomicFile objects are then destroyed uncommitted.
    std::vector<AtomicFile> pending;
    for (const auto &[path, bytes] : files) {
        pending.emplace_back(path);
        if (const Result<void> written = pending.back().write(bytes); !written.ok())
            return fail(written.error());
    }
    // Commits run in argument order; a failure returns at once and leaves the later files
    // uncommitted.
    for (AtomicFile &file : pending) {
        if (const Result<void> committed = file.commit(); !committed.ok())
            return fail(committed.error());
    }
    return 0;
}


} // namespace

class TestFileIo : public QObject {
    Q_OBJECT

private slots:
    void readRefusesWhatIsNotARegularFile_data();
    void readRefusesWhatIsNotARegularFile();
    void readStopsPastTheLimit_data();
    void readStopsPastTheLimit();
    void readDoesNotTrustTheClaimedSize();
    void writeRefusesWhatIsNotARegularFile_data();
    void writeRefusesWhatIsNotARegularFile();
    void writeFollowsALinkToARegularFile();
    void failedWriteKeepsOldFiles_data();
    void failedWriteKeepsOldFiles();
    void replacesOnlyAtCommit();
    void flushesTheFileThenItsFolder_data();
    void flushesTheFileThenItsFolder();
};

// Each row pairs a kind of special file with the phrase its refusal must contain; a link to a FIFO
// or to /dev/zero is reported by what it points to, a dangling link as a link.
void TestFileIo::readRefusesWhatIsNotARegularFile_data()
{
    QTest::addColumn<SpecialFile>("kind");
    QTest::addColumn<QString>("messageHas");
    QTest::newRow("FIFO") << SpecialFile::Fifo << "it is a FIFO (named pipe), not a regular file";
    QTest::newRow("link to a FIFO") << SpecialFile::LinkToFifo << "it is a FIFO (named pipe), not a regular file";
    QTest::newRow("folder") << SpecialFile::Folder << "it is a folder, not a regular file";
    QTest::newRow("link to /dev/zero") << SpecialFile::ZeroDeviceLink << "it is a character device, not a regular file";
    QTest::newRow("device node") << SpecialFile::DeviceNode << "it is a character device, not a regular file";
    QTest::newRow("dangling link") << SpecialFile::DanglingLink << "it is a link to";
}

void TestFileIo::readRefusesWhatIsNotARegularFile()
{
    QFETCH(SpecialFile, kind);
    QFETCH(QString, messageHas);
    const testsupport::SpecialFileInFolder special(kind, "in.xml");
    if (!special.made)
        QSKIP("this system does not let the test make it (a device node needs root)");
    const QString &path = special.path;

    // An empty result from readWithin is taken as a read that waited for a writer, which is what
    // opening a FIFO with no writer would do.
    const std::optional<QString> message = testsupport::readWithin(
        [&] {
            const Result<QByteArray> read = readRegularFile(path, 1024);
            // A successful read is turned into a message too, so it fails the prefix check below
            // instead of passing unnoticed.
            return read ? QStringLiteral("read %1 bytes").arg(read->size()) : read.error().englishText();
        },
        path);
    QVERIFY2(message, "the read waited for a writer");
    // The path in the message is expected with native separators.
    QVERIFY2(message->startsWith("Cannot read " + QDir::toNativeSeparators(path) + ": "), qPrintable(*message));
    QVERIFY2(message->contains(messageHas), qPrintable(*message));
}

// The limit used is 100 bytes: exactly 100 is read, 101 is refused, and 1 MiB checks that the
// refusal still holds far past the limit.
void TestFileIo::readStopsPastTheLimit_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("read");
    QTest::newRow("empty") << 0 << true;
    QTest::newRow("at the limit") << 100 << true;
    QTest::newRow("one byte more") << 101 << false;
    QTest::newRow("many chunks more") << 1024 * 1024 << false;
}

void TestFileIo::readStopsPastTheLimit()
{
    QFETCH(int, size);
    QFETCH(bool, read);
    QTemporaryDir dir;
    const QByteArray bytes(size, 'x');
    testsupport::writeFile(dir.filePath("f"), bytes);
    const Result<QByteArray> result = readRegularFile(dir.filePath("f"), 100);
    QCOMPARE(result.ok(), read);
    if (read)
        QCOMPARE(*result, bytes);
    else
        QVERIFY2(result.error().englishText().contains("is too large (more than 100 bytes)"), qPrintable(result.error().englishText()));
}

void TestFileIo::readDoesNotTrustTheClaimedSize()
{
    // Files of /proc are regular, claim a size of 0 and still hold text.
    const QString claimsZero = QStringLiteral("/proc/self/maps");
    if (QFileInfo(claimsZero).size() != 0)
        QSKIP("no file here claims a size of 0 while holding text");
    // With a limit of 10 the read must be refused, so the limit applies to the bytes actually
    // read, not to the size of 0 the file reports.
    const Result<QByteArray> result = readRegularFile(claimsZero, 10);
    QVERIFY(!result.ok());
    QVERIFY2(result.error().englishText().contains("too large"), qPrintable(result.error().englishText()));
}

// kindAfter is what must still be at the path after the refused write: the FIFO, folder and device
// stay, and a link to a FIFO stays a link.
void TestFileIo::writeRefusesWhatIsNotARegularFile_data()
{
    QTest::addColumn<SpecialFile>("kind");
    QTest::addColumn<QString>("messageHas");
    QTest::addColumn<QString>("kindAfter");
    QTest::newRow("FIFO") << SpecialFile::Fifo << "it is a FIFO (named pipe)" << "fifo";
    QTest::newRow("link to a FIFO") << SpecialFile::LinkToFifo << "it is a FIFO (named pipe)" << "link";
    QTest::newRow("folder") << SpecialFile::Folder << "it is a folder" << "folder";
    QTest::newRow("device node") << SpecialFile::DeviceNode << "it is a character device" << "device";
}

void TestFileIo::writeRefusesWhatIsNotARegularFile()
{
    QFETCH(SpecialFile, kind);
    QFETCH(QString, messageHas);
    QFETCH(QString, kindAfter);
    const testsupport::SpecialFileInFolder special(kind, "out.xml");
    if (!special.made)
        QSKIP("this system does not let the test make it (a device node needs root)");
    const QString &path = special.path;
    const QStringList before = entries(special.folder.path());

    const Result<void> written = writeFileAtomically(path, "<new/>");
    QVERIFY(!written.ok());
    // The message must start with "Cannot write PATH: " followed by the kind, and must also tell
    // the user to choose another file name.
    QVERIFY2(written.error().englishText().startsWith("Cannot write " + QDir::toNativeSeparators(path) + ": " + messageHas),
             qPrintable(written.error().englishText()));
    QVERIFY2(written.error().englishText().contains("choose another file name"), qPrintable(written.error().englishText()));
    QCOMPARE(testsupport::kindAt(path), kindAfter);
    // Unchanged entries show that the refused write left no temporary file in the folder.
    QCOMPARE(entries(special.folder.path()), before);
}

// Writing through a symbolic link must keep the link itself and put the new bytes in the file it
// points to.
void TestFileIo::writeFollowsALinkToARegularFile()
{
    QTemporaryDir dir;
    testsupport::writeFile(dir.filePath("target.xml"), "old");
    QVERIFY(QFile::link(dir.filePath("target.xml"), dir.filePath("link.xml")));
    QVERIFY(writeFileAtomically(dir.filePath("link.xml"), "new").ok());
    QCOMPARE(testsupport::kindAt(dir.filePath("link.xml")), QStringLiteral("link"));
    QCOMPARE(testsupport::readFile(dir.filePath("target.xml")), QByteArray("new"));
}

void TestFileIo::failedWriteKeepsOldFiles_data()
{
    QTest::addColumn<QList<int>>("sizes");  // bytes written to each file; the limit is 4096
    QTest::addColumn<bool>("written");
    QTest::newRow("one file past the limit") << QList<int>{64 * 1024} << false;
    // Smaller than Qt's write buffer: the failure shows only when the data is flushed.
    QTest::newRow("one file past the limit, within a write buffer") << QList<int>{8000} << false;
    // A failure in the second file shows that the first file, already written, is not replaced
    // either.
    QTest::newRow("the second of three past the limit") << QList<int>{100, 64 * 1024, 100} << false;
    QTest::newRow("the last of three past the limit") << QList<int>{100, 100, 64 * 1024} << false;
    QTest::newRow("one file within the limit") << QList<int>{4000} << true;
    // The limit applies to each file on its own: 100 + 4096 + 1 = 4197 bytes exceeds 4096, yet no
    // single file does, and 4096 itself is allowed.
    QTest::newRow("three files within the limit") << QList<int>{100, 4096, 1} << true;
}

void TestFileIo::failedWriteKeepsOldFiles()
{
    QFETCH(QList<int>, sizes);
    QFETCH(bool, written);
    QTemporaryDir dir;
    // Each file starts as "old N" so any replacement is visible; the helper gets SIZE PATH pairs
    // in file order.
    QStringList args{"--write"};
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        const QString path = dir.filePath(QStringLiteral("f%1").arg(i));
        testsupport::writeFile(path, "old " + QByteArray::number(i));
        args << QString::number(sizes[i]) << path;
    }
    const QStringList before = entries(dir.path());

    // The child is this executable started with "--write"; 4096 is the file size limit it runs
    // under.
    const testsupport::CliRun run = testsupport::runProgram(QCoreApplication::applicationFilePath(), args, 4096);
    QCOMPARE(run.exitCode, written ? 0 : 1);
    if (!written) {
        // ": File too large." is the system's text for exceeding the file size limit; the message
        // must begin with the failing file's path inside the folder.
        QVERIFY2(run.err.contains(QStringLiteral(": File too large.")), qPrintable(run.err));
        QVERIFY2(run.err.startsWith("Cannot write " + QDir::toNativeSeparators(dir.path())), qPrintable(run.err));
    }
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        // On success each file holds SIZE bytes of 'n', the helper's fill; on failure every file,
        // including those written before the failing one, keeps its old text.
        const QByteArray expected = written ? QByteArray(sizes[i], 'n') : "old " + QByteArray::number(i);
        QCOMPARE(testsupport::readFile(dir.filePath(QStringLiteral("f%1").arg(i))), expected);
    }
    QCOMPARE(entries(dir.path()), before);  // no temporary file is left
}

// An AtomicFile keeps its bytes away from the target until commit. A second write and a second
// commit both fail, and an object destroyed without commit leaves its target untouched and no
// temporary file behind.
void TestFileIo::replacesOnlyAtCommit()
{
    QTemporaryDir dir;
    const QString kept = dir.filePath("kept");
    const QString replaced = dir.filePath("replaced");
    testsupport::writeFile(kept, "old kept");
    testsupport::writeFile(replaced, "old replaced");
    {
        AtomicFile dropped(kept);
        AtomicFile committed(replaced);
        QVERIFY(dropped.write("new kept").ok());
        QVERIFY(committed.write("new replaced").ok());
        QVERIFY(!committed.write("twice").ok());
        QCOMPARE(testsupport::readFile(replaced), QByteArray("old replaced"));
        QVERIFY(committed.commit().ok());
        QVERIFY(!committed.commit().ok());  // nothing left to commit
        QCOMPARE(testsupport::readFile(replaced), QByteArray("new replaced"));
    }
    QCOMPARE(testsupport::readFile(kept), QByteArray("old kept"));
    QCOMPARE(entries(dir.path()), QStringList({"kept", "replaced"}));
}

// failAt is the index of the flush that fails, -1 for none: 0 fails the file's flush, 1 the
// folder's.
void TestFileIo::flushesTheFileThenItsFolder_data()
{
    QTest::addColumn<int>("failAt");
    QTest::addColumn<QByteArray>("contentsAfter");
    QTest::newRow("both flushes succeed") << -1 << QByteArray("new");
    QTest::newRow("the file's flush fails") << 0 << QByteArray("old");
    // The rename was made; it may not survive a power cut, which the user hears.
    QTest::newRow("the folder's flush fails") << 1 << QByteArray("new");
}

void TestFileIo::flushesTheFileThenItsFolder()
{
    QFETCH(int, failAt);
    QFETCH(QByteArray, contentsAfter);
    QTemporaryDir dir;
    const QString path = dir.filePath("ParGen.xml");
    testsupport::writeFile(path, "old");

    const CountingSync sync(failAt);
    const Result<void> written = writeFileAtomically(path, "new", sync);
    // With failAt 0 only "data" is expected, because a failed file flush stops before the folder
    // is flushed; otherwise "data" then "folder".
    QCOMPARE(sync.calls, QStringList({"data", "folder"}).mid(0, failAt == 0 ? 1 : 2));
    QCOMPARE(!written.ok(), failAt >= 0);
    if (!written.ok())
        QVERIFY2(written.error().englishText().endsWith(": Input/output error."), qPrintable(written.error().englishText()));
    // When only the folder flush fails, the rename has already happened, so the file reads "new"
    // although the write reports failure.
    QCOMPARE(testsupport::readFile(path), contentsAfter);
    // Only the target remains, so no temporary file survives either failure.
    QCOMPARE(entries(dir.path()), QStringList{"ParGen.xml"});
}

int main(int argc, char **argv)
{
    // "--write" is checked before QCoreApplication and QTest see the arguments, so the child runs
    // only writeHelper and no test.
    if (argc > 1 && qstrcmp(argv[1], "--write") == 0) {
        QStringList args;
        for (int i = 2; i < argc; ++i)
            args << QString::fromLocal8Bit(argv[i]);
        return writeHelper(args);
    }
    QCoreApplication app(argc, argv);
    TestFileIo test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_file_io.moc"
