/*
 * Checks small shell helpers against tables of accepted and refused inputs. It covers strict
 * decimal parsing into int, float parsing with either decimal mark and rounding straight to the
 * nearest float, and turning a scale choice into a factor text. It also checks the locale's
 * decimal mark, row insertion into a CellTable that keeps its row count, and a byte-for-byte
 * Windows-1252 round trip. Refused rows carry the value expected when nothing is parsed.
 */
#include "core/shell/cell_table.h"
#include "core/shell/decimal.h"
#include "core/shell/integer_parse.h"
#include "core/shell/windows_1252.h"

#include <QtTest>

#include <cstring>

class TestHelpers : public QObject {
    Q_OBJECT

private slots:
    void integerParse_data();
    void integerParse();
    void parseFloat_data();
    void parseFloat();
    void parseFloatIsNearestSingle();
    void scaleToFactor_data();
    void scaleToFactor();
    void decimalSeparator_data();
    void decimalSeparator();
    void insertRow();
    void windows1252RoundTrip();
};

void TestHelpers::integerParse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "47808" << true << 47808;
    QTest::newRow("leading zeros") << "007" << true << 7;
    QTest::newRow("plus") << "+5" << true << 5;
    QTest::newRow("minus") << "-1" << true << -1;
    QTest::newRow("int max") << "2147483647" << true << 2147483647;
    // 2147483648 does not fit in int, so the minimum is written as a negated long long and then
    // narrowed.
    QTest::newRow("int min") << "-2147483648" << true << int(-2147483648LL);
    // One past int's maximum is refused rather than wrapped.
    QTest::newRow("above int max") << "2147483648" << false << 0;
    QTest::newRow("huge") << "99999999999999999999" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("sign only") << "-" << false << 0;
    // Blanks are not trimmed here, unlike the float parser's "edge blanks" row.
    QTest::newRow("leading blank") << " 5" << false << 0;
    QTest::newRow("trailing blank") << "5 " << false << 0;
    QTest::newRow("hex") << "0x10" << false << 0;
    QTest::newRow("decimal") << "1.5" << false << 0;
    QTest::newRow("letters") << "abc" << false << 0;
    QTest::newRow("arabic-indic digit") << QString::fromUtf8("\xd9\xa1") << false << 0;
}

void TestHelpers::integerParse()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    // parseIntegerOr must agree with parseInteger, giving the fallback -1 exactly for refused
    // text.
    const std::optional<int> parsed = parseInteger(text);
    QCOMPARE(parsed.has_value(), ok);
    if (ok)
        QCOMPARE(*parsed, value);
    QCOMPARE(parseIntegerOr(text, -1), ok ? value : -1);
}

void TestHelpers::parseFloat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<float>("value");
    // Either mark is taken as the decimal point whatever mark is passed, as long as only one kind
    // appears; "1.234,5" mixes both and is refused.
    QTest::newRow("comma read with point mark") << "2,5" << "." << true << 2.5f;
    QTest::newRow("point read with comma mark") << "2.5" << "," << true << 2.5f;
    QTest::newRow("factor text") << "0,00390625" << "," << true << 0.00390625f;
    QTest::newRow("negative") << "-12,5" << "," << true << -12.5f;
    QTest::newRow("plus sign") << "+3" << "." << true << 3.0f;
    QTest::newRow("exponent") << "1,5e2" << "," << true << 150.0f;
    QTest::newRow("edge blanks") << " 10 " << "," << true << 10.0f;
    QTest::newRow("mixed marks") << "1.234,5" << "," << false << 1.0f;
    QTest::newRow("letters") << "abc" << "," << false << 1.0f;
    QTest::newRow("empty") << "" << "," << false << 1.0f;
    QTest::newRow("inf") << "inf" << "." << false << 1.0f;
    QTest::newRow("nan") << "nan" << "." << false << 1.0f;
    QTest::newRow("hex float") << "0x1p3" << "." << false << 1.0f;
    QTest::newRow("inner blank") << "1 000" << "," << false << 1.0f;
    QTest::newRow("double sign") << "+-1" << "." << false << 1.0f;
    // 1e60 is beyond float's range and is refused rather than becoming infinity.
    QTest::newRow("out of range") << "1e60" << "." << false << 1.0f;
}

void TestHelpers::parseFloat()
{
    QFETCH(QString, text);
    QFETCH(QString, mark);
    QFETCH(bool, ok);
    QFETCH(float, value);
    // Every refused row expects 1.0f, so starting from -7, a value no row expects, shows that a
    // failed parse sets the output to 1 instead of leaving it alone.
    float parsed = -7.0f;
    QCOMPARE(Parse_Float(text, mark.front(), parsed), ok);
    QCOMPARE(parsed, value);
}

