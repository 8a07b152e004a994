#pragma once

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
    Compare,  // the open configuration against another one or a bin folder
    AddDevice,  // requests and objects of a device template into both tables
};

// The step a click starts: a step that needs an open configuration becomes
// ProjectNotValid while none is open.
Step routeStep(Step clicked, bool configurationOpen);
