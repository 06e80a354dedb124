// A personality is what sits behind the simulator's serial line: the module
// on a direct link, a host board with its boot loader and bridge software,
// the module's own boot loader. The simulator core owns the pseudo-terminal,
// time, faults and the transcript; a personality only turns the bytes it
// receives into bytes it sends, at module times it chooses.
//
// Threading: every call into a personality comes from the simulator's own
// thread while the simulator's lock is held, so a personality needs no locks
// of its own and may use the state through ISimLine::State().
//
// Time: personalities think in module milliseconds (ISimLine::NowMs). The
// core maps them onto the wall clock with the time scale (a scale of 0.01
// makes a 5 s listening window last 50 ms of real time).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/line_signals.h"
#include "sim/module_state.h"
#include "sim/outcome.h"

namespace sim {

class CSimPersonality;

// The line and the world as a personality sees them.
class ISimLine {
public:
    virtual ~ISimLine() = default;

    // Module time in milliseconds since the simulator started.
    virtual std::uint64_t NowMs() const = 0;
    // One reply: bytes sent to the client, not before module time `atMs`
    // (now when it has passed). Replies leave in order; the fault injector
    // treats each call as one reply (drop, garbage, late).
    virtual void SendAt(std::uint64_t atMs, std::string_view bytes) = 0;
    void Send(std::string_view bytes) { SendAt(NowMs(), bytes); }
    // Drops replies that have not left yet (a break cancels what was pending).
    virtual void CancelPendingReplies() = 0;
    // The rate the client set on its side of the line (tcgetattr on the
    // master); 0 when unknown.
    virtual std::uint32_t BaudRate() const = 0;
    // Takes the first queued outcome that an operation of kind `target` can use.
    virtual std::optional<SimOutcome> TakeOutcome(OutcomeTarget target) = 0;
    // The module's stored contents (shared by all personalities).
    virtual SimModuleState& State() = 0;
    // Hands the line to another personality once the current call returns
    // (a host board entering bridge mode, a module jumping to its boot loader).
    virtual void SwitchTo(std::unique_ptr<CSimPersonality> next) = 0;
    // A line of text in the transcript's log, for people reading it.
    virtual void Note(std::string_view text) = 0;

    // RTS, DTR and break as the client drives them now (all off while no
    // client has the port open). Clients reach them through the port's
    // line-signal channel (CSerial does that on its own).
    virtual SimLineSignals LineSignals() const = 0;
    // The device leaves the bus and comes back, as a USB board does when it
    // resets into its boot loader: the port vanishes now (registration
    // removed, the client's descriptor hangs up, pending bytes are lost) and
    // is registered again `afterMs` module milliseconds later under `newName`
    // (empty: the same name). The personality keeps its state; it is not told
    // that the client went away.
    virtual void Reenumerate(const std::string& newName, std::uint32_t afterMs) = 0;
    // The name the port is registered under (the one it will come back under
    // while it is away).
    virtual std::string PortName() const = 0;
    // Friendly name and hardware identifier of the registrations from now on
    // (a board in its boot loader shows another USB product id); an empty
    // hardware identifier writes no NAME.hwid.
    virtual void SetPortIdentity(const std::string& friendlyName, const std::string& hardwareId) = 0;
};

class CSimPersonality {
public:
    virtual ~CSimPersonality() = default;
    CSimPersonality() = default;
    CSimPersonality(const CSimPersonality&) = delete;
    CSimPersonality& operator=(const CSimPersonality&) = delete;

    // Short name for logs and the --personality option ("module", "bootloader").
    virtual std::string Name() const = 0;
    // Called once when the personality takes over the line.
    virtual void OnAttach(ISimLine& /*line*/) {}
    // One byte from the client.
    virtual void OnByte(std::uint8_t byte, ISimLine& line) = 0;
    // Module time at which OnTimer should run next; nothing when no
    // operation is in progress.
    virtual std::optional<std::uint64_t> NextDeadlineMs() const = 0;
    virtual void OnTimer(ISimLine& line) = 0;
    // The client closed the port: half-done exchanges end, the personality
    // becomes ready for the next client.
    virtual void OnClientClosed(ISimLine& line) = 0;
    // A client opened the port (before the lines it raised on opening are
    // reported through OnLineSignals).
    virtual void OnClientOpened(ISimLine& /*line*/) {}
    // RTS, DTR or break changed; `signals` is the new state (also
    // line.LineSignals()). Called once per change, in the order the client
    // made them, between the bytes it sent before and after.
    virtual void OnLineSignals(const SimLineSignals& /*signals*/, ISimLine& /*line*/) {}
};

using SimPersonalityFactory = std::function<std::unique_ptr<CSimPersonality>()>;

// Personalities by name, for the program's --personality option. A
// personality in its own file registers itself with a static
// CSimPersonalityRegistrar (the library is linked whole into the program
// and the tests, so such files need no other reference).
bool RegisterSimPersonality(const std::string& name, SimPersonalityFactory factory);
// Nothing when the name is unknown.
std::unique_ptr<CSimPersonality> CreateSimPersonality(const std::string& name);
std::vector<std::string> SimPersonalityNames();

struct CSimPersonalityRegistrar {
    CSimPersonalityRegistrar(const std::string& name, SimPersonalityFactory factory) {
        RegisterSimPersonality(name, std::move(factory));
    }
};

}  // namespace sim
