/*
 * Simulates a robot servo controller that speaks a table-driven command protocol at 9600 baud and
 * takes program downloads in 128-byte summed blocks at 115200 baud. When its stored program
 * carries the bridge signature and is running, it relays bytes to a module personality through a
 * mailbox byte in its RAM. OnByte sends each byte to the open download if there is one, otherwise
 * to the command in progress, or else to StartCommand. Module replies go from ModuleSide into
 * pending_, then, once due, into fromModule_, from which DeliverReply places one byte at a time
 * into the mailbox.
 */
#include "sim/host/mrc3024_personality.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "sim/host/module_line_behind_host.h"
#include "sim/module_personality.h"

namespace sim {
namespace {

constexpr std::uint32_t kControllerRate = 9600;
constexpr std::uint32_t kDownloadRate = 115200;
constexpr std::size_t kMemorySize = 0x10000;
constexpr std::size_t kAlternateSize = 0x100;
// RAM address of the mailbox that the PC writes through the RAM-write command. Values 0 to 3 are
// control codes; every other value is a data byte for the module.
constexpr std::uint16_t kMailbox = 0x140;
constexpr std::uint8_t kMailboxTaken = 1;
constexpr std::uint8_t kMailboxStart = 2;
constexpr std::uint8_t kMailboxPull = 3;
constexpr std::uint8_t kMailboxIdle = 0;
// Sent to the module when the PC asks for the next reply byte after one has already been handed
// over.
constexpr std::uint8_t kPull = ' ';
// Output number whose changes SetOutput reports as the prompt light.
constexpr std::uint8_t kPromptOutput = 52;
constexpr std::uint8_t kWriteMemorySelector = 0x0B;
// Each download block is this many data bytes followed by one sum byte.
constexpr std::size_t kBlockLength = 128;
constexpr std::uint8_t kBlockRequest = '?';
constexpr std::uint8_t kBlockReady = '!';
constexpr std::uint8_t kDownloadEnd = 'E';
constexpr std::uint8_t kDownloadRefused = 'X';
constexpr const char kSignature[] = "$Drumo.1";
// Number of header bytes compared by BridgeRuns and written by the constructor.
constexpr std::size_t kSignatureLength = 8;
// The robot's own program that the controller holds without the bridge.
constexpr const char kMotionProgramHeader[] = "RNMOTION";

class CMrc3024Personality;

// What a controller command does once its bytes are in; for a read, the
// answer to exchange k.
using CommandHandler = std::optional<std::uint8_t> (CMrc3024Personality::*)(ISimLine&, int exchange);

// One row of the command table. The command byte is echoed, then parameters bytes are each echoed,
// then exchanges bytes are each answered by the handler. A command with no exchanges runs its
// handler once, with exchange -1, when its last parameter arrives.
struct ControllerCommand {
    std::uint8_t code;
    int parameters;  // bytes after the command byte, each echoed
    int exchanges;   // bytes then answered with a value instead of an echo
    CommandHandler handler;
};

class CMrc3024Personality final : public CSimPersonality {
public:
    // Program memory and the alternate area start erased to 0xFF and RAM starts zeroed. Only the
    // first eight program bytes are set, to the bridge signature or the motion header, which is
    // what BridgeRuns inspects. The prompt output starts at 1, which SetOutput would report as the
    // light off.
    explicit CMrc3024Personality(const Mrc3024Options& options)
        : options_(options), program_(kMemorySize, 0xFF), alternate_(kAlternateSize, 0xFF), ram_(kMemorySize, 0),
          module_(MakeModulePersonality()), moduleSide_(*this) {
        const char* header = options_.bridgeProgram ? kSignature : kMotionProgramHeader;
        std::memcpy(program_.data(), header, kSignatureLength);
        outputs_.fill(0);
        outputs_[kPromptOutput] = 1;
    }

    std::string Name() const override { return kMrc3024PersonalityName; }

    void OnAttach(ISimLine& line) override {
        moduleSide_.Use(line);
        module_->OnAttach(moduleSide_);
    }

