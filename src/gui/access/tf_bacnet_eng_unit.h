#pragma once

#include <QDialog>

#include <optional>

class HeaderPanel;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TextCatalogue;

// The engineering-unit picker of the object grids: the unit number of a
// cell, the name of that unit, and the standard's units by category (or, with
// a search text, every unit whose name or number holds it). Created once for
// the run; the category chosen stays for the next use.
class TFBACnet_Eng_Unit : public QDialog {
    Q_OBJECT
public:
    explicit TFBACnet_Eng_Unit(const TextCatalogue &catalogue, QWidget *parent = nullptr);

    void Set_Lang();
    // Shows the cell's text and fills the unit list; then the modal loop.
    // The field's text when the picker ends with OK, none with Cancel.
    std::optional<QString> choose(const QString &cellText);
    void FormShow(const QString &cellText);

private:
    void fillUnitList();
    void showUnitName();
    void Btn_Select_Eng_UnitClick();
    void Btn_OKClick();
    void followHighlightedUnit();

    const TextCatalogue &m_catalogue;
    // The user highlighted a unit in the list since the field was last typed in.
    bool m_unitHighlighted = false;
    bool m_followingUnit = false;
    HeaderPanel *m_header;
    QLabel *m_selectedLabel;
    QLineEdit *E_Selected_EU;
    QLabel *Label5;
    QLabel *m_newLabel;
    QLabel *m_typeLabel;
    QComboBox *CB_Select_Type;
    QLabel *m_unitLabel;
    QComboBox *CB_Select_Unit;
    QLineEdit *E_Search_EU;
    QPushButton *Btn_Select_Eng_Unit;
    QPushButton *Btn_OK;
    QPushButton *Btn_Cancel;
};
