/*
 * An engineering-unit picker: the field holds the unit number to return, the label beside it names
 * that number, and the unit list offers the units of the chosen category or, while the search
 * field has text, the matching units of every category. Two flags tie the lists together.
 * m_unitHighlighted makes OK take a unit the user picked from the list. m_followingUnit stops the
 * category switch made by followHighlightedUnit from refilling the list and losing the search
 * results.
 */
#include "gui/access/tf_bacnet_eng_unit.h"

#include "gui/shell/caption_fit.h"
#include "gui/shell/common_look.h"
#include "gui/shell/screen_fit.h"

#include "core/access/engineering_units.h"
#include "core/shell/text_catalogue.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int Client_Width = 548;
constexpr int Client_Height = 306;

// Catalogue entries of the picker.
constexpr int Caption = 268, Description = 269, Ok = 270, Cancel = 271;
constexpr int Selected_Unit = 272, New_Unit = 273, Select_Type = 274, Select_Unit = 275, Select_Button = 276;
constexpr int Search_Hint = 2562;

// A list item begins with the name, so typing in the closed list finds a unit by name.
void addUnit(QComboBox *list, const EngineeringUnit &unit)
{
    // The unit's number is also the item's data, which Select and followHighlightedUnit read back;
    // a unit named X with number 5 shows as 'X (5)'.
    list->addItem(QStringLiteral("%1 (%2)").arg(QLatin1StringView(unit.name)).arg(unit.number), unit.number);
}

} // namespace