    void OnByte(std::uint8_t byte, ISimLine& line) override {
        moduleSide_.Use(line);
        if (download_) return OnDownloadByte(byte, line);
        // Bytes sent at another rate arrive garbled; the controller drops them.
        if (const std::uint32_t rate = line.BaudRate(); rate != 0 && rate != kControllerRate) return;
        if (!command_) return StartCommand(byte, line);
        received_.push_back(byte);
        const int n = static_cast<int>(received_.size());
        // Parameter bytes are echoed. Once the last one is in, a command with no exchanges runs
        // its handler and ends there.
        if (n <= command_->parameters) {
            Echo(line, byte);
            if (n == command_->parameters && command_->exchanges == 0) Finish(line, -1);
            return;
        }
        // Exchange index counts from 0 for the first byte after the parameters. For example, a
        // program read (two parameters, one exchange) answers its third byte with exchange 0 and
        // then ends.
        const int exchange = n - command_->parameters - 1;
        // A handler that returns nothing sends nothing back for that byte.
        if (std::optional<std::uint8_t> answer = (this->*command_->handler)(line, exchange)) Echo(line, *answer);
        if (exchange + 1 == command_->exchanges) EndCommand();
    }

    std::optional<std::uint64_t> NextDeadlineMs() const override {
        // Reports the earliest of the module's own deadline and every queued module reply, so
        // OnTimer runs in time to move each reply onto the port.
        std::optional<std::uint64_t> next = module_->NextDeadlineMs();
        for (const Pending& p : pending_) {
            if (!next || p.atMs < *next) next = p.atMs;
        }
        return next;
    }

    void OnTimer(ISimLine& line) override {
        moduleSide_.Use(line);
        module_->OnTimer(moduleSide_);
        const std::uint64_t now = line.NowMs();
        // Replies become readable in order and only once their time has come; DeliverReply then
        // hands over at most one byte.
        while (!pending_.empty() && pending_.front().atMs <= now) {
            for (char c : pending_.front().bytes) fromModule_.push_back(static_cast<std::uint8_t>(c));
            pending_.pop_front();
        }
        DeliverReply();
    }

    void OnClientClosed(ISimLine& line) override {
        // The controller does not see the PC go: a half-sent command or an
        // abandoned download ends, and the stored program runs again.
        moduleSide_.Use(line);
        EndCommand();
        if (download_) {
            download_.reset();
            running_ = true;
            line.Note("download abandoned; the stored program runs");
        }
        bridge_ = BridgeState::kIdle;
        module_->OnClientClosed(moduleSide_);
        pending_.clear();
        fromModule_.clear();
    }

    // ---- controller commands (public for the table) ----
    std::optional<std::uint8_t> Identify(ISimLine&, int exchange) {
        // Each identification exchange answers with the option's byte at the same index, so the
        // six exchanges of 0xF0 read indices 0 to 5.
        return options_.identification[static_cast<std::size_t>(exchange)];
    }
    // Read commands take a little-endian address from the two parameter bytes; the alternate area
    // wraps it modulo 256.
    std::optional<std::uint8_t> ReadProgram(ISimLine&, int) { return program_[Address()]; }
    std::optional<std::uint8_t> ReadAlternate(ISimLine&, int) { return alternate_[Address() % kAlternateSize]; }
    std::optional<std::uint8_t> ReadRam(ISimLine&, int) { return ram_[Address()]; }

    std::optional<std::uint8_t> WriteRam(ISimLine& line, int) {
        const std::uint16_t address = Address();
        // received_ holds the address low byte, the address high byte and the value. The value is
        // stored first, so OnMailbox can overwrite the mailbox with its own answer that the PC
        // reads back.
        ram_[address] = received_[2];
        if (address == kMailbox && BridgeRuns()) OnMailbox(received_[2], line);
        return std::nullopt;
    }

