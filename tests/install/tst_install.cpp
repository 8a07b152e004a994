/*
 * Installs the build once into a temporary DESTDIR with cmake --install. It then checks the
 * installed tree against a fixed list of files, runs the installed CLI and its bash completion
 * from that tree, and passes the desktop entry, the metainfo and the manual page through external
 * validators. initTestCase must run first: it fills m_destdir and points XDG_DATA_HOME at m_home.
 * Every later test reaches files through installed() and through the per-user folder in
 * m_dataFolder.
 */
#include "cli_run.h"
#include "test_support.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using testsupport::CliRun;

namespace {

// Appended after the DESTDIR path and also passed to cmake as --prefix, so the installed files
// land under m_destdir + "/usr".
const QString Prefix = QStringLiteral("/usr");
const QString App_Id = QStringLiteral("com.trevalon.tessiva");

CliRun run(const QString &program, const QStringList &args)
{
    return testsupport::runProgram(program, args);
}

} // namespace

// `make install` into a temporary DESTDIR: what lands where, that the
// installed tessiva-cli runs from /usr with its data in the per-user data
// folder, and that the desktop files pass Debian's validators.
class TestInstall : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void installsWhatIsExpected();
    void installedCliKeepsItsDataPerUser();
    void installedCompletionFindsTheConfigurations();
    void validators_data();
    void validators();

private:
    // For example, installed("bin/tessiva") gives "<destdir>/usr/bin/tessiva": the temporary
    // directory, the prefix and the relative path joined.
    QString installed(const QString &relative) const { return m_destdir.path() + Prefix + u'/' + relative; }
    void skipWithout(const QString &tool);

    // Holds the installed tree for the whole test case; it is removed when the test object goes.
    QTemporaryDir m_destdir;
    // Serves as XDG_DATA_HOME for the installed programs, so the user's real data folder is never
    // touched.
    QTemporaryDir m_home;
    // Filled by initTestCase; it must match the folder the installed programs create under
    // XDG_DATA_HOME, since the later checks look for their files there.
    QString m_dataFolder;
};

void TestInstall::skipWithout(const QString &tool)
{
    // In validators, a data-driven test, QSKIP skips only the current row, so a missing tool
    // passes over one validator and not the others.
    if (QStandardPaths::findExecutable(tool).isEmpty())
        QSKIP(qPrintable(tool + QStringLiteral(" is not installed (scripts/install-package-deps installs it)")));
}

void TestInstall::initTestCase()
{
    QProcess install;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DESTDIR"), m_destdir.path());
    install.setProcessEnvironment(env);
    // CMAKE_COMMAND and TESSIVA_BUILD_DIR come from the build; DESTDIR in the child's environment
    // makes cmake place the files under the temporary directory.
    install.start(QStringLiteral(CMAKE_COMMAND),
                  {"--install", QStringLiteral(TESSIVA_BUILD_DIR), "--prefix", Prefix});
    // A false return after 120 s fails the whole case, since every other test needs the
    // installation.
    QVERIFY(install.waitForFinished(120000));
    QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());

    // The installed programs' per-user data folder, away from the real one.
    qputenv("XDG_DATA_HOME", m_home.filePath("data").toUtf8());
    m_dataFolder = m_home.filePath("data/Tessiva QX301 Configurator");
}

