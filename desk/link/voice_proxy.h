// CVoiceProxy: the transport between the PC and the speech module.
//
// The module operations (desk/module) only ever talk through this interface,
// so they never know whether the module sits on the port itself (CDrumoProxy)
// or behind a host board that relays its bytes (the bridge transports). The
// eighteen operations keep one fixed order in every implementation.
//
// Wire protocol, shared by every transport: a command is one command
// character followed by argument characters; an argument value v travels as
// the byte (v + 0x41) mod 256 ("A" is 0, "Z" is 25, the byte 0x40 is -1). The
// module answers with one status character; when the status carries values,
// the PC pulls each one (see ReceiveArguments), 0x40..0x60 giving -1..31.
//
// Result convention: yes/no with the reason in the thread's last error
// (platform::LastError): the serial error, 258 (kErrorWaitTimeout) when a
// reply did not come in time, 20 (kErrorNotSupported) for an operation this
// kind of link cannot do. No operation shows anything.
//
// Not thread-safe on its own: every call comes from a thread that holds the
// module object's lock (CVoiceModule), which covers a whole exchange.
//
// Proxies are members of the transport table for the whole run and are never
// deleted through this interface, hence the protected destructor.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "common/platform/last_error.h"

class IUserInterface;

class CVoiceProxy {
public:
    // Slot 0: open and configure the port for this kind of link.
    virtual bool OpenPort(const std::string& portName) = 0;
    // Slot 1: close the port; yes when the close succeeded.
    virtual bool ClosePort() = 0;
    // Slot 2: drop everything in both serial buffers; the serial error code.
    virtual platform::ErrorCode Discard() = 0;
    // Slot 3: does this kind of device answer on the open port? Fills the
    // device name and detail.
    virtual bool Detect() = 0;
    // Slot 4: make the module reachable (through the host's bridge software
    // where there is a host).
    virtual bool Connect() = 0;
    // Slot 5: download bridge software to the host board, reporting progress
    // through `progress` (may be null).
    virtual bool UpdateBridge(const std::string& filePath, IUserInterface* progress) = 0;
    // Slot 6: what Detect found ("Drumo", "Orvani", "Orvani 3", a board name).
    virtual std::string GetDeviceName() const = 0;
    // Slot 7: revision or version text ("Rev 2"); may be empty.
    virtual std::string GetDeviceDetail() const = 0;
    // Slot 8: file name of bridge software the PC can download to this host;
    // none when it cannot.
    virtual std::optional<std::string> GetBridgeFile() const = 0;
    // Slot 9: name of this host's code template; may be empty.
    virtual std::string GetTemplateName() const = 0;
    // Slot 10: one command: the command character and its argument values.
    // An empty span sends the command character alone.
    virtual bool SendCommand(char command, std::span<const std::int32_t> values) = 0;
    // Slot 11: one status character within timeoutTenths x 100 ms; a negative
    // timeout waits without limit. A timeout leaves 258 as the last error.
    virtual bool ReceiveReply(std::uint8_t& reply, int timeoutTenths) = 0;
    // Slot 12: pull values.size() argument values of the current reply. Yes
    // only when all arrived; the values received before a failure stay. When
    // a byte that is not an argument character ended the pull, its raw value
    // (0..255) is stored in the place of the value being fetched, so callers
    // can tell an ending status character from silence (nothing arrived: the
    // place is left as it was). Such a byte leaves the last error 1003
    // (kErrorCanNotComplete).
    virtual bool ReceiveArguments(std::span<std::int32_t> values) = 0;
    // Slot 13: tell the host that the PC opened (on) or closed (off) a prompt.
    virtual bool SignalPrompt(bool on) = 0;
    // Slot 14: interrupt the module and make it ready for commands.
    virtual bool EnterControlMode() = 0;
    // Slot 15: end command exchange.
    virtual bool LeaveControlMode() = 0;
    // Slot 16: remember the module's recognition language.
    virtual bool StoreLanguage(std::uint8_t language) = 0;
    // Slot 17: recall the remembered language.
    virtual bool LoadLanguage(std::uint8_t& language) = 0;

protected:
    CVoiceProxy() = default;
    ~CVoiceProxy() = default;
    CVoiceProxy(const CVoiceProxy&) = delete;
    CVoiceProxy& operator=(const CVoiceProxy&) = delete;
};

// The argument character of a value: (v + 0x41) mod 256.
constexpr std::uint8_t ArgumentCharacter(std::int32_t value) {
    return static_cast<std::uint8_t>(value + 0x41);
}
// Whether a received byte is an argument character (0x40..0x60).
constexpr bool IsArgumentCharacter(std::uint8_t byte) { return byte >= 0x40 && byte <= 0x60; }
// The value of an argument character (-1..31).
constexpr std::int32_t ArgumentValue(std::uint8_t byte) { return static_cast<std::int32_t>(byte) - 0x41; }
