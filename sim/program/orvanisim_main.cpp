// orvanisim: an emulated Orvani module on a virtual serial port.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "sim/host/arduino_board_personality.h"
#include "sim/host/basic_stamp_personality.h"
#include "sim/module_state_json.h"
#include "sim/simulator.h"

namespace {

// Exit codes: 2 covers bad options, a state file that cannot be used at startup, and a failed save
// at exit.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
// A partial control line that grows past this many bytes is thrown away with an error reply.
constexpr std::size_t kMaxControlLine = 4096;
// Socket connections beyond this count are closed as soon as they are accepted, with no reply.
constexpr int kMaxControlClients = 8;

const char kUsage[] = R"(Usage: orvanisim [OPTIONS]

An emulated Orvani speech-recognition module on a virtual serial port. The
port is registered as NAME in the virtual-ports folder
($XDG_RUNTIME_DIR/orvani/ports, or /tmp/orvani-UID/ports), where Orvani Desk
lists it as "Orvani module simulator". It stays until orvanisim ends (end of
input with --quit-on-eof, the control line "quit", Ctrl+C or SIGTERM).

Options:
  --name NAME          port name (default orvani-sim)
  --ports-folder DIR   register the port in DIR instead
  --hwid TEXT          hardware identifier written to NAME.hwid
  --id CHAR            identification character; default M ("Orvani 3" Rev 4,
                       version ID 12); A is "Drumo" Rev 0, C "Orvani" Rev 2
  --state FILE         load the module's contents from FILE (JSON) when it
                       exists, save them there at exit; demo-module.json in
                       the data folder (data/ beside the program, or
                       share/orvani-desk when installed) shows every part of
                       the format
  --time-scale F       factor on every module-side duration (0.1: ten times
                       faster); default 1
  --line-rate          every byte costs 10 bits at the line's current rate
  --log FILE           append every byte both ways, with times, to FILE
  --control PATH       also accept control lines on the Unix socket PATH
  --no-stdin           do not read control lines from standard input
  --quit-on-eof        end when standard input ends
  --personality NAME   what answers on the line (default module; also
                       arduino, stamp, mrc3024, bootloader,
                       bootloader-adapter, bootloader-host)
  --boot-loader KIND   an Arduino-type host board with our bridge in front
                       of the module (personality arduino), whose own boot
                       loader is KIND: stk500v1-328 (57600 baud),
                       stk500v1-168 (19200), optiboot (Uno, 115200),
                       stk500v2 (Mega, 115200), caterina (Leonardo, entered
                       by the 1200-baud touch, any rate), samba (Due,
                       115200), zeroboot (Zero, 115200) or none; default
                       optiboot. The board names itself (NAME.desc,
                       NAME.hwid); the touched boards re-enumerate as
                       NAME-boot and back
  --stamp-model MODEL  the stamp's model (personality stamp, a BASIC Stamp
                       with the bridge program, module behind it): bs2
                       (default), bs2e, bs2sx, bs2p, bs2pe or bs2px
  --no-bridge          the stamp or mrc3024 host runs some other program
                       than our bridge, so the PC offers to download it
  --help               this text

Control lines (standard input or the socket; each is answered with "ok ..."
or "error: ..."):
  next [TARGET]: OUTCOME [after MS]
      queue what the module hears next. TARGET: training, verify,
      recognition, word, token, record, lipsync (none: the next operation
      that can use the outcome). OUTCOME: ok | [similar to] command N |
      [similar to] trigger [word] [W] | word N | token N | timeout |
      error CODE | memory full | interrupted | positions P1 P2 ... | N.
      Examples: next training: similar to command 2
                next recognition: trigger word
                next: timeout
                next: error 0x11
                next token: 34
                next lipsync: positions 3 9 17 25
  clear                     forget queued outcomes
  fault drop [after C]      the next reply never leaves; with "after C": the
                            first reply after the PC's next byte C (the
                            answer to command C)
  fault garbage [N]         the next reply is replaced by N bytes of noise
  fault stall MS            read and answer nothing for MS milliseconds
  fault late MS             the next reply leaves MS milliseconds late
  fault vanish [MS] [NAME]  close and unregister the port; come back after
                            MS milliseconds (default: on "reappear") under
                            NAME (default: the same name)
  reappear [NAME]           bring a vanished port back
  fault bridge-silent [off] (arduino) the bridge never answers 0xCC
  fault module-silent [off] (arduino) the module behind the bridge is silent
  set id CHAR               identification character
  set memory CODE           message memory damaged with CODE (0: sound)
  set pin N 0|1             level the outside world drives on pin N
  status                    port, client, queued outcomes, identity, rate
  save [FILE]               save the module's contents now
  quit                      end orvanisim

