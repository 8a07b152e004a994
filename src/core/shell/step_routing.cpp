/*
 * Maps a click to the step that runs, given whether a configuration is open.
 */
#include "core/shell/step_routing.h"

Step routeStep(Step clicked, bool configurationOpen)
{
    switch (clicked) {
    case Step::SetCommunication:
    case Step::SetModbusAccess:
    case Step::SetBacnetAccess:
    case Step::EdeFile:
    case Step::DataMap:
    case Step::UpdateDevice:
    case Step::Compare:
    case Step::AddDevice:
        return configurationOpen ? clicked : Step::ProjectNotValid;
    // The other seven steps, New and Open among them, pass through unchanged.
    default:
        return clicked;
    }
}
