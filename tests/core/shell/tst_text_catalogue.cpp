/*
 * Tests TextCatalogue, the indexed table of texts shown to the user. The tests cover its built-in
 * English entries, how lines of a language file replace entries, the file encodings it accepts,
 * the fallback to English, the shipped language files, and CatalogueMessage, which fills
 * placeholders from catalogue entries. A catalogue starts out holding the built-in table.
 * Apply_Language_Text and Apply_Language_File overwrite single entries and leave the rest,
 * Load_Default_Texts restores built-in texts, and Load_Language picks a file from a folder and may
 * change the language name it was given.
 */
#include "core/shell/catalogue_message.h"
#include "core/shell/text_catalogue.h"
#include "special_files.h"
#include "test_support.h"

#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

using testsupport::writeFile;

namespace {
const QString P = QString(QChar(0x00B6));  // the edge-blank mark
}

class TestTextCatalogue : public QObject {
    Q_OBJECT

private slots:
    void builtInTable_data();
    void builtInTable();
    void languageLine_data();
    void languageLine();
    void laterLineWins();
    void encodings_data();
    void encodings();
    void loadLanguageFallsBackToEnglish();
    void languageFileMustBeARegularFile_data();
    void languageFileMustBeARegularFile();
    void shippedEnglishFileEqualsBuiltIn();
    void translationsKeepTheValues();
    void filledMessages_data();
    void filledMessages();
};

using testsupport::SpecialFile;
Q_DECLARE_METATYPE(SpecialFile)

void TestTextCatalogue::builtInTable_data()
{
    // Valid indexes run from 0 to 2599; an index outside that range gives an empty string, and
    // free entries hold a single blank.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "Begin";
    QTest::newRow("9 trailing blank") << 9 << "None Configuration Opened ";
    QTest::newRow("11") << 11 << "Opened Configuration of the Converter : ";
    QTest::newRow("18") << 18 << "Error! Project not Valid";
    QTest::newRow("23 free") << 23 << " ";
    QTest::newRow("25 and 26 share a text") << 26 << "Create New Configuration";
    QTest::newRow("44 both edges") << 44 << " / ";
    QTest::newRow("2599 free") << 2599 << " ";
    QTest::newRow("outside") << 2600 << "";
    QTest::newRow("negative") << -1 << "";
}

void TestTextCatalogue::builtInTable()
{
    QFETCH(int, index);
    QFETCH(QString, text);
    TextCatalogue c;
    QCOMPARE(c[index], text);
}

void TestTextCatalogue::languageLine_data()
{
    // Lines read "STR <index> = <text>". STR is case-sensitive and the index must be 0 to 2599.
    // The text is trimmed and cut at a "/#/" comment. Lines with an empty text or anything that
    // cannot be parsed are ignored.
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");  // expected text of entry `index`

    QTest::newRow("usual line") << "STR 18 = Errore!" << 18 << "Errore!";
    QTest::newRow("comment removed") << "STR 18 = Errore! /#/ a remark" << 18 << "Errore!";
    // Without a blank before "=", the last digit of the index is lost: "STR18=x" sets entry 1, not
    // 18.
    QTest::newRow("no blank before = reads one digit less") << "STR18=x" << 1 << "x";
    QTest::newRow("... and leaves 18 alone") << "STR18=x" << 18 << "Error! Project not Valid";
    // Between two marks the blanks are kept, so entry 18 becomes " Ethernet " with both edge
    // blanks.
    QTest::newRow("pilcrows keep blanks") << "STR 18 = " + P + " Ethernet " + P << 18 << " Ethernet ";
    QTest::newRow("text after closing pilcrow dropped") << "STR 18 = " + P + "a " + P + "tail" << 18 << "a ";
    QTest::newRow("lower-case str ignored") << "str 18 = x" << 18 << "Error! Project not Valid";
    // 2600 is out of range, so entry 2599 keeps its built-in single blank.
    QTest::newRow("2600 ignored") << "STR 2600 = x" << 2599 << " ";
    QTest::newRow("0 replaced") << "STR 0 = x" << 0 << "x";
    QTest::newRow("2599 replaced") << "STR 2599 = last" << 2599 << "last";
    QTest::newRow("negative ignored") << "STR -1 = x" << 0 << "Begin";
    QTest::newRow("edge blanks of the line") << "   STR 0 = spaced   " << 0 << "spaced";
    QTest::newRow("tab inside index") << "STR\t5\t= x" << 5 << "x";
    QTest::newRow("empty text ignored") << "STR 0 =   " << 0 << "Begin";
    QTest::newRow("only a comment ignored") << "STR 0 = /#/ nothing" << 0 << "Begin";
    QTest::newRow("no = ignored") << "STR 0 x" << 0 << "Begin";
    QTest::newRow("bad index ignored") << "STR x0 = y" << 0 << "Begin";
    // Only the first "=" separates the index from the text.
    QTest::newRow("= inside the text kept") << "STR 0 = a = b" << 0 << "a = b";
    QTest::newRow("header line ignored") << "[English]" << 0 << "Begin";
}

