#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

class QLabel;

// The look every window shares: the light beige background and Verdana
// 8 point (the system's sans-serif where Verdana is missing).
void applyCommonLook(QWidget *form);

// Creates a child control with its control name as objectName at a fixed
// place: forms are laid out in pixels, and tests find controls by name.
template <typename Control>
Control *placeControl(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *control = new Control(parent);
    control->setObjectName(name);
    control->setGeometry(geometry);
    return control;
}

// The header of every dialog: the product code in large grey type
// (L_SW_Code) and the dialog's subtitle (L_SW_Desc).
class HeaderPanel : public QWidget {
    Q_OBJECT
public:
    explicit HeaderPanel(QWidget *parent = nullptr, const QString &objectName = QStringLiteral("P_Title"));

    QLabel *codeLabel() const { return m_code; }
    QLabel *descriptionLabel() const { return m_desc; }
    void setDescription(const QString &text);

private:
    QLabel *m_code;
    QLabel *m_desc;
};
