/*
 * Connects a voice module through a port and disconnects it. ConnectDevice tries each transport
 * until one detects a device, and falls back to a bridge-renewal prompt when Connect fails;
 * DisconnectDevice closes the current transport. Both hold the module object's lock. ConnectModule
 * builds on ConnectDevice: it enters control mode, reads the version and language, resets the
 * content store and applies the stored settings. Along the way it updates a ConnectionState that
 * the front end is told about at each stage, and DisconnectModule undoes these steps.
 */
#include "desk/model/connection.h"

#include <cstdio>
#include <mutex>

#include "common/platform/paths.h"
#include "desk/model/program_data.h"
#include "desk/model/word_set_labels.h"

namespace {

constexpr const char* kOpenFailedText = "Could not open the port \"%s\".\n";
constexpr const char* kNotDetectedText = "Could not detect device connected to port \"%s\".\n";
constexpr const char* kConnectFailedText = "Could not connect to device at port \"%s\".\n";
constexpr const char* kCloseFailedText = "Error while closing the port \"%s\".\n";
constexpr const char* kDetectedStatus = "Detected %s on %s...";
constexpr const char* kConnectedStatus = "Connected to %s on %s";
constexpr const char* kDisconnectedStatus = "Disconnected";
constexpr const char* kBridgeOfferText =
    "A '%s' device has been found, but the \"bridge\" software is not responding or it is outdated.\n\n"
    "Do you want to download the updated \"bridge\" software to the device?";
constexpr const char* kBridgeManualText =
    "A '%s' device has been found, but the \"bridge\" software is not responding or it is outdated.\n\n"
    "You need to manually download the updated \"bridge\" software to the device (see instructions).\n";
constexpr const char* kMemoryCheckFailedText =
    "The internal message memory check has failed.\nA recovery attempt will be performed, which may erase all "
    "messages.";
constexpr const char* kRecoveryFailedText = "Message recovery failed!";

// Measures the length with a null buffer first, then writes into a string of exactly that size;
// the extra byte is for the terminator. A negative length from a format error gives an empty
// string. Both arguments are always passed, and formats with one "%s" ignore the second.
std::string Format(const char* format, const std::string& a, const std::string& b = {}) {
    int n = std::snprintf(nullptr, 0, format, a.c_str(), b.c_str());
    std::string text(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, format, a.c_str(), b.c_str());
    return text;
}

// Restores the cursor on every path.
class WaitCursor {
public:
    explicit WaitCursor(IUserInterface& ui) : ui_(ui) { ui_.BeginWaitCursor(); }
    ~WaitCursor() { ui_.EndWaitCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    IUserInterface& ui_;
};

// A host answered Detect but Connect failed: offer to renew its bridge
// software. True when the connection may go on.
bool BridgeRenewalPrompt(CVoiceModule& module, CVoiceProxy& proxy) {
    IUserInterface& ui = module.UserInterface();
    const std::string name = proxy.GetDeviceName();
    std::optional<std::string> file = proxy.GetBridgeFile();
    // Without a bridge file the user can only be told to update manually, and the connection is
    // abandoned.
    if (!file) {
        ui.ShowMessage(Format(kBridgeManualText, name), "Warning", kIconWarning, kButtonsOk);
        return false;
    }
    // Yes tries the update from the data folder and its result decides; No goes on; Cancel or
    // closing the box ends the connection.
    switch (ui.ShowMessage(Format(kBridgeOfferText, name), "Confirmation", kIconQuestion, kButtonsYesNoCancel)) {
        case kResultYes:
            return proxy.UpdateBridge(platform::DataFolder() + "/" + *file, &ui);
        case kResultNo:
            return true;  // go on as if Connect had succeeded
        default:
            return false;
    }
}

// The device's name, with its detail (for example the bridge version) when
// it gives one.
std::string DeviceTitle(CVoiceProxy& proxy) {
    std::string name = proxy.GetDeviceName();
    if (std::string detail = proxy.GetDeviceDetail(); !detail.empty()) name += " (" + detail + ")";
    return name;
}

void CheckMessageMemory(CVoiceModule& module) {
    std::int32_t status = 0;
    // A failed check call or a zero status means there is nothing to repair. Only a nonzero status
    // leads to the warning and a recovery pass (CheckMemory with true), whose failure or nonzero
    // status is reported.
    if (!module.CheckMemory(false, status) || status == 0) return;
    IUserInterface& ui = module.UserInterface();
    ui.ShowMessage(kMemoryCheckFailedText, "Warning", kIconWarning, kButtonsOk);
    if (!module.CheckMemory(true, status) || status != 0)
        ui.ShowMessage(kRecoveryFailedText, "Warning", kIconWarning, kButtonsOk);
}

}  // namespace

WordSetLabelTables IConnectionFrontEnd::WordSetLabels(int language) {
    return model::DefaultWordSetLabels(language);
}

bool ConnectDevice(CVoiceModule& module, const std::string& port) {
    std::lock_guard lock(module);
    WaitCursor cursor(module.UserInterface());
    CVoiceProxy* found = nullptr;
    for (std::size_t i = 0; i < kTransportCount && !found; ++i) {
        CVoiceProxy* proxy = module.Transports().At(i);
        if (!proxy) continue;
        // The current transport follows the probe and is reset to none on every failure path.
        module.SetCurrentTransport(proxy);
        if (!proxy->OpenPort(port)) {
            // A port that cannot be opened fails the same way for every
            // kind of link: no further transport is tried.
            module.SetCurrentTransport(nullptr);
            module.Report(Format(kOpenFailedText, port), true, kIconError);
            return false;
        }
        // A transport that opens the port but detects nothing closes it again and the loop tries
        // the next; the first one that detects stops the loop.
        if (proxy->Detect()) {
            found = proxy;
        } else {
            proxy->ClosePort();
        }
    }
    if (!found) {
        module.SetCurrentTransport(nullptr);
        module.Report(Format(kNotDetectedText, port), false, kIconError);
        return false;
    }
    IUserInterface& ui = module.UserInterface();
    ui.SetStatusText(Format(kDetectedStatus, found->GetDeviceName(), port));
    // A failed Connect is not fatal when the bridge prompt says to go on (No, or an update that
    // succeeded).
    if (!found->Connect() && !BridgeRenewalPrompt(module, *found)) {
        // The system error is saved before ClosePort and SetCurrentTransport can overwrite it, and
        // restored just before Report.
        platform::ErrorCode error = platform::LastError();
        found->ClosePort();
        module.SetCurrentTransport(nullptr);
        platform::SetLastError(error);
        module.Report(Format(kConnectFailedText, port), true, kIconError);
        return false;
    }
    ui.SetStatusText(Format(kConnectedStatus, DeviceTitle(*found), port));
    return true;
}

void DisconnectDevice(CVoiceModule& module, const std::string& port) {
    std::lock_guard lock(module);
    module.UserInterface().SetStatusText(kDisconnectedStatus);
    CVoiceProxy* proxy = module.CurrentTransport();
    bool closed = !proxy || proxy->ClosePort();
    // Taken straight after ClosePort, so clearing the transport cannot replace it before the
    // warning.
    platform::ErrorCode error = platform::LastError();
    module.SetCurrentTransport(nullptr);
    if (!closed) {
        platform::SetLastError(error);
        module.Report(Format(kCloseFailedText, port), true, kIconWarning);
    }
}

bool ConnectModule(CProgramData& data, const std::string& port, ConnectionState& state,
                   IConnectionFrontEnd& frontEnd) {
    if (state.connected) return true;
    CVoiceModule& module = data.module;
    if (!ConnectDevice(module, port)) return false;
    state.connected = true;
    // State is reset for the new device before the front end first hears of it, so the enable
    // rules see version -1 and settings not applied.
    state.versionId = -1;
    state.settingsApplied = false;
    state.port = port;
    if (CVoiceProxy* proxy = module.CurrentTransport()) state.deviceName = DeviceTitle(*proxy);
    frontEnd.OnConnectionChanged(state);

    // Every failure after the device is connected reports the state as disconnected first. It
    // leaves control mode only when control was entered, then closes the port.
    auto fail = [&](bool leaveControl) {
        state.connected = false;
        frontEnd.OnConnectionChanged(state);
        if (leaveControl) module.LeaveControl();
        DisconnectDevice(module, port);
        return false;
    };
    if (!module.EnterControl()) return fail(false);
    std::int32_t versionId = -1;
    if (!module.ReadVersionId(versionId)) return fail(true);
    state.versionId = versionId;

    // The memory check runs only from kMessageMemoryVersion (9) on; a version 8 module skips it.
    if (versionId >= kMessageMemoryVersion) CheckMessageMemory(module);
    data.progress.Nudge(true);
    module.SetTimeout(kConnectedRecognitionTimeout);
    data.store.SetFeatures(versionId);
    // Features follow the version ID. The grammar count is read only from version 2 on, after the
    // reset and before the front end refills the group list.
    data.store.ResetModel();
    if (versionId >= kGrammarsVersion) data.store.ReadGrammarCount(module);
    frontEnd.OnModelReset(state);

    // A module that answers a negative version ID has no language to ask
    // for or to set; it keeps the labels loaded before connection.
    if (versionId >= 0) {
        std::int32_t language = 0;
        // When the language read fails, the code falls back to language 0, which is still set on
        // the module and used to pick the word-set labels.
        if (!module.ReadLanguage(language)) language = 0;
        module.SetLanguage(language);
        state.language = language;
        data.store.LoadWordSetLabels(frontEnd.WordSetLabels(language));
    }

    // If the module does not take every stored setting, settingsApplied stays false, but the
    // connection still succeeds.
    state.settingsApplied = ApplyRecognitionSettings(module, frontEnd.StoredRecognitionSettings(), versionId);
    frontEnd.OnConnectionChanged(state);
    return true;
}

void DisconnectModule(CProgramData& data, ConnectionState& state, IConnectionFrontEnd& frontEnd,
                      const std::function<void()>& stopReaders) {
    if (!state.connected) return;
    // The front end hears of the disconnection before the readers stop, and again once the port is
    // closed and the progress nudged.
    state.connected = false;
    frontEnd.OnConnectionChanged(state);
    if (stopReaders) stopReaders();
    CVoiceModule& module = data.module;
    module.SetTimeout(kDisconnectedRecognitionTimeout);
    module.LeaveControl();
    DisconnectDevice(module, state.port);
    data.progress.Nudge(false);
    frontEnd.OnConnectionChanged(state);
}
