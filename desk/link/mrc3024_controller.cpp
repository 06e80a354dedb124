/*
 * Carries out the controller's commands as runs of echoed bytes over a CTimedLink. Every command
 * byte goes through SendEchoed, which sends one byte and needs the same byte back. Every read ends
 * with Exchange, which sends a filler byte and takes the answer as the value. Each method takes
 * the recursive mutex, so the bytes of one command go out as a block, and the nested locks in the
 * helpers only re-enter it. StartDownload changes the port's baud rate partway through and never
 * sets it back itself.
 */
#include "desk/link/mrc3024_controller.h"

#include "common/platform/last_error.h"

namespace {

// The controller's command bytes.
enum ControllerCommand : std::uint8_t {
    kIdentify = 0xF0,
    kReadProgram = 0xF2,
    kReadAlternate = 0xB3,
    kReadRam = 0xF7,
    kWriteRam = 0xF8,
    kWriteMemory = 0xF4,
    kSetOutput = 0xE3,
    kStartDownload = 0xEC,
    kRun = 0xFC,
};
// Second byte of the write-memory command (the memory it writes).
constexpr std::uint8_t kWriteMemorySelector = 0x0B;
// What the PC sends to have a read's value sent back.
constexpr std::uint8_t kReadFiller = 0x00;

// Splits an address for the wire: 0x1234 goes out as 0x34, then 0x12.
std::uint8_t Low(std::uint16_t value) { return static_cast<std::uint8_t>(value & 0xFF); }
std::uint8_t High(std::uint16_t value) { return static_cast<std::uint8_t>(value >> 8); }

}  // namespace

bool CMrc3024Controller::SendEchoed(std::uint8_t byte) {
    std::lock_guard lock(mutex_);
    return link_.SendAndExpect(byte, byte);
}

bool CMrc3024Controller::Exchange(std::uint8_t byte, std::uint8_t& answer) {
    std::lock_guard lock(mutex_);
    return link_.SendAndReceive(byte, answer);
}

// Takes no lock of its own; each SendEchoed locks per byte, and callers hold the lock across the
// whole command.
bool CMrc3024Controller::SendAddressed(std::uint8_t command, std::uint16_t address) {
    return SendEchoed(command) && SendEchoed(Low(address)) && SendEchoed(High(address));
}

bool CMrc3024Controller::ReadCommand(std::uint8_t command, std::uint16_t address, std::uint8_t& value) {
    std::lock_guard lock(mutex_);
    return SendAddressed(command, address) && Exchange(kReadFiller, value);
}

// Each exchange sends the answer before it. If the first answer (after sending 0) is 2, the second
// exchange sends 2. A failed exchange leaves the earlier bytes of `identification` filled and the
// rest untouched.
bool CMrc3024Controller::Identify(std::uint8_t (&identification)[kIdentificationLength]) {
    std::lock_guard lock(mutex_);
    if (!SendEchoed(kIdentify)) return false;
    std::uint8_t previous = 0;
    for (std::uint8_t& byte : identification) {
        if (!Exchange(previous, byte)) return false;
        previous = byte;
    }
    return true;
}

bool CMrc3024Controller::ReadProgram(std::uint16_t address, std::uint8_t& value) {
    return ReadCommand(kReadProgram, address, value);
}

bool CMrc3024Controller::ReadAlternate(std::uint16_t address, std::uint8_t& value) {
    return ReadCommand(kReadAlternate, address, value);
}

bool CMrc3024Controller::ReadRam(std::uint16_t address, std::uint8_t& value) {
    return ReadCommand(kReadRam, address, value);
}

bool CMrc3024Controller::WriteRam(std::uint16_t address, std::uint8_t value) {
    std::lock_guard lock(mutex_);
    return SendAddressed(kWriteRam, address) && SendEchoed(value);
}

// A failure at any byte stops the command at once; the bytes already echoed stay sent.
bool CMrc3024Controller::WriteMemory(std::uint16_t address, std::uint8_t value) {
    std::lock_guard lock(mutex_);
    // The value goes twice: the controller writes it only when both agree.
    return SendEchoed(kWriteMemory) && SendEchoed(kWriteMemorySelector) && SendEchoed(Low(address)) &&
           SendEchoed(High(address)) && SendEchoed(value) && SendEchoed(value);
}

bool CMrc3024Controller::SetOutput(std::uint8_t output, std::uint8_t value) {
    std::lock_guard lock(mutex_);
    return SendEchoed(kSetOutput) && SendEchoed(output) && SendEchoed(value);
}

// The echo of 0xEC is taken at the current rate before Setup changes it; the length bytes and
// their echoes then run at kDownloadBaudRate. If Setup fails, the rate is whatever Setup left.
bool CMrc3024Controller::StartDownload(std::uint16_t length) {
    std::lock_guard lock(mutex_);
    if (!SendEchoed(kStartDownload)) return false;
    if (link_.Serial().Setup(kDownloadBaudRate, 8, CSerial::kNoParity, CSerial::kOneStopBit) != platform::kErrorSuccess)
        return false;
    return SendEchoed(Low(length)) && SendEchoed(High(length));
}

bool CMrc3024Controller::Run() {
    std::lock_guard lock(mutex_);
    return SendEchoed(kRun);
}
