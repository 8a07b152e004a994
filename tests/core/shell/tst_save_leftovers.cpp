#include "core/access/access_tables.h"
#include "core/shell/save_leftovers.h"
#include "test_support.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class TestSaveLeftovers : public QObject {
    Q_OBJECT

private slots:
    // A save killed before its rename leaves "<file>.XXXXXX"; the next save
    // of the folder's files removes those of the project's own three files
    // and nothing else.
    void nextSaveRemovesOnlyTheProjectsTemporaries()
    {
        QTemporaryDir project;
        const QStringList leftovers{"ModbusTCPM_BACnet_SetAccess.xml.a1B2c3", "ParGen.xml.XyZ789",
                                    "ModbusTCPM_SetAccess.xml.000000"};
        const QStringList others{"ModbusTCPM_SetAccess.xml.1234567", "ModbusTCPM_SetAccess.xml.12345",
                                 "ModbusTCPM_SetAccess.xml.ab_cde", "Other.xml.abcdef", "ParGen.xml",
                                 "notes.ParGen.xml.abcdef", "ModbusTCPM_SetAccess.xml.bak"};
        for (const QString &name : leftovers + others)
            testsupport::writeFile(project.filePath(name), "x");

        QVERIFY(saveAccessTables(blankRequestTables(), project.filePath("ModbusTCPM_SetAccess.xml")).ok());
        QStringList expected = others;
        expected << "ModbusTCPM_SetAccess.xml";
        expected.sort();
        QCOMPARE(QDir(project.path()).entryList(QDir::Files, QDir::Name), expected);
    }
};

QTEST_GUILESS_MAIN(TestSaveLeftovers)
#include "tst_save_leftovers.moc"
