/*
 * Encodes each boot loader command as one request of a command byte plus operands, sent through
 * BootLink::SendRequest, and checks every reply byte, so any short, late or wrong byte fails the
 * command. Addresses go out as three bytes, low byte first, followed by their xor as a check byte;
 * data checks are the xor of all data bytes. Most commands are acknowledged with 'A', and several
 * wait for a second 'A', with longer timeouts for erasing and programming. SetSpeed changes the
 * host's baud between its acknowledgements.
 */
#include "flash/boot_protocol.h"

#include <algorithm>

#include "common/platform/clock.h"
#include "common/serial/boot_loader_commands.h"

namespace flash {

namespace {

using namespace bootloader;

constexpr std::uint8_t kHandshakeOpen = '{';
constexpr std::uint8_t kHandshakeClose = '}';
constexpr std::uint8_t kCarriageReturn = 0x0D;
constexpr std::uint8_t kLineFeed = 0x0A;
constexpr std::uint8_t kRegisterReadMark = 0xDD;
constexpr std::uint8_t kUniformBlock = 1;
constexpr std::uint8_t kFullBlock = 0;

// A0, A1 and A2 split an address into its low three bytes; e.g. 0x2FFF0 gives F0, FF, 02, and
// AddressXor gives F0 ^ FF ^ 02 = 0x0D.
std::uint8_t A0(std::uint32_t address) { return static_cast<std::uint8_t>(address); }
std::uint8_t A1(std::uint32_t address) { return static_cast<std::uint8_t>(address >> 8); }
std::uint8_t A2(std::uint32_t address) { return static_cast<std::uint8_t>(address >> 16); }
std::uint8_t AddressXor(std::uint32_t address) { return A0(address) ^ A1(address) ^ A2(address); }

}  // namespace

bool BootProtocol::Handshake() {
    // The pause comes before the purge, so anything the module sent during it is discarded rather
    // than read as a handshake reply.
    platform::SleepMs(kHandshakeSettleMs);
    link_.Serial().Purge();
    return link_.Exchange(kHandshakeOpen, kHandshakeOpen) && link_.Exchange(kHandshakeClose, kCarriageReturn) &&
           link_.Expect(kLineFeed);
}

bool BootProtocol::Identify(std::uint8_t& x, std::uint8_t& y) {
    std::uint8_t check = 0;
    // The check byte must equal x ^ y before the final 'A' is awaited; e.g. x 0x12 and y 0x91 need
    // a check of 0x83.
    return link_.SendRequest({kIdentify}) && link_.ReceiveByte(x) && link_.ReceiveByte(y) && link_.ReceiveByte(check) &&
           check == (x ^ y) && link_.Expect(kAck);
}

bool BootProtocol::ReadBlock(std::uint32_t address, Block& block) {
    if (!link_.SendRequest({kReadBlock, 0x00, A0(address), A1(address), A2(address), AddressXor(address)}) ||
        !link_.Expect(kAck)) {
        return false;
    }
    std::uint8_t flag = 0;
    // A flag of 0 means only one fill byte follows for the whole block; any other flag means all
    // kBlockSize bytes follow.
    if (!link_.ReceiveByte(flag, kReadBlockTimeoutMs)) return false;
    // The check byte covers the flag as well as the data, so the running xor starts from the flag.
    std::uint8_t sum = flag;
    if (flag == 0) {
        std::uint8_t fill = 0;
        if (!link_.ReceiveByte(fill, kReadBlockTimeoutMs)) return false;
        block.fill(fill);
        sum ^= fill;
    } else {
        if (!link_.ReceiveBytes(block.data(), block.size(), kReadBlockTimeoutMs)) return false;
        for (std::uint8_t byte : block) sum ^= byte;
    }
    std::uint8_t check = 0;
    return link_.ReceiveByte(check) && check == sum && link_.Expect(kAck);
}

bool BootProtocol::ProgramBlock(std::uint32_t address, const std::uint8_t* data) {
    // A block whose bytes all equal the first byte is sent as that one byte.
    const bool uniform = std::all_of(data, data + kBlockSize, [&](std::uint8_t b) { return b == data[0]; });
    const std::uint8_t flag = uniform ? kUniformBlock : kFullBlock;
    // The flag is folded into the header's check byte; for address 0x20000 and a uniform block,
    // AddressXor is 0x02 and the check is 0x02 ^ 1 = 0x03.
    if (!link_.SendRequest({kProgramBlock, flag, A0(address), A1(address), A2(address),
                            static_cast<std::uint8_t>(AddressXor(address) ^ flag)}) ||
        !link_.Expect(kAck)) {
        return false;
    }
    // The data (one byte for a uniform block), then its xor.
    std::vector<std::uint8_t> payload(data, data + (uniform ? 1 : kBlockSize));
    std::uint8_t sum = 0;
    for (std::uint8_t byte : payload) sum ^= byte;
    payload.push_back(sum);
    // The second 'A' comes only after the module has taken the data, and it is allowed
    // kProgramDoneTimeoutMs.
    return link_.SendRequest(payload) && link_.Expect(kAck, kProgramDoneTimeoutMs);
}

bool BootProtocol::EraseSector(std::uint32_t address) {
    // The first 'A' acknowledges the request; the second arrives only when the erase is done and
    // may take up to kEraseDoneTimeoutMs.
    return link_.SendRequest({kEraseSector, A0(address), A1(address), A2(address), AddressXor(address)}) &&
           link_.Expect(kAck) && link_.Expect(kAck, kEraseDoneTimeoutMs);
}

bool BootProtocol::SetSpeed() {
    // The host moves to kHighBaud right after the module's first 'A' at the old rate, then sends
    // 0x00 at the new rate and needs two more 'A' replies. If a step after SetBaud fails, the host
    // stays at the high rate.
    return link_.SendRequest({kSetSpeed, 0x00, 0x00}) && link_.Expect(kAck) && link_.SetBaud(kHighBaud) &&
           link_.Exchange(0x00, kAck) && link_.Expect(kAck);
}

bool BootProtocol::ReadFlashId(FlashId& id) {
    std::uint8_t high = 0;
    std::uint8_t low = 0;
    if (!link_.SendRequest({kFlashIdentifier}) || !link_.ReceiveByte(id.configuration) || !link_.ReceiveByte(high) ||
        !link_.ReceiveByte(low) || !link_.Expect(kAck)) {
        return false;
    }
    // The identifier arrives high byte first; e.g. bytes 0xBF then 0x49 give 0xBF49.
    id.identifier = static_cast<std::uint16_t>(high << 8 | low);
    return true;
}

bool BootProtocol::ConfigureFlash(std::uint8_t value) {
    // The value is sent twice, and two 'A' replies are required.
    return link_.SendRequest({kFlashConfiguration, value, value}) && link_.Expect(kAck) && link_.Expect(kAck);
}

bool BootProtocol::WriteByte(std::uint32_t address, std::uint8_t value) {
    return link_.SendRequest({kWriteByte, A0(address), A1(address), A2(address), value,
                              static_cast<std::uint8_t>(AddressXor(address) ^ value)}) &&
           link_.Expect(kAck) && link_.Expect(kAck);
}

bool BootProtocol::ReadByte(std::uint32_t address, std::uint8_t& value) {
    return link_.SendRequest({kReadByte, A0(address), A1(address), A2(address), AddressXor(address)}) &&
           link_.Expect(kAck) && link_.ReceiveByte(value) && link_.Expect(kAck);
}

bool BootProtocol::WriteRegister(std::uint8_t reg, std::uint8_t value) {
    // The check byte is reg ^ value; e.g. register 0xD4 with value 0x07 gives 0xD3.
    return link_.SendRequest({kWriteRegister, reg, value, static_cast<std::uint8_t>(reg ^ value)}) &&
           link_.Expect(kAck) && link_.Expect(kAck);
}

bool BootProtocol::ReadRegister(std::uint8_t& value) {
    // The mark byte is sent twice, with no separate check byte.
    return link_.SendRequest({kReadRegister, kRegisterReadMark, kRegisterReadMark}) && link_.Expect(kAck) &&
           link_.ReceiveByte(value) && link_.Expect(kAck);
}

}  // namespace flash
