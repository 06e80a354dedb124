// The module boot loader's wire commands. Every command answers yes/no; a
// reply byte that does not come in time, or is not what the command expects,
// fails the whole command.
#pragma once

#include <array>
#include <cstdint>

#include "flash/boot_link.h"
#include "flash/flash_image.h"

namespace flash {

inline constexpr std::uint32_t kHandshakeSettleMs = 250;
inline constexpr std::uint32_t kEraseDoneTimeoutMs = 3000;
inline constexpr std::uint32_t kProgramDoneTimeoutMs = 1000;
inline constexpr std::uint32_t kReadBlockTimeoutMs = 1000;

using Block = std::array<std::uint8_t, kBlockSize>;

struct FlashId {
    std::uint8_t configuration = 0;
    std::uint16_t identifier = 0;
};

class BootProtocol {
public:
    explicit BootProtocol(BootLink& link) : link_(link) {}

    // Wait, purge, "{" -> "{", "}" -> CR, then LF.
    bool Handshake();
    bool Identify(std::uint8_t& x, std::uint8_t& y);
    bool ReadBlock(std::uint32_t address, Block& block);
    // Sends one byte when all 256 are equal, else the 256 bytes.
    bool ProgramBlock(std::uint32_t address, const std::uint8_t* data);
    bool EraseSector(std::uint32_t address);
    // Switches the line to 230400 baud in the middle of the exchange.
    bool SetSpeed();
    bool ReadFlashId(FlashId& id);
    bool ConfigureFlash(std::uint8_t value);
    bool WriteByte(std::uint32_t address, std::uint8_t value);
    bool ReadByte(std::uint32_t address, std::uint8_t& value);
    bool WriteRegister(std::uint8_t reg, std::uint8_t value);
    // The module reads its register 0xDD.
    bool ReadRegister(std::uint8_t& value);

private:
    BootLink& link_;
};

}  // namespace flash
