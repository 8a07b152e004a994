/*
 * Tests the BACnet engineering-unit picker as a modal dialog that fills one table cell. Each test
 * goes through Fixture::choose, which registers actions with whenShown and then calls the picker's
 * choose, which returns only once the picker is closed. The actions find the picker's controls by
 * object name, drive them and check them while it shows. The result is the returned optional
 * string: empty after Cancel, otherwise the text the picker gives the cell. One Fixture may call
 * choose more than once on the same picker, which is how the tests check state kept between uses.
 */
#include "gui/access/tf_bacnet_eng_unit.h"

#include "core/shell/text_catalogue.h"
#include "modal.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

// Holds one picker for the whole test, so state such as the chosen category carries over from one
// choose call to the next.
struct Fixture {
    TextCatalogue catalogue;
    TFBACnet_Eng_Unit picker{catalogue};

    template <typename Control>
    Control *control(const char *name) const
    {
        return picker.findChild<Control *>(QString::fromLatin1(name));
    }
    QLineEdit *field() const { return control<QLineEdit>("E_Selected_EU"); }
    QString unitName() const { return control<QLabel>("Label5")->text(); }
    QComboBox *types() const { return control<QComboBox>("CB_Select_Type"); }
    QComboBox *units() const { return control<QComboBox>("CB_Select_Unit"); }
    void click(const char *button) const { control<QPushButton>(button)->click(); }

    // Opens the picker on a cell text, runs the actions while it shows, and
    // returns what it gives the cell. A failed check ends the picker too.
    std::optional<QString> choose(const QString &cellText, const std::function<void()> &actions)
    {
        // A QCOMPARE that fails returns from the lambda early. The visibility check then rejects
        // the picker, so the blocking choose still returns.
        whenShown(&picker, [&] {
            actions();
            if (picker.isVisible())
                picker.reject();
        });
        return picker.choose(cellText);
    }
    QStringList unitItems() const
    {
        QStringList items;
        for (int i = 0; i < units()->count(); ++i)
            items.append(units()->itemText(i));
        return items;
    }
};

} // namespace

class TestTFBACnetEngUnit : public QObject {
    Q_OBJECT

private slots:
    // Opened on "62": the field holds it, the label names the unit, and the type list has 23
    // entries with Acceleration current. Cancel gives no result.
    void opensWithItsTextsAndTheCellsUnit()
    {
        Fixture f;
        std::optional<QString> chosen = f.choose(QStringLiteral("62"), [&] {
            QCOMPARE(f.picker.size(), QSize(548, 306));
            QCOMPARE(f.picker.windowTitle(), QStringLiteral("Select the BACnet Engineering Unit"));
            QCOMPARE(f.control<QPushButton>("Btn_Select_Eng_Unit")->text(), QStringLiteral("Select Engineering Unit"));
            QCOMPARE(f.field()->text(), QStringLiteral("62"));
            QCOMPARE(f.unitName(), QStringLiteral("-> degrees-Celsius"));
            QCOMPARE(f.types()->count(), 23);
            QCOMPARE(f.types()->currentText(), QStringLiteral("Acceleration"));
            QCOMPARE(f.unitItems(), QStringList{"meters-per-second-per-second (166)"});
            f.click("Btn_Cancel");
        });
        QVERIFY(!chosen);
    }