void TestInstall::installsWhatIsExpected()
{
    QStringList expected{
        "bin/tessiva",
        "bin/tessiva-cli",
        TESSIVA_INSTALL_MODULEDIR "/libtessiva_release_fetch.so",
        TESSIVA_INSTALL_MODULEDIR "/libtessiva_xlsx_book.so",
        "share/applications/" + App_Id + ".desktop",
        "share/bash-completion/completions/tessiva-cli",
        "share/icons/hicolor/scalable/apps/" + App_Id + ".svg",
        "share/man/man1/tessiva-cli.1",
        "share/metainfo/" + App_Id + ".metainfo.xml",
        "share/tessiva/LANGUAGE/DefaultFlag.bmp",
        "share/tessiva/LANGUAGE/English.bmp",
        "share/tessiva/LANGUAGE/English.lng",
        "share/tessiva/LANGUAGE/Italian.bmp",
        "share/tessiva/LANGUAGE/Italian.lng",
        "share/tessiva/TEMPLATES/Example energy meter.xml",
        "share/tessiva/TEMPLATES/Example temperature controller.xml",
    };
    // The PNG icon is expected only when the build produces one.
    if (TESSIVA_PNG_ICON)
        expected.append("share/icons/hicolor/128x128/apps/" + App_Id + ".png");
    // Both lists are sorted so that the comparison ignores the order QDirIterator walks in; any
    // missing or extra file fails it.
    expected.sort();

    QStringList files;
    const QDir root(m_destdir.path() + Prefix);
    // QDir::Hidden counts dot files too, and QDir::Files leaves the directories out of the list.
    for (QDirIterator it(root.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        files.append(root.relativeFilePath(it.next()));
    files.sort();
    QCOMPARE(files, expected);
    QVERIFY(QFileInfo(installed("bin/tessiva")).isExecutable());
    // The installed language file must be byte for byte the one in the source tree.
    QCOMPARE(testsupport::readFile(installed("share/tessiva/LANGUAGE/Italian.lng")),
             testsupport::readFile(QStringLiteral(TESSIVA_SOURCE_DIR "/resources/lang/Italian.lng")));
}

void TestInstall::installedCliKeepsItsDataPerUser()
{
    const QString cli = installed("bin/tessiva-cli");
    const CliRun version = run(cli, {"--version"});
    QCOMPARE(version.exitCode, 0);
    QVERIFY2(version.out.startsWith("tessiva-cli QX301 1.703"), qPrintable(version.out));

    const QString project = m_home.filePath("Plant");
    // A minimal project holding only ParGen.xml is enough for build, export and job.
    testsupport::writeFile(project + "/ParGen.xml", "<ParGen><BACnet_Type>0</BACnet_Type></ParGen>");
    const CliRun build = run(cli, {"build", project});
    QVERIFY2(build.exitCode == 0, qPrintable(build.err));
    // Told where the data lives the first time only.
    QVERIFY2(build.err.contains("are kept in " + m_dataFolder), qPrintable(build.err));

    // The workbook module is found beside the installation, not in the build.
    const QString book = m_home.filePath("points.xlsx");
    const CliRun exported = run(cli, {"export", project, "bacnet", book});
    QVERIFY2(exported.exitCode == 0, qPrintable(exported.err));
    // An xlsx workbook is a ZIP archive, so a written one starts with the ZIP signature "PK".
    QVERIFY(testsupport::readFile(book).startsWith("PK"));

    const CliRun job = run(cli, {"job", project, "--ip", "10.0.0.1", "--conf"});
    QVERIFY2(job.exitCode == 0, qPrintable(job.err));
    // An empty standard error here also shows that the data-folder notice, given at build, is not
    // repeated.
    QCOMPARE(job.err, QString());
    QVERIFY(QFileInfo::exists(m_dataFolder + "/Ethernet_Update.xml"));
    // The job run has created these folders inside the per-user data folder.
    for (const char *folder : {"MASTER", "PROJECTS", "LANGUAGE"})
        QVERIFY(QFileInfo(m_dataFolder + u'/' + QLatin1StringView(folder)).isDir());
    QVERIFY(QFileInfo::exists(m_dataFolder + "/LANGUAGE/Italian.lng"));
    // Nothing besides the two programs may appear in bin, so none of the runs writes files beside
    // the executable.
    QCOMPARE(QDir(installed("bin")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{"tessiva", "tessiva-cli"}));
}

void TestInstall::installedCompletionFindsTheConfigurations()
{
    QVERIFY(QDir().mkpath(m_dataFolder + "/PROJECTS/Hall"));
    // $1 is the completion script, $2 the directory to run in and $3 the program. COMP_CWORD=2
    // asks for candidates for the empty third word after "check", and the replies are printed one
    // per line.
    const QString body = QStringLiteral(
        "source \"$1\"; cd \"$2\"; COMP_WORDS=(\"$3\" check ''); COMP_CWORD=2; _tessiva_cli; "
        "printf '%s\\n' \"${COMPREPLY[@]}\"");
    // After -c and the script, "bash" becomes $0, so the three paths that follow are $1, $2 and
    // $3.
    const CliRun completion = run(QStringLiteral("bash"),
                                  {"-c", body, "bash", installed("share/bash-completion/completions/tessiva-cli"),
                                   m_destdir.path(), installed("bin/tessiva-cli")});
    QCOMPARE(completion.err, QString());
    QVERIFY2(completion.out.split(u'\n').contains(m_dataFolder + "/PROJECTS/Hall"), qPrintable(completion.out));
}

void TestInstall::validators_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("args");
    QTest::newRow("desktop entry") << "desktop-file-validate"
                                   << QStringList{installed("share/applications/" + App_Id + ".desktop")};
    QTest::newRow("AppStream metainfo")
        << "appstreamcli" << QStringList{"validate", "--no-net", installed("share/metainfo/" + App_Id + ".metainfo.xml")};
    // -z discards groff's output and -ww turns on all warnings, so any warning is the only text
    // left on standard error.
    QTest::newRow("manual page") << "groff"
                                 << QStringList{"-man", "-ww", "-z", installed("share/man/man1/tessiva-cli.1")};
}

void TestInstall::validators()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, args);
    skipWithout(tool);
    const CliRun result = run(tool, args);
    QVERIFY2(result.exitCode == 0, qPrintable(result.out + result.err));
    // Hints and warnings count too (appstreamcli's verdict goes to standard output).
    if (tool != u"appstreamcli")
        QCOMPARE(result.out + result.err, QString());
}

QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
