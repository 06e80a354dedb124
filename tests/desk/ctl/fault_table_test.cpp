// The long jobs of the real programs (orvanictl, koltaflash) against the real
// orvanisim, each hit by one fault at one stage: a line fault, the port going
// away, the simulator killed, or the program itself stopped by a signal.
//
// One row says what runs, what happens to it and where, and how the program
// must end (exit code and message). Whatever the row, afterwards:
//  - the port opens again at once (no lock left held) and the simulator's
//    registration is that of a live port;
//  - no temporary file is left (none of FILE.XXXXXX, nothing in TMPDIR);
//  - a file that existed keeps its bytes unless the job succeeded, and a
//    failed export names the file that holds what it read;
//  - a listing shows as data only what the module holds (placeholders for
//    the rest);
//  - once the fault is gone, the next job (a full list, or a flash write)
//    succeeds.
// A program killed outright (SIGKILL) cannot clean up: for it only what must
// hold anyway is checked (earlier files intact, the port free again soon).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/platform/virtual_port_lock.h"
#include "common/serial/serial.h"
#include "tests/desk/update/firmware_file_writer.h"
#include "tests/support/temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Module durations (message reads, erasing) shrink a thousandfold; the PC's
// own reply waits stay real, so a fault still costs a real time-out.
constexpr const char* kTimeScale = "0.001";
// Training listens for its whole window (5 s): shrunk twentyfold, a fault
// sent once training began still lands inside the phase it is meant for.
constexpr const char* kTrainingTimeScale = "0.05";
// Longer than the boot loader's reply waits, shorter than the PC's wait for a
// module reply (3 s): a stall fails a flash write and only slows a module job.
constexpr int kStallMs = 2000;
constexpr int kLateMs = 200;
constexpr int kLateBeyondWaitMs = 3500;
constexpr int kVanishMs = 300;
// Guards against a hang: a job still running after this fails its row.
constexpr milliseconds kJobLimit{60000};
constexpr milliseconds kStartLimit{10000};
// Packets of the bridge program a Stamp download sends (a fault lands after
// the fifth).
constexpr int kBridgePackets = 40;

// A module with a little of everything, so every reading stage exists but
// the whole read stays short.
constexpr const char* kModuleState = R"({
  "format": "orvanisim module", "version": 1, "id": "M", "memoryStatus": 0,
  "groups": [
    { "group": 1, "commands": [ { "label": "ON", "trainings": 2 }, { "label": "OFF", "trainings": 1 },
                                { "label": "GO", "trainings": 0 } ] },
    { "group": 2, "commands": [ { "label": "UP", "trainings": 2 } ] }
  ],
  "messages": [ { "slot": 0, "bits": 8, "seconds": 1.0 } ],
  "soundTable": { "label": "S", "sentences": ["HI"] },
  "grammars": [ { "flags": 0, "words": ["YES", "NO"] } ]
})";

// What an earlier export left; a failed export must not touch it.
constexpr const char* kEarlierExport = "Group 1 : 0\nearlier export\n";

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool WaitUntil(const std::function<bool()>& done, milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() >= end) return false;
        std::this_thread::sleep_for(milliseconds(2));
    }
    return true;
}

// Intel HEX of `size` random bytes at the start of the custom-data area.
std::string HexImage(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string text = ":020000040003F7\n";
    char field[16];
    for (std::size_t at = 0; at < size; at += 16) {
        unsigned sum = 16 + ((at >> 8) & 0xFF) + (at & 0xFF);
        std::snprintf(field, sizeof field, ":10%04X00", static_cast<unsigned>(at & 0xFFFF));
        text += field;
        for (int i = 0; i < 16; ++i) {
            const unsigned byte = random() & 0xFF;
            sum += byte;
            std::snprintf(field, sizeof field, "%02X", byte);
            text += field;
        }
        std::snprintf(field, sizeof field, "%02X\n", (0x100 - (sum & 0xFF)) & 0xFF);
        text += field;
    }
    return text + ":00000001FF\n";
}

