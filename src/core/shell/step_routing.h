#pragma once

#include <QString>

// What a click on one of the main window's buttons does. Every step after
// New and Open needs an open configuration.
enum class Step {
    None,
    NewConfiguration,
    OpenConfiguration,
    Close,
    About,
    Options,
    ProjectNotValid,  // message 18
    SetCommunication,
    SetModbusAccess,
    SetBacnetAccess,
    EdeFile,
    DataMap,
    UpdateDevice,
};

Step routeStep(const QString &buttonName, bool configurationOpen);

// The EDE file name from what the user chose: ".csv" is appended unless
// the name already ends with it, in any case.
QString edeFileName(const QString &chosen);