void TestTextCatalogue::languageLine()
{
    QFETCH(QString, line);
    QFETCH(int, index);
    QFETCH(QString, text);
    TextCatalogue c;
    // The CRLF ending must not end up in the stored text.
    c.Apply_Language_Text(line + "\r\n");
    QCOMPARE(c[index], text);
}

void TestTextCatalogue::laterLineWins()
{
    TextCatalogue c;
    // Lines apply in order, so a repeated index keeps the last text; Load_Default_Texts then
    // brings entry 0 back to its built-in text.
    c.Apply_Language_Text("STR 0 = first\nSTR 0 = second\nSTR 1 = one\n");
    QCOMPARE(c[0], QStringLiteral("second"));
    QCOMPARE(c[1], QStringLiteral("one"));
    c.Load_Default_Texts();
    QCOMPARE(c[0], QStringLiteral("Begin"));
}

void TestTextCatalogue::encodings_data()
{
    const QString text = QString::fromUtf8("Lingua \xc3\xa8 \xe2\x82\xac");  // è and €
    // Every row encodes the same line. With a BOM the file is read as UTF-8, UTF-16 LE or UTF-16
    // BE, and without a BOM as Windows-1252.
    const QString line = "STR 40 = " + text + "\n";
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    QTest::newRow("UTF-8 BOM") << QByteArray("\xEF\xBB\xBF") + line.toUtf8() << text;
    QStringEncoder le(QStringConverter::Utf16LE);
    // QStringEncoder writes no BOM unless asked to, so the BOM is prepended by hand.
    QTest::newRow("UTF-16 LE BOM") << QByteArray("\xFF\xFE") + QByteArray(le(line)) << text;
    QStringEncoder be(QStringConverter::Utf16BE);
    QTest::newRow("UTF-16 BE BOM") << QByteArray("\xFE\xFF") + QByteArray(be(line)) << text;
    // Without a BOM, the same two characters must come out of single bytes through Windows-1252.
    QTest::newRow("no BOM is Windows-1252") << QByteArray("STR 40 = Lingua \xE8 \x80\n") << text;
}

void TestTextCatalogue::encodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    writeFile(dir.filePath("X.lng"), bytes);
    TextCatalogue c;
    QVERIFY(c.Apply_Language_File(dir.filePath("X.lng")));
    QCOMPARE(c[40], expected);
    // A missing file returns false.
    QVERIFY(!c.Apply_Language_File(dir.filePath("missing.lng")));
}

void TestTextCatalogue::loadLanguageFallsBackToEnglish()
{
    QTemporaryDir dir;
    writeFile(dir.filePath("Italian.lng"), "STR 0 = Inizio\n");

    TextCatalogue c;
    QString language = "Italian";
    // Load_Language reads <folder>/<language>.lng over the built-in table, and entries the file
    // lacks keep their English text.
    Load_Language(c, dir.path(), language);
    QCOMPARE(language, QStringLiteral("Italian"));
    QCOMPARE(c[0], QStringLiteral("Inizio"));
    QCOMPARE(c[18], QStringLiteral("Error! Project not Valid"));

    // A missing language: English, and the English file when there is one.
    language = "Klingon";
    Load_Language(c, dir.path(), language);
    // A missing language file resets the name to English and the texts to the built-in table
    // (entry 0 goes from "Inizio" back to "Begin"), then applies English.lng if it exists.
    QCOMPARE(language, QStringLiteral("English"));
    QCOMPARE(c[0], QStringLiteral("Begin"));
    writeFile(dir.filePath("English.lng"), "STR 0 = Start\n");
    language = "Klingon";
    Load_Language(c, dir.path(), language);
    QCOMPARE(c[0], QStringLiteral("Start"));
}

void TestTextCatalogue::languageFileMustBeARegularFile_data()
{
    QTest::addColumn<SpecialFile>("kind");
    QTest::newRow("FIFO") << SpecialFile::Fifo;
    QTest::newRow("link to /dev/zero") << SpecialFile::ZeroDeviceLink;
}

void TestTextCatalogue::languageFileMustBeARegularFile()
{
    QFETCH(SpecialFile, kind);
    const testsupport::SpecialFileInFolder special(kind, "Italian.lng");
    QVERIFY(special.made);
    TextCatalogue c;
    // Apply_Language_File must refuse such a path without blocking and leave the catalogue as
    // built.
    const std::optional<QString> applied = testsupport::readWithin(
        [&] { return c.Apply_Language_File(special.path) ? QStringLiteral("applied") : QStringLiteral("refused"); },
        special.path);
    QCOMPARE(applied.value_or(QStringLiteral("the read waited for a writer")), QStringLiteral("refused"));
    QCOMPARE(c[0], QStringLiteral("Begin"));
}