// A program under test: its own standard output and error files, the test's
// settings and temporary folders.
class CProgram {
public:
    CProgram(const CTempFolder& folder, std::vector<std::string> args)
        : out_(folder.File("out" + std::to_string(++count_))), err_(folder.File("err" + std::to_string(count_))) {
        const std::string config = folder.File("config"), tmp = folder.File("tmp");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
            ::setenv("TMPDIR", tmp.c_str(), 1);
            int fds[3] = {::open("/dev/null", O_RDONLY), ::open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600),
                          ::open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)};
            for (int k = 0; k < 3; ++k) ::dup2(fds[k], k);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }
    ~CProgram() {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
    }
    CProgram(const CProgram&) = delete;
    CProgram& operator=(const CProgram&) = delete;

    bool Running() {
        if (ended_) return false;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == 0) return true;
        Ended(status);
        return false;
    }
    std::string Output() const { return ReadText(out_) + ReadText(err_); }
    void Signal(int signal) const { ::kill(pid_, signal); }
    // The exit code, or 128 + the signal that ended it (as a shell says).
    // A program still running after the limit is killed and fails the row.
    int Wait(milliseconds limit = kJobLimit) {
        const auto end = Clock::now() + limit;
        while (Running()) {
            if (Clock::now() >= end) {
                ADD_FAILURE() << "still running after " << limit.count() << " ms: killed";
                ::kill(pid_, SIGKILL);
            }
            std::this_thread::sleep_for(milliseconds(2));
        }
        return code_;
    }
    std::string Err() const { return ReadText(err_); }
    std::string Out() const { return ReadText(out_); }

private:
    void Ended(int status) {
        ended_ = true;
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    static inline int count_ = 0;
    std::string out_;
    std::string err_;
    pid_t pid_ = -1;
    bool ended_ = false;
    int code_ = -1;
};

// kBridge: a BASIC Stamp without our bridge program, whose renewal is
// answered Yes (the download of the bridge, then the connection).
enum class Job { kList, kExport, kImport, kTrain, kFlash, kDownload, kFirmware, kBridge };
enum class Fault {
    kDrop,            // the next reply never leaves
    kGarbage,         // the next reply is noise
    kStall,           // nothing answers for kStallMs
    kLate,            // the next reply comes late, within the PC's wait
    kLateBeyondWait,  // the next reply comes after the PC stopped waiting
    kVanishBack,      // the port goes and comes back after kVanishMs
    kVanishAway,      // the port goes until the test brings it back
    kSimulatorKilled,
    kSigInt,          // sent to the program under test
    kSigTerm,
    kSigKill,
};

// Where the fault lands: once the PC has sent `text` (one command byte) the
// `count`th time, or once the program has printed `text`; or, for a reply the
// module gives at once (sooner than the test could see the command), armed
// before the job starts to drop the answer to the first `text` command.
struct Trigger {
    enum class On { kLine, kOutput, kReplyTo } on;
    std::string text;
    int count = 1;
};
Trigger Line(char command, int count = 1) { return {Trigger::On::kLine, std::string(1, command), count}; }
Trigger Printed(std::string text) { return {Trigger::On::kOutput, std::move(text), 1}; }
Trigger ReplyTo(char command) { return {Trigger::On::kReplyTo, std::string(1, command), 1}; }

struct Row {
    const char* name;
    Job job;
    Fault fault;
    Trigger trigger;
    int exitCode;
    const char* message;  // standard error holds it (empty: not checked)
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

bool IsBootLoaderJob(Job job) { return job == Job::kFlash || job == Job::kDownload || job == Job::kFirmware; }

// Unix-socket control line of the simulator; its one-line answer.
std::string AskSimulator(const std::string& socketPath, const std::string& line) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const std::string text = line + "\n";
        if (::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size())) {
            char c;
            while (::read(fd, &c, 1) == 1 && c != '\n') answer += c;
        }
    }
    ::close(fd);
    return answer;
}

