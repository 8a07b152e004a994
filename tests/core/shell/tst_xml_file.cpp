/*
 * Tests the XML reader and writer. loadXmlFile and loadXmlBytes return a Result whose English
 * error text must name the file and the place of the fault. rootElement picks the document's
 * element past any prolog, and appendTextElement with serializeXml writes compact, escaped markup.
 * Each data-driven slot takes one row at a time from its _data table: loadErrors first writes the
 * row to a temporary folder, while utf8 parses the bytes directly. readsOnlyRegularFiles checks
 * that special files give an error rather than a read that hangs.
 */
#include "core/shell/xml_file.h"
#include "special_files.h"
#include "test_support.h"

#include <QTemporaryDir>
#include <QtTest>

class TestXmlFile : public QObject {
    Q_OBJECT

private slots:
    void loadErrors_data();
    void loadErrors();
    void rootIsFirstElement();
    void writesWithoutDeclarationOrIndentation();
    void refusesHugeFile();
    void utf8_data();
    void utf8();
    void readsOnlyRegularFiles_data();
    void readsOnlyRegularFiles();
};

using testsupport::SpecialFile;
// Registers SpecialFile with the meta-type system so QTest can hold it in a data column and QFETCH
// it back out.
Q_DECLARE_METATYPE(SpecialFile)

void TestXmlFile::loadErrors_data()
{
    // The text "<missing>" is a marker row, not file content: for it no file is written, so the
    // loader must report that it cannot read the path.
    QTest::addColumn<QByteArray>("content");  // "<missing>" for no file
    QTest::addColumn<QString>("messageHas");
    QTest::newRow("missing") << QByteArray("<missing>") << "Cannot read";
    QTest::newRow("unclosed") << QByteArray("<a>\n<b>\n</a>") << "line 3, column";
    QTest::newRow("empty") << QByteArray() << "not a well-formed XML file";
    QTest::newRow("text only") << QByteArray("hello") << "not a well-formed XML file";
    QTest::newRow("not UTF-8") << QByteArray("<a>\n<b>x\xC3</b></a>") << "not UTF-8 text at line 2, column 5";
}

void TestXmlFile::loadErrors()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, messageHas);
    QTemporaryDir dir;
    const QString path = dir.filePath("x.xml");
    // Leaves the marker row with no file, so that row tests a load of a path that does not exist.
    if (content != "<missing>")
        testsupport::writeFile(path, content);
    const Result<XmlDocument> doc = loadXmlFile(path);
    QVERIFY(!doc.ok());
    QVERIFY2(doc.error().englishText().contains(messageHas), qPrintable(doc.error().englishText()));
    // Every failing row, including the missing file, must name the file it tried.
    QVERIFY(doc.error().englishText().contains("x.xml"));
}

void TestXmlFile::rootIsFirstElement()
{
    // A byte-order mark, a declaration, a comment and a processing instruction come before the
    // element, and a comment follows it. None of these may be taken as the root.
    const Result<XmlDocument> doc =
        loadXmlBytes("\xEF\xBB\xBF<?xml version=\"1.0\"?><!-- c --><?pi x?><Root><A> </A></Root><!--SW_VERSION = 1.703-->", "t");
    QVERIFY(doc.ok());
    QCOMPARE(QString::fromUtf8(rootElement(**doc).name()), QStringLiteral("Root"));
    QCOMPARE(childText(rootElement(**doc), "A"), QStringLiteral(" "));  // blank text is kept
    // A document with no element gives a null node, which converts to false.
    QVERIFY(!rootElement(pugi::xml_document()));
}

void TestXmlFile::writesWithoutDeclarationOrIndentation()
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Root");
    // The value holds <, >, & and double quotes, so this checks which characters are escaped in
    // element text.
    appendTextElement(root, "Name", QString::fromUtf8("Anl\xc3\xa4ge <1> & \"2\""));
    appendTextElement(root, "Empty", QString());
    // Only <, > and & are escaped and quotes are left as they are. An empty QString gives a
    // self-closed element, and no declaration or whitespace is added.
    QCOMPARE(serializeXml(doc), QByteArray("<Root><Name>Anl\xc3\xa4ge &lt;1&gt; &amp; \"2\"</Name><Empty/></Root>"));
}

void TestXmlFile::refusesHugeFile()
{
    // A file too large to be one of ours is refused before it is read.
    QTemporaryDir dir;
    QFile big(dir.filePath("big.xml"));
    QVERIFY(big.open(QIODevice::WriteOnly));
    // One byte past the limit is enough to be refused, so this row pins the limit exactly.
    QVERIFY(big.resize(Max_Xml_File_Size + 1));
    big.close();
    const Result<XmlDocument> doc2 = loadXmlFile(big.fileName());
    QVERIFY(!doc2.ok());
    QVERIFY(doc2.error().englishText().contains("too large"));
}