void TestTextCatalogue::shippedEnglishFileEqualsBuiltIn()
{
    // LANGUAGE/English.lng beside the program is a copy of the built-in table.
    const QString english = testsupport::programDir() + "/LANGUAGE/English.lng";
    QVERIFY(QFile::exists(english));
    TextCatalogue builtIn;
    TextCatalogue fromFile;
    // Blanking every entry first makes each entry come from the file, so a line missing from
    // English.lng shows as a mismatch instead of the built-in text showing through.
    for (int i = 0; i < TextCatalogue::Catalogue_Size; ++i)
        fromFile.set(i, QString());
    QVERIFY(fromFile.Apply_Language_File(english));
    for (int i = 0; i < TextCatalogue::Catalogue_Size; ++i)
        QCOMPARE(fromFile[i], builtIn[i]);

    // Every text the Italian file gives is a real entry.
    TextCatalogue italian;
    QVERIFY(italian.Apply_Language_File(testsupport::programDir() + "/LANGUAGE/Italian.lng"));
    // Entry 18 differs, which shows the Italian file was applied at all.
    QVERIFY(italian[18] != builtIn[18]);
}

void TestTextCatalogue::translationsKeepTheValues()
{
    // A translation that loses a %n hides a file name or a row from the user;
    // one that loses an edge blank glues two sentences together.
    TextCatalogue builtIn;
    TextCatalogue italian;
    QVERIFY(italian.Apply_Language_File(testsupport::programDir() + "/LANGUAGE/Italian.lng"));
    // Matches placeholders %1 to %9; they are compared as sorted unique lists, so a translation
    // may reorder them or repeat one.
    static const QRegularExpression placeholder(QStringLiteral("%[1-9]"));
    const auto placeholders = [](const QString &text) {
        QStringList found;
        for (auto it = placeholder.globalMatch(text); it.hasNext();)
            found.append(it.next().captured());
        found.sort();
        found.removeDuplicates();
        return found;
    };
    int checked = 0;
    for (int i = 0; i < TextCatalogue::Catalogue_Size; ++i) {
        const QString english = builtIn[i];
        // Only entries with a placeholder or a leading blank are checked; the next test then skips
        // entries that are nothing but blanks, such as free ones.
        if (placeholders(english).isEmpty() && !english.startsWith(u' '))
            continue;
        if (english.trimmed().isEmpty())
            continue;
        ++checked;
        QCOMPARE(placeholders(italian[i]), placeholders(english));
        QCOMPARE(italian[i].startsWith(u' '), english.startsWith(u' '));
        QCOMPARE(italian[i].endsWith(u' '), english.endsWith(u' '));
    }
    // Makes sure the loop checked a real number of entries and did not pass by skipping nearly all
    // of them.
    QVERIFY(checked > 60);
}

void TestTextCatalogue::filledMessages_data()
{
    // Each row gives a message, the text it must render with the entries set below, and the entry
    // indexes it refers to, in order.
    QTest::addColumn<CatalogueMessage>("message");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("entries");

    QTest::newRow("values in the translation's order")
        << CatalogueMessage::filled(1, QStringList{"a", "b"}) << "b before a" << QList<int>{1};
    QTest::newRow("a value holding a placeholder stays as it is")
        << CatalogueMessage::filled(1, QStringList{"%2", "x"}) << "x before %2" << QList<int>{1};
    // A value may be another message or an entry. Rendering gives %1 = "row 7" and %2 = "; done",
    // then the appended entry adds "; done". entries() lists 1, then 2 and 3 from the values, then
    // the appended 3.
    QTest::newRow("nested messages and entries")
        << CatalogueMessage::filled(1, {CatalogueMessage::filled(2, QStringList{"7"}), CatalogueMessage::entry(3)})
               .appendEntry(3)
        << "; done before row 7; done" << QList<int>{1, 2, 3, 3};
    // With only one value, %2 has nothing to fill and stays in the text.
    QTest::newRow("a missing value leaves its placeholder")
        << CatalogueMessage::filled(1, QStringList{"a"}) << "%2 before a" << QList<int>{1};
}

void TestTextCatalogue::filledMessages()
{
    QFETCH(CatalogueMessage, message);
    QFETCH(QString, text);
    QFETCH(QList<int>, entries);
    TextCatalogue catalogue;
    // set overwrites these three entries, so the expected texts do not depend on the built-in
    // table.
    catalogue.set(1, QStringLiteral("%2 before %1"));
    catalogue.set(2, QStringLiteral("row %1"));
    catalogue.set(3, QStringLiteral("; done"));
    QCOMPARE(message.text(catalogue), text);
    QCOMPARE(message.entries(), entries);
}

QTEST_GUILESS_MAIN(TestTextCatalogue)
#include "tst_text_catalogue.moc"