// Every value of `shown` that is not a placeholder equals the one in `truth`.
void ExpectShownIsTrue(const nlohmann::json& shown, const nlohmann::json& truth, const std::string& where) {
    if (shown.is_null()) return;
    if (shown.is_object() && truth.is_object()) {
        for (const auto& [key, value] : shown.items()) {
            if (!truth.contains(key)) {
                ADD_FAILURE() << where << "." << key << " is not in the module's listing";
                continue;
            }
            ExpectShownIsTrue(value, truth.at(key), where + "." + key);
        }
    } else if (shown.is_array() && truth.is_array() && shown.size() == truth.size()) {
        for (std::size_t k = 0; k < shown.size(); ++k)
            ExpectShownIsTrue(shown[k], truth[k], where + "[" + std::to_string(k) + "]");
    } else {
        EXPECT_EQ(shown, truth) << where;
    }
}

class FaultTable : public ::testing::TestWithParam<Row> {
protected:
    void SetUp() override {
        std::filesystem::create_directories(folder_.File("tmp"));
        std::filesystem::create_directories(folder_.File("ports"));
        std::ofstream(state_) << kModuleState;
        std::ofstream(hex_) << HexImage(0x10000, 7);
        std::ofstream(next_) << HexImage(0x100, 8);
        std::string hexPart = HexImage(0x4000, 9);
        hexPart.erase(0, hexPart.find('\n') + 1);  // the firmware starts at 0
        hexPart.erase(hexPart.find_last_not_of('\n') + 1);
        std::ofstream(firmware_) << update_test::FirmwareFileText("Orvani3", "# Fault table firmware",
                                                                  update_test::SplitHexText(hexPart));
        std::ofstream(commands_) << "Group 2 : 1\nCommand 0 : " << std::string(516, 'A') << "\nLabel 0 : DOWN\n";
        std::ofstream(export_) << kEarlierExport;
        bootLoader_ = IsBootLoaderJob(GetParam().job);
        if (GetParam().job == Job::kBridge) MakeBridgeProgram();
        StartSimulator();
    }
    void TearDown() override { StopSimulator(); }

