#include "sim/host/basic_stamp_personality.h"

#include <array>
#include <deque>
#include <string_view>

#include "sim/host/module_line_behind_host.h"
#include "sim/module_personality.h"

namespace sim {
namespace {

constexpr std::uint32_t kSlowRate = 9600;
constexpr std::uint32_t kFastRate = 19200;

// One model: the editor's probe character(s) and the firmware's answer.
struct StampModel {
    const char* option;
    std::string_view probe;
    std::uint8_t reply;    // models with one probe character
    std::uint8_t version;  // the BS2: the byte that answers the end of the probe
    std::uint32_t rate;    // the only rate the firmware understands
};

// The BS2 answers each of "B", "S", "2" with its negation, then 0x00 with
// its version; the others answer their one character with a byte the editor
// reads the version from (these give Ver 1.1, 1.1, 1.1, 1.0 and 1.1).
constexpr std::array<StampModel, 6> kModels = {{
    {"bs2", "BS2", 0, 0x10, kSlowRate},
    {"bs2e", "e", 'f', 0, kSlowRate},
    {"bs2sx", "X", 'Y', 0, kSlowRate},
    {"bs2p", "P", 'q', 0, kSlowRate},
    {"bs2pe", "I", 'i', 0, kSlowRate},
    {"bs2px", "T", 'u', 0, kFastRate},
}};

const StampModel* FindModel(const std::string& option) {
    for (const StampModel& model : kModels) {
        if (option == model.option) return &model;
    }
    return nullptr;
}

constexpr std::uint8_t kEndIdentification = 0x00;
constexpr std::size_t kPacketLength = 18;
constexpr std::uint8_t kPacketTaken = 0;
constexpr std::uint8_t kPacketRefused = 1;
// The line's echo of a corrupted packet byte (wrong-echo fault).
constexpr std::size_t kCorruptedPacketByte = 3;
constexpr std::uint8_t kCorruption = 0x5A;

// Our bridge program.
constexpr std::uint8_t kProgramSign = '"';
constexpr std::uint8_t kMarkerMoreBytes = 1;
constexpr std::uint8_t kMarkerLastByte = 2;
constexpr std::uint8_t kMarkerPullArgument = 3;
constexpr std::uint8_t kMarkerPrompt = 4;
constexpr std::uint8_t kMarkerStoreLanguage = 5;
constexpr std::uint8_t kMarkerLoadLanguage = 6;
constexpr std::uint8_t kInterruptModule = 0x55;
constexpr std::uint8_t kPromptOn = '1';
constexpr std::uint8_t kPullArgument = ' ';
constexpr std::uint8_t kModuleBreak = 'b';
// The program's PAUSE before its sign, in real milliseconds.
constexpr double kProgramStartMs = 250;
// The module's side of the Stamp.
// The module's line as the Stamp sees it: the module's answers wait here
// until they are due, and reach the PC only when the program listens.
class CModuleSide final : public CModuleLineBehindHost {
public:
    struct Reply {
        std::uint64_t atMs;
        std::string bytes;
        bool swallowed;  // taken by the program itself
    };

    void SetSwallowing(bool on) { swallowing_ = on; }
    std::deque<Reply>& Pending() { return pending_; }
    const std::deque<Reply>& Pending() const { return pending_; }

    void SendAt(std::uint64_t atMs, std::string_view bytes) override {
        pending_.push_back(Reply{atMs, std::string(bytes), swallowing_});
    }
    void CancelPendingReplies() override { pending_.clear(); }

private:
    std::deque<Reply> pending_;
    bool swallowing_ = false;
};

class CBasicStampPersonality final : public CSimPersonality {
public:
    CBasicStampPersonality(const StampModel& model, const SimStampOptions& options)
        : model_(model), options_(options), module_(MakeModulePersonality()), hasBridge_(options.bridgeInstalled) {}

    std::string Name() const override { return kStampPersonalityName; }

    void OnAttach(ISimLine& line) override {
        moduleSide_.Use(line);
        module_->OnAttach(moduleSide_);
    }

