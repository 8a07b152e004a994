#pragma once

#include "core/communication/par_gen.h"

#include <QDialog>
#include <QList>

#include <array>

struct AppState;
class TextCatalogue;
class Dialogs;
class HeaderPanel;
class OctetEdit;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class ScreenFit;

// The Set Communication dialog: edits ParGen.xml of the open configuration.
// Created once for the run and reused; each opening reloads the file, only
// OK writes it. The collapsed or expanded state of the groups survives
// between openings.
class TFParGen : public QDialog {
    Q_OBJECT
public:
    TFParGen(AppState &state, const TextCatalogue &catalogue, Dialogs &dialogs, QWidget *parent = nullptr);

    // Loads ParGen.xml (or the defaults) into the controls and lays them out.
    // False, after showing the parser's error, when the file is not well-formed.
    bool FormShow();
    // Opens the dialog modally: FormShow, then the modal loop. Rejected at
    // once when the file could not be read. Accepted when the file was written.
    int exec() override;

    // Takes every caption and hint from the catalogue again.
    void Set_Lang();

    // The values as the controls hold them now.
    ParGen values() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // A group box with its collapse and expand buttons.
    struct Fold {
        QGroupBox *box = nullptr;
        QToolButton *collapse = nullptr;
        QToolButton *expand = nullptr;
        QList<QWidget *> firstRow;  // hidden while collapsed
        bool expanded = true;
    };
    struct Caption {
        QWidget *widget;
        int entry;
    };
    using OctetRow = std::array<OctetEdit *, 4>;

    void createTypeGroup();
    void createBacnetGroup();
    void createSerialGroup();
    void createModbusGroup();
    void createButtons();
    Fold &addFold(Fold &fold, const char *name);
    OctetRow addOctetRow(QWidget *group, const QString &namePrefix, int top);
    void watchChanges();

    void showValues(const ParGen &p);
    void setFoldExpanded(Fold &fold, bool expanded);
    void RePosition_Objects();
    // The groups scroll above OK and Cancel in whatever height the screen gives.
    void placeScrollAndButtons();
    void Btn_OKClick();
    // The edit a validation message is about (by its catalogue entry), and
    // putting the cursor there after the message.
    QLineEdit *fieldOf(int entry) const;
    void focusField(int entry);
    void Btn_CancelClick();
    void On_Change();

    AppState &m_state;
    const TextCatalogue &m_catalogue;
    Dialogs &m_dialogs;
    bool Is_Change = false;
    QList<Caption> m_captions;

    ScreenFit *m_screenFit;
    QScrollArea *m_scroll;
    QWidget *m_groups;  // what scrolls: the header and the groups
    HeaderPanel *m_header;
    Fold m_typeFold;
    Fold m_bacnetFold;
    Fold m_serialFold;
    Fold m_modbusFold;

    QComboBox *CB_BACnet_Type = nullptr;

    OctetRow E_IP{}, E_SM{}, E_GAT{};
    QCheckBox *CB_EN_GAT = nullptr;
    QLabel *L_BACnet_Port = nullptr;
    QLineEdit *E_PORT = nullptr;
    QLabel *L_BACnet_Dev_Name = nullptr;
    QLineEdit *E_BACnet_Name_Station = nullptr;
    QLabel *L_BACnet_Dev_Ident = nullptr;
    QLineEdit *E_BACnet_Dev_Ide = nullptr;
    QCheckBox *CB_BACnet_IP_Desc_Limit = nullptr;
    QCheckBox *CB_BACnet_IP_EN_BBMD = nullptr;
    QCheckBox *CB_BACnet_IP_EN_FDR = nullptr;

    QComboBox *CB_BACnet_Ser_Baud = nullptr;
    QComboBox *CB_BACnet_Ser_Parity = nullptr;
    QLineEdit *E_BACnet_Ser_Name_Station = nullptr;
    QLineEdit *E_BACnet_Ser_ID = nullptr;
    QLineEdit *E_BACnet_Ser_MaxMaster = nullptr;
    QLineEdit *E_BACnet_Ser_MaxInfoFrames = nullptr;
    QLineEdit *E_BACnet_Ser_Dev_Ide = nullptr;
    QLineEdit *E_BACnet_Ser_Network = nullptr;
    QCheckBox *CB_BACnet_MSTP_Desc_Limit = nullptr;

    OctetRow E_Modbus_IP{}, E_Modbus_SM{}, E_Modbus_GAT{};
    QCheckBox *CB_Modbus_TCP_Master_GAT_En = nullptr;
    QLineEdit *E_TO_Modbus_TCP_Master = nullptr;
    QLineEdit *E_CD_Modbus_TCP_Master = nullptr;
    QLineEdit *E_Port_Modbus_TCP_Master = nullptr;

    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;
};