    void StartSimulator() {
        std::vector<std::string> args = {std::string(ORVANI_BIN_DIR) + "/orvanisim", "--ports-folder",
                                         folder_.File("ports"), "--time-scale",
                                         GetParam().job == Job::kTrain ? kTrainingTimeScale : kTimeScale, "--control",
                                         control_, "--log", log_, "--no-stdin"};
        if (bootLoader_) {
            args.insert(args.end(), {"--personality", "bootloader", "--name", "boot"});
        } else if (GetParam().job == Job::kBridge) {
            // At the line's rate, so the download lasts long enough for a fault to land in it.
            args.insert(args.end(), {"--personality", "stamp", "--no-bridge", "--line-rate", "--state", state_,
                                     "--name", "module"});
        } else {
            args.insert(args.end(), {"--state", state_, "--name", "module"});
        }
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        const std::string errors = folder_.File("sim-errors");
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        ASSERT_EQ(::posix_spawn(&simulator_, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        auto serving = [&] {
            return platform::VirtualPortIsAlive(port_) && AskSimulator(control_, "status").rfind("ok", 0) == 0;
        };
        ASSERT_TRUE(WaitUntil(serving, kStartLimit)) << ReadText(errors);
        logRead_ = std::filesystem::file_size(log_);
        sent_.clear();
    }
    void StopSimulator(int signal = SIGTERM) {
        if (simulator_ <= 0) return;
        ::kill(simulator_, signal);
        ::waitpid(simulator_, nullptr, 0);
        simulator_ = -1;
    }

    // orvanictl as a copy in a folder of its own, whose data folder names a
    // bridge file of kBridgePackets packets of '!' bytes (the Stamp's
    // download format: the packet count at 943, 18-byte packets from 944,
    // each ending in its sum).
    void MakeBridgeProgram() {
        const std::string bin = folder_.File("bin");
        std::filesystem::create_directories(bin + "/data");
        std::filesystem::copy_file(std::string(ORVANI_BIN_DIR) + "/orvanictl", bridgeCtl_);
        std::string file(943, '\0');
        file += static_cast<char>(kBridgePackets);
        std::string packet(17, '!');
        packet += static_cast<char>(-(17 * '!') & 0xFF);
        for (int k = 0; k < kBridgePackets; ++k) file += packet;
        std::ofstream(bin + "/data/Bridge.obj", std::ios::binary) << file;
        std::ofstream(bin + "/data/Config.ini") << "[BASIC Stamp 2]\nBridge=Bridge.obj\n";
    }

    std::vector<std::string> JobArguments(Job job) const {
        const std::string ctl = std::string(ORVANI_BIN_DIR) + "/orvanictl";
        switch (job) {
            case Job::kList: return {ctl, "-p", port_, "list", "--json"};
            case Job::kExport: return {ctl, "-p", port_, "export", export_};
            case Job::kImport: return {ctl, "-p", port_, "import", commands_};
            case Job::kTrain: return {ctl, "-p", port_, "train", "1", "2", "--yes"};
            case Job::kFlash: return {std::string(ORVANI_BIN_DIR) + "/koltaflash", "-p", port_, "-c", hex_};
            case Job::kDownload: return {ctl, "-p", port_, "download", hex_};
            case Job::kFirmware: return {ctl, "-p", port_, "update-firmware", firmware_};
            case Job::kBridge: return {bridgeCtl_, "-p", port_, "--yes", "info"};
        }
        return {};
    }

    // Bytes the PC sent so far, from the simulator's log.
    const std::string& SentToModule() {
        std::ifstream in(log_, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(logRead_));
        std::string line;
        while (std::getline(in, line)) {
            if (in.eof()) break;  // a line still being written
            logRead_ += line.size() + 1;
            const std::size_t at = line.find("PC -> module  ");
            if (at != std::string::npos) sent_ += static_cast<char>(std::stoi(line.substr(at + 14, 2), nullptr, 16));
        }
        return sent_;
    }

    bool Reached(CProgram& program, const Trigger& trigger) {
        if (trigger.on == Trigger::On::kOutput) return program.Output().find(trigger.text) != std::string::npos;
        const std::string& sent = SentToModule();
        return std::count(sent.begin(), sent.end(), trigger.text[0]) >= trigger.count;
    }

    void Inject(Fault fault, CProgram& program) {
        auto control = [&](const std::string& line) { EXPECT_EQ(AskSimulator(control_, line), "ok") << line; };
        switch (fault) {
            case Fault::kDrop: control("fault drop"); break;
            case Fault::kGarbage: control("fault garbage 3"); break;
            case Fault::kStall:
                control("fault stall " + std::to_string(kStallMs));
                faultEnds_ = Clock::now() + milliseconds(kStallMs);
                break;
            case Fault::kLate: control("fault late " + std::to_string(kLateMs)); break;
            case Fault::kLateBeyondWait:
                control("fault late " + std::to_string(kLateBeyondWaitMs));
                faultEnds_ = Clock::now() + milliseconds(kLateBeyondWaitMs);
                break;
            case Fault::kVanishBack: control("fault vanish " + std::to_string(kVanishMs)); break;
            case Fault::kVanishAway: control("fault vanish"); break;
            case Fault::kSimulatorKilled: StopSimulator(SIGKILL); break;
            case Fault::kSigInt: program.Signal(SIGINT); break;
            case Fault::kSigTerm: program.Signal(SIGTERM); break;
            case Fault::kSigKill: program.Signal(SIGKILL); break;
        }
    }

    // Ends what is left of the fault, checking what it left on the way.
    void EndFault(Fault fault) {
        switch (fault) {
            case Fault::kStall:
            case Fault::kLateBeyondWait: std::this_thread::sleep_until(faultEnds_); break;
            case Fault::kVanishBack:
                EXPECT_TRUE(WaitUntil([&] { return platform::VirtualPortIsAlive(port_); }, kStartLimit))
                    << "the port never came back";
                break;
            case Fault::kVanishAway:
                for (const auto& entry : std::filesystem::directory_iterator(folder_.File("ports")))
                    ADD_FAILURE() << "a vanished port keeps " << entry.path().filename();
                EXPECT_EQ(AskSimulator(control_, "reappear"), "ok");
                break;
            case Fault::kSimulatorKilled: {
                // Its link may stay, but it is dead and cannot be opened.
                EXPECT_FALSE(platform::VirtualPortIsAlive(port_));
                CSerial serial;
                EXPECT_NE(serial.Open(port_), 0) << "a dead simulator's port opened";
                StartSimulator();
                break;
            }
            default: break;
        }
    }

    // Files of the test folder that a row may leave: the inputs, the
    // simulator's files, the programs' outputs, the export target and its
    // partial result when the error names it.
    void ExpectNothingLeftBehind(const std::string& errors) {
        const std::set<std::string> known = {"ports", "tmp", "config", "state.json", "line.log", "control", "bin",
                                             "sim-errors", "data.hex", "next.hex", "main.ORNFW", "in.vrcmd",
                                             "kept.vrcmd"};
        for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
            const std::string name = entry.path().filename().string();
            if (known.count(name) || name.rfind("out", 0) == 0 || name.rfind("err", 0) == 0) continue;
            if (name == "kept.partial.vrcmd" && errors.find(entry.path().string()) != std::string::npos) continue;
            ADD_FAILURE() << "left behind: " << name;
        }
        for (const auto& entry : std::filesystem::directory_iterator(folder_.File("tmp")))
            ADD_FAILURE() << "left in the temporary folder: " << entry.path().filename();
        for (const auto& entry : std::filesystem::directory_iterator(folder_.File("ports"))) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(PortName(), 0) != 0) ADD_FAILURE() << "unknown registration: " << name;
        }
    }

    std::string PortName() const { return bootLoader_ ? "boot" : "module"; }

    CTempFolder folder_;
    bool bootLoader_ = false;
    const std::string state_ = folder_.File("state.json");
    const std::string log_ = folder_.File("line.log");
    const std::string control_ = folder_.File("control");
    const std::string hex_ = folder_.File("data.hex");
    const std::string next_ = folder_.File("next.hex");
    const std::string firmware_ = folder_.File("main.ORNFW");
    const std::string commands_ = folder_.File("in.vrcmd");
    const std::string export_ = folder_.File("kept.vrcmd");
    const std::string bridgeCtl_ = folder_.File("bin/orvanictl");
    std::string port_ = folder_.File(IsBootLoaderJob(GetParam().job) ? "ports/boot" : "ports/module");
    pid_t simulator_ = -1;
    std::size_t logRead_ = 0;
    std::string sent_;
    Clock::time_point faultEnds_;
};

