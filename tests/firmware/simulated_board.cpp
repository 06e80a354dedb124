#include "tests/firmware/simulated_board.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include <avr_eeprom.h>
#include <avr_uart.h>
#include <sim_avr.h>
#include <sim_elf.h>
#include <sim_io.h>
#include <sim_irq.h>

// simavr 1.6's avr_terminate leaves the core's interrupt-line tables and
// their notification hooks allocated: the library's leak, not ours. The
// sanitizer builds read this list; other builds never call it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libsimavr.so\n"; }

namespace firmwaretest {

namespace {

constexpr std::uint32_t kClockHz = 16000000;
// One slice of simulated time between two looks at the pseudo-terminals.
constexpr std::uint64_t kSliceCycles = kClockHz / 2000;  // 0.5 ms
// A core that falls this far behind the wall clock (a busy machine) does not
// race to catch up: simulated time goes on from where it is.
constexpr std::uint64_t kMaxLagCycles = kClockHz / 20;  // 50 ms
constexpr auto kIdleSleep = std::chrono::microseconds(200);

// The software UART's pins on the ATmega328P.
constexpr char kSoftLinePort = 'B';
constexpr int kSoftLineReceiveBit = 0;
constexpr int kSoftLineSendBit = 1;

// The USARTs' register blocks (control A, B, C, reserved, rate low, rate
// high, data): USART0 on both processors, USART1 on the ATmega2560.
constexpr std::uint16_t kUsart0 = 0xC0;
constexpr std::uint16_t kUsart1 = 0xC8;
constexpr std::uint16_t kRateLowOffset = 4;
constexpr std::uint16_t kRateHighOffset = 5;
constexpr std::uint8_t kU2x = 1 << 1;
// What a byte sent at a foreign rate becomes at the USART.
constexpr std::uint32_t kNoiseByte = 0x00;
// What the boot loader's stand-in shares with the firmware: the marker's
// EEPROM bytes and what follows them, as far as the stand-in keeps.
constexpr std::uint16_t kSharedEepromBytes = 1024;

bool MakeRaw(int fd, std::string* error, const char* what) {
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) {
        *error = std::string("tcgetattr on ") + what + ": " + std::strerror(errno);
        return false;
    }
    cfmakeraw(&tio);
    cfsetispeed(&tio, B9600);
    cfsetospeed(&tio, B9600);
    if (tcsetattr(fd, TCSANOW, &tio) != 0) {
        *error = std::string("tcsetattr on ") + what + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// What elf_read_firmware allocated; avr_load_firmware has copied it.
void FreeFirmware(elf_firmware_t& firmware) {
    std::free(firmware.flash);
    std::free(firmware.eeprom);
    std::free(firmware.fuse);
    std::free(firmware.lockbits);
#if ELF_SYMBOLS
    for (std::uint32_t i = 0; i < firmware.symbolcount; ++i) std::free(firmware.symbol[i]);
    std::free(firmware.symbol);
#endif
}

struct StandardRate {
    std::uint32_t rate;
    speed_t speed;
};
constexpr StandardRate kStandardRates[] = {{1200, B1200},   {9600, B9600},     {19200, B19200},
                                           {57600, B57600}, {115200, B115200}, {230400, B230400}};

// The standard rate a USART's divider comes closest to, as a line would carry it.
const StandardRate& NearestStandardRate(std::uint32_t rate) {
    const StandardRate* best = &kStandardRates[1];
    std::uint32_t bestDistance = UINT32_MAX;
    for (const StandardRate& s : kStandardRates) {
        const std::uint32_t distance = rate > s.rate ? rate - s.rate : s.rate - rate;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = &s;
        }
    }
    return *best;
}

std::string ReadAvailable(const CSimulatedBoard::Line& line) {
    std::string bytes;
    if (line.fd < 0) return bytes;
    char buffer[256];
    for (;;) {
        const ssize_t got = ::read(line.fd, buffer, sizeof buffer);
        if (got <= 0) return bytes;  // EAGAIN, or EIO while nobody holds the other end
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

void WriteAll(int fd, const std::string& bytes) {
    // A full pseudo-terminal (nobody reading) drops the rest, as a line would.
    if (fd >= 0 && !bytes.empty()) [[maybe_unused]] const ssize_t ignored = ::write(fd, bytes.data(), bytes.size());
}

void OnUartOutput(avr_irq_t*, std::uint32_t value, void* param) {
    auto* line = static_cast<CSimulatedBoard::Line*>(param);
    if (line->fd < 0) return;
    const std::uint8_t byte = static_cast<std::uint8_t>(value);
    // A full pseudo-terminal (nobody reading) drops the byte, as a line would.
    [[maybe_unused]] const ssize_t ignored = ::write(line->fd, &byte, 1);
}

void PushInput(CSimulatedBoard::Line& line) {
    while (!line.xoff && !line.pending.empty()) {
        const std::uint8_t byte = line.pending.front();
        line.pending.pop_front();
        avr_raise_irq(line.input, byte);  // may raise XOFF at once
    }
}

void OnUartXon(avr_irq_t*, std::uint32_t, void* param) {
    auto* line = static_cast<CSimulatedBoard::Line*>(param);
    line->xoff = false;
    PushInput(*line);
}

void OnUartXoff(avr_irq_t*, std::uint32_t, void* param) { static_cast<CSimulatedBoard::Line*>(param)->xoff = true; }

}  // namespace

CSimulatedBoard::CSimulatedBoard(std::string mcu, std::string elfPath)
    : mcu_(std::move(mcu)), elfPath_(std::move(elfPath)) {}

CSimulatedBoard::~CSimulatedBoard() {
    Stop();
    if (avr_) avr_terminate(avr_);
    for (int fd : {pc_.fd, module_.fd, pcSlaveFd_}) {
        if (fd >= 0) ::close(fd);
    }
    std::free(avr_);
}

bool CSimulatedBoard::Load(std::string* error) {
    elf_firmware_t firmware{};
    if (elf_read_firmware(elfPath_.c_str(), &firmware) != 0) {
        *error = "simavr cannot read " + elfPath_;
        return false;
    }
    avr_ = avr_make_mcu_by_name(mcu_.c_str());
    if (!avr_) {
        FreeFirmware(firmware);
        *error = "simavr does not know the " + mcu_;
        return false;
    }
    if (avr_init(avr_) != 0) {
        *error = "simavr cannot start the " + mcu_;
        return false;
    }
    avr_->log = LOG_ERROR;  // no load messages among the test output
    avr_load_firmware(avr_, &firmware);
    FreeFirmware(firmware);
    avr_->frequency = kClockHz;  // our ELF carries no simavr section naming it
    if (!HookUart('0', pc_)) {
        *error = "the " + mcu_ + " has no USART0 in simavr";
        return false;
    }
    HookUart('1', module_);  // the ATmega328P has none: its module line is a software UART
    return true;
}

bool CSimulatedBoard::HookUart(char name, Line& line) {
    avr_irq_t* output = avr_io_getirq(avr_, AVR_IOCTL_UART_GETIRQ(name), UART_IRQ_OUTPUT);
    if (!output) return false;
    line.input = avr_io_getirq(avr_, AVR_IOCTL_UART_GETIRQ(name), UART_IRQ_INPUT);
    avr_irq_register_notify(output, OnUartOutput, &line);
    avr_irq_register_notify(avr_io_getirq(avr_, AVR_IOCTL_UART_GETIRQ(name), UART_IRQ_OUT_XON), OnUartXon, &line);
    avr_irq_register_notify(avr_io_getirq(avr_, AVR_IOCTL_UART_GETIRQ(name), UART_IRQ_OUT_XOFF), OnUartXoff, &line);
    // No echo of the firmware's bytes on our console, and no sleeping in the
    // core when the firmware polls an empty USART: the pacing is ours.
    std::uint32_t flags = 0;
    avr_ioctl(avr_, AVR_IOCTL_UART_GET_FLAGS(name), &flags);
    flags &= ~(AVR_UART_FLAG_STDIO | AVR_UART_FLAG_POLL_SLEEP);
    avr_ioctl(avr_, AVR_IOCTL_UART_SET_FLAGS(name), &flags);
    return true;
}

void CSimulatedBoard::PresetEeprom(std::uint16_t address, const std::string& bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string copy = bytes;
    avr_eeprom_desc_t desc{reinterpret_cast<std::uint8_t*>(copy.data()), address, static_cast<std::uint32_t>(copy.size())};
    avr_ioctl(avr_, AVR_IOCTL_EEPROM_SET, &desc);
}

std::string CSimulatedBoard::ReadEeprom(std::uint16_t address, std::size_t count) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string bytes(count, '\0');
    avr_eeprom_desc_t desc{reinterpret_cast<std::uint8_t*>(bytes.data()), address, static_cast<std::uint32_t>(count)};
    avr_ioctl(avr_, AVR_IOCTL_EEPROM_GET, &desc);
    return bytes;
}

std::uint32_t CSimulatedBoard::ModuleRate() {
    std::lock_guard<std::mutex> lock(mutex_);
    return ModuleRateLocked();
}

void CSimulatedBoard::SetSoftLineRate(std::uint32_t rate) {
    std::lock_guard<std::mutex> lock(mutex_);
    softWire_.SetRate(rate);
}

std::uint32_t CSimulatedBoard::UsartRate(std::uint16_t base) const {
    const std::uint32_t divider = avr_->data[base + kRateLowOffset] | (avr_->data[base + kRateHighOffset] << 8);
    const std::uint32_t perBit = (avr_->data[base] & kU2x) ? 8 : 16;
    return avr_->frequency / (perBit * (divider + 1));
}

std::uint32_t CSimulatedBoard::ModuleRateLocked() const {
    if (softLine_) return softWire_.Rate();
    if (!module_.input) return 0;
    return UsartRate(kUsart1);
}

std::uint32_t CSimulatedBoard::PcLineRate() const {
    termios tio{};
    if (tcgetattr(pcSlaveFd_, &tio) != 0) return 0;
    const speed_t speed = cfgetospeed(&tio);
    for (const StandardRate& s : kStandardRates) {
        if (s.speed == speed) return s.rate;
    }
    return 0;
}

void CSimulatedBoard::SetBootLoader(std::unique_ptr<CBootLoaderStandIn> bootLoader, bool firmwareWaits) {
    std::lock_guard<std::mutex> lock(mutex_);
    bootLoader_ = std::move(bootLoader);
    bootLoaderLeft_ = false;
    firmwareHeld_ = firmwareWaits;
}

bool CSimulatedBoard::BootLoaderLeft() {
    std::lock_guard<std::mutex> lock(mutex_);
    return bootLoaderLeft_;
}

void CSimulatedBoard::HandOverToFirmware() {
    bootLoaderLeft_ = true;
    sim::BoardEeprom& eeprom = bootLoader_->Eeprom();
    avr_eeprom_desc_t desc{eeprom.data(), 0, static_cast<std::uint32_t>(std::min<std::size_t>(eeprom.size(), kSharedEepromBytes))};
    avr_ioctl(avr_, AVR_IOCTL_EEPROM_SET, &desc);
    firmwareHeld_ = false;
}

// One byte the PC sent: to the boot loader while it runs and the byte came
// at its rate, and to the firmware when it runs, as noise unless the PC's
// rate is its USART's.
void CSimulatedBoard::TakePcByte(std::uint8_t byte) {
    const std::uint32_t pcRate = PcLineRate();
    const bool firmwareRuns = !firmwareHeld_;
    if (bootLoader_ && !bootLoaderLeft_ && pcRate == bootLoader_->Rate()) {
        std::string answer;
        if (bootLoader_->OnByte(byte, answer)) HandOverToFirmware();
        WriteAll(pc_.fd, answer);
    }
    if (!firmwareRuns) return;
    if (NearestStandardRate(UsartRate(kUsart0)).rate == pcRate) {
        pc_.pending.push_back(byte);
        return;
    }
    // A frame at another rate: the receiver mostly samples a long low line,
    // a zero without its stop bit. The frame-error flag goes with it, though
    // simavr 1.6 does not pass it on to the register, so the firmware sees a
    // plain zero.
    pc_.pending.push_back(kNoiseByte | UART_INPUT_FE);
}

std::uint64_t CSimulatedBoard::SimulatedMs() {
    std::lock_guard<std::mutex> lock(mutex_);
    return avr_->cycle / (avr_->frequency / 1000);
}

bool CSimulatedBoard::ConnectModule(const std::string& devicePath, std::string* error) {
    module_.fd = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (module_.fd < 0) {
        *error = "cannot open the module's line " + devicePath + ": " + std::strerror(errno);
        return false;
    }
    if (!MakeRaw(module_.fd, error, devicePath.c_str())) return false;
    if (!module_.input) {
        softLine_ = softWire_.Attach(avr_, kSoftLinePort, kSoftLineReceiveBit, kSoftLineSendBit, module_.fd);
        if (!softLine_) {
            *error = "the " + mcu_ + " has neither USART1 nor the software line's pins in simavr";
            return false;
        }
    }
    return true;
}

bool CSimulatedBoard::Start(std::string* error) {
    pc_.fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (pc_.fd < 0 || ::grantpt(pc_.fd) != 0 || ::unlockpt(pc_.fd) != 0) {
        *error = std::string("no pseudo-terminal for the PC's side: ") + std::strerror(errno);
        return false;
    }
    pcPortPath_ = ::ptsname(pc_.fd);
    // Raw from the start: a cooked slave would echo the firmware's bytes back to it.
    pcSlaveFd_ = ::open(pcPortPath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (pcSlaveFd_ < 0 || !MakeRaw(pcSlaveFd_, error, pcPortPath_.c_str())) {
        if (error->empty()) *error = "cannot open " + pcPortPath_ + ": " + std::strerror(errno);
        return false;
    }
    if (bootLoader_) {
        // The boot loader reads and writes the EEPROM the firmware keeps.
        sim::BoardEeprom& eeprom = bootLoader_->Eeprom();
        avr_eeprom_desc_t desc{eeprom.data(), 0,
                               static_cast<std::uint32_t>(std::min<std::size_t>(eeprom.size(), kSharedEepromBytes))};
        avr_ioctl(avr_, AVR_IOCTL_EEPROM_GET, &desc);
    }
    stop_ = false;
    thread_ = std::thread([this] { Run(); });
    return true;
}

void CSimulatedBoard::Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

// The simulated module hears bytes only at the rate it listens at, so the
// rate the firmware sets on USART1 becomes the rate of the module's line.
void CSimulatedBoard::FollowModuleRate() {
    const std::uint32_t rate = ModuleRateLocked();
    if (module_.fd < 0 || rate == 0 || rate == moduleLineRate_) return;
    termios tio{};
    if (tcgetattr(module_.fd, &tio) != 0) return;
    cfsetispeed(&tio, NearestStandardRate(rate).speed);
    cfsetospeed(&tio, NearestStandardRate(rate).speed);
    if (tcsetattr(module_.fd, TCSANOW, &tio) == 0) moduleLineRate_ = rate;
}

void CSimulatedBoard::MoveInput(Line& line) {
    const std::string bytes = ReadAvailable(line);
    if (&line == &pc_) {
        for (char byte : bytes) TakePcByte(static_cast<std::uint8_t>(byte));
    } else if (line.input) {
        line.pending.insert(line.pending.end(), bytes.begin(), bytes.end());
    } else if (softLine_) {
        softPending_.insert(softPending_.end(), bytes.begin(), bytes.end());
        softWire_.Send(softPending_);
        return;
    }
    if (line.input) PushInput(line);
}

void CSimulatedBoard::Run() {
    using Clock = std::chrono::steady_clock;
    Clock::time_point base = Clock::now();
    std::uint64_t baseCycle = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        baseCycle = avr_->cycle;
    }
    const double cyclesPerUs = kClockHz / 1e6;
    while (!stop_) {
        bool ahead = true;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            MoveInput(pc_);
            MoveInput(module_);
            if (firmwareHeld_) {
                // Simulated time starts with the firmware.
                base = Clock::now();
                baseCycle = avr_->cycle;
            } else {
                const auto elapsedUs =
                    std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - base).count();
                const std::uint64_t target = baseCycle + static_cast<std::uint64_t>(elapsedUs * cyclesPerUs);
                const std::uint64_t sliceEnd = std::min<std::uint64_t>(target, avr_->cycle + kSliceCycles);
                while (avr_->cycle < sliceEnd) {
                    const int state = avr_run(avr_);
                    if (state == cpu_Done || state == cpu_Crashed) {
                        halted_ = true;
                        return;
                    }
                }
                if (target > avr_->cycle + kMaxLagCycles) {
                    base = Clock::now();
                    baseCycle = avr_->cycle;
                }
                ahead = avr_->cycle >= target;
                FollowModuleRate();
            }
        }
        if (ahead) std::this_thread::sleep_for(kIdleSleep);
    }
}

}  // namespace firmwaretest