    void unitNameFollowsTheField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a unit") << "95" << "-> no-units";
        QTest::newRow("not a number") << "abc" << "-> unknown";
        QTest::newRow("a number without a name") << "60000" << "-> unknown";
    }
    // The label follows the field's text as it changes. Text that is not a number, or a number
    // with no unit name, shows "-> unknown".
    void unitNameFollowsTheField()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        Fixture f;
        f.choose(QStringLiteral("62"), [&] {
            f.field()->setText(text);
            QCOMPARE(f.unitName(), shown);
            f.click("Btn_Cancel");
        });
    }

    void okGivesTheFieldCancelNothing_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("select");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("given");
        QTest::newRow("OK gives what was typed") << "Btn_OK" << false << "abc" << "abc";
        QTest::newRow("Select then OK gives the unit") << "Btn_OK" << true << "" << "62";
        QTest::newRow("Cancel gives nothing") << "Btn_Cancel" << true << "" << "<none>";
    }
    // OK returns the field's text even when it is not a number. Select writes the highlighted
    // unit's number into the field. Cancel returns nothing whatever was selected.
    void okGivesTheFieldCancelNothing()
    {
        QFETCH(QString, button);
        QFETCH(bool, select);
        QFETCH(QString, typed);
        QFETCH(QString, given);
        Fixture f;
        const std::optional<QString> chosen = f.choose(QStringLiteral("95"), [&] {
            if (!typed.isEmpty())
                f.field()->setText(typed);
            if (select) {
                f.types()->setCurrentText(QStringLiteral("Temperature"));
                // The unit items carry their number as item data, so findData(62) finds the row
                // for that unit.
                f.units()->setCurrentIndex(f.units()->findData(62));
                f.click("Btn_Select_Eng_Unit");
                QCOMPARE(f.field()->text(), QStringLiteral("62"));
                QCOMPARE(f.unitName(), QStringLiteral("-> degrees-Celsius"));
            }
            f.click(qPrintable(button));
        });
        QCOMPARE(chosen.value_or(QStringLiteral("<none>")), given);
    }

    // A search that matches nothing empties the unit list. Select then writes "0" into the field.
    void selectWithoutAUnitGivesZero()
    {
        Fixture f;
        f.choose(QStringLiteral("62"), [&] {
            f.control<QLineEdit>("E_Search_EU")->setText(QStringLiteral("no such unit"));
            QCOMPARE(f.units()->count(), 0);
            f.click("Btn_Select_Eng_Unit");
            QCOMPARE(f.field()->text(), QStringLiteral("0"));
            f.click("Btn_Cancel");
        });
    }

    // The category chosen before a Cancel is current again on the next choose, and the search
    // field starts empty.
    void categoryStaysBetweenUses()
    {
        Fixture f;
        f.choose({}, [&] {
            f.types()->setCurrentText(QStringLiteral("Pressure"));
            f.click("Btn_Cancel");
        });
        f.choose({}, [&] {
            QCOMPARE(f.types()->currentText(), QStringLiteral("Pressure"));
            QVERIFY(f.control<QLineEdit>("E_Search_EU")->text().isEmpty());
            QVERIFY(f.unitItems().contains(QStringLiteral("pascals (53)")));
            f.click("Btn_OK");
        });
    }

    // A search that matches a unit of another category switches the type list to that category and
    // keeps the search text. OK without Select still returns the highlighted unit.
    void okTakesTheHighlightedUnit()
    {
        Fixture f;
        const std::optional<QString> chosen = f.choose(QStringLiteral("95"), [&] {
            f.types()->setCurrentText(QStringLiteral("Pressure"));
            // Found by a search, the unit shows its category; the search stays.
            f.control<QLineEdit>("E_Search_EU")->setText(QStringLiteral("Celsius"));
            QCOMPARE(f.types()->currentText(), QStringLiteral("Temperature"));
            QCOMPARE(f.control<QLineEdit>("E_Search_EU")->text(), QStringLiteral("Celsius"));
            // The user highlights a unit and presses OK without Select.
            const int celsius = f.units()->findData(62);
            f.units()->setCurrentIndex(celsius);
            // setCurrentIndex does not emit activated, so the test emits it to act like a user's
            // highlight.
            emit f.units()->activated(celsius);
            f.click("Btn_OK");
        });
        QCOMPARE(chosen.value_or(QStringLiteral("<none>")), QStringLiteral("62"));

        // Typing in the field after highlighting: the typed text wins.
        const std::optional<QString> typed = f.choose(QStringLiteral("95"), [&] {
            const int first = 0;
            f.units()->setCurrentIndex(first);
            emit f.units()->activated(first);
            f.field()->setFocus();
            f.field()->selectAll();
            QTest::keyClicks(f.field(), QStringLiteral("98"));
            f.click("Btn_OK");
        });
        QCOMPARE(typed.value_or(QStringLiteral("<none>")), QStringLiteral("98"));
    }

    void searchFindsUnitsOfEveryCategory_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("found");
        QTest::addColumn<QString>("notFound");
        QTest::newRow("by name, any case") << "CELSIUS" << "degrees-Celsius (62)" << "kelvin (63)";
        QTest::newRow("by number") << "62" << "degrees-Celsius (62)" << "pascals (53)";
    }
    // A search matches by name in any case, or by number, across all categories. Choosing a
    // category afterwards clears the search and lists that category from its first unit.
    void searchFindsUnitsOfEveryCategory()
    {
        QFETCH(QString, search);
        QFETCH(QString, found);
        QFETCH(QString, notFound);
        Fixture f;
        f.choose({}, [&] {
            f.control<QLineEdit>("E_Search_EU")->setText(search);
            QVERIFY(f.unitItems().contains(found));
            QVERIFY(!f.unitItems().contains(notFound));
            // Choosing a category leaves the search.
            f.types()->setCurrentText(QStringLiteral("Area"));
            QVERIFY(f.control<QLineEdit>("E_Search_EU")->text().isEmpty());
            QCOMPARE(f.unitItems().front(), QStringLiteral("square-meters (0)"));
            f.click("Btn_Cancel");
        });
    }

    // Typing "kel" into the Temperature unit list moves to the unit whose item data is 63.
    void typingInTheUnitListFindsByName()
    {
        Fixture f;
        f.choose({}, [&] {
            f.types()->setCurrentText(QStringLiteral("Temperature"));
            f.units()->setFocus();
            QTest::keyClicks(f.units(), QStringLiteral("kel"));
            QCOMPARE(f.units()->currentData().toInt(), 63);
            f.click("Btn_Cancel");
        });
    }
};

QTEST_MAIN(TestTFBACnetEngUnit)
#include "tst_tf_bacnet_eng_unit.moc"
