/*
 * Tests reading and writing the settings file. It covers defaults when the file is missing,
 * malformed, not UTF-8 or not a regular file, how each XML element maps to a Settings field, the
 * exact bytes written, and that an unchanged save leaves the file alone. Each test works in a
 * fresh QTemporaryDir through settingsFilePath, readSettings and Save_Setting. Save_Setting
 * returns a Result<void> whose error text names the file. Reads are compared as whole Settings
 * values, so fields such as edeFullLayout are checked along with the rest.
 */
#include "core/shell/settings.h"
#include "special_files.h"
#include "test_support.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using testsupport::readFile;
using testsupport::writeFile;

class TestSettings : public QObject {
    Q_OBJECT

private slots:
    void missingFileGivesDefaults();
    void read_data();
    void read();
    void writeOrderAndRoundTrip();
    void nonAsciiLanguageSurvives();
    void failedWriteIsReportedAndKeepsOldFile();
    void unchangedSettingsAreNotRewritten();
    void whatIsNotARegularFileGivesDefaults_data();
    void whatIsNotARegularFileGivesDefaults();
};

using testsupport::SpecialFile;
// Lets SpecialFile be a data-table column and a QFETCH target.
Q_DECLARE_METATYPE(SpecialFile)

void TestSettings::missingFileGivesDefaults()
{
    // Nothing is written in the folder, so readSettings finds no file and returns defaults.
    QTemporaryDir dir;
    const Settings s = readSettings(settingsFilePath(dir.path()));
    QCOMPARE(s, Settings{});
    // The defaults are this IP address, English, an empty project name and all four flags off.
    QCOMPARE(s.lastIpAddress, QStringLiteral("192.168.2.205"));
    QCOMPARE(s.currentLanguage, QStringLiteral("English"));
    QVERIFY(s.nameProject.isEmpty());
    QVERIFY(!s.enableInternet && !s.enableUpdate && !s.enableJumpFieldTables && !s.enableAutoSize);
}

// Rows give the raw file bytes and the Settings they must read as. Elements that are missing keep
// their defaults. Any failed read, whether malformed XML, empty or binary content, or bytes that
// are not valid UTF-8, gives all defaults and never a partial result.
void TestSettings::read_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<Settings>("expected");

    Settings italianOnly;
    italianOnly.currentLanguage = "Italian";
    QTest::newRow("only the language") << QByteArray("<Conf_Settings><lastlang><language>Italian</language></lastlang></Conf_Settings>")
                                       << italianOnly;

    Settings full;
    full.nameProject = "Plant 1";
    full.lastIpAddress = "10.0.0.7";
    full.currentLanguage = "Italian";
    full.enableInternet = true;
    full.enableAutoSize = true;
    // The element paths are root/lastproj/projectname, root/lastipadd/ipaddress,
    // root/lastlang/language, and four flags under root/lastinternet.
    const QByteArray fullXml =
        "<Conf_Settings><lastproj><projectname>Plant 1</projectname></lastproj>"
        "<lastipadd><ipaddress>10.0.0.7</ipaddress></lastipadd><lastlang><language>Italian</language></lastlang>"
        "<lastinternet><enable_internet>1</enable_internet><enable_update>0</enable_update>"
        "<enable_jump_field_tables>true</enable_jump_field_tables><Double_Click_Auto_Size>1</Double_Click_Auto_Size>"
        "</lastinternet></Conf_Settings>";
    // Only "1" sets a flag: enable_jump_field_tables holds "true" here, so it stays false in full.
    QTest::newRow("all values") << fullXml << full;

    // The root is the first element, whatever its name and whatever stands before it.
    QTest::newRow("declaration first") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + fullXml << full;
    QTest::newRow("comment first") << QByteArray("<!-- kept by hand -->") + fullXml << full;
    QByteArray renamed = fullXml;
    // replace renames both the start and the end tag, so the document stays well-formed.
    renamed.replace("Conf_Settings", "Other");
    QTest::newRow("other root name") << renamed << full;

    Settings flagsOnly;
    flagsOnly.enableUpdate = true;
    // enable_update is the only flag that is set; a leading blank, an empty element and "01" all
    // read as false.
    QTest::newRow("flags are exactly \"1\"")
        << QByteArray("<Conf_Settings><lastinternet><enable_internet> 1</enable_internet><enable_update>1</enable_update>"
                      "<enable_jump_field_tables/><Double_Click_Auto_Size>01</Double_Click_Auto_Size></lastinternet></Conf_Settings>")
        << flagsOnly;

    Settings blankName;
    blankName.nameProject = " ";
    // Whitespace in the project name is not trimmed.
    QTest::newRow("blank project name kept") << QByteArray("<Conf_Settings><lastproj><projectname> </projectname></lastproj></Conf_Settings>") << blankName;

    Settings emptyName;
    // An empty element gives an empty name, which equals the default.
    QTest::newRow("empty project name") << QByteArray("<Conf_Settings><lastproj><projectname/></lastproj></Conf_Settings>") << emptyName;
    QTest::newRow("not well-formed") << QByteArray("<Conf_Settings><lastproj>") << Settings{};
    QTest::newRow("empty file") << QByteArray() << Settings{};
    // The explicit length keeps the leading NUL byte and what follows it in the array.
    QTest::newRow("binary junk") << QByteArray("\x00\xff\xfe garbage", 12) << Settings{};
    // A lone high byte makes the file invalid UTF-8, and the whole file then reads as defaults,
    // not just the language. The literal is split because a hex escape would swallow the hex digit
    // "a" that follows.
    QTest::newRow("not UTF-8")
        << QByteArray("<Conf_Settings><lastlang><language>Fran\xE7" "ais</language></lastlang></Conf_Settings>") << Settings{};
}