With nothing queued the module behaves like a demo: training succeeds,
recognising a group answers its first trained command, lip-sync streams
mouth positions until interrupted, token listening times out.
)";

struct Arguments {
    sim::SimOptions options;
    std::string statePath;
    std::string controlPath;
    std::string idChar;
    bool readStdin = true;
    bool quitOnEof = false;
    // Set by --boot-loader. After parsing it forces the personality to arduino.
    bool boardChosen = false;
    // The boot loader named in the banner. Without --boot-loader it is the board options' default.
    sim::BoardBootLoader board = sim::ArduinoBoardOptions{}.bootLoader;
};

// Prints to standard error and exits with code 2. It never returns, so callers need no error path.
[[noreturn]] void UsageError(const std::string& text) {
    std::cerr << "orvanisim: " << text << "\nTry 'orvanisim --help'.\n";
    std::exit(kExitUsage);
}

// Walks argv once, so a later option overrides an earlier one. Any unknown option or missing value
// exits with code 2, and --help exits with 0 after printing the usage text.
Arguments ParseArguments(int argc, char** argv) {
    Arguments a;
    // Nobody reads the in-memory transcript of the program; --log keeps it all.
    a.options.keepTranscript = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the next argument and advances i past it. For example, with "--name x" at i=1 it
        // returns argv[2] and leaves i=2, so the loop goes on at 3.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) UsageError(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            std::exit(kExitOk);
        } else if (arg == "--name") {
            a.options.portName = value();
        } else if (arg == "--ports-folder") {
            a.options.portsFolder = value();
        } else if (arg == "--hwid") {
            a.options.hardwareId = value();
        } else if (arg == "--id") {
            a.idChar = value();
            // Exactly one character from 'A' to '`' inclusive. "MM" and "z" are both rejected.
            if (a.idChar.size() != 1 || a.idChar[0] < 'A' || a.idChar[0] > '`')
                UsageError("--id needs one character from A to `");
        } else if (arg == "--state") {
            a.statePath = value();
        } else if (arg == "--time-scale") {
            std::string text = value();
            char* end = nullptr;
            double scale = std::strtod(text.c_str(), &end);
            // The whole text must parse, and the value must lie in (0, 1000]. "abc" leaves end at
            // 'a', "" parses as 0, and the !(scale > 0) form also rejects NaN.
            if (*end != '\0' || !(scale > 0) || scale > 1000) UsageError("--time-scale needs a number above 0");
            a.options.timeScale = scale;
        } else if (arg == "--line-rate") {
            a.options.lineRate = true;
        } else if (arg == "--log") {
            a.options.logPath = value();
        } else if (arg == "--control") {
            a.controlPath = value();
        } else if (arg == "--no-stdin") {
            a.readStdin = false;
        } else if (arg == "--quit-on-eof") {
            a.quitOnEof = true;
        } else if (arg == "--personality") {
            a.options.personality = value();
        } else if (arg == "--boot-loader") {
            const std::string kind = value();
            std::optional<sim::BoardBootLoader> bootLoader = sim::ParseBoardBootLoader(kind);
            if (!bootLoader) UsageError("--boot-loader needs one of " + sim::BoardBootLoaderOptions());
            sim::ArduinoBoardOptions board;
            board.bootLoader = *bootLoader;
            // The factory copies the board options. Start prefers a factory over the personality
            // name, so this board is what answers on the line.
            a.options.personalityFactory = [board] { return std::make_unique<sim::CArduinoBoardPersonality>(board); };
            a.boardChosen = true;
            a.board = *bootLoader;
        } else if (arg == "--stamp-model") {
            a.options.stampModel = value();
            if (!sim::IsStampModel(a.options.stampModel))
                UsageError("--stamp-model needs bs2, bs2e, bs2sx, bs2p, bs2pe or bs2px");
        } else if (arg == "--no-bridge") {
            a.options.hostBridgeLoaded = false;
        } else {
            UsageError("unknown option " + arg);
        }
    }
    // Checked after the loop, so the order of --boot-loader and --personality does not matter.
    if (a.boardChosen && a.options.personality != "module" && a.options.personality != "arduino")
        UsageError("--boot-loader belongs to the arduino personality");
    // Keeps the name in line with the factory, so Run prints the board banner.
    if (a.boardChosen) a.options.personality = "arduino";
    return a;
}

