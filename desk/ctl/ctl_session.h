// CCtlSession: one orvanictl run against one module: the program data, the
// workers, the connection and the full read that most commands need first.
#pragma once

#include <string>

#include "desk/ctl/console_user_interface.h"
#include "desk/model/connection.h"
#include "desk/model/enable_rules.h"
#include "desk/model/full_read.h"
#include "desk/model/program_data.h"

// Exit codes of orvanictl.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // the module or a file operation failed, or the user said no
inline constexpr int kExitUsage = 2;    // the command line was wrong
inline constexpr int kExitCancelled = 3;  // the user stopped it (Ctrl+C)

class CCtlSession : public IConnectionFrontEnd {
public:
    CCtlSession(CConsoleUserInterface& ui, std::string settingsFile);
    ~CCtlSession() override;
    CCtlSession(const CCtlSession&) = delete;
    CCtlSession& operator=(const CCtlSession&) = delete;

    // Connects to `port` (the Connect command's whole sequence).
    bool Connect(const std::string& port);
    void Disconnect();
    // Group reader, then command reader from `firstRow` over every row.
    bool ReadAll(int firstRow = 0);

    // The interface state for a selection (connected, nothing busy).
    InterfaceState State(int group, int selected);
    // The enable rule of `command`; when it refuses, a note says what was
    // asked and the result is false.
    bool Allowed(int command, int group, int selected, const std::string& what);

    CProgramData& Data() { return data_; }
    CProgramWorkers& Workers() { return workers_; }
    CWorkerWaiter& Waiter() { return waiter_; }
    const ConnectionState& Connection() const { return state_; }
    CConsoleUserInterface& Ui() { return ui_; }
    const std::string& SettingsFile() const { return settingsFile_; }

    RecognitionSettings StoredRecognitionSettings() override;

private:
    CConsoleUserInterface& ui_;
    std::string settingsFile_;
    CProgramData data_;
    CWorkerWaiter waiter_;
    CProgramWorkers workers_;
    ConnectionState state_;
};
