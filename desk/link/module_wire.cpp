#include "desk/link/module_wire.h"

#include <string_view>

#include "common/platform/clock.h"
#include "common/platform/last_error.h"
#include "desk/link/voice_proxy.h"

namespace {

// Commands that need 50 ms after their first argument (the module stores
// something before it can take the next one).
constexpr std::string_view kPauseAfterFirstArgument = "cdegnptu";
// "~": after argument 1 for the read (23) and write (8) of training data,
// and also after argument 2 for the read.
constexpr char kServiceCommand = '~';
constexpr std::int32_t kServiceReadTrainingData = 23;
constexpr std::int32_t kServiceWriteTrainingData = 8;

// Identification characters "A" to "H" name the first module family
// (revision 0 at "A"), the later ones the second (revision 0 at "I").
constexpr std::uint8_t kOldestModule = 'A';
constexpr std::uint8_t kFirstFamilyBase = 'A';
constexpr std::uint8_t kLastOfFirstFamily = 'H';
constexpr std::uint8_t kSecondFamilyBase = 'I';

}  // namespace

bool ModulePausesAfterArgument(char command, std::span<const std::int32_t> values, std::size_t index) {
    if (kPauseAfterFirstArgument.find(command) != std::string_view::npos) return index == 0;
    if (command == kServiceCommand) {
        if (index == 1) return values[0] == kServiceReadTrainingData || values[0] == kServiceWriteTrainingData;
        if (index == 2) return values[0] == kServiceReadTrainingData;
    }
    return false;
}

bool SendModuleCommand(CTimedLink& link, char command, std::span<const std::int32_t> values) {
    link.Serial().Purge();
    if (!link.SendByte(static_cast<std::uint8_t>(command))) return false;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!link.SendByte(ArgumentCharacter(values[i]))) return false;
        if (ModulePausesAfterArgument(command, values, i)) platform::SleepMs(kModuleArgumentPauseMs);
    }
    return true;
}

bool ReceiveModuleReply(CTimedLink& link, std::uint8_t& reply, int timeoutTenths) {
    const std::uint32_t timeout =
        timeoutTenths < 0 ? CSerial::kInfinite : static_cast<std::uint32_t>(timeoutTenths) * 100u;
    if (link.ReceiveByteWithin(reply, timeout)) return true;
    if (platform::LastError() == platform::kErrorTimeout) platform::SetLastError(platform::kErrorWaitTimeout);
    return false;
}

bool ReceiveModuleArguments(CTimedLink& link, std::span<std::int32_t> values) {
    for (auto& value : values) {
        std::uint8_t byte = 0;
        if (!link.SendAndReceive(kModulePullArgument, byte)) return false;
        if (!IsArgumentCharacter(byte)) {
            value = byte;  // hand back the character that ended the reply
            platform::SetLastError(platform::kErrorCanNotComplete);
            return false;
        }
        value = ArgumentValue(byte);
    }
    return true;
}

bool SendModuleBreakSequence(CTimedLink& link) {
    std::uint8_t reply = 0;
    return link.SendAndReceive(kModuleBreak, reply) && link.SendAndExpect(kModuleBreak, kModuleBreakAcknowledge);
}

std::string ModuleNameOf(std::uint8_t identification) {
    if (identification == kOldestModule) return "Drumo";
    if (identification <= kLastOfFirstFamily) return "Orvani";
    return "Orvani 3";
}

int ModuleRevisionOf(std::uint8_t identification) {
    const std::uint8_t base = identification <= kLastOfFirstFamily ? kFirstFamilyBase : kSecondFamilyBase;
    return identification - base;
}
