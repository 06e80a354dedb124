#include "tests/firmware/boot_loader_stand_in.h"

#include "sim/host/stk500v1_boot_loader.h"
#include "sim/host/stk500v2_boot_loader.h"
#include "sim/personality.h"

namespace firmwaretest {

namespace {

// What the boards' EEPROM holds that the marker lives in (the ATmega328P's;
// the marker is its first two bytes on every board).
constexpr std::size_t kEepromSize = 1024;

}  // namespace

// The boot loader's side of the line: its answers are collected for the PC.
class CBootLoaderStandIn::CAnswerLine final : public sim::ISimLine {
public:
    explicit CAnswerLine(std::uint32_t rate) : rate_(rate) {}
    void Collect(std::string* answer) { answer_ = answer; }

    // A fixed clock of zero: SendAt ignores its time, so every answer is appended at once rather
    // than scheduled.
    std::uint64_t NowMs() const override { return 0; }
    void SendAt(std::uint64_t, std::string_view bytes) override {
        // Null outside OnByte, so anything the loader sends then is dropped.
        if (answer_) answer_->append(bytes);
    }
    void CancelPendingReplies() override {}
    std::uint32_t BaudRate() const override { return rate_; }
    std::optional<sim::SimOutcome> TakeOutcome(sim::OutcomeTarget) override { return std::nullopt; }
    sim::SimModuleState& State() override { return state_; }
    void SwitchTo(std::unique_ptr<sim::CSimPersonality>) override {}
    void Note(std::string_view) override {}
    sim::SimLineSignals LineSignals() const override { return {}; }
    void Reenumerate(const std::string&, std::uint32_t) override {}
    std::string PortName() const override { return {}; }
    void SetPortIdentity(const std::string&, const std::string&) override {}

private:
    std::uint32_t rate_;
    std::string* answer_ = nullptr;
    sim::SimModuleState state_;
};

// The EEPROM starts erased (1024 bytes of 0xFF). type_ is declared before line_, so its bootRate
// is set when the line is built.
CBootLoaderStandIn::CBootLoaderStandIn(sim::BoardBootLoader kind)
    : type_(sim::BoardType(kind)), eeprom_(kEepromSize, 0xFF), line_(std::make_unique<CAnswerLine>(type_.bootRate)) {
    using Variant = sim::CStk500v1BootLoader::Variant;
    switch (kind) {
        case sim::BoardBootLoader::kStk500v1_328:
            bootLoader_ = std::make_unique<sim::CStk500v1BootLoader>(Variant::kAtmegaBoot328, eeprom_);
            break;
        case sim::BoardBootLoader::kStk500v1_168:
            bootLoader_ = std::make_unique<sim::CStk500v1BootLoader>(Variant::kAtmegaBoot168, eeprom_);
            break;
        case sim::BoardBootLoader::kOptiboot:
            bootLoader_ = std::make_unique<sim::CStk500v1BootLoader>(Variant::kOptiboot, eeprom_);
            break;
        default:
            // The Mega's: the only other one a board with our firmware's processors carries.
            bootLoader_ = std::make_unique<sim::CStk500v2BootLoader>();
            break;
    }
}

CBootLoaderStandIn::~CBootLoaderStandIn() = default;

std::uint32_t CBootLoaderStandIn::Rate() const { return type_.bootRate; }

bool CBootLoaderStandIn::OnByte(std::uint8_t byte, std::string& answer) {
    line_->Collect(&answer);
    // kLeave is the loader's signal that it hands over to the firmware; any other outcome keeps it
    // running.
    const bool leaves = bootLoader_->OnByte(byte, *line_) == sim::CBoardBootLoader::Outcome::kLeave;
    // Cleared so the line never keeps a pointer to the caller's string after it is gone.
    line_->Collect(nullptr);
    return leaves;
}

}  // namespace firmwaretest