    std::optional<std::uint8_t> WriteMemory(ISimLine& line, int) {
        // 0x0B, address, value, value: written only when both values agree.
        if (received_[0] != kWriteMemorySelector || received_[3] != received_[4]) return std::nullopt;
        // For example, parameters 0x0B, 0x10, 0x02, 0x55, 0x55 store 0x55 at address 0x0210; with
        // a mismatch between the last two bytes, nothing is written.
        const std::uint16_t address = static_cast<std::uint16_t>(received_[1] | (received_[2] << 8));
        program_[address] = received_[3];
        line.Note("program memory " + std::to_string(address) + " = " + std::to_string(received_[3]));
        return std::nullopt;
    }

    std::optional<std::uint8_t> SetOutput(ISimLine& line, int) {
        // Output number and value come from the two parameter bytes; a value of 0 on the prompt
        // output is reported as the light on.
        outputs_[received_[0]] = received_[1];
        if (received_[0] == kPromptOutput) line.Note(received_[1] == 0 ? "prompt light on" : "prompt light off");
        return std::nullopt;
    }

    std::optional<std::uint8_t> StartDownload(ISimLine& line, int) {
        // From here on every byte goes to OnDownloadByte until the last block is in. The stored
        // program stops and any relay state is dropped.
        download_ = Download{};
        running_ = false;
        bridge_ = BridgeState::kIdle;
        line.Note("download started; waiting for the length at 115200 baud");
        return std::nullopt;
    }

    std::optional<std::uint8_t> Run(ISimLine& line, int) {
        // Running again makes BridgeRuns true only if the stored header is the signature.
        running_ = true;
        line.Note(BridgeRuns() ? "running the bridge program" : "running the stored program");
        return std::nullopt;
    }

private:
    // The module's side of the controller's serial port: the module's
    // replies are collected here instead of going to the PC.
    class ModuleSide final : public CModuleLineBehindHost {
    public:
        explicit ModuleSide(CMrc3024Personality& host) : host_(host) {}

        // Empty replies are ignored. Each reply is queued no earlier than the one before it, so
        // replies keep their order: if the last one is due at 500 ms, a new one for 450 ms waits
        // until 500 ms.
        void SendAt(std::uint64_t atMs, std::string_view bytes) override {
            if (bytes.empty()) return;
            std::uint64_t at = atMs;
            if (!host_.pending_.empty()) at = std::max(at, host_.pending_.back().atMs);
            host_.pending_.push_back({at, std::string(bytes)});
        }
        void CancelPendingReplies() override { host_.pending_.clear(); }

    private:
        CMrc3024Personality& host_;
    };

    struct Pending {
        std::uint64_t atMs;
        std::string bytes;
    };

    enum class BridgeState { kIdle, kCommand, kAwaitingReply, kReplied };

    struct Download {
        // Downloads go through length, then request, then block, then back to request for each
        // further block.
        enum class Stage { kLength, kRequest, kBlock } stage = Stage::kLength;
        std::vector<std::uint8_t> received;  // length bytes, or the block and its sum
        std::uint16_t length = 0;
        int blocks = 0;
        int block = 0;
        bool lastBlockGood = true;
        bool allGood = true;
        std::vector<std::uint8_t> image;
    };

    static const ControllerCommand* FindCommand(std::uint8_t code);

    void Echo(ISimLine& line, std::uint8_t byte) { line.Send(std::string(1, static_cast<char>(byte))); }

    std::uint16_t Address() const { return static_cast<std::uint16_t>(received_[0] | (received_[1] << 8)); }

    void StartCommand(std::uint8_t byte, ISimLine& line) {
        command_ = FindCommand(byte);
        // Unknown bytes leave command_ empty, so the next byte is tried as a command again.
        if (!command_) return;  // no command: the controller stays silent
        received_.clear();
        Echo(line, byte);
        if (command_->parameters == 0 && command_->exchanges == 0) Finish(line, -1);
    }

    void Finish(ISimLine& line, int exchange) {
        (this->*command_->handler)(line, exchange);
        EndCommand();
    }

    void EndCommand() {
        command_ = nullptr;
        received_.clear();
    }

