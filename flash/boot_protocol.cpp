#include "flash/boot_protocol.h"

#include <algorithm>

#include "common/platform/clock.h"

namespace flash {

namespace {

enum Command : std::uint8_t {
    kIdentify = 0x01,
    kReadBlock = 0x04,
    kProgramBlock = 0x05,
    kEraseSector = 0x06,
    kSetSpeed = 0x0D,
    kFlashIdentifier = 0x12,
    kFlashConfiguration = 0x13,
    kWriteByte = 0x17,
    kReadByte = 0x18,
    kWriteRegister = 0x1B,
    kReadRegister = 0x1C,
};

constexpr std::uint8_t kHandshakeOpen = '{';
constexpr std::uint8_t kHandshakeClose = '}';
constexpr std::uint8_t kCarriageReturn = 0x0D;
constexpr std::uint8_t kLineFeed = 0x0A;
constexpr std::uint8_t kRegisterReadMark = 0xDD;
constexpr std::uint8_t kUniformBlock = 1;
constexpr std::uint8_t kFullBlock = 0;

std::uint8_t A0(std::uint32_t address) { return static_cast<std::uint8_t>(address); }
std::uint8_t A1(std::uint32_t address) { return static_cast<std::uint8_t>(address >> 8); }
std::uint8_t A2(std::uint32_t address) { return static_cast<std::uint8_t>(address >> 16); }
std::uint8_t AddressXor(std::uint32_t address) { return A0(address) ^ A1(address) ^ A2(address); }

}  // namespace

bool BootProtocol::SendAll(std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t byte : bytes) {
        if (!link_.SendByte(byte)) return false;
    }
    return true;
}

bool BootProtocol::SendAddress(std::uint32_t address) { return SendAll({A0(address), A1(address), A2(address)}); }

bool BootProtocol::Handshake() {
    platform::SleepMs(kHandshakeSettleMs);
    link_.Serial().Purge();
    return link_.Exchange(kHandshakeOpen, kHandshakeOpen) && link_.Exchange(kHandshakeClose, kCarriageReturn) &&
           link_.Expect(kLineFeed);
}

bool BootProtocol::Identify(std::uint8_t& x, std::uint8_t& y) {
    std::uint8_t check = 0;
    return link_.SendByte(kIdentify) && link_.ReceiveByte(x) && link_.ReceiveByte(y) && link_.ReceiveByte(check) &&
           check == (x ^ y) && link_.Expect(kAck);
}

bool BootProtocol::ReadBlock(std::uint32_t address, Block& block) {
    if (!SendAll({kReadBlock, 0x00}) || !SendAddress(address) || !link_.Exchange(AddressXor(address), kAck)) {
        return false;
    }
    std::uint8_t flag = 0;
    if (!link_.ReceiveByte(flag, kReadBlockTimeoutMs)) return false;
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
    const bool uniform = std::all_of(data, data + kBlockSize, [&](std::uint8_t b) { return b == data[0]; });
    const std::uint8_t flag = uniform ? kUniformBlock : kFullBlock;
    if (!link_.SendByte(kProgramBlock) || !link_.SendByte(flag) || !SendAddress(address) ||
        !link_.Exchange(AddressXor(address) ^ flag, kAck)) {
        return false;
    }
    std::uint8_t sum = 0;
    if (uniform) {
        if (!link_.SendByte(data[0])) return false;
        sum = data[0];
    } else {
        // Boards that relay through a slow bridge take their data one byte per write.
        if (TakesBytewiseData(link_.boardKind)) {
            for (std::size_t i = 0; i < kBlockSize; ++i) {
                if (!link_.SendByte(data[i])) return false;
            }
        } else if (!link_.SendBytes(data, kBlockSize)) {
            return false;
        }
        for (std::size_t i = 0; i < kBlockSize; ++i) sum ^= data[i];
    }
    return link_.SendByte(sum) && link_.Expect(kAck, kProgramDoneTimeoutMs);
}

bool BootProtocol::EraseSector(std::uint32_t address) {
    return link_.SendByte(kEraseSector) && SendAddress(address) && link_.Exchange(AddressXor(address), kAck) &&
           link_.Expect(kAck, kEraseDoneTimeoutMs);
}

bool BootProtocol::SetSpeed() {
    return SendAll({kSetSpeed, 0x00}) && link_.Exchange(0x00, kAck) && link_.SetBaud(kHighBaud) &&
           link_.Exchange(0x00, kAck) && link_.Expect(kAck);
}

bool BootProtocol::ReadFlashId(FlashId& id) {
    std::uint8_t high = 0;
    std::uint8_t low = 0;
    if (!link_.SendByte(kFlashIdentifier) || !link_.ReceiveByte(id.configuration) || !link_.ReceiveByte(high) ||
        !link_.ReceiveByte(low) || !link_.Expect(kAck)) {
        return false;
    }
    id.identifier = static_cast<std::uint16_t>(high << 8 | low);
    return true;
}

bool BootProtocol::ConfigureFlash(std::uint8_t value) {
    return SendAll({kFlashConfiguration, value}) && link_.Exchange(value, kAck) && link_.Expect(kAck);
}

bool BootProtocol::WriteByte(std::uint32_t address, std::uint8_t value) {
    return link_.SendByte(kWriteByte) && SendAddress(address) && link_.SendByte(value) &&
           link_.Exchange(AddressXor(address) ^ value, kAck) && link_.Expect(kAck);
}

bool BootProtocol::ReadByte(std::uint32_t address, std::uint8_t& value) {
    return link_.SendByte(kReadByte) && SendAddress(address) && link_.Exchange(AddressXor(address), kAck) &&
           link_.ReceiveByte(value) && link_.Expect(kAck);
}

bool BootProtocol::WriteRegister(std::uint8_t reg, std::uint8_t value) {
    return SendAll({kWriteRegister, reg, value}) && link_.Exchange(reg ^ value, kAck) && link_.Expect(kAck);
}

bool BootProtocol::ReadRegister(std::uint8_t& value) {
    return SendAll({kReadRegister, kRegisterReadMark}) && link_.Exchange(kRegisterReadMark, kAck) &&
           link_.ReceiveByte(value) && link_.Expect(kAck);
}

}  // namespace flash