TEST_P(FaultTable, JobEndsCleanlyAndTheNextOneWorks) {
    const Row& row = GetParam();
    const std::string commandsBefore = ReadText(commands_), hexBefore = ReadText(hex_);
    const bool armed = row.trigger.on == Trigger::On::kReplyTo;
    if (armed) {
        ASSERT_EQ(row.fault, Fault::kDrop) << "only a drop is armed ahead";
        ASSERT_EQ(AskSimulator(control_, "fault drop after " + row.trigger.text), "ok");
    }
    CProgram job(folder_, JobArguments(row.job));
    if (!armed) {
        ASSERT_TRUE(WaitUntil([&] { return Reached(job, row.trigger) || !job.Running(); }, kJobLimit));
        ASSERT_TRUE(job.Running()) << "the job ended before the stage: " << job.Err();
        Inject(row.fault, job);
    }
    const int code = job.Wait();
    const std::string errors = job.Err();
    EXPECT_EQ(code, row.exitCode) << errors;
    EXPECT_NE(errors.find(row.message), std::string::npos) << errors;
    EndFault(row.fault);

    // Input files stay as they were; an export target changes only when the
    // export succeeded.
    EXPECT_EQ(ReadText(commands_), commandsBefore);
    EXPECT_EQ(ReadText(hex_), hexBefore);
    if (row.job != Job::kExport || code != 0) {
        EXPECT_EQ(ReadText(export_), kEarlierExport);
    }
    // A failed export keeps what it read beside the earlier file, and says where.
    if (row.job == Job::kExport && code == 1) {
        const std::string partial = folder_.File("kept.partial.vrcmd");
        EXPECT_NE(errors.find(partial), std::string::npos) << errors;
        EXPECT_NE(ReadText(partial).find("Error at group "), std::string::npos);
    }
    if (row.fault != Fault::kSigKill) ExpectNothingLeftBehind(errors);

    // The port is free and alive: at once, or, after a SIGKILL (which leaves
    // a loader the program ran to notice alone that nobody reads it any
    // more), soon.
    EXPECT_TRUE(platform::VirtualPortIsAlive(port_));
    auto portOpens = [&] {
        CSerial serial;
        return serial.Open(port_) == 0;
    };
    if (row.fault == Fault::kSigKill) {
        EXPECT_TRUE(WaitUntil(portOpens, kStartLimit)) << "the port stays held";
    } else {
        EXPECT_TRUE(portOpens()) << "the port is still held";
    }
    CProgram next(folder_, bootLoader_ ? std::vector<std::string>{std::string(ORVANI_BIN_DIR) + "/koltaflash",
                                                                  "-p", port_, "-c", next_}
                                       : JobArguments(row.job == Job::kBridge ? Job::kBridge : Job::kList));
    EXPECT_EQ(next.Wait(), 0) << next.Err();
    // What a listing shows as data is what the module holds: a fault may
    // leave placeholders (null), never wrong values; one that succeeded
    // despite the fault lists everything.
    if (row.job == Job::kList && !job.Out().empty()) {
        const nlohmann::json shown = nlohmann::json::parse(job.Out(), nullptr, false);
        const nlohmann::json truth = nlohmann::json::parse(next.Out(), nullptr, false);
        ExpectShownIsTrue(shown, truth, "listing");
        if (code == 0) {
            EXPECT_EQ(shown, truth);
        }
    }
}

