// The connection flow: from a configured port name to a module ready for
// work, and back.
//
// ConnectDevice / DisconnectDevice probe and close the port (module object's
// lock held throughout). ConnectModule / DisconnectModule are the front ends'
// Connect and Disconnect commands at the level of module calls; the parts
// that belong to a front end (enable rules, group list, word-set labels,
// stored settings) are asked of an IConnectionFrontEnd. Starting the reader
// threads after ConnectModule is the front end's (it owns the workers; see
// StartReaders in program_workers.h).
#pragma once

#include <functional>
#include <string>

#include "desk/model/content_store.h"
#include "desk/model/recognition_settings.h"

class CProgramData;
class CVoiceModule;

// Recognition timeout set at every connection (seconds).
inline constexpr int kConnectedRecognitionTimeout = 5;
// Sent at disconnection.
inline constexpr int kDisconnectedRecognitionTimeout = -1;
// The message memory check runs from this version ID on.
inline constexpr int kMessageMemoryVersion = 9;
inline constexpr int kGrammarsVersion = 2;

struct ConnectionState {
    bool connected = false;
    int versionId = -1;  // -1 until identified
    int language = 0;    // the module's recognition language
    std::string port;
    std::string deviceName;  // "Orvani (Rev 2)"
    // The stored recognition settings were all taken by the module at connection.
    bool settingsApplied = false;
};

class IConnectionFrontEnd {
public:
    virtual ~IConnectionFrontEnd() = default;
    // The connected flag or version changed: evaluate the enable rules.
    virtual void OnConnectionChanged(const ConnectionState& state) { (void)state; }
    // The model was reset for a new connection: refill the group list.
    virtual void OnModelReset(const ConnectionState& state) { (void)state; }
    // Built-in word-set labels of a recognition language.
    virtual WordSetLabelTables WordSetLabels(int language);
    // The recognition settings to apply at connection (the settings file's).
    virtual RecognitionSettings StoredRecognitionSettings() { return {}; }
};

// Probes the transports in order on `port`; on success the module object's
// current transport is the one that answered. Failures are reported through
// the module object's user interface.
bool ConnectDevice(CVoiceModule& module, const std::string& port);
// Closes the current transport's port; the current transport is none after.
void DisconnectDevice(CVoiceModule& module, const std::string& port);

// The Connect command (ignored while connected): ConnectDevice, control mode,
// version ID, message-memory check and repair, timeout 5, features and model
// reset, grammar count, language read and set, word-set labels, stored
// recognition settings. True when connected; false leaves the port closed.
bool ConnectModule(CProgramData& data, const std::string& port, ConnectionState& state,
                   IConnectionFrontEnd& frontEnd);
// The Disconnect command (ignored while not connected). stopReaders stops the
// group reader, then the command reader.
void DisconnectModule(CProgramData& data, ConnectionState& state, IConnectionFrontEnd& frontEnd,
                      const std::function<void()>& stopReaders);