void TestHelpers::parseFloatIsNearestSingle()
{
    // 0,1 gives the float closest to 0.1 (bytes CD CC CC 3D). The second
    // text lies just above the midpoint of two floats: read straight it
    // rounds up, through a double it would round to the midpoint and then
    // down to 1.0.
    float v = 0;
    QVERIFY(Parse_Float(QStringLiteral("0,1"), u',', v));
    quint32 bits = 0;
    // Bits are compared exactly because QCOMPARE on floats is fuzzy and could let a neighbouring
    // float pass.
    std::memcpy(&bits, &v, 4);
    QCOMPARE(bits, 0x3DCCCCCDu);
    QVERIFY(Parse_Float(QStringLiteral("1.00000005960464477539062501"), u'.', v));
    std::memcpy(&bits, &v, 4);
    QCOMPARE(bits, 0x3F800001u);
}

// A choice is ": N" to divide or "x N" to multiply, with N written with a point. The factor text
// uses a comma and no trailing zeros: ": 256" gives 1/256 = 0,00390625 and ": 0.08" gives 1/0.08 =
// 12,5.
void TestHelpers::scaleToFactor_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("factor");
    QTest::newRow("None") << "None" << "1";
    QTest::newRow(": 10") << ": 10" << "0,1";
    QTest::newRow(": 10000") << ": 10000" << "0,0001";
    QTest::newRow("x 1000") << "x 1000" << "1000";
    QTest::newRow(": 256") << ": 256" << "0,00390625";
    QTest::newRow("x 256") << "x 256" << "256";
    QTest::newRow(": 0.08") << ": 0.08" << "12,5";
    QTest::newRow("x 0.008") << "x 0.008" << "0,008";
    QTest::newRow(": 0.02") << ": 0.02" << "50";
    QTest::newRow("x 0.02") << "x 0.02" << "0,02";
    // Only exact texts are recognised: a comma, another letter case, a doubled blank or an empty
    // choice all give "1".
    QTest::newRow("comma instead of point") << ": 0,08" << "1";
    QTest::newRow("other case") << "none" << "1";
    QTest::newRow("extra blank") << ":  10" << "1";
    QTest::newRow("empty") << "" << "1";
}

void TestHelpers::scaleToFactor()
{
    QFETCH(QString, choice);
    QFETCH(QString, factor);
    QCOMPARE(Scale_To_Factor(choice), factor);
}

void TestHelpers::decimalSeparator_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("mark");
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << ",";
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << ".";
    // This locale's mark is neither point nor comma, and a comma is then expected.
    QTest::newRow("Arabic (neither mark)") << QLocale(QLocale::Arabic, QLocale::Egypt) << ",";
}

void TestHelpers::decimalSeparator()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, mark);
    QCOMPARE(QString(Decimal_Separator(locale)), mark);
    // The call without an argument follows QLocale's default, which is reset to C afterwards so
    // later tests see the usual locale.
    QLocale::setDefault(locale);
    QCOMPARE(QString(Decimal_Separator()), mark);
    QLocale::setDefault(QLocale::c());
}

void TestHelpers::insertRow()
{
    // Each case starts from a fresh table of three rows and two columns.
    auto table = [] {
        CellTable t = CellTable::blank(3, 2);
        t.rows[0] = QStringList{"a1", "a2"};
        t.rows[1] = QStringList{"b1", "b2"};
        t.rows[2] = QStringList{"c1", "c2"};
        return t;
    };

    CellTable first = table();
    // Rows count from 1 here: inserting at 1 empties the first row, shifts the others down and
    // drops the last, keeping three rows.
    Grid_Insert_Row(GridRow{1}, first);
    QCOMPARE(first.rowCount(), 3);
    QVERIFY(first.rowIsEmpty(0));
    QCOMPARE(first.rows[1], (QStringList{"a1", "a2"}));
    QCOMPARE(first.rows[2], (QStringList{"b1", "b2"}));  // the old last row is gone

    CellTable last = table();
    Grid_Insert_Row(GridRow{3}, last);
    QCOMPARE(last.rows[1], (QStringList{"b1", "b2"}));
    QVERIFY(last.rowIsEmpty(2));

    CellTable outside = table();
    // Row 4 is past the three rows and row 0 is before the first, so both inserts leave the table
    // unchanged.
    Grid_Insert_Row(GridRow{4}, outside);
    Grid_Insert_Row(GridRow{0}, outside);
    QCOMPARE(outside.rows[0], (QStringList{"a1", "a2"}));
    QCOMPARE(outside.rows[2], (QStringList{"c1", "c2"}));
}

void TestHelpers::windows1252RoundTrip()
{
    QByteArray all;
    // All 256 byte values in order, so decoded.at(i) is the character for byte i.
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString decoded = decodeWindows1252(all);
    QCOMPARE(decoded.at(0x80), QChar(0x20AC));
    QCOMPARE(decoded.at(0x81), QChar(0x0081));  // undefined bytes pass through
    QCOMPARE(decoded.at(0xE8), QChar(0x00E8));
    // The round trip must restore every byte, the undefined ones included.
    QCOMPARE(encodeWindows1252(decoded), all);
    // Each character with no Windows-1252 byte becomes a single '?'.
    QCOMPARE(encodeWindows1252(QString::fromUtf8("\xe2\x82\xac \xce\xa9 \xf0\x9f\x98\x80")), QByteArray("\x80 ? ?"));
}

QTEST_GUILESS_MAIN(TestHelpers)
#include "tst_helpers.moc"