    void OnByte(std::uint8_t byte, ISimLine& line) override {
        moduleSide_.Use(line);
        line.Send(std::string(1, static_cast<char>(LineEcho(byte))));
        switch (stage_) {
            case Stage::kReset: return;  // held in reset: only the line echoes
            case Stage::kIdentification: OnProbeByte(byte, line); return;
            case Stage::kAwaitEnd:
                if (byte == kEndIdentification) stage_ = Stage::kIdentified;
                return;
            case Stage::kIdentified:
                if (byte == kEndIdentification) {
                    StartProgram(line);
                } else {
                    packet_.assign(1, static_cast<char>(byte));
                    stage_ = Stage::kPacket;
                }
                return;
            case Stage::kPacket:
                packet_ += static_cast<char>(byte);
                if (packet_.size() == kPacketLength) TakePacket(line);
                return;
            case Stage::kRunning:
                if (hasBridge_) OnProgramByte(byte, line);
                return;
        }
    }

    std::optional<std::uint64_t> NextDeadlineMs() const override {
        std::optional<std::uint64_t> next = signAtMs_;
        auto earliest = [&next](std::uint64_t at) {
            if (!next || at < *next) next = at;
        };
        if (auto d = module_->NextDeadlineMs()) earliest(*d);
        if (!moduleSide_.Pending().empty()) earliest(moduleSide_.Pending().front().atMs);
        return next;
    }

    void OnTimer(ISimLine& line) override {
        moduleSide_.Use(line);
        const std::uint64_t now = line.NowMs();
        if (signAtMs_ && *signAtMs_ <= now) {
            signAtMs_.reset();
            line.Send(std::string(1, static_cast<char>(kProgramSign)));
        }
        if (auto d = module_->NextDeadlineMs(); d && *d <= now) module_->OnTimer(moduleSide_);
        DeliverModuleReplies(line);
    }

    void OnClientClosed(ISimLine& line) override {
        moduleSide_.Use(line);
        // Closing the port drops DTR: a Stamp held in reset starts its program.
        if (stage_ == Stage::kReset) StartProgram(line);
        dtr_ = false;
        breakOn_ = false;
    }

    void OnLineSignals(const SimLineSignals& signals, ISimLine& line) override {
        ApplyLineSignals(signals.dtr, signals.breakOn, line);
    }

private:
    // The modem lines and the break as the PC drives them.
    void ApplyLineSignals(bool dtr, bool breakOn, ISimLine& line) {
        moduleSide_.Use(line);
        if (dtr && !dtr_) {
            stage_ = Stage::kReset;
            signAtMs_.reset();
            listening_ = false;
            pendingMarker_.reset();
            line.Note("stamp: reset");
        } else if (!dtr && dtr_) {
            if (breakOn) {
                stage_ = Stage::kIdentification;
                probePosition_ = 0;
                line.Note("stamp: identification mode");
            } else {
                StartProgram(line);
            }
        }
        dtr_ = dtr;
        breakOn_ = breakOn;
    }

    enum class Stage { kReset, kIdentification, kAwaitEnd, kIdentified, kPacket, kRunning };

    std::uint8_t LineEcho(std::uint8_t byte) const {
        const bool corrupt = stage_ == Stage::kPacket && packet_.size() == kCorruptedPacketByte &&
                             packetNumber_ == options_.wrongEchoAtPacket;
        return corrupt ? static_cast<std::uint8_t>(byte ^ kCorruption) : byte;
    }

    bool RateFits(ISimLine& line) const {
        const std::uint32_t rate = line.BaudRate();
        return rate == 0 || rate == model_.rate;
    }

    void OnProbeByte(std::uint8_t byte, ISimLine& line) {
        if (!RateFits(line)) return;  // the firmware reads noise at another rate
        if (model_.probe.size() > 1) {
            if (probePosition_ < model_.probe.size() && byte == static_cast<std::uint8_t>(model_.probe[probePosition_])) {
                ++probePosition_;
                line.Send(std::string(1, static_cast<char>(-byte & 0xFF)));
            } else if (probePosition_ == model_.probe.size() && byte == kEndIdentification) {
                line.Send(std::string(1, static_cast<char>(model_.version)));
                stage_ = Stage::kIdentified;
            }
            return;
        }
        if (byte == static_cast<std::uint8_t>(model_.probe[0])) {
            line.Send(std::string(1, static_cast<char>(model_.reply)));
            stage_ = Stage::kAwaitEnd;
        }
    }

    void TakePacket(ISimLine& line) {
        std::uint8_t sum = 0;
        for (char c : packet_) sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(c));
        const bool taken = sum == 0 && packetNumber_ != options_.refuseAtPacket;
        line.Send(std::string(1, static_cast<char>(taken ? kPacketTaken : kPacketRefused)));
        if (!taken) downloadFailed_ = true;
        ++packetNumber_;
        stage_ = Stage::kIdentified;
    }

