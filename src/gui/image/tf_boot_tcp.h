#pragma once

#include "core/image/ping_check.h"
#include "core/shell/result.h"
#include "core/shell/start_program.h"

#include <QDialog>

#include <array>
#include <functional>

struct AppState;
struct UpdateChoices;
class TextCatalogue;
class Dialogs;
class HeaderPanel;
class OctetEdit;
class Pinger;
class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;

// The update dialog: checks that the device answers at the address the
// user enters, then writes the update job into the program folder and runs
// the external updater. Created once for the run and reused; the address,
// the check boxes and the BACnet type stay between showings.
class TFBootTCP : public QDialog {
    Q_OBJECT
public:
    // Runs the updater and waits for it; Start_Program in the program.
    using ProgramRunner = std::function<Result<ProgramRun>(const QString &program)>;

    TFBootTCP(AppState &state, const TextCatalogue &catalogue, Dialogs &dialogs, Pinger &pinger,
              QWidget *parent = nullptr);

    void setProgramRunner(ProgramRunner runner) { m_runner = std::move(runner); }
    void setPingTiming(PingCheck::Timing timing) { m_check.setTiming(timing); }
    // The project's BACnet side for the job: 1 MS/TP, anything else BACnet/IP.
    void setBACnetType(int type) { m_bacnetType = type; }
    int bacnetType() const { return m_bacnetType; }

    // The address page, with the remembered address when it is valid.
    void FormShow();
    int exec() override;
    void Set_Lang();

    // The four octet texts joined by ".", as typed.
    QString ipAddressText() const;
    UpdateChoices choices() const;
    bool pingSucceeded() const { return Esegui_Ping; }
    bool isChecking() const { return m_check.isRunning(); }

    void Btn_PingClick();
    void Btn_NextClick();
    void Btn_UpdateClick();

protected:
    void hideEvent(QHideEvent *event) override;
    void reject() override;

private:
    void showAddressPage(bool shown);
    void onPingChecked(const PingCheck::Result &result);
    void showPingResult(int entry);
    void setChecking(bool checking);
    void focusInvalidOctet();
    void forgetPing();

    AppState &m_state;
    const TextCatalogue &m_catalogue;
    Dialogs &m_dialogs;
    PingCheck m_check;
    ProgramRunner m_runner;
    int m_bacnetType = 0;
    bool Esegui_Ping = false;
    bool m_updating = false;
    int m_pingEntry = 0;  // the text LPing shows, 0 for none
    QString m_pingedAddress;  // of the check under way or last run
    static constexpr int Waiting_For_Reply = 1729;

    HeaderPanel *m_header;
    QWidget *P_Buttons;
    QLabel *L_IP_Address;
    std::array<OctetEdit *, 4> E_IP{};
    std::array<QLabel *, 3> L_Dot{};
    QLabel *L_Ping;
    QPushButton *Btn_Ping;
    QLabel *LPing;
    QPushButton *Btn_Cancel;
    QPushButton *Btn_Next;
    QLabel *L_Options;
    QCheckBox *CB_Firmware;
    QCheckBox *CB_Read_Firm;
    QCheckBox *CB_Conf;
    QCheckBox *CB_Read_Conf;
    QPushButton *Btn_Update;
};
