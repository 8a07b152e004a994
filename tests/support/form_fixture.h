#pragma once

#include "recording_dialogs.h"

#include "core/shell/app_state.h"
#include "core/shell/text_catalogue.h"

#include <QTemporaryDir>

#include <memory>

// A project folder open as the configuration, with what a form takes: the
// state, the catalogue and a recording Dialogs seam. The form is created by
// create(), once the test has put its files in place, and kept for the run
// as the program keeps it.
template <typename Form>
struct FormFixture {
    QTemporaryDir dir;
    AppState state;
    TextCatalogue catalogue;
    RecordingDialogs dialogs;
    std::unique_ptr<Form> form;

    FormFixture()
    {
        state.pathProject = dir.path();
        Set_Files(state);
    }
    void create() { form = std::make_unique<Form>(state, catalogue, dialogs); }
};