void TestXmlFile::utf8_data()
{
    // Bytes that form no character would be read as U+FFFD and saved back
    // changed, so the file is refused at the first of them.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("messageHas");  // empty: read, with the text below
    QTest::addColumn<QString>("text");
    // Each bad byte below follows "<a>", which fills columns 1-3, so the first of them is at
    // column 4.
    const QString at4 = QStringLiteral("at line 1, column 4");
    QTest::newRow("lone continuation byte") << QByteArray("<a>\x80</a>") << at4 << QString();
    QTest::newRow("overlong two bytes") << QByteArray("<a>\xC0\xAF</a>") << at4 << QString();
    QTest::newRow("overlong three bytes") << QByteArray("<a>\xE0\x80\xAF</a>") << at4 << QString();
    QTest::newRow("surrogate") << QByteArray("<a>\xED\xA0\x80</a>") << at4 << QString();
    QTest::newRow("above U+10FFFF") << QByteArray("<a>\xF4\x90\x80\x80</a>") << at4 << QString();
    QTest::newRow("cut short") << QByteArray("<a>\xE2\x82</a>") << at4 << QString();
    // Columns count bytes: "<a>" is 3, the good two-byte character is 4-5, and the cut-short byte
    // is 6.
    QTest::newRow("after a good character") << QByteArray("<a>\xC3\xA4\xC3</a>") << "at line 1, column 6" << QString();
    QTest::newRow("in an attribute on line 3")
        << QByteArray("<a>\n<b/>\n<c v=\"\xFF\"/></a>") << "at line 3, column 7" << QString();

    QTest::newRow("two, three and four bytes")
        << QByteArray("<a>\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF</a>") << QString()
        << QString::fromUtf8("\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF");
    // The byte-order mark is dropped and not counted as text.
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF<a>\xC3\xA4</a>") << QString()
                                     << QString::fromUtf8("\xC3\xA4");
    // A declared encoding other than UTF-8 is converted, so its single byte must come out as the
    // same text as the two-byte row above.
    QTest::newRow("declared Latin-1") << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE4</a>")
                                      << QString() << QString::fromUtf8("\xC3\xA4");
}

void TestXmlFile::utf8()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, messageHas);
    QFETCH(QString, text);
    // Parses from memory with "t.xml" as the name, which must open every error message below.
    const Result<XmlDocument> doc = loadXmlBytes(bytes, "t.xml");
    // An empty expected message marks a row that must load, with its root text equal to the text
    // column.
    if (messageHas.isEmpty()) {
        // The error text is built only when the load failed, because error() has nothing to give
        // for a successful Result.
        QVERIFY2(doc.ok(), doc ? "" : qPrintable(doc.error().englishText()));
        QCOMPARE(toQString(rootElement(**doc).text().get()), text);
    } else {
        QVERIFY(!doc.ok());
        // The message must begin with the given name and then the fixed phrase, followed by the
        // row's exact line and column.
        QVERIFY2(doc.error().englishText().startsWith("t.xml holds bytes that are not UTF-8 text " + messageHas),
                 qPrintable(doc.error().englishText()));
    }
}

void TestXmlFile::readsOnlyRegularFiles_data()
{
    QTest::addColumn<SpecialFile>("kind");
    QTest::addColumn<QString>("messageHas");
    QTest::newRow("FIFO") << SpecialFile::Fifo << "FIFO";
    QTest::newRow("link to /dev/zero") << SpecialFile::ZeroDeviceLink << "character device";
}

void TestXmlFile::readsOnlyRegularFiles()
{
    QFETCH(SpecialFile, kind);
    QFETCH(QString, messageHas);
    // Makes a FIFO, or a link to a character device, under the name the program reads, so the
    // error must still name ParGen.xml.
    const testsupport::SpecialFileInFolder special(kind, "ParGen.xml");
    QVERIFY(special.made);
    // readWithin runs the load against the special path and returns no value when the load has not
    // finished. Opening a FIFO for reading with no writer would otherwise block for good.
    const std::optional<QString> message = testsupport::readWithin(
        [&] {
            const Result<XmlDocument> doc = loadXmlFile(special.path);
            // Gives the word "read" on success, which contains neither expected phrase, so a load
            // that wrongly succeeds fails the check below.
            return doc ? QStringLiteral("read") : doc.error().englishText();
        },
        special.path);
    QVERIFY2(message, "the read waited for a writer");
    QVERIFY2(message->contains(messageHas) && message->contains("ParGen.xml"), qPrintable(*message));
}

QTEST_GUILESS_MAIN(TestXmlFile)
#include "tst_xml_file.moc"
