#include "core/shell/xml_file.h"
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
};

void TestXmlFile::loadErrors_data()
{
    QTest::addColumn<QByteArray>("content");  // "<missing>" for no file
    QTest::addColumn<QString>("messageHas");
    QTest::newRow("missing") << QByteArray("<missing>") << "Cannot read";
    QTest::newRow("unclosed") << QByteArray("<a>\n<b>\n</a>") << "line 3, column";
    QTest::newRow("empty") << QByteArray() << "not a well-formed XML file";
    QTest::newRow("text only") << QByteArray("hello") << "not a well-formed XML file";
}

void TestXmlFile::loadErrors()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, messageHas);
    QTemporaryDir dir;
    const QString path = dir.filePath("x.xml");
    if (content != "<missing>")
        testsupport::writeFile(path, content);
    const Result<XmlDocument> doc = loadXmlFile(path);
    QVERIFY(!doc.ok());
    QVERIFY2(doc.error().message.contains(messageHas), qPrintable(doc.error().message));
    QVERIFY(doc.error().message.contains("x.xml"));
}

void TestXmlFile::rootIsFirstElement()
{
    const Result<XmlDocument> doc =
        loadXmlBytes("\xEF\xBB\xBF<?xml version=\"1.0\"?><!-- c --><?pi x?><Root><A> </A></Root><!--SW_VERSION = 1.703-->", "t");
    QVERIFY(doc.ok());
    QCOMPARE(QString::fromUtf8(rootElement(**doc).name()), QStringLiteral("Root"));
    QCOMPARE(childText(rootElement(**doc), "A"), QStringLiteral(" "));  // blank text is kept
    QVERIFY(!rootElement(pugi::xml_document()));
}

void TestXmlFile::writesWithoutDeclarationOrIndentation()
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Root");
    appendTextElement(root, "Name", QString::fromUtf8("Anl\xc3\xa4ge <1> & \"2\""));
    appendTextElement(root, "Empty", QString());
    QCOMPARE(serializeXml(doc), QByteArray("<Root><Name>Anl\xc3\xa4ge &lt;1&gt; &amp; \"2\"</Name><Empty/></Root>"));
}

void TestXmlFile::refusesHugeFile()
{
    // A file too large to be one of ours is refused before it is read.
    QTemporaryDir dir;
    QFile big(dir.filePath("big.xml"));
    QVERIFY(big.open(QIODevice::WriteOnly));
    QVERIFY(big.resize(Max_Xml_File_Size + 1));
    big.close();
    const Result<XmlDocument> doc2 = loadXmlFile(big.fileName());
    QVERIFY(!doc2.ok());
    QVERIFY(doc2.error().message.contains("too large"));
}

QTEST_GUILESS_MAIN(TestXmlFile)
#include "tst_xml_file.moc"