    void StartProgram(ISimLine& line) {
        // A download replaced the program: whatever the PC downloaded is
        // taken to be the bridge (the simulator cannot run tokens); a
        // refused packet leaves no program that runs.
        if (packetNumber_ > 0) {
            hasBridge_ = !downloadFailed_;
            line.Note(hasBridge_ ? "stamp: downloaded program installed" : "stamp: download incomplete");
        }
        packetNumber_ = 0;
        downloadFailed_ = false;
        stage_ = Stage::kRunning;
        listening_ = false;
        pendingMarker_.reset();
        if (hasBridge_)
            signAtMs_ = line.NowMs() + static_cast<std::uint64_t>(kProgramStartMs / options_.timeScale);
    }

    void ToModule(std::uint8_t byte) { module_->OnByte(byte, moduleSide_); }

    void OnProgramByte(std::uint8_t byte, ISimLine& line) {
        line.Send(std::string(1, static_cast<char>(byte)));  // the program's echo
        if (pendingMarker_) {
            const std::uint8_t marker = *pendingMarker_;
            pendingMarker_.reset();
            switch (marker) {
                case kMarkerMoreBytes: ToModule(byte); break;
                case kMarkerLastByte:
                    listening_ = true;
                    ToModule(byte);
                    break;
                case kMarkerPrompt:
                    promptPin_ = byte == kPromptOn;
                    line.Note(promptPin_ ? "stamp: prompt pin high" : "stamp: prompt pin low");
                    break;
                case kMarkerStoreLanguage: language_ = byte; break;
                default: break;
            }
            return;
        }
        switch (byte) {
            case kMarkerMoreBytes:
            case kMarkerLastByte:
            case kMarkerPrompt:
            case kMarkerStoreLanguage: pendingMarker_ = byte; break;
            case kMarkerPullArgument:
                listening_ = true;
                ToModule(kPullArgument);
                break;
            case kMarkerLoadLanguage: line.Send(std::string(1, static_cast<char>(language_))); break;
            case kInterruptModule:
                // The program's own break sequence; the answers stay with it.
                moduleSide_.SetSwallowing(true);
                ToModule(kModuleBreak);
                ToModule(kModuleBreak);
                moduleSide_.SetSwallowing(false);
                break;
            default: break;  // not a marker: echoed and ignored, as the program's SELECT does
        }
    }

    void DeliverModuleReplies(ISimLine& line) {
        auto& pending = moduleSide_.Pending();
        const std::uint64_t now = line.NowMs();
        while (!pending.empty() && pending.front().atMs <= now) {
            CModuleSide::Reply reply = std::move(pending.front());
            pending.pop_front();
            if (reply.swallowed || options_.moduleSilent) continue;
            for (char c : reply.bytes) {
                // One serial input at a time: a byte the program is not
                // waiting for is lost.
                if (listening_ && stage_ == Stage::kRunning && hasBridge_) {
                    listening_ = false;
                    line.Send(std::string(1, c));
                } else {
                    line.Note("stamp: module byte not taken");
                }
            }
        }
    }

    const StampModel& model_;
    SimStampOptions options_;
    std::unique_ptr<CSimPersonality> module_;
    CModuleSide moduleSide_;
    Stage stage_ = Stage::kRunning;
    bool hasBridge_;
    bool dtr_ = false;
    bool breakOn_ = false;
    std::size_t probePosition_ = 0;
    std::string packet_;
    int packetNumber_ = 0;
    bool downloadFailed_ = false;
    std::optional<std::uint64_t> signAtMs_;
    std::optional<std::uint8_t> pendingMarker_;
    bool listening_ = false;
    bool promptPin_ = false;
    std::uint8_t language_ = 0;  // the Stamp's EEPROM byte
};

const CSimPersonalityRegistrar kRegistrar(kStampPersonalityName,
                                          [] { return MakeBasicStampPersonality(SimStampOptions{}); });

}  // namespace

bool IsStampModel(const std::string& model) { return FindModel(model) != nullptr; }

std::unique_ptr<CSimPersonality> MakeBasicStampPersonality(const SimStampOptions& options) {
    const StampModel* model = FindModel(options.model);
    if (!model) return nullptr;
    SimStampOptions checked = options;
    if (!(checked.timeScale > 0)) checked.timeScale = 1.0;
    return std::make_unique<CBasicStampPersonality>(*model, checked);
}

}  // namespace sim