// A source of control lines: standard input or one socket connection.
struct LineSource {
    int fd = -1;
    int replyFd = -1;
    std::string buffer;
};

// Owns the control socket and its accepted connections. Connections are keyed by descriptor, and
// the main loop polls them and drops them at end of input.
class CControlServer {
public:
    // Closes every connection and the listener, and removes the socket file so the next run can
    // bind.
    ~CControlServer() {
        for (auto& [fd, source] : clients_) ::close(fd);
        if (listener_ >= 0) {
            ::close(listener_);
            ::unlink(path_.c_str());
        }
    }

    bool Listen(const std::string& path, std::string* error) {
        sockaddr_un address{};
        // sun_path must hold the path plus its terminating nul. This check also keeps the strcpy
        // below within the array.
        if (path.size() >= sizeof address.sun_path) {
            *error = "control socket path too long";
            return false;
        }
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path.c_str());
        ::unlink(path.c_str());  // a stale socket of an earlier run
        // One test covers a failed socket, bind or listen. errno still holds the cause from
        // whichever call failed.
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 4) != 0) {
            *error = "cannot listen on " + path + ": " + std::strerror(errno);
            return false;
        }
        // Kept so the destructor can remove the socket file.
        path_ = path;
        return true;
    }

    int ListenerFd() const { return listener_; }
    std::map<int, LineSource>& Clients() { return clients_; }

    void Accept() {
        // A failed accept is ignored, and the next poll tries again.
        int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;
        if (static_cast<int>(clients_.size()) >= kMaxControlClients) {
            ::close(fd);
            return;
        }
        // A socket answers on the descriptor it reads from.
        clients_[fd] = LineSource{fd, fd, {}};
    }

    void Drop(int fd) {
        ::close(fd);
        clients_.erase(fd);
    }

private:
    int listener_ = -1;
    std::string path_;
    std::map<int, LineSource> clients_;
};

// Repeats write until everything has gone through partial writes. On an error or a zero-byte write
// it gives up, and the rest is lost. SIGPIPE is ignored in Run, so a vanished reader ends this
// rather than the process.
void WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

// Run does things in a fixed order: load and check the state, route signals, start the simulator,
// open the control socket, print the banner, serve control lines, stop, and save.
class CProgram {
public:
    explicit CProgram(Arguments arguments) : args_(std::move(arguments)) {}

