/*
 * Tests how configurations live on disk. createConfiguration makes PROJECTS/<name>/bin or returns
 * a refusal, listConfigurations and Search_Open_Conf list and find configurations, and startUp and
 * openProject fill the AppState paths. Each test works inside a QTemporaryDir root, so whatever it
 * creates is removed with that root. startUp is checked on an empty root and with a settings file,
 * written first with Save_Setting, that remembers a configuration.
 */
#include "core/shell/app_state.h"
#include "core/shell/configurations.h"
#include "test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using testsupport::writeFile;

// The expected refusal, or none, is a data column, so the optional type needs a metatype.
Q_DECLARE_METATYPE(std::optional<NewConfigurationRefusal>)

class TestConfigurations : public QObject {
    Q_OBJECT

private slots:
    void create_data();
    void create();
    void createdFolderHoldsOnlyBin();
    void listAndSearch();
    void startUpInEmptyFolder();
    void startUpReopensRememberedConfiguration_data();
    void startUpReopensRememberedConfiguration();
    void openProjectSetsPaths();
};

void TestConfigurations::create_data()
{
    using R = std::optional<NewConfigurationRefusal>;
    QTest::addColumn<QString>("name");
    QTest::addColumn<R>("refusal");
    QTest::newRow("plain") << "Plant1" << R{};
    // The name is used as given: the trailing blank stays in the folder name that create() then
    // looks up.
    QTest::newRow("trailing blank kept") << "Plant 2 " << R{};
    QTest::newRow("non-ASCII") << QString::fromUtf8("Anl\xc3\xa4ge") << R{};
    QTest::newRow("empty") << "" << R{NewConfigurationRefusal::EmptyName};
    // A folder or a plain file already using the name both count as taken.
    QTest::newRow("exists") << "Existing" << R{NewConfigurationRefusal::AlreadyExists};
    QTest::newRow("a file of that name exists") << "afile" << R{NewConfigurationRefusal::AlreadyExists};
    // Names that are not a single plain folder name (separators, "..", ".", a drive prefix, a
    // control character, a wildcard) are refused as not creatable.
    QTest::newRow("separator") << "a/b" << R{NewConfigurationRefusal::CannotCreate};
    QTest::newRow("backslash") << "a\\b" << R{NewConfigurationRefusal::CannotCreate};
    QTest::newRow("parent") << ".." << R{NewConfigurationRefusal::CannotCreate};
    QTest::newRow("parent path") << "../escape" << R{NewConfigurationRefusal::CannotCreate};
    QTest::newRow("dot") << "." << R{NewConfigurationRefusal::CannotCreate};
    QTest::newRow("drive") << "C:x" << R{NewConfigurationRefusal::CannotCreate};
    QTest::newRow("control character") << "a\tb" << R{NewConfigurationRefusal::CannotCreate};
    QTest::newRow("wildcard") << "a*b" << R{NewConfigurationRefusal::CannotCreate};
}

void TestConfigurations::create()
{
    using R = std::optional<NewConfigurationRefusal>;
    QFETCH(QString, name);
    QFETCH(R, refusal);
    QTemporaryDir root;
    const QString projects = root.filePath("PROJECTS");
    // PROJECTS starts with one folder and one file, the two clashes the data rows use.
    QVERIFY(QDir().mkpath(projects + "/Existing"));
    writeFile(projects + "/afile", "x");

    QCOMPARE(createConfiguration(projects, name), refusal);
    if (!refusal) {
        QVERIFY(QFileInfo(projects + "/" + name + "/bin").isDir());
    } else {
        // Nothing was created outside or inside PROJECTS.
        QCOMPARE(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"PROJECTS"});
        // No refusal may leave anything new inside PROJECTS; sorting ignores case, so afile comes
        // before Existing.
        QCOMPARE(QDir(projects).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase), (QStringList{"afile", "Existing"}));
    }
}

void TestConfigurations::createdFolderHoldsOnlyBin()
{
    QTemporaryDir root;
    QVERIFY(!createConfiguration(root.path(), "P"));
    // Hidden entries are listed too, so the new folder must hold bin and nothing else.
    QCOMPARE(QDir(root.filePath("P")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"bin"});
    QVERIFY(QDir(root.filePath("P/bin")).isEmpty());
    // A missing parent folder is not created; the call is refused instead.
    QCOMPARE(createConfiguration(root.path() + "/missing", "P"), std::optional(NewConfigurationRefusal::CannotCreate));
}

