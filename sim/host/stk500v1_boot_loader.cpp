/*
 * Parses STK500 v1 commands byte by byte and answers each complete one. OnByte looks up the
 * parameter count on the command byte, collects exactly that many bytes (a page write adds its
 * size), then requires the space before calling Execute. Restart clears the partial command after
 * every command or framing error. Execute keeps the loaded address between commands, reads and
 * writes the board's EEPROM through the shared BoardEeprom reference, and returns kLeave on the
 * leave-programming command.
 */
#include "sim/host/stk500v1_boot_loader.h"

namespace sim {

namespace {

enum Command : std::uint8_t {
    kGetSync = '0',
    kSignOn = '1',
    kGetParameter = 'A',
    kSetDevice = 'B',
    kSetDeviceExt = 'E',
    kEnterProgramming = 'P',
    kLeaveProgramming = 'Q',
    kLoadAddress = 'U',
    kUniversal = 'V',
    kProgramPage = 'd',
    kReadPage = 't',
    kReadSignature = 'u',
};

constexpr std::uint8_t kInSync = 0x14;
constexpr std::uint8_t kOk = 0x10;
constexpr std::uint8_t kEndOfCommand = ' ';
constexpr std::uint8_t kEepromMemory = 'E';
constexpr const char* kSignOnText = "AVR ISP";

// Parameters 0x80 hardware version, 0x81 and 0x82 software version.
std::uint8_t Parameter(std::uint8_t which, bool optiboot) {
    switch (which) {
        case 0x80: return 0x02;
        case 0x81: return optiboot ? 0x08 : 0x01;
        case 0x82: return optiboot ? 0x00 : 0x10;
        // Every other parameter number reads 0x03.
        default: return 0x03;
    }
}

}  // namespace

// Also called after each executed or rejected command, so the next byte is taken as a new command
// byte.
void CStk500v1BootLoader::Restart() {
    command_.clear();
    expected_ = 0;
}

int CStk500v1BootLoader::ParameterCount(std::uint8_t command) const {
    switch (command) {
        case kGetSync:
        case kSignOn:
        case kEnterProgramming:
        case kLeaveProgramming:
        case kReadSignature: return 0;
        case kGetParameter: return 1;
        case kLoadAddress: return 2;
        case kUniversal: return 4;
        case kSetDeviceExt: return 5;
        case kSetDevice: return 20;
        case kReadPage: return 3;     // size (high, low), memory
        case kProgramPage: return 3;  // and then `size` data bytes
        default: return -1;
    }
}

CBoardBootLoader::Outcome CStk500v1BootLoader::OnByte(std::uint8_t byte, ISimLine& line) {
    if (command_.empty()) {
        const int count = ParameterCount(byte);
        // Unknown commands get no answer: the PC's sync retry finds the loader again.
        if (count < 0) return Outcome::kNothing;
        command_.push_back(byte);
        // expected_ counts the command byte too: 'A' with its one parameter expects 2 bytes before
        // the space.
        expected_ = 1 + static_cast<std::size_t>(count);
        return Outcome::kNothing;
    }
    if (command_.size() < expected_) {
        command_.push_back(byte);
        // A page write carries its data after the size and memory type.
        if (command_[0] == kProgramPage && command_.size() == 4) expected_ += (command_[1] << 8) | command_[2];
        return Outcome::kNothing;
    }
    // The byte after the command must be the space; without it the loader is
    // out of step and answers nothing.
    if (byte != kEndOfCommand) {
        Restart();
        return Outcome::kNothing;
    }
    Outcome outcome = Execute(line);
    Restart();
    return outcome;
}

CBoardBootLoader::Outcome CStk500v1BootLoader::Execute(ISimLine& line) {
    const bool optiboot = variant_ == Variant::kOptiboot;
    std::string body;
    Outcome outcome = Outcome::kAnswered;
    switch (command_[0]) {
        case kSignOn:
            if (!optiboot) body = kSignOnText;
            break;
        case kGetParameter: body = ByteString({Parameter(command_[1], optiboot)}); break;
        // The address comes low byte first ('U', 0x34, 0x12 gives 0x1234) and is kept until the
        // next load; page reads and writes use it directly as the EEPROM offset.
        case kLoadAddress: address_ = static_cast<std::uint16_t>(command_[1] | (command_[2] << 8)); break;
        case kUniversal: body = ByteString({0x00}); break;
        case kReadSignature:
            body = variant_ == Variant::kAtmegaBoot168 ? ByteString({0x1E, 0x94, 0x06}) : ByteString({0x1E, 0x95, 0x0F});
            break;
        case kReadPage: {
            const std::size_t size = (command_[1] << 8) | command_[2];
            const bool eeprom = command_[3] == kEepromMemory;
            for (std::size_t i = 0; i < size; ++i) {
                const std::size_t at = address_ + i;
                // Flash reads, and EEPROM reads past its end, return 0xFF for every byte.
                body += static_cast<char>(eeprom && at < eeprom_.size() ? eeprom_[at] : 0xFF);
            }
            break;
        }
        case kProgramPage:
            if (command_[3] == kEepromMemory) {
                for (std::size_t i = 4; i < command_.size(); ++i) {
                    const std::size_t at = address_ + i - 4;
                    // Bytes past the EEPROM's end are dropped; page writes to flash store nothing
                    // but still get the in-sync and OK answer.
                    if (at < eeprom_.size()) eeprom_[at] = command_[i];
                }
            }
            break;
        case kLeaveProgramming: outcome = Outcome::kLeave; break;
        default: break;
    }
    // Commands without a body (sync, set device, enter programming, optiboot's sign-on) still get
    // 0x14 followed directly by 0x10.
    line.Send(ByteString({kInSync}) + body + ByteString({kOk}));
    return outcome;
}

}  // namespace sim
