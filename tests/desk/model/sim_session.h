// A connected program against the in-process simulator, for the model tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "desk/model/connection.h"
#include "desk/model/full_read.h"
#include "desk/model/program_data.h"
#include "sim/module_state_json.h"
#include "sim/simulator.h"
#include "tests/support/recording_user_interface.h"
#include "tests/support/temp_folder.h"

// On a load failure EXPECT_TRUE records the error, but the test goes on with whatever state was
// filled.
inline sim::SimModuleState DemoState() {
    sim::SimModuleState state;
    std::string error;
    EXPECT_TRUE(sim::LoadModuleState(std::string(ORVANI_SOURCE_DIR) + "/data/demo-module.json", state, &error))
        << error;
    return state;
}

// Commands "C0".."Cn-1" in a group of the state, each trained twice.
inline void FillGroup(sim::SimModuleState& state, int group, int count, int trainings = 2) {
    // Labels are 'C' plus a letter counted from 'A', so a count of 3 gives CA, CB and CC.
    auto& commands = state.groups[static_cast<std::size_t>(group)].commands;
    // Existing commands in the group are replaced, not added to.
    commands.clear();
    for (int i = 0; i < count; ++i) {
        sim::SimCommand c;
        c.label = "C" + std::string(1, static_cast<char>('A' + i));
        c.trainings = trainings;
        c.data = sim::MakeTrainingData(group, i, c.label, trainings);
        commands.push_back(c);
    }
}

// Starts from the default module state and empties every group's command list.
inline sim::SimModuleState EmptyState() {
    sim::SimModuleState state = sim::DefaultModuleState();
    for (auto& g : state.groups) g.commands.clear();
    return state;
}

// Member order drives both construction and teardown: the folder first, then the UI, the
// simulator, the program data, the waiter and the workers.
class SimSession {
public:
    // personality: what sits on the line instead of the module itself.
    SimSession(sim::SimModuleState state, sim::SimPersonalityFactory personality)
        : SimSession(std::move(state), [p = std::move(personality)](sim::SimOptions& o) { o.personalityFactory = p; }) {}
    // configure: changes to the simulator's options (another personality).
    explicit SimSession(sim::SimModuleState state, const std::function<void(sim::SimOptions&)>& configure = {}) {
        // The direct link keeps the language in the settings file: keep the
        // tests out of the user's.
        setenv("XDG_CONFIG_HOME", folder_.File("config").c_str(), 1);
        // The port folder and the time scale of 0.02 are set before configure runs, so a caller
        // can override them; the Uno session sets 0.1.
        sim::SimOptions options;
        options.portsFolder = folder_.File("ports");
        options.timeScale = 0.02;
        if (configure) configure(options);
        // If Start fails, started_ stays false and Connect returns false without touching the
        // port.
        simulator_ = std::make_unique<sim::CSimulator>(options, std::move(state));
        std::string error;
        started_ = simulator_->Start(&error);
        EXPECT_TRUE(started_) << error;
        // The workers are built on the program data and report to waiter_, which ReadAllContents
        // waits on.
        data_ = std::make_unique<CProgramData>(ui_);
        workers_ = std::make_unique<CProgramWorkers>(*data_);
        workers_->SetNotify(&waiter_);
    }
    // Disconnect runs first; the workers are released before the data they use, and the simulator
    // stops last.
    ~SimSession() {
        Disconnect();
        workers_.reset();
        data_.reset();
        simulator_->Stop();
    }

    // Connect and Disconnect share state_ and frontEnd_, so the connection state can be checked
    // afterwards.
    bool Connect() { return started_ && ConnectModule(*data_, simulator_->PortPath(), state_, frontEnd_); }
    void Disconnect() {
        // The callback stops the workers' readers as part of disconnecting.
        DisconnectModule(*data_, state_, frontEnd_, [this] { workers_->StopReaders(); });
    }
    // Reading starts only if the connection succeeded.
    bool ConnectAndRead() { return Connect() && ReadAllContents(*workers_, waiter_, 0); }

    CProgramData& Data() { return *data_; }
    CContentStore& Store() { return data_->store; }
    CVoiceModule& Module() { return data_->module; }
    CProgramWorkers& Workers() { return *workers_; }
    CWorkerWaiter& Waiter() { return waiter_; }
    sim::CSimulator& Simulator() { return *simulator_; }
    CRecordingUserInterface& Ui() { return ui_; }
    const ConnectionState& Connection() const { return state_; }
    const CTempFolder& Folder() const { return folder_; }

    // The texts of every message box so far.
    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const auto& m : ui_.Messages()) texts.push_back(m.text);
        return texts;
    }

private:
    // Declared first, so it is built before the constructor's setenv uses it and destroyed after
    // everything that writes into it.
    CTempFolder folder_;
    CRecordingUserInterface ui_;
    std::unique_ptr<sim::CSimulator> simulator_;
    bool started_ = false;
    std::unique_ptr<CProgramData> data_;
    CWorkerWaiter waiter_;
    std::unique_ptr<CProgramWorkers> workers_;
    ConnectionState state_;
    IConnectionFrontEnd frontEnd_;
};