    int Run() {
        sim::SimModuleState state = sim::DefaultModuleState();
        std::string error;
        if (!LoadState(state, &error)) {
            std::cerr << "orvanisim: error: " << error << "\n";
            // A bad state file stops the program before the port is registered.
            return kExitUsage;
        }
        // --id wins over the character stored in the state file.
        if (!args_.idChar.empty()) state.idChar = args_.idChar[0];

        // SIGINT and SIGTERM arrive as readable events, so the port is always
        // unregistered and the state saved on the normal path.
        sigset_t signals;
        sigemptyset(&signals);
        sigaddset(&signals, SIGINT);
        sigaddset(&signals, SIGTERM);
        sigaddset(&signals, SIGHUP);
        // Blocked before the simulator thread is created at CSimulator::Start, so that thread
        // inherits the mask. SIGINT, SIGTERM and SIGHUP then reach only the signalfd and never
        // their default handlers.
        pthread_sigmask(SIG_BLOCK, &signals, nullptr);
        signalFd_ = ::signalfd(-1, &signals, SFD_CLOEXEC);
        // A write to a closed socket or terminal then fails with EPIPE and does not kill the
        // process.
        std::signal(SIGPIPE, SIG_IGN);
        // Started in the background of an interactive shell, reading the
        // terminal would stop the process; ignored, the read fails instead
        // and control lines simply come from the socket.
        std::signal(SIGTTIN, SIG_IGN);

        // The simulator gets its own copy of the state. Saves read simulator_->State(), so they
        // include changes made during the session.
        simulator_ = std::make_unique<sim::CSimulator>(args_.options, state);
        if (!simulator_->Start(&error)) {
            std::cerr << "orvanisim: error: " << error << "\n";
            return kExitFailed;
        }
        if (!args_.controlPath.empty() && !control_.Listen(args_.controlPath, &error)) {
            std::cerr << "orvanisim: error: " << error << "\n";
            // Unregisters the port that Start had already registered.
            simulator_->Stop();
            return kExitFailed;
        }
        std::printf("orvanisim: \"%s\" Rev %d (version ID %d) on %s\nPort: %s\n", sim::DeviceName(state.idChar).c_str(),
                    sim::DeviceRevision(state.idChar), state.VersionId(), simulator_->DevicePath().c_str(),
                    simulator_->PortPath().c_str());
        if (args_.options.personality == "arduino") {
            // The banner's module sits behind a board: say which, and where a
            // native USB board's boot loader will show up.
            const sim::ArduinoBoardType& type = sim::BoardType(args_.board);
            std::printf("Board: %s, boot loader %s, running the bridge in front of the module\n", type.friendlyName,
                        type.option);
            if (type.nativeUsb) std::printf("Its boot loader shows up as %s-boot\n", simulator_->PortPath().c_str());
        }
        // stdout is often fully buffered when piped, so the banner is flushed for a script waiting
        // on the port path.
        std::fflush(stdout);

        // Returns once quit_ is set, or when poll fails with anything but EINTR.
        Loop();

        simulator_->Stop();
        // Saving happens after Stop, so the simulator thread can no longer change the state.
        return SaveState(args_.statePath) ? kExitOk : kExitUsage;
    }

private:
    // The state file is read when it exists; when it does not, it is created
    // at exit, so its folder must be there. Problems are found before the
    // port is registered, not after a session's work is lost.
    bool LoadState(sim::SimModuleState& state, std::string* error) {
        // An empty path means no state file: nothing is loaded and nothing is saved.
        const std::string& path = args_.statePath;
        if (path.empty()) return true;
        std::error_code ec;
        // symlink_status does not follow links, so a dangling link counts as existing, and loading
        // it reports the error.
        const std::filesystem::file_status status = std::filesystem::symlink_status(path, ec);
        if (ec && ec != std::errc::no_such_file_or_directory) {
            *error = "cannot use the state file " + path + ": " + ec.message();
            return false;
        }
        if (std::filesystem::exists(status)) return sim::LoadModuleState(path, state, error);
        const std::filesystem::path folder = std::filesystem::path(path).parent_path();
        // A bare file name has an empty parent and means the current folder. A failed check on the
        // folder counts as no folder.
        if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
            *error = "cannot create the state file " + path + ": there is no folder " + folder.string();
            return false;
        }
        return true;
    }

    bool SaveState(const std::string& path) {
        if (path.empty()) return true;
        std::string error;
        if (!sim::SaveModuleState(path, simulator_->State(), &error)) {
            std::cerr << "orvanisim: error: " << error << "\n";
            return false;
        }
        return true;
    }

    // Runs on the main thread only for control input. The simulator's own thread serves the port,
    // so poll can wait without a timeout.
    void Loop() {
        LineSource input{STDIN_FILENO, STDOUT_FILENO, {}};
        // Standard input is no longer polled once it ends, because a closed descriptor would read
        // as ready on every turn.
        bool stdinOpen = args_.readStdin;
        while (!quit_) {
            // Rebuilt every turn, because socket clients come and go.
            std::vector<pollfd> fds;
            fds.push_back({signalFd_, POLLIN, 0});
            if (stdinOpen) fds.push_back({STDIN_FILENO, POLLIN, 0});
            if (control_.ListenerFd() >= 0) fds.push_back({control_.ListenerFd(), POLLIN, 0});
            for (auto& [fd, source] : control_.Clients()) fds.push_back({fd, POLLIN, 0});
            if (::poll(fds.data(), fds.size(), -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            for (const pollfd& p : fds) {
                // All ready descriptors are handled in one pass. quit_ is checked only afterwards,
                // so lines read in the same turn are still answered.
                if (!p.revents) continue;
                if (p.fd == signalFd_) {
                    signalfd_siginfo info;
                    // Reading consumes the signal, so the signalfd does not stay readable.
                    [[maybe_unused]] ssize_t n = ::read(signalFd_, &info, sizeof info);
                    quit_ = true;
                } else if (p.fd == STDIN_FILENO) {
                    // End of file, or any read error other than EINTR (as for a background process
                    // reading the terminal), stops standard input. Only --quit-on-eof turns that
                    // into an exit.
                    if (!ReadLines(input)) {
                        stdinOpen = false;
                        if (args_.quitOnEof) quit_ = true;
                    }
                } else if (p.fd == control_.ListenerFd()) {
                    control_.Accept();
                } else {
                    auto it = control_.Clients().find(p.fd);
                    // The pass walks fds, which was built before the poll, so erasing the map
                    // entry here does not disturb it.
                    if (it != control_.Clients().end() && !ReadLines(it->second)) control_.Drop(p.fd);
                }
            }
        }
    }

    // Reads what is there and answers every complete line; false at the end
    // of the source.
    bool ReadLines(LineSource& source) {
        char chunk[512];
        ssize_t n = ::read(source.fd, chunk, sizeof chunk);
        if (n <= 0) return n < 0 && errno == EINTR;
        source.buffer.append(chunk, static_cast<std::size_t>(n));
        // Answers the lines in order and keeps the unfinished tail. For example, "status\r\nne"
        // answers "status" and leaves "ne" for the next read.
        for (std::size_t end; (end = source.buffer.find('\n')) != std::string::npos;) {
            std::string line = source.buffer.substr(0, end);
            source.buffer.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            WriteAll(source.replyFd, Answer(line) + "\n");
        }
        // After this the rest of the long line, up to its newline, arrives as a line of its own
        // and is answered as one.
        if (source.buffer.size() > kMaxControlLine) {
            source.buffer.clear();
            WriteAll(source.replyFd, "error: line too long\n");
        }
        return true;
    }

    // The first word runs up to a space or tab. quit, exit and save are handled here because they
    // concern the program. Every other line goes to the simulator's Control, whose text is passed
    // back as the reply.
    std::string Answer(const std::string& line) {
        std::string word = line.substr(0, line.find_first_of(" \t"));
        if (word == "quit" || word == "exit") {
            quit_ = true;
            return "ok";
        }
        if (word == "save") {
            // Everything from index 5 on is the path, so "save a.json" saves to "a.json". Extra
            // spaces become part of the path. A bare "save" uses --state.
            std::string path = line.size() > 5 ? line.substr(5) : args_.statePath;
            if (path.empty()) return "error: no state file (start with --state FILE or say save FILE)";
            std::string error;
            // Writes the simulator's current state without changing statePath, so the exit save
            // still goes to the --state file.
            return sim::SaveModuleState(path, simulator_->State(), &error) ? "ok" : "error: " + error;
        }
        return simulator_->Control(line);
    }

    Arguments args_;
    std::unique_ptr<sim::CSimulator> simulator_;
    CControlServer control_;
    int signalFd_ = -1;
    // Set by a signal, by "quit" or "exit", or by the end of standard input with --quit-on-eof.
    bool quit_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    try {
        // ParseArguments may exit directly for --help or a usage error. Otherwise Run's result
        // becomes the exit code.
        return CProgram(ParseArguments(argc, argv)).Run();
    } catch (const std::exception& e) {
        // Whatever slipped through ends with a message, never an abort.
        std::cerr << "orvanisim: error: " << e.what() << "\n";
        // Uses the same code as a failed start.
        return kExitFailed;
    }
}
