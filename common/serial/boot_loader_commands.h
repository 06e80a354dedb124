// The commands the module's boot loader takes, one byte each before their
// address and data bytes; the flash loader sends them and the simulator's
// boot loader answers them.
#pragma once

#include <cstdint>

namespace bootloader {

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

}  // namespace bootloader
