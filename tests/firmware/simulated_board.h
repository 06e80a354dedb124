// CSimulatedBoard: a host board's processor running our bridge firmware in
// simavr, in step with the wall clock, its USART0 on a fresh pseudo-terminal
// (the PC's side, opened with CSerial like a board's USB port) and its module
// line on a serial device given by path (the module: the simulator's port):
// USART1 where the processor has one, else the Uno's software UART pins
// (PB0 receive, PB1 send, as the firmware's board_pins.h has them).
//
// The PC's line carries rates as a real one does: a byte the PC sends at a
// rate other than USART0's reaches the firmware as line noise (a zero, as a
// frame without its stop bit reads). A stand-in for the board's own boot loader can run
// in front of the firmware (SetBootLoader).
//
// simavr is not thread-safe: one thread of our own runs the core and does
// all pseudo-terminal input and output; the public methods take the same
// lock as each slice of simulated time.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "tests/firmware/boot_loader_stand_in.h"
#include "tests/firmware/soft_serial_wire.h"

struct avr_t;
struct avr_irq_t;

namespace firmwaretest {

class CSimulatedBoard {
public:
    // mcu: "atmega2560" or "atmega328p"; elfPath: the firmware built for it.
    CSimulatedBoard(std::string mcu, std::string elfPath);
    ~CSimulatedBoard();
    CSimulatedBoard(const CSimulatedBoard&) = delete;
    CSimulatedBoard& operator=(const CSimulatedBoard&) = delete;

    // Reads the ELF and makes the core; false with a reason when simavr cannot.
    bool Load(std::string* error);
    // Before Start: EEPROM contents as the board keeps them across resets.
    void PresetEeprom(std::uint16_t address, const std::string& bytes);
    // Before Start: the board's boot loader answers the PC's bytes sent at its
    // rate until it hands over, on the board's EEPROM. firmwareWaits: the
    // firmware starts only then (the board was reset into its boot loader);
    // else it runs meanwhile and gets the same bytes too, as noise when
    // their rate is not its own.
    void SetBootLoader(std::unique_ptr<CBootLoaderStandIn> bootLoader, bool firmwareWaits);
    bool BootLoaderLeft();
    // Before Start: the module's line (USART1). False when it cannot be opened.
    bool ConnectModule(const std::string& devicePath, std::string* error);
    // Opens the PC's pseudo-terminal and starts the core's thread.
    bool Start(std::string* error);
    void Stop();

    // The slave of the PC's pseudo-terminal.
    const std::string& PcPortPath() const { return pcPortPath_; }
    std::string ReadEeprom(std::uint16_t address, std::size_t count);
    // The module line's rate: USART1's, from its rate registers, or the
    // software line's, which the test sets as the module would switch.
    std::uint32_t ModuleRate();
    void SetSoftLineRate(std::uint32_t rate);
    // Simulated milliseconds so far.
    std::uint64_t SimulatedMs();
    // The firmware stopped or crashed (simavr's "done" or "crashed" state).
    bool Halted() const { return halted_; }

    // Wired by Load to the USART's interrupt lines; public for simavr's C callbacks.
    struct Line {
        int fd = -1;
        bool xoff = false;
        std::deque<std::uint32_t> pending;  // for the USART's input (a byte, or noise), not yet taken
        avr_irq_t* input = nullptr;
    };

private:
    bool HookUart(char name, Line& line);
    void Run();
    void MoveInput(Line& line);
    void TakePcByte(std::uint8_t byte);
    void HandOverToFirmware();
    std::uint32_t PcLineRate() const;
    std::uint32_t UsartRate(std::uint16_t base) const;
    std::uint32_t ModuleRateLocked() const;
    void FollowModuleRate();

    std::string mcu_;
    std::string elfPath_;
    avr_t* avr_ = nullptr;
    std::mutex mutex_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> halted_{false};
    Line pc_;
    Line module_;
    bool softLine_ = false;
    CSoftSerialWire softWire_;
    std::deque<std::uint8_t> softPending_;  // for the software line, not yet sent
    std::unique_ptr<CBootLoaderStandIn> bootLoader_;
    bool bootLoaderLeft_ = false;
    bool firmwareHeld_ = false;  // the firmware has not started yet
    std::uint32_t moduleLineRate_ = 9600;  // what the module's line is set to
    int pcSlaveFd_ = -1;  // kept open: the line stays raw and the master never reads EIO
    std::string pcPortPath_;
};

}  // namespace firmwaretest
