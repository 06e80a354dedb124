// CProgramData: the program's data object, shared by both front ends.
//
// Holds, in this order, the module object, the content store and the progress
// tracker; they live exactly as long as the front end's main object (the main
// window in orvanidesk). Every model operation that talks to the module gets
// this object and goes through `module`.
#pragma once

#include "desk/model/content_store.h"
#include "desk/model/progress_tracker.h"
#include "desk/module/voice_module.h"

class CProgramData {
public:
    // ui: how the module layer reaches the user. makeSerial: the transports'
    // serial ports (empty: real ports; tests pass fakes).
    explicit CProgramData(IUserInterface& ui, const SerialFactory& makeSerial = {}) : module(ui, makeSerial) {}
    CProgramData(const CProgramData&) = delete;
    CProgramData& operator=(const CProgramData&) = delete;

    CVoiceModule module;
    CContentStore store;
    CProgressTracker progress;
};