void TestSettings::read()
{
    QFETCH(QByteArray, xml);
    QFETCH(Settings, expected);
    QTemporaryDir dir;
    const QString path = settingsFilePath(dir.path());
    // The row's exact bytes go to disk, so readSettings reads them through the file path, as the
    // program does.
    writeFile(path, xml);
    QCOMPARE(readSettings(path), expected);
}

void TestSettings::writeOrderAndRoundTrip()
{
    QTemporaryDir dir;
    const QString path = settingsFilePath(dir.path());
    // Defaults are written in a fixed element order with no declaration and no whitespace between
    // elements. The flags are written as 0 or 1, and an empty project name becomes a self-closing
    // element.
    QVERIFY(Save_Setting(Settings{}, path).ok());
    QCOMPARE(readFile(path),
             QByteArray("<Conf_Settings><lastproj><projectname/></lastproj><lastipadd><ipaddress>192.168.2.205</ipaddress>"
                        "</lastipadd><lastlang><language>English</language></lastlang><lastinternet>"
                        "<enable_internet>0</enable_internet><enable_update>0</enable_update>"
                        "<enable_jump_field_tables>0</enable_jump_field_tables><Double_Click_Auto_Size>0</Double_Click_Auto_Size>"
                        "</lastinternet></Conf_Settings>"));

    Settings s;
    // The angle brackets and ampersand need escaping in XML and must come back unchanged.
    s.nameProject = "Plant <A&B>";
    s.enableJumpFieldTables = true;
    s.enableUpdate = true;
    s.edeFullLayout = true;  // the EDE save step's choice, kept between runs
    QVERIFY(Save_Setting(s, path).ok());
    const QByteArray first = readFile(path);
    QCOMPARE(readSettings(path), s);
    // Saving what was just read writes the same bytes again, so a read-then-save cycle is stable.
    QVERIFY(Save_Setting(readSettings(path), path).ok());
    QCOMPARE(readFile(path), first);  // closing twice writes the same content
}