    // ---- the bridge program ----
    bool BridgeRuns() const {
        if (!running_) return false;
        // An erased first program byte makes the header check use the alternate area instead.
        const std::uint8_t* header = program_[0] == 0xFF ? alternate_.data() : program_.data();
        return std::memcmp(header, kSignature, kSignatureLength) == 0;
    }

    void OnMailbox(std::uint8_t value, ISimLine& line) {
        switch (value) {
        case kMailboxIdle: bridge_ = BridgeState::kIdle; return;
        case kMailboxTaken: return;
        case kMailboxStart:
            // Starting a command also sets the mailbox to taken, which tells the PC the start was
            // seen.
            fromModule_.clear();  // what the module said before belongs to no command
            bridge_ = BridgeState::kCommand;
            ram_[kMailbox] = kMailboxTaken;
            return;
        case kMailboxPull:
            // After a byte has been handed over, each further pull asks the module for more;
            // directly after the command bytes, the reply is awaited without asking.
            if (bridge_ == BridgeState::kReplied) {
                ToModule(kPull, line);
            } else if (bridge_ != BridgeState::kCommand) {
                return;
            }
            bridge_ = BridgeState::kAwaitingReply;
            // Without a byte ready yet, the state stays awaiting, and OnTimer delivers the byte
            // once the module's reply falls due.
            DeliverReply();
            return;
        default:
            // Outside a command, data bytes are ignored and the written value stays in the
            // mailbox; inside one, each is relayed and acknowledged by setting the mailbox to
            // taken.
            if (bridge_ != BridgeState::kCommand) return;
            ToModule(value, line);
            ram_[kMailbox] = kMailboxTaken;
            return;
        }
    }

    void ToModule(std::uint8_t byte, ISimLine&) {
        // With the module silent, relayed bytes are dropped before the module sees them, so no
        // reply ever reaches the mailbox.
        if (options_.silentModule) return;
        module_->OnByte(byte, moduleSide_);
        // A reply due now is on the controller's port at once.
        while (!pending_.empty() && pending_.front().atMs <= moduleSide_.NowMs()) {
            for (char c : pending_.front().bytes) fromModule_.push_back(static_cast<std::uint8_t>(c));
            pending_.pop_front();
        }
    }

    void DeliverReply() {
        if (bridge_ != BridgeState::kAwaitingReply || fromModule_.empty()) return;
        ram_[kMailbox] = fromModule_.front();
        fromModule_.pop_front();
        bridge_ = BridgeState::kReplied;
    }

    // ---- download ----
    void OnDownloadByte(std::uint8_t byte, ISimLine& line) {
        Download& d = *download_;
        // Bytes sent at another rate arrive garbled; the controller drops them.
        const std::uint32_t rate = line.BaudRate();
        // A rate of 0 passes; only a known rate other than 115200 drops the byte.
        if (rate != 0 && rate != kDownloadRate) return;
        switch (d.stage) {
        case Download::Stage::kLength:
            Echo(line, byte);
            d.received.push_back(byte);
            if (d.received.size() < 2) return;
            // The two length bytes are little-endian and each is echoed. The block count rounds
            // up: a length of 300 gives (300 + 127) / 128 = 3 blocks.
            d.length = static_cast<std::uint16_t>(d.received[0] | (d.received[1] << 8));
            d.blocks = static_cast<int>((d.length + kBlockLength - 1) / kBlockLength);
            d.received.clear();
            d.stage = Download::Stage::kRequest;
            line.Note("download of " + std::to_string(d.length) + " bytes in " + std::to_string(d.blocks) + " blocks");
            return;
        case Download::Stage::kRequest:
            // In the request stage, only '?' is answered; '!' opens the next block. After a failed
            // block, every request gets 'X' and the stage stays at request.
            if (byte != kBlockRequest) return;
            Echo(line, d.lastBlockGood ? kBlockReady : kDownloadRefused);
            if (d.lastBlockGood) d.stage = Download::Stage::kBlock;
            return;
        case Download::Stage::kBlock: {
            d.received.push_back(byte);
            if (d.received.size() < kBlockLength + 1) return;
            unsigned sum = 0;
            for (std::size_t i = 0; i < kBlockLength; ++i) sum += d.received[i];
            // The check byte must equal the low eight bits of the sum of the 128 data bytes: data
            // summing to 0x1234 need 0x34. The option's corrupt block fails regardless.
            d.lastBlockGood = (sum & 0xFF) == d.received[kBlockLength] && d.block != options_.corruptBlock;
            if (!d.lastBlockGood) {
                d.allGood = false;
                line.Note("block " + std::to_string(d.block) + ": wrong sum");
            }
            // Failed blocks are still appended, but allGood keeps the image from being stored.
            d.image.insert(d.image.end(), d.received.begin(), d.received.begin() + kBlockLength);
            d.received.clear();
            if (++d.block < d.blocks) {
                d.stage = Download::Stage::kRequest;
                return;
            }
            EndDownload(line);
            return;
        }
        }
    }

