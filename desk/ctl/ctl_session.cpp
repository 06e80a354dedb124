/*
 * Implements CCtlSession by wiring the program data, workers and waiter together and handing
 * connect, disconnect and the full read to the model's shared functions, with the session itself
 * as front end. The destructor undoes the constructor's links after disconnecting and stopping the
 * exporter and importer.
 */
#include "desk/ctl/ctl_session.h"

#include "desk/model/content_limits.h"

// workers_ is built from data_, which works only because data_ is declared before it.
CCtlSession::CCtlSession(CConsoleUserInterface& ui, std::string settingsFile)
    : ui_(ui), settingsFile_(std::move(settingsFile)), data_(ui), workers_(data_) {
    workers_.SetNotify(&waiter_);
    data_.progress.Attach(&ui_);
}

CCtlSession::~CCtlSession() {
    Disconnect();
    workers_.exporter.Stop();
    workers_.importer.Stop();
    data_.progress.Attach(nullptr);
}

RecognitionSettings CCtlSession::StoredRecognitionSettings() { return LoadRecognitionSettings(settingsFile_); }

bool CCtlSession::Connect(const std::string& port) { return ConnectModule(data_, port, state_, *this); }

void CCtlSession::Disconnect() {
    DisconnectModule(data_, state_, *this, [this] { workers_.StopReaders(); });
}

bool CCtlSession::ReadAll(int firstRow) { return ReadAllContents(workers_, waiter_, firstRow); }

InterfaceState CCtlSession::State(int group, int selected) {
    // The zero and false describe a state where nothing is busy.
    return QueryInterfaceState(data_.store, state_.connected, 0, false, state_.versionId, group, selected);
}

bool CCtlSession::Allowed(int command, int group, int selected, const std::string& what) {
    if (CommandEnabled(State(group, selected), command)) return true;
    ui_.Note("orvanictl: " + what);
    return false;
}