void TestSettings::nonAsciiLanguageSurvives()
{
    QTemporaryDir dir;
    const QString path = settingsFilePath(dir.path());
    Settings s;
    // Each escape run is split from the letters that follow so the hex escape does not take them
    // in as digits.
    s.currentLanguage = QString::fromUtf8("Fran\xc3\xa7" "ais \xce\x95\xce\xbb\xce\xbb\xce\xb7\xce\xbd\xce\xb9\xce\xba\xce\xac");
    s.nameProject = QString::fromUtf8("Anl\xc3\xa4ge \xe2\x82\xac");
    QVERIFY(Save_Setting(s, path).ok());
    QCOMPARE(readSettings(path), s);
}

void TestSettings::failedWriteIsReportedAndKeepsOldFile()
{
    // A folder standing where the file should go makes the write fail even for root.
    QTemporaryDir dir;
    const QString path = settingsFilePath(dir.path());
    // mkpath makes the settings path itself a folder with a file inside; the failed save must
    // leave that content in place.
    QVERIFY(QDir().mkpath(path + "/inside"));
    writeFile(path + "/inside/keep.txt", "kept");
    const Result<void> status = Save_Setting(Settings{}, path);
    QVERIFY(!status.ok());
    // The error text names the settings file.
    QVERIFY(status.error().englishText().contains("Tessiva.xml"));
    QCOMPARE(readFile(path + "/inside/keep.txt"), QByteArray("kept"));

    // A missing parent folder also fails, so Save_Setting does not create folders.
    const Result<void> noFolder = Save_Setting(Settings{}, dir.path() + "/missing/Tessiva.xml");
    QVERIFY(!noFolder.ok());
}

// A close with nothing changed must not replace the file (a write and a
// flush at every close); a change, or a file that differs, is written.
void TestSettings::unchangedSettingsAreNotRewritten()
{
    QTemporaryDir dir;
    const QString path = settingsFilePath(dir.path());
    Settings s;
    s.currentLanguage = QStringLiteral("Italian");
    QVERIFY(Save_Setting(s, path).ok());
    // The inode number shows whether the file was replaced: a new file renamed over the old one
    // has a new number, and an untouched file keeps its own. A failed stat gives 0.
    const auto inode = [&path] {
        struct stat status {};
        return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : ino_t(0);
    };
    const ino_t written = inode();
    QVERIFY(written != 0);

    // Saving the same settings again must leave the inode unchanged, which means nothing was
    // written.
    QVERIFY(Save_Setting(s, path).ok());
    QCOMPARE(inode(), written);

    const QByteArray saved = readFile(path);
    // The file now differs from what s would write, so the next save rewrites it even though s is
    // unchanged. The comparison is with the file's content, not with the last save.
    writeFile(path, saved + "<!-- edited -->");
    QVERIFY(Save_Setting(s, path).ok());
    QCOMPARE(readFile(path), saved);

    s.currentLanguage = QStringLiteral("English");
    // A real change is written and read back.
    QVERIFY(Save_Setting(s, path).ok());
    QCOMPARE(readSettings(path).currentLanguage, QStringLiteral("English"));
}

// Each row puts at the settings path something that is not a regular file. Opening a FIFO with no
// writer blocks and /dev/zero never ends, so the read must refuse these before reading.
void TestSettings::whatIsNotARegularFileGivesDefaults_data()
{
    QTest::addColumn<SpecialFile>("kind");
    QTest::newRow("FIFO") << SpecialFile::Fifo;
    QTest::newRow("link to /dev/zero") << SpecialFile::ZeroDeviceLink;
    QTest::newRow("dangling link") << SpecialFile::DanglingLink;
}

void TestSettings::whatIsNotARegularFileGivesDefaults()
{
    QFETCH(SpecialFile, kind);
    const testsupport::SpecialFileInFolder special(kind, "Tessiva.xml");
    QVERIFY(special.made);
    // An empty result from readWithin is reported, through the value_or text, as a read that
    // waited for a writer.
    const std::optional<QString> result = testsupport::readWithin(
        [&] { return readSettings(special.path) == Settings{} ? QStringLiteral("defaults") : QStringLiteral("other"); },
        special.path);
    QCOMPARE(result.value_or(QStringLiteral("the read waited for a writer")), QStringLiteral("defaults"));
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