// Stages, as the PC's bytes show them: 't' sets the trailing silence while
// connecting (and trains later), the first 'z' asks for the grammar count,
// 'p' reads a command entry, 'd' a message
// slot, '~' carries a command's data (export and import). The loader's stages
// are its progress lines. Exit codes of killed programs are 128 + the signal.
const Row kRows[] = {
    // Connecting: a setting the module did not take is an error, and the run fails.
    {"ConnectDropWhileApplyingSettings", Job::kList, Fault::kDrop, ReplyTo('t'), 1,
     "Error: Could not set trailing silence."},
    // A grammar count that could not be read is not "no grammars".
    {"ConnectDropAtGrammarCount", Job::kList, Fault::kDrop, ReplyTo('z'), 1, "Error: Could not read grammars count."},
    // Full read.
    {"ListDropAtCommands", Job::kList, Fault::kDrop, Line('p', 2), 1, "Error: Could not read command 1 of group 1."},
    {"ListGarbageAtMessages", Job::kList, Fault::kGarbage, Line('d', 3), 1, "Error: Unexpected reply"},
    {"ListStallWithinTheMessageWait", Job::kList, Fault::kStall, Line('d', 4), 0, ""},
    {"ListLateReplyWithinTheWait", Job::kList, Fault::kLate, Line('p', 2), 0, ""},
    {"ListLateReplyAfterTheWait", Job::kList, Fault::kLateBeyondWait, Line('p', 2), 1,
     "Error: Could not read command 1 of group 1."},
    {"ListPortVanishesAndReturns", Job::kList, Fault::kVanishBack, Line('d', 4), 1, "Error: Could not read message "},
    {"ListSimulatorKilled", Job::kList, Fault::kSimulatorKilled, Line('d', 4), 1, "Error: Could not read message "},
    {"ListCtrlC", Job::kList, Fault::kSigInt, Line('d', 4), 130, ""},
    {"ListSigKill", Job::kList, Fault::kSigKill, Line('d', 4), 137, ""},
    // Export: the earlier file stays, no temporary file.
    {"ExportDropAtCommandData", Job::kExport, Fault::kDrop, Line('~', 2), 1,
     "Error: The export stopped before its end"},
    {"ExportPortVanishes", Job::kExport, Fault::kVanishAway, Line('~', 2), 1,
     "Error: The export stopped before its end"},
    {"ExportSimulatorKilled", Job::kExport, Fault::kSimulatorKilled, Line('~', 2), 1,
     "Error: The export stopped before its end"},
    {"ExportCtrlC", Job::kExport, Fault::kSigInt, Line('~', 2), 130, ""},
    {"ExportSigTerm", Job::kExport, Fault::kSigTerm, Line('~', 2), 143, ""},
    {"ExportSigKill", Job::kExport, Fault::kSigKill, Line('~', 2), 137, ""},
    // Import.
    {"ImportDropAtCommandData", Job::kImport, Fault::kDrop, Line('~', 1), 1, "Error: Failed to import command data."},
    {"ImportPortVanishes", Job::kImport, Fault::kVanishBack, Line('~', 1), 1, "Error: Failed to import command data."},
    {"ImportSigTerm", Job::kImport, Fault::kSigTerm, Line('~', 1), 143, ""},
    {"ImportSigKill", Job::kImport, Fault::kSigKill, Line('~', 1), 137, ""},
    // Training (the second 't' is phase 1, the third phase 2).
    {"TrainDropInPhaseOne", Job::kTrain, Fault::kDrop, Line('t', 2), 1, "Error: Could not train command 2 of group 1."},
    {"TrainGarbageInPhaseTwo", Job::kTrain, Fault::kGarbage, Line('t', 3), 1, "Error: Unexpected reply"},
    {"TrainCtrlC", Job::kTrain, Fault::kSigInt, Line('t', 2), 130, ""},
    // Flash write (koltaflash alone): its numbered errors.
    {"FlashDropWhileProgramming", Job::kFlash, Fault::kDrop, Printed("Program block 30200"), 16,
     "Error: failed programming block\n"},
    {"FlashGarbageWhileVerifying", Job::kFlash, Fault::kGarbage, Printed("Verify block 30200"), 17,
     "Error: failed verifying block\n"},
    {"FlashStallWhileProgramming", Job::kFlash, Fault::kStall, Printed("Program block 30200"), 16,
     "Error: failed programming block\n"},
    {"FlashPortVanishes", Job::kFlash, Fault::kVanishBack, Printed("Program block 30200"), 16,
     "Error: failed programming block\n"},
    {"FlashSimulatorKilled", Job::kFlash, Fault::kSimulatorKilled, Printed("Program block 30200"), 16,
     "Error: failed programming block\n"},
    {"FlashCtrlC", Job::kFlash, Fault::kSigInt, Printed("Program block 30200"), 130, ""},
    {"FlashSigKill", Job::kFlash, Fault::kSigKill, Printed("Program block 30200"), 137, ""},
    // Download and firmware update (orvanictl running koltaflash).
    {"DownloadDropWhileProgramming", Job::kDownload, Fault::kDrop, Printed("Program block"), 1,
     "Error: failed programming block"},
    {"DownloadSimulatorKilled", Job::kDownload, Fault::kSimulatorKilled, Printed("Program block"), 1,
     "Error: failed programming block"},
    {"DownloadSigTerm", Job::kDownload, Fault::kSigTerm, Printed("Program block"), 3, "Operation has been canceled."},
    {"DownloadSigKill", Job::kDownload, Fault::kSigKill, Printed("Program block"), 137, ""},
    {"FirmwareStallWhileProgramming", Job::kFirmware, Fault::kStall, Printed("Program block"), 1,
     "Error: failed programming block"},
    {"FirmwarePortVanishes", Job::kFirmware, Fault::kVanishAway, Printed("Program block"), 1,
     "Error: failed programming block"},
    {"FirmwareCtrlC", Job::kFirmware, Fault::kSigInt, Printed("Program block"), 3, "Operation has been canceled."},
    // Bridge download into a BASIC Stamp (after five of its packets).
    {"BridgeDropMidDownload", Job::kBridge, Fault::kDrop, Line('!', 5 * 17), 1,
     "Error: Could not connect to device at port"},
    {"BridgeSimulatorKilled", Job::kBridge, Fault::kSimulatorKilled, Line('!', 5 * 17), 1,
     "Error: Could not connect to device at port"},
    {"BridgeCtrlC", Job::kBridge, Fault::kSigInt, Line('!', 5 * 17), 130, ""},
};

INSTANTIATE_TEST_SUITE_P(Rows, FaultTable, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace
