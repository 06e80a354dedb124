// CSimulator: an emulated Orvani module (or another personality) on a fresh
// pseudo-terminal, for tests in process and for the orvanisim program.
//
// Typical use in a test:
//
//   sim::SimOptions options;
//   options.portsFolder = tempDir;        // keep tests out of the user's folder
//   options.timeScale = 0.05;             // module durations 20 times shorter
//   sim::CSimulator simulator(options);   // the demo-free default module "M"
//   ASSERT_TRUE(simulator.Start());
//   CSerial serial; serial.Open(simulator.PortPath());
//   simulator.Queue("next training: similar to command 2");
//   ... talk to the module ...
//   EXPECT_EQ(simulator.BytesToModule(), "bbx ");
//   simulator.Stop();                      // also done by the destructor
//
// The port is registered as a symlink NAME in the virtual-ports folder, with
// the sidecar NAME.desc ("Orvani module simulator") and optionally NAME.hwid;
// Stop (and the program on exit, SIGINT and SIGTERM) removes them. A client
// may close and reopen the port at any time; the module then forgets any
// half-done exchange and waits for the next command.
//
// The simulator runs one thread of its own. Every public method is
// thread-safe. The simulator keeps its own steady clock: a VirtualClock a test
// installs for the desktop side does not slow the module down.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/module_state.h"
#include "sim/outcome.h"
#include "sim/personality.h"
#include "sim/transcript.h"

namespace sim {

inline constexpr const char* kDefaultPortName = "orvani-sim";
inline constexpr const char* kFriendlyName = "Orvani module simulator";

struct SimOptions {
    std::string portName = kDefaultPortName;   // symlink name in the ports folder
    std::string portsFolder;                   // empty: platform::VirtualPortsFolder()
    std::string friendlyName = kFriendlyName;  // NAME.desc
    std::string hardwareId;                    // NAME.hwid; empty: no such file
    // Factor on every module-side duration (listening, recording, playing,
    // reply delay): 0.1 makes them ten times shorter. Must be above 0.
    double timeScale = 1.0;
    // Every byte costs 10 bits at the line's current rate, both ways (benchmarks).
    bool lineRate = false;
    std::string logPath;                       // transcript log; empty: none
    // Keep every byte for Transcript(); a long-running program turns it off
    // (the log still gets everything).
    bool keepTranscript = true;
    // Personality behind the line: a factory wins over the name.
    std::string personality = "module";
    // The "stamp" personality's model: bs2, bs2e, bs2sx, bs2p, bs2pe, bs2px.
    std::string stampModel = "bs2";
    // The "stamp" and "mrc3024" hosts run our bridge program; false: some
    // other program, so a PC offers to download the bridge.
    bool hostBridgeLoaded = true;
    SimPersonalityFactory personalityFactory;
};

// Line faults. Durations are wall-clock milliseconds (they model the line,
// not the module, so the time scale does not apply).
struct SimFault {
    enum class Kind {
        kDropReply,   // the next reply never leaves
        kGarbage,     // the next reply is replaced by `count` bytes of noise
        kStall,       // the module reads and answers nothing for `ms`
        kLate,        // the next reply leaves `ms` later than it would
        kVanish,      // the port disappears (closed, unregistered) and comes
                      // back after `ms` under `newName` (empty: the same name);
                      // ms < 0: it stays away until Reappear
    };
    Kind kind = Kind::kDropReply;
    int ms = 0;
    int count = 4;
    std::string newName;
    // kDropReply: armed now, it drops the first reply after the PC's next
    // byte of this value (the answer to that command), however soon the
    // module answers; -1: the next reply.
    int afterByte = -1;
};

class CSimulator {
public:
    explicit CSimulator(SimOptions options = {}, SimModuleState state = DefaultModuleState());
    ~CSimulator();
    CSimulator(const CSimulator&) = delete;
    CSimulator& operator=(const CSimulator&) = delete;

    // Opens the pseudo-terminal, registers the port and starts the thread.
    // False with a readable reason in *error when that fails.
    bool Start(std::string* error = nullptr);
    // Stops the thread, closes the port and removes its registration. Safe to
    // call twice.
    void Stop();
    bool IsRunning() const;

    // The name clients open: the symlink's full path ("" while vanished).
    std::string PortPath() const;
    // The pseudo-terminal's slave device (/dev/pts/N).
    std::string DevicePath() const;
    // The rate the client last set on its side (tcgetattr on the master).
    std::uint32_t LineRate() const;
    // True while a client has the port open (seen within about 10 ms).
    bool IsClientConnected() const;

    // Outcomes: the next operations take them in order (see outcome.h).
    void Queue(const SimOutcome& outcome);
    bool Queue(std::string_view outcomeText, std::string* error = nullptr);
    std::size_t QueuedOutcomes() const;
    void ClearQueue();

    // False when the fault cannot apply: a vanish while the port is away
    // (or the simulator not running).
    bool InjectFault(const SimFault& fault);
    // Brings a vanished port back (under `name`, empty: the last name).
    bool Reappear(const std::string& name = {});

    // One line of the control language of `orvanisim --help` ("next ...",
    // "fault ...", "set ...", "save", "status"); the answer begins with "ok"
    // or "error:".
    std::string Control(std::string_view line);

    // Every byte so far, both ways, with the rate it crossed at.
    std::vector<SimTranscriptEntry> Transcript() const;
    // Bytes and events (opens, closes, line changes, the port leaving and
    // coming back), in order.
    std::vector<SimLineRecord> LineRecords() const;
    // The same as short lines (see DescribeLine), for instance
    //   "open 9600", "lines rts=0 dtr=0 brk=0 @57600", "lines rts=1 dtr=1 brk=0 @57600",
    //   "to 57600: 30 20", "from 57600: 14 10".
    std::vector<std::string> LineStory() const;
    std::string BytesToModule() const;
    std::string BytesFromModule() const;
    void ClearTranscript();
    // Waits (wall clock) until the module has sent at least `count` bytes in
    // all; false on timeout.
    bool WaitForBytesFromModule(std::size_t count, std::uint32_t timeoutMs) const;

    // A copy of the module's contents, and a change made under the lock.
    SimModuleState State() const;
    void ModifyState(const std::function<void(SimModuleState&)>& change);

    double TimeScale() const;

    // A control line for the personality (split into words); nothing when it
    // does not know it.
    std::optional<std::string> PersonalityControl(const std::vector<std::string>& words);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sim