void TestConfigurations::listAndSearch()
{
    QTemporaryDir root;
    for (const char *d : {"beta", "Alpha", "PLANT1", ".hidden"})
        QVERIFY(QDir(root.path()).mkdir(d));
    writeFile(root.filePath("file.xml"), "x");

    const QStringList names = listConfigurations(root.path());
    // Only folders are listed, with hidden ones and files left out, sorted ignoring case.
    QCOMPARE(names, (QStringList{"Alpha", "beta", "PLANT1"}));
    // Search_Open_Conf matches ignoring case and returns the index in the list, or -1 when nothing
    // matches, the empty name included.
    QCOMPARE(Search_Open_Conf(names, "Plant1"), 2);
    QCOMPARE(Search_Open_Conf(names, "alpha"), 0);
    QCOMPARE(Search_Open_Conf(names, "gamma"), -1);
    QCOMPARE(Search_Open_Conf(names, ""), -1);
    // A missing folder lists as empty rather than failing.
    QVERIFY(listConfigurations(root.filePath("missing")).isEmpty());
}

void TestConfigurations::startUpInEmptyFolder()
{
    QTemporaryDir root;
    const AppState s = startUp(root.path());
    for (const char *d : {"MASTER", "PROJECTS", "LANGUAGE"})
        QVERIFY(QFileInfo(root.filePath(d)).isDir());
    QVERIFY(!s.hasProject());
    QVERIFY(s.nameProject().isEmpty());
    QCOMPARE(s.fileParGen, QStringLiteral("/ParGen.xml"));  // set even with no configuration
    QCOMPARE(s.settings, Settings{});
}

void TestConfigurations::startUpReopensRememberedConfiguration_data()
{
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<bool>("createFolder");
    QTest::addColumn<bool>("opened");
    QTest::newRow("folder exists") << "Plant1" << true << true;
    QTest::newRow("folder gone") << "Plant1" << false << false;
    // "../MASTER" names a folder that startUp itself creates, yet it lies outside PROJECTS and
    // must not open.
    QTest::newRow("reaches outside PROJECTS") << "../MASTER" << false << false;
    QTest::newRow("empty") << "" << false << false;
}

void TestConfigurations::startUpReopensRememberedConfiguration()
{
    QFETCH(QString, remembered);
    QFETCH(bool, createFolder);
    QFETCH(bool, opened);
    QTemporaryDir root;
    if (createFolder)
        QVERIFY(QDir().mkpath(root.filePath("PROJECTS/" + remembered)));
    Settings settings;
    settings.nameProject = remembered;
    // The remembered name is written to settingsFilePath of the root, where startUp reads
    // settings.
    QVERIFY(Save_Setting(settings, settingsFilePath(root.path())).ok());

    const AppState s = startUp(root.path());
    QCOMPARE(s.hasProject(), opened);
    QCOMPARE(s.nameProject(), remembered);  // kept, and written back at close
    if (opened) {
        QCOMPARE(s.pathProject, root.filePath("PROJECTS/" + remembered));
        // Both access files sit directly in the project folder.
        QCOMPARE(s.fileModbusAccess, s.pathProject + "/ModbusTCPM_SetAccess.xml");
        QCOMPARE(s.fileBacnetAccess, s.pathProject + "/ModbusTCPM_BACnet_SetAccess.xml");
    }
}

void TestConfigurations::openProjectSetsPaths()
{
    AppState s = appStateFor("/opt/tessiva");
    openProject(s, "Plant1");
    QCOMPARE(s.pathProject, QStringLiteral("/opt/tessiva/PROJECTS/Plant1"));
    QCOMPARE(s.fileParGen, QStringLiteral("/opt/tessiva/PROJECTS/Plant1/ParGen.xml"));
    // An empty name closes the project, and fileParGen returns to "/ParGen.xml", as at start-up
    // with no configuration.
    openProject(s, "");
    QVERIFY(!s.hasProject());
    QCOMPARE(s.fileParGen, QStringLiteral("/ParGen.xml"));
}

QTEST_GUILESS_MAIN(TestConfigurations)
#include "tst_configurations.moc"
