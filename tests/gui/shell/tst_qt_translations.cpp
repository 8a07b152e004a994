/*
 * Checks QtTranslations in two ways. languageCode maps an English language name, in any letter
 * case, to its two-letter code, or to an empty string when the name is unknown. switchTo changes
 * the text of Qt's own standard buttons and can switch them back again.
 */
#include "gui/shell/qt_translations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QtTest>

class TestQtTranslations : public QObject {
    Q_OBJECT

private slots:
    void languageCodes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::newRow("Italian") << "Italian" << "it";
        QTest::newRow("any case") << "german" << "de";
        QTest::newRow("English") << "English" << "en";
        QTest::newRow("no language") << "Klingonese" << "";
    }
    void languageCodes()
    {
        QFETCH(QString, name);
        QFETCH(QString, code);
        QCOMPARE(QtTranslations::languageCode(name), code);
    }

    // The standard buttons follow the language, and back.
    void standardButtonsFollowTheLanguage()
    {
        QtTranslations translations;
        QDialogButtonBox box(QDialogButtonBox::Cancel);
        const QString english = box.button(QDialogButtonBox::Cancel)->text();
        QVERIFY(translations.switchTo(QStringLiteral("Italian")));
        // A fresh box is built after each switch, so its button text is read under the current
        // language.
        QDialogButtonBox italian(QDialogButtonBox::Cancel);
        QCOMPARE(italian.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Annulla"));
        // Switching to English returns false, yet the box built next must show the text read
        // before any switch, so the Italian text is gone either way.
        QVERIFY(!translations.switchTo(QStringLiteral("English")));
        QDialogButtonBox again(QDialogButtonBox::Cancel);
        QCOMPARE(again.button(QDialogButtonBox::Cancel)->text(), english);
    }
};

QTEST_MAIN(TestQtTranslations)
#include "tst_qt_translations.moc"
