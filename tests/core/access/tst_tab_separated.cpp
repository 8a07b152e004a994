/*
 * Checks parseTabSeparated and toTabSeparated on the text a spreadsheet copies. Rows end at line
 * ends with or without a carriage return, and cells split at tabs. A cell that starts with a quote
 * may hold tabs, line ends and doubled quotes.
 */
#include "core/access/tab_separated.h"

#include <QTest>

using Rows = QList<QStringList>;

class TestTabSeparated : public QObject {
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Rows>("rows");
        QTest::newRow("nothing") << "" << Rows{};
        QTest::newRow("one value") << "5" << Rows{{"5"}};
        QTest::newRow("spreadsheet line ends") << "a\tb\r\nc\td\r\n" << Rows{{"a", "b"}, {"c", "d"}};
        QTest::newRow("empty cells kept") << "\tb\t\n" << Rows{{"", "b", ""}};
        // Short rows are padded to the widest row, so c gains an empty second cell.
        QTest::newRow("short rows padded") << "a\tb\nc" << Rows{{"a", "b"}, {"c", ""}};
        QTest::newRow("quoted with tab, line end and quote")
            << "\"x\ty\"\t\"two\nlines\"\t\"5\"\" pipe\"\n" << Rows{{"x\ty", "two\nlines", "5\" pipe"}};
        QTest::newRow("quote inside a bare cell") << "5\" pipe\n" << Rows{{"5\" pipe"}};
        QTest::newRow("empty line is an empty row") << "a\n\nb\n" << Rows{{"a"}, {""}, {"b"}};
        // A quote that never closes takes the rest of the text into one cell, the final line end
        // included.
        QTest::newRow("unclosed quote runs to the end") << "a\t\"b\nc\n" << Rows{{"a", "b\nc\n"}};
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(Rows, rows);
        QCOMPARE(parseTabSeparated(text), rows);
    }

    void writtenTextReadsBack()
    {
        const Rows rows{{"192.168.1.10", "", "a\tb"}, {"say \"hi\"", "two\r\nlines", "Y"}};
        QCOMPARE(toTabSeparated({{"a", "b"}, {"c", ""}}), QStringLiteral("a\tb\nc\t\n"));
        // Written text must quote cells holding tabs, quotes or line ends, so that parsing it
        // gives back the same rows, including the CR LF inside a cell.
        QCOMPARE(parseTabSeparated(toTabSeparated(rows)), rows);
    }
};

QTEST_GUILESS_MAIN(TestTabSeparated)
#include "tst_tab_separated.moc"