TFBACnet_Eng_Unit::TFBACnet_Eng_Unit(const TextCatalogue &catalogue, QWidget *parent)
    : QDialog(parent), m_catalogue(catalogue),
      m_header(placeControl<HeaderPanel>(this, QStringLiteral("P_Title"), QRect(0, 0, Client_Width, 64))),
      m_selectedLabel(placeControl<QLabel>(this, QStringLiteral("L_Selected_EU"), QRect(16, 72, 516, 16))),
      E_Selected_EU(placeControl<QLineEdit>(this, QStringLiteral("E_Selected_EU"), QRect(16, 90, 120, 22))),
      Label5(placeControl<QLabel>(this, QStringLiteral("Label5"), QRect(144, 93, 388, 16))),
      m_newLabel(placeControl<QLabel>(this, QStringLiteral("L_New_EU"), QRect(16, 126, 516, 16))),
      m_typeLabel(placeControl<QLabel>(this, QStringLiteral("L_Select_Type"), QRect(16, 148, 200, 16))),
      CB_Select_Type(placeControl<QComboBox>(this, QStringLiteral("CB_Select_Type"), QRect(16, 166, 200, 24))),
      m_unitLabel(placeControl<QLabel>(this, QStringLiteral("L_Select_Unit"), QRect(228, 148, 304, 16))),
      CB_Select_Unit(placeControl<QComboBox>(this, QStringLiteral("CB_Select_Unit"), QRect(228, 166, 304, 24))),
      E_Search_EU(placeControl<QLineEdit>(this, QStringLiteral("E_Search_EU"), QRect(228, 198, 304, 22))),
      Btn_Select_Eng_Unit(
          placeControl<QPushButton>(this, QStringLiteral("Btn_Select_Eng_Unit"), QRect(16, 228, 200, 28))),
      Btn_OK(placeControl<QPushButton>(this, QStringLiteral("Btn_OK"), QRect(332, 266, 96, 28))),
      Btn_Cancel(placeControl<QPushButton>(this, QStringLiteral("Btn_Cancel"), QRect(436, 266, 96, 28)))
{
    setObjectName(QStringLiteral("TFBACnet_Eng_Unit"));
    applyCommonLook(this);
    setFixedSize(Client_Width, Client_Height);
    new ScreenFit(this);
    CB_Select_Type->addItems(unitCategories());
    CB_Select_Type->setCurrentIndex(0);
    CB_Select_Unit->setMaxVisibleItems(16);
    E_Search_EU->setClearButtonEnabled(true);
    Btn_OK->setDefault(true);

    // With search text, a new category clears the search, and that clear refills the list through
    // textChanged; otherwise the list is refilled here, so either way it is filled once.
    connect(CB_Select_Type, &QComboBox::currentIndexChanged, this, [this] {
        if (m_followingUnit)
            return;
        // Choosing a category leaves a search.
        if (E_Search_EU->text().isEmpty())
            fillUnitList();
        else
            E_Search_EU->clear();
    });
    connect(E_Search_EU, &QLineEdit::textChanged, this, &TFBACnet_Eng_Unit::fillUnitList);
    // textEdited fires only on typing, not on setText, so the Select button's own write leaves the
    // flag as it is.
    connect(E_Selected_EU, &QLineEdit::textEdited, this, [this] { m_unitHighlighted = false; });
    // textChanged also fires on setText, so the unit name follows both typing and Select.
    connect(E_Selected_EU, &QLineEdit::textChanged, this, &TFBACnet_Eng_Unit::showUnitName);
    // A unit the user highlights is what OK takes, as Select would.
    connect(CB_Select_Unit, &QComboBox::activated, this, [this] { m_unitHighlighted = true; });
    // currentIndexChanged also fires while the list is cleared and refilled; followHighlightedUnit
    // returns early when there is no search or the item has no data.
    connect(CB_Select_Unit, &QComboBox::currentIndexChanged, this, &TFBACnet_Eng_Unit::followHighlightedUnit);
    connect(Btn_Select_Eng_Unit, &QPushButton::clicked, this, &TFBACnet_Eng_Unit::Btn_Select_Eng_UnitClick);
    connect(Btn_OK, &QPushButton::clicked, this, &TFBACnet_Eng_Unit::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    fillUnitList();
    Set_Lang();
}

void TFBACnet_Eng_Unit::Set_Lang()
{
    setWindowTitle(m_catalogue[Caption]);
    m_header->setDescription(m_catalogue[Description]);
    Btn_OK->setText(m_catalogue[Ok]);
    Btn_Cancel->setText(m_catalogue[Cancel]);
    m_selectedLabel->setText(m_catalogue[Selected_Unit]);
    m_newLabel->setText(m_catalogue[New_Unit]);
    m_typeLabel->setText(m_catalogue[Select_Type]);
    m_unitLabel->setText(m_catalogue[Select_Unit]);
    Btn_Select_Eng_Unit->setText(m_catalogue[Select_Button]);
    E_Search_EU->setPlaceholderText(m_catalogue[Search_Hint]);
    fitCaptions(this);
}

void TFBACnet_Eng_Unit::FormShow(const QString &cellText)
{
    E_Selected_EU->setText(cellText);
    m_unitHighlighted = false;
    // setText emits nothing when the text is unchanged, so the name is shown here explicitly.
    showUnitName();
    // A search of an earlier use is gone; the category stays.
    E_Search_EU->clear();
    // Clearing an already empty search emits no textChanged, so the list is filled here as well.
    fillUnitList();
    E_Selected_EU->setFocus();
    E_Selected_EU->selectAll();
}

std::optional<QString> TFBACnet_Eng_Unit::choose(const QString &cellText)
{
    FormShow(cellText);
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return E_Selected_EU->text();
}

void TFBACnet_Eng_Unit::Btn_OKClick()
{
    // A highlighted unit is copied into the field first, so OK returns it rather than the typed
    // text.
    if (m_unitHighlighted)
        Btn_Select_Eng_UnitClick();
    accept();
}

void TFBACnet_Eng_Unit::followHighlightedUnit()
{
    // Found by a search, the unit shows its category too.
    if (E_Search_EU->text().trimmed().isEmpty() || !CB_Select_Unit->currentData().isValid())
        return;
    // Finds the unit by number in the full table, then moves the category list to its category
    // when that category is listed and differs.
    const int number = CB_Select_Unit->currentData().toInt();
    for (const EngineeringUnit &unit : engineeringUnits()) {
        if (unit.number != number)
            continue;
        const int category = CB_Select_Type->findText(QLatin1StringView(unit.category));
        if (category >= 0 && category != CB_Select_Type->currentIndex()) {
            // The flag makes the category handler return, so the search results stay in the list.
            m_followingUnit = true;
            CB_Select_Type->setCurrentIndex(category);
            m_followingUnit = false;
        }
        return;
    }
}

void TFBACnet_Eng_Unit::fillUnitList()
{
    // While cleared, the list has no current data, so the currentIndexChanged caused by clearing
    // changes nothing.
    CB_Select_Unit->clear();
    const QString search = E_Search_EU->text().trimmed();
    if (search.isEmpty()) {
        for (const EngineeringUnit &unit : unitsOfCategory(CB_Select_Type->currentText()))
            addUnit(CB_Select_Unit, unit);
        return;
    }
    for (const EngineeringUnit &unit : engineeringUnits()) {
        // A unit matches by a case-insensitive part of its name or by the start of its number: '1'
        // would match numbers 1, 10 and 150.
        if (QLatin1StringView(unit.name).contains(search, Qt::CaseInsensitive)
            || QString::number(unit.number).startsWith(search))
            addUnit(CB_Select_Unit, unit);
    }
    // Moves the category to match the unit the refilled list now shows.
    followHighlightedUnit();
}

void TFBACnet_Eng_Unit::showUnitName()
{
    Label5->setText(QStringLiteral("-> ") + Desc_Unit(E_Selected_EU->text()));
}

void TFBACnet_Eng_Unit::Btn_Select_Eng_UnitClick()
{
    const QVariant number = CB_Select_Unit->currentData();
    // With an empty list, the field gets '0'.
    E_Selected_EU->setText(QString::number(number.isValid() ? number.toInt() : 0));
}
