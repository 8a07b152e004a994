#include "core/shell/app_state.h"

#include "core/shell/settings.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

#include <unistd.h>

using testsupport::readFile;
using testsupport::writeFile;

namespace {

const QStringList Folders{"MASTER", "PROJECTS", "LANGUAGE"};

QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

bool holdsTheFolders(const QString &dir)
{
    return std::all_of(Folders.begin(), Folders.end(),
                       [&](const QString &f) { return QFileInfo(dir + u'/' + f).isDir(); });
}

// Settings saved and read back through the folder chosen: they and the three
// folders live in the same place.
void settingsLiveIn(const QString &dir)
{
    AppState state = startUp(dir);
    state.settings.currentLanguage = QStringLiteral("Italian");
    QVERIFY(Save_Setting(state.settings, state.settingsFile()).ok());
    QCOMPARE(QFileInfo(state.settingsFile()).absolutePath(), QFileInfo(dir).absoluteFilePath());
    QCOMPARE(startUp(dir).settings.currentLanguage, QStringLiteral("Italian"));
}

} // namespace

// Where the program keeps configurations, settings and languages: beside the
// executable when it can, else in the per-user data folder.
class TestProgramFolder : public QObject {
    Q_OBJECT

private slots:
    void writableExecutableFolderIsUsed();
    void unwritableFolderMovesToDataFolder_data();
    void unwritableFolderMovesToDataFolder();
    void installedProgramUsesDataFolder();
    void nowhereToWrite();
};

void TestProgramFolder::writableExecutableFolderIsUsed()
{
    QTemporaryDir tmp;
    const QString exe = tmp.filePath("bin");
    const QString data = tmp.filePath("data");
    QDir().mkpath(exe);

    const ProgramFolderChoice choice = chooseProgramFolder(exe, data);
    QCOMPARE(choice.dir, exe);
    QVERIFY(!choice.usesFallback());
    QVERIFY(holdsTheFolders(exe));
    QVERIFY(!QFileInfo::exists(data));
    QVERIFY(!programFolderNotice(choice));
    settingsLiveIn(choice.dir);
}

void TestProgramFolder::unwritableFolderMovesToDataFolder_data()
{
    QTest::addColumn<bool>("readOnly");  // else PROJECTS is blocked by a file of that name
    QTest::newRow("read-only folder") << true;
    QTest::newRow("a folder cannot be created") << false;
}

void TestProgramFolder::unwritableFolderMovesToDataFolder()
{
    QFETCH(bool, readOnly);
    if (readOnly && ::geteuid() == 0)
        QSKIP("root writes into a read-only folder");
    QTemporaryDir tmp;
    const QString exe = tmp.filePath("bin");
    const QString data = tmp.filePath("data");
    writeFile(exe + "/LANGUAGE/Italian.lng", "shipped Italian");
    writeFile(exe + "/LANGUAGE/English.lng", "shipped English");
    writeFile(data + "/LANGUAGE/Italian.lng", "the user's own Italian");
    if (readOnly)
        QVERIFY(QFile::setPermissions(exe, QFile::ReadOwner | QFile::ExeOwner));
    else
        writeFile(exe + "/PROJECTS", "a file where the folder belongs");

    const ProgramFolderChoice choice = chooseProgramFolder(exe, data);
    QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QStringList before = entries(exe);  // what the check could create stays, and nothing more comes
    QCOMPARE(choice.dir, data);
    QVERIFY(choice.usesFallback());
    QVERIFY(holdsTheFolders(data));
    // Shipped languages the data folder lacks come along; the user's own stay.
    QCOMPARE(readFile(data + "/LANGUAGE/English.lng"), QByteArray("shipped English"));
    QCOMPARE(readFile(data + "/LANGUAGE/Italian.lng"), QByteArray("the user's own Italian"));

    const std::optional<CatalogueMessage> notice = programFolderNotice(choice);
    QVERIFY(notice);
    QCOMPARE(notice->entries(), QList<int>{1669});
    QVERIFY2(notice->englishText().contains(QDir::toNativeSeparators(exe + "/PROJECTS")), qPrintable(notice->englishText()));
    QVERIFY2(notice->englishText().contains(QDir::toNativeSeparators(data)), qPrintable(notice->englishText()));
    settingsLiveIn(choice.dir);
    QCOMPARE(entries(exe), before);
}

void TestProgramFolder::installedProgramUsesDataFolder()
{
    // As under /usr: the executable in bin, its shipped files in share. The
    // bin folder is writable here, as /usr/bin is for root: still untouched.
    QTemporaryDir tmp;
    const QString exe = tmp.filePath("usr/bin");
    const QString data = tmp.filePath("home/.local/share/app");
    QDir().mkpath(exe);
    const QString shipped = QDir::cleanPath(exe + u'/' + installedDataRelativePath() + "/LANGUAGE");
    writeFile(shipped + "/Italian.lng", "shipped Italian");
    QCOMPARE(shippedLanguageFolder(exe), shipped);

    const ProgramFolderChoice first = chooseProgramFolder(exe, data);
    QVERIFY(first.installed);
    QCOMPARE(first.dir, data);
    QVERIFY(holdsTheFolders(data));
    QCOMPARE(entries(exe), QStringList());
    QCOMPARE(readFile(data + "/LANGUAGE/Italian.lng"), QByteArray("shipped Italian"));
    // Told once where the data lives; the About box says it from then on.
    const std::optional<CatalogueMessage> notice = programFolderNotice(first);
    QVERIFY(notice);
    QCOMPARE(notice->entries(), QList<int>{1671});
    QVERIFY(notice->englishText().contains(QDir::toNativeSeparators(data)));
    QVERIFY(!programFolderNotice(chooseProgramFolder(exe, data)));
    settingsLiveIn(first.dir);
    QCOMPARE(entries(exe), QStringList());

    // A program folder laid out beside the executable is not an install.
    QDir().mkpath(exe + "/LANGUAGE");
    QCOMPARE(chooseProgramFolder(exe, data).dir, exe);
}

void TestProgramFolder::nowhereToWrite()
{
    QTemporaryDir tmp;
    const QString exe = tmp.filePath("bin");
    const QString data = tmp.filePath("data");
    writeFile(exe + "/MASTER", "a file");
    writeFile(data, "a file where the data folder belongs");

    const ProgramFolderChoice choice = chooseProgramFolder(exe, data);
    QCOMPARE(choice.dir, exe);
    QVERIFY(!choice.usesFallback());
    const std::optional<CatalogueMessage> notice = programFolderNotice(choice);
    QVERIFY(notice);
    QCOMPARE(notice->entries(), QList<int>{1670});
    QVERIFY(notice->englishText().contains(QDir::toNativeSeparators(exe + "/MASTER")));
}

QTEST_GUILESS_MAIN(TestProgramFolder)
#include "tst_program_folder.moc"
