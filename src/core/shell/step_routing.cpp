#include "core/shell/step_routing.h"

Step routeStep(const QString &buttonName, bool configurationOpen)
{
    if (buttonName == u"Btn_New")
        return Step::NewConfiguration;
    if (buttonName == u"Btn_Open")
        return Step::OpenConfiguration;
    if (buttonName == u"Btn_Close")
        return Step::Close;
    if (buttonName == u"Btn_Info")
        return Step::About;
    if (buttonName == u"Btn_Opz")
        return Step::Options;

    Step step = Step::None;
    if (buttonName == u"Btn_Prm_Gen")
        step = Step::SetCommunication;
    else if (buttonName == u"Btn_ModTCPM_SetAccess")
        step = Step::SetModbusAccess;
    else if (buttonName == u"Btn_ModTCPM_BACnet_SetAccess")
        step = Step::SetBacnetAccess;
    else if (buttonName == u"Btn_BACnet_EDE_File")
        step = Step::EdeFile;
    else if (buttonName == u"Btn_Data_Map")
        step = Step::DataMap;
    else if (buttonName == u"Btn_CreateBin")
        step = Step::UpdateDevice;
    if (step == Step::None)
        return Step::None;
    return configurationOpen ? step : Step::ProjectNotValid;
}

QString edeFileName(const QString &chosen)
{
    if (chosen.right(4).compare(QStringLiteral(".csv"), Qt::CaseInsensitive) == 0)
        return chosen;
    return chosen + QStringLiteral(".csv");
}
