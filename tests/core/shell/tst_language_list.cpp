/*
 * Checks the language list. Create_Lang_List collects a folder's writable regular .lng files,
 * sorted without regard to case. pageCount and namesOnPage split them six to a page, and
 * flagPicture prefers a language's own bitmap over DefaultFlag.bmp, returning nothing when neither
 * exists.
 */
#include "core/shell/language_list.h"
#include "test_support.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using testsupport::writeFile;

class TestLanguageList : public QObject {
    Q_OBJECT

private slots:
    void sevenFilesMakeTwoPages();
    void onlyWritableRegularFilesSortedWithoutCase();
    void pageCount_data();
    void pageCount();
    void flagPicture();
};

void TestLanguageList::sevenFilesMakeTwoPages()
{
    QTemporaryDir dir;
    // Seven files fill a first page of six and leave one for the second.
    for (const char *name : {"Greek", "english", "Italian", "Deutsch", "Francais", "Espanol", "Polski"})
        writeFile(dir.filePath(QString::fromLatin1(name) + ".lng"), "STR 0 = x\n");

    const QStringList files = languages::Create_Lang_List(dir.path());
    QCOMPARE(files.size(), 7);
    QCOMPARE(languages::pageCount(int(files.size())), 2);
    QCOMPARE(languages::namesOnPage(files, 1),
             (QStringList{"Deutsch", "english", "Espanol", "Francais", "Greek", "Italian"}));
    QCOMPARE(languages::namesOnPage(files, 2), QStringList{"Polski"});
    // Pages and slots count from 1; slot 2 of page 2 is empty because Polski is alone there.
    QCOMPARE(languages::nameAtSlot(files, 2, 1), QStringLiteral("Polski"));
    QVERIFY(languages::nameAtSlot(files, 2, 2).isEmpty());
    // A page past the last gives an empty list rather than an error.
    QVERIFY(languages::namesOnPage(files, 3).isEmpty());
}

void TestLanguageList::onlyWritableRegularFilesSortedWithoutCase()
{
    QTemporaryDir dir;
    writeFile(dir.filePath("b.lng"), "");
    writeFile(dir.filePath("A.lng"), "");
    writeFile(dir.filePath(".Hidden.lng"), "");
    writeFile(dir.filePath("ReadOnly.lng"), "");
    writeFile(dir.filePath("notes.txt"), "");
    writeFile(dir.filePath("English.lng.bak"), "");
    // Without any write permission the file is left out, as are other extensions,
    // "English.lng.bak" and the folder Folder.lng, while ".Hidden.lng" is kept.
    QFile::setPermissions(dir.filePath("ReadOnly.lng"), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    QDir(dir.path()).mkdir("Folder.lng");

    // Names keep their extension and sort without case, so "A.lng" precedes "b.lng"; a missing
    // folder gives an empty list.
    QCOMPARE(languages::Create_Lang_List(dir.path()), (QStringList{".Hidden.lng", "A.lng", "b.lng"}));
    QVERIFY(languages::Create_Lang_List(dir.filePath("missing")).isEmpty());
}

void TestLanguageList::pageCount_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("pages");
    // Pages are the file count divided by six, rounded up: 7 gives 2, 13 gives 3 and 0 gives 0.
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("one") << 1 << 1;
    QTest::newRow("six") << 6 << 1;
    QTest::newRow("seven") << 7 << 2;
    QTest::newRow("twelve") << 12 << 2;
    QTest::newRow("thirteen") << 13 << 3;
}

void TestLanguageList::pageCount()
{
    QFETCH(int, files);
    QFETCH(int, pages);
    QCOMPARE(languages::pageCount(files), pages);
}

void TestLanguageList::flagPicture()
{
    QTemporaryDir dir;
    QCOMPARE(languages::flagPicture(dir.path(), "Italian"), std::nullopt);
    writeFile(dir.filePath("DefaultFlag.bmp"), "BM");
    QCOMPARE(languages::flagPicture(dir.path(), "Italian"), std::optional<QString>(dir.filePath("DefaultFlag.bmp")));
    writeFile(dir.filePath("Italian.bmp"), "BM");
    QCOMPARE(languages::flagPicture(dir.path(), "Italian"), std::optional<QString>(dir.filePath("Italian.bmp")));
}

QTEST_GUILESS_MAIN(TestLanguageList)
#include "tst_language_list.moc"
