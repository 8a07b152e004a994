#pragma once

#include "core/access/data_map.h"
#include "core/shell/app_state.h"
#include "core/shell/step_routing.h"
#include "core/shell/text_catalogue.h"
#include "gui/shell/qt_translations.h"

#include <QWidget>

#include <map>
#include <optional>

class Dialogs;
class Pinger;
class QLabel;
class QPushButton;
class ReleaseCheck;
class ReleaseCheckTimer;
class TFAbout;
class TFBACnet_Eng_Unit;
class TFBACnetSetAccess;
class TFBootTCP;
class TFCompare;
class TFAddDevice;
class TFDataMap;
class TFNew_Project;
class TFOpenConf;
class TFParGen;
class TFSetAccessTCP;
class TFSoftOptions;

// The main window: the numbered steps of a configuration. It owns the
// process-wide state (folders, open configuration, settings, texts) and
// creates each dialog once, at its first use (the window shows sooner),
// handing each what it needs. The accessors create a dialog not built yet.
class TFTessivoreFirmWare : public QWidget {
    Q_OBJECT
public:
    TFTessivoreFirmWare(const QString &dirProgram, Dialogs &dialogs, const QString &webBaseUrl,
                        QWidget *parent = nullptr);
    ~TFTessivoreFirmWare() override;

    const AppState &state() const { return m_state; }
    AppState &state() { return m_state; }
    const TextCatalogue &catalogue() const { return m_catalogue; }
    ReleaseCheckTimer *releaseTimer() const { return m_releaseTimer; }

    void Set_Lang();
    void Change_Language();
    // A click on a button of the window, which starts its step.
    void Btn_Click(QPushButton *button, Step step);
    void Create_New_Project();
    void Open_Project();
    void Update_Device();
    void BACnet_EDE_File();
    // The data map; a row it asks for opens in its table dialog once the map closes.
    void Data_Map();
    // The open configuration against another one, or its bin folder against
    // another bin folder; a row asked for opens as from the data map.
    void Compare_With();
    // Devices from a template into both tables of the open configuration,
    // both files written when all fit.
    void Add_Device();
    // A new configuration made again from a bin folder (from Open Configuration).
    void Recover_Project();

    TFNew_Project *newProjectDialog();
    TFOpenConf *openConfDialog();
    TFSoftOptions *optionsDialog();
    TFAbout *aboutDialog();
    TFParGen *parGenDialog();
    TFBootTCP *updateDialog();
    TFSetAccessTCP *setAccessTcpDialog();
    TFBACnet_Eng_Unit *unitPickerDialog();
    TFBACnetSetAccess *bacnetAccessDialog();
    TFDataMap *dataMapDialog();
    TFCompare *compareDialog();
    TFAddDevice *addDeviceDialog();
    // What the last step wrote ("EDE file written: ..."), empty before.
    QString statusText() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QPushButton *addButton(const char *name, Step step, int x, int y, int w, int h);
    void placeControls();
    void showConfigurationLabels();
    void showNoConfiguration();
    void updateReleaseTimer();
    void showReleaseNotice(bool newerRelease);
    void openTableAt(const TableRow &row);

    Dialogs &m_dialogs;
    QString m_webBaseUrl;
    AppState m_state;
    TextCatalogue m_catalogue;
    QtTranslations m_qtTranslations;  // Qt's own texts (standard buttons, file dialogs)

    std::map<QString, QPushButton *> m_buttons;
    QLabel *m_code = nullptr;
    QLabel *m_desc = nullptr;
    QLabel *m_begin = nullptr;
    QLabel *m_nameConf = nullptr;
    QLabel *m_nameConfL2 = nullptr;
    QLabel *m_steps[5] = {};
    QLabel *m_web = nullptr;
    QLabel *m_updateNotice = nullptr;
    QLabel *m_status = nullptr;

    ReleaseCheck *m_releaseCheck = nullptr;
    ReleaseCheckTimer *m_releaseTimer = nullptr;

    TFNew_Project *m_newProject = nullptr;
    TFOpenConf *m_openConf = nullptr;
    TFAbout *m_about = nullptr;
    TFSoftOptions *m_options = nullptr;
    TFParGen *m_parGen = nullptr;
    TFBACnet_Eng_Unit *m_unitPicker = nullptr;
    TFBACnetSetAccess *m_bacnetAccess = nullptr;
    TFSetAccessTCP *m_setAccessTcp = nullptr;
    Pinger *m_pinger = nullptr;
    TFBootTCP *m_bootTcp = nullptr;
    TFDataMap *m_dataMap = nullptr;
    TFAddDevice *m_addDevice = nullptr;
    std::optional<TableRow> m_rowFromMap;
    TFCompare *m_compare = nullptr;
    std::optional<TableRow> m_rowFromCompare;
    bool m_recoverAsked = false;
};