    // The last block is in: the controller says so at once, stores the
    // program (when every block was good) while the PC pauses, and waits,
    // back at 9600 baud, for "run".
    void EndDownload(ISimLine& line) {
        Download d = std::move(*download_);
        download_.reset();
        if (d.allGood) {
            // Only the first length bytes of the padded image are stored from address 0: 300 of
            // the 384 received for a 300-byte program. running_ stays false until the run command.
            std::copy(d.image.begin(), d.image.begin() + std::min<std::size_t>(d.image.size(), d.length), program_.begin());
            line.Note("program stored");
        }
        // One byte closes the download: 'E' when every block summed correctly, 'X' otherwise.
        // Later bytes are again checked against 9600 baud.
        Echo(line, d.allGood ? kDownloadEnd : kDownloadRefused);
    }

    Mrc3024Options options_;
    std::vector<std::uint8_t> program_;
    std::vector<std::uint8_t> alternate_;
    std::vector<std::uint8_t> ram_;
    std::array<std::uint8_t, 256> outputs_{};
    bool running_ = true;
    const ControllerCommand* command_ = nullptr;
    std::vector<std::uint8_t> received_;
    std::optional<Download> download_;

    BridgeState bridge_ = BridgeState::kIdle;
    std::unique_ptr<CSimPersonality> module_;
    // Declared after module_ and constructed with the host itself, so its SendAt can reach
    // pending_.
    ModuleSide moduleSide_;
    std::deque<Pending> pending_;        // module replies not yet due
    std::deque<std::uint8_t> fromModule_;  // on the controller's port, not yet read
};

// The controller's commands: parameter bytes echoed, then exchanges.
constexpr ControllerCommand kCommands[] = {
    {0xF0, 0, 6, &CMrc3024Personality::Identify},
    {0xF2, 2, 1, &CMrc3024Personality::ReadProgram},
    {0xB3, 2, 1, &CMrc3024Personality::ReadAlternate},
    {0xF7, 2, 1, &CMrc3024Personality::ReadRam},
    {0xF8, 3, 0, &CMrc3024Personality::WriteRam},
    {0xF4, 5, 0, &CMrc3024Personality::WriteMemory},
    {0xE3, 2, 0, &CMrc3024Personality::SetOutput},
    {0xEC, 0, 0, &CMrc3024Personality::StartDownload},
    {0xFC, 0, 0, &CMrc3024Personality::Run},
};

// Linear search of the command table; an unknown code gives null.
const ControllerCommand* CMrc3024Personality::FindCommand(std::uint8_t code) {
    for (const ControllerCommand& command : kCommands) {
        if (command.code == code) return &command;
    }
    return nullptr;
}

// Registers the controller under its personality name, built with no options argument passed.
const CSimPersonalityRegistrar kRegistrar(kMrc3024PersonalityName, [] { return MakeMrc3024Personality(); });

}  // namespace

std::unique_ptr<CSimPersonality> MakeMrc3024Personality(const Mrc3024Options& options) {
    return std::make_unique<CMrc3024Personality>(options);
}

}  // namespace sim
