/*
 * Runs one download: opens the port, brings up the boot loader, identifies the module and its
 * flash chip, reads the HEX file against that chip's layout, then erases, programs and verifies
 * before letting the module run again. DeviceRun holds the link, image, protocol and found layout
 * for one run. Each failure after opening goes through Fail, which closes the port and prints the
 * message for the code. The family, found by probing memory and then a register, decides which
 * signature the HEX data must carry and whether the firmware version is checked. Verify-only runs
 * skip erase and program but still verify.
 */
#include "flash/device_run.h"

#include <algorithm>

#include "common/platform/clock.h"
#include "flash/boot_entry.h"
#include "flash/boot_protocol.h"
#include "flash/flash_chip.h"
#include "flash/hex_reader.h"
#include "flash/loader_messages.h"
#include "flash/port_resolution.h"

namespace flash {

namespace {

enum class Family { kNimbrelSonwick, kOrvani3, kOrvani };

// Family probe addresses and values: the Nimbrel/Sonwick module has RAM at
// 0x80000 to 0x9FFFF, where the others read back unchanged.
constexpr std::uint32_t kProbeLow = 0x80000;
constexpr std::uint32_t kProbeHigh = 0x9FFFF;
constexpr std::uint8_t kProbeLowMask = 0xA5;
constexpr std::uint8_t kProbeHighMask = 0x5A;
struct RegisterWrite {
    std::uint8_t reg;
    std::uint8_t value;
};
// These writes are made in this order before the register read that tells the two remaining
// families apart.
constexpr RegisterWrite kFamilyProbeWrites[] = {{0xD4, 0x07}, {0xDE, 0x00}, {0xDF, 0xFB}};
constexpr std::uint8_t kOrvaniRegisterBit = 0x04;
constexpr std::uint8_t kMinimumBootloaderId = 0x80;
// Nimbrel/Sonwick user programs start at 0x20000 and carry the firmware
// version they were built for at 0x2FFF0; the firmware keeps its own at 0x1FFF0.
constexpr std::uint32_t kUserProgramStart = 0x20000;
constexpr std::uint32_t kFirmwareVersionAddress = 0x1FFF0;
constexpr std::uint32_t kImageVersionAddress = 0x2FFF0;

class DeviceRun {
public:
    DeviceRun(const LoaderOptions& options, BootLink& link, FlashImage& image, ILoaderConsole& console)
        : options_(options), link_(link), image_(image), console_(console), protocol_(link) {}

    int Run();

private:
    // Every failure after the port is opened goes through here, so the port is closed before the
    // message is printed.
    int Fail(int code, const MessageArgs& args = {}) {
        link_.Serial().Close();
        return ReportError(console_, code, args);
    }
    bool OpenPort();
    bool Enter();
    bool ProbeFamily(Family& family);
    bool IdentifyFlash();
    // 0, or code 18 with its message printed.
    int CheckFirmwareVersion(const ErasePlan& plan);
    bool HighSpeedAllowed() const;
    bool Erase(const ErasePlan& plan);
    bool Program();
    bool Verify(const ErasePlan& plan);
    void LineStart() {
        if (options_.debug) PrintProgress(console_, "\n");
    }

    const LoaderOptions& options_;
    BootLink& link_;
    FlashImage& image_;
    ILoaderConsole& console_;
    BootProtocol protocol_;
    FlashLayout layout_;
};

bool DeviceRun::OpenPort() {
    const std::string& port = options_.port;
    if (port.empty()) return false;
    // A port starting with ':' names an already open handle to adopt rather than a device to open;
    // no progress line is printed for it.
    if (port[0] == ':') {
        unsigned long handle = 0;
        return ParseHandleArgument(port.substr(1), handle) && AdoptHandle(link_, handle);
    }
    PrintProgress(console_, "Open port '%s'...\n", port.c_str());
    return OpenByName(link_, port);
}

bool DeviceRun::Enter() {
    PrintProgress(console_, "Enter bootloader...\n");
    bool entered = EnterBootloader(link_, protocol_);
    int retry = 0;
    // One attempt plus up to kEnterRetries retries; each retry redraws one line with '\r', and a
    // newline closes that line only if a retry was printed.
    while (!entered && retry < kEnterRetries) {
        ++retry;
        PrintProgress(console_, "\rRetry attempt %d", retry);
        entered = EnterBootloader(link_, protocol_);
    }
    if (retry > 0) PrintProgress(console_, "\n");
    return entered;
}

bool DeviceRun::ProbeFamily(Family& family) {
    std::uint8_t low = 0, high = 0, lowBack = 0, highBack = 0, first = 0;
    // Both probe bytes are read, written back flipped with different masks and read again; the
    // chain stops at the first command that fails.
    if (!protocol_.ReadByte(kProbeLow, low) || !protocol_.ReadByte(kProbeHigh, high) ||
        !protocol_.WriteByte(kProbeLow, low ^ kProbeLowMask) || !protocol_.ReadByte(kProbeLow, lowBack) ||
        !protocol_.WriteByte(kProbeHigh, high ^ kProbeHighMask) || !protocol_.ReadByte(kProbeHigh, highBack) ||
        !protocol_.ReadByte(0, first)) {
        return false;
    }
    // E.g. low 0x00 written as 0xA5 and read back as 0xA5 gives an xor of 0xA5, matching the mask;
    // memory that ignores the write reads 0x00 back and gives 0.
    if ((lowBack ^ low) == kProbeLowMask && (highBack ^ high) == kProbeHighMask) {
        PrintProgress(console_, "Found Nimbrel/Sonwick module...\n");
        family = Family::kNimbrelSonwick;
        return true;
    }
    for (const RegisterWrite& write : kFamilyProbeWrites) {
        if (!protocol_.WriteRegister(write.reg, write.value)) return false;
    }
    platform::SleepMs(kProbeRegisterSettleMs);
    std::uint8_t value = 0xFF;
    if (!protocol_.ReadRegister(value)) return false;
    // A value with bit 0x04 clear selects the family announced here; any other value keeps the
    // third family, which prints no line.
    if ((value & kOrvaniRegisterBit) == 0) {
        PrintProgress(console_, "Found Orvani3 module...\n");
        family = Family::kOrvani3;
    } else {
        family = Family::kOrvani;
    }
    return true;
}

bool DeviceRun::IdentifyFlash() {
    FlashId id;
    if (!protocol_.ReadFlashId(id)) return false;
    // The configuration the boot loader reports, without its bit 7, is what
    // it must accept back; a chip that reports none is not usable.
    const std::uint8_t configuration = id.configuration & 0x7F;
    if (configuration == 0 || !protocol_.ConfigureFlash(configuration)) return false;
    FlashId check;
    // Reading the ID again confirms that the chip took the configuration; e.g. a reported 0x83 is
    // sent back as 0x03 and must then read back as exactly 0x03.
    if (!protocol_.ReadFlashId(check) || check.configuration != configuration) return false;
    PrintProgress(console_, "Found code flash %02X%02X...\n", check.identifier >> 8, check.identifier & 0xFF);
    // The layout comes from the identifier read after configuring and sets both the HEX reader's
    // flash limit and the erase plan.
    layout_ = LayoutForChip(check.identifier);
    return true;
}

int DeviceRun::CheckFirmwareVersion(const ErasePlan& plan) {
    // Only a plan whose lowest address is the user program start gets the check; any other plan
    // returns 0 at once.
    if (plan.lowestAddress != kUserProgramStart) return 0;
    std::uint8_t major = 0xFF, minor = 0xFF;
    const bool readMajor = protocol_.ReadByte(kFirmwareVersionAddress, major);
    const bool readMinor = protocol_.ReadByte(kFirmwareVersionAddress + 1, minor);
    // A failed read shows as 0xFF in the message, and it counts as a mismatch even when the image
    // expects 0xFF.
    if (!readMajor) major = 0xFF;
    if (!readMinor) minor = 0xFF;
    // image_.bytes must already hold the HEX data, so this runs only after ReadHexImage.
    const std::uint8_t wantMajor = image_.bytes[kImageVersionAddress];
    const std::uint8_t wantMinor = image_.bytes[kImageVersionAddress + 1];
    if (readMajor && readMinor && major == wantMajor && minor == wantMinor) {
        PrintProgress(console_, "User program matches firmware version (%X.%02X)\n", major, minor);
        return 0;
    }
    MessageArgs args;
    args.foundMajor = major;
    args.foundMinor = minor;
    args.expectedMajor = wantMajor;
    args.expectedMinor = wantMinor;
    return Fail(kFirmwareVersionMismatch, args);
}

bool DeviceRun::HighSpeedAllowed() const {
    if (options_.noFast) return false;
    const int kind = link_.boardKind;
    // With no device or a plain adapter, high speed is always allowed. Other kinds need kind 22 or
    // above and an adapter version of at least kAdapterHighSpeedVersion, so host boards (kinds 6
    // to 18) never switch.
    if (kind == kKindNoDevice || kind == kKindPlainAdapter) return true;
    return kind >= 22 && link_.adapterVersion >= kAdapterHighSpeedVersion;
}

bool DeviceRun::Erase(const ErasePlan& plan) {
    // With no sectors the loop never runs, so nothing divides by zero and the erase counts as
    // done.
    const int total = static_cast<int>(plan.sectors.size());
    PrintProgress(console_, "Found %d sectors to be erased...\n", total);
    int erased = 0;
    for (std::uint32_t start : plan.sectors) {
        LineStart();
        PrintProgress(console_, "\rErase sector %05X ", start);
        if (!protocol_.EraseSector(start)) break;
        ++erased;
        // E.g. the 3rd of 8 sectors prints 100 * 3 / 8 = 37%.
        PrintProgress(console_, ": %d%%", 100 * erased / total);
    }
    PrintProgress(console_, "\n");
    return erased == total;
}

bool DeviceRun::Program() {
    std::vector<std::uint32_t> blocks;
    // Only blocks holding at least one byte other than kErased are programmed.
    for (std::uint32_t address = 0; address < kImageSize; address += kBlockSize) {
        const auto begin = image_.bytes.begin() + address;
        if (std::any_of(begin, begin + kBlockSize, [](std::uint8_t b) { return b != kErased; })) {
            blocks.push_back(address);
        }
    }
    const int total = static_cast<int>(blocks.size());
    PrintProgress(console_, "Found %d blocks to be programmed...\n", total);
    int programmed = 0;
    for (std::uint32_t address : blocks) {
        LineStart();
        PrintProgress(console_, "\rProgram block %05X ", address);
        if (!protocol_.ProgramBlock(address, image_.bytes.data() + address)) break;
        ++programmed;
        PrintProgress(console_, ": %d%%", 100 * programmed / total);
    }
    PrintProgress(console_, "\n");
    return programmed == total;
}

bool DeviceRun::Verify(const ErasePlan& plan) {
    // Every block of each used unit is read back, including blocks Program left out, so those must
    // read back as the image's bytes too.
    const int total = static_cast<int>(kBlocksPerUnit) * plan.usedUnits;
    int verified = 0;
    bool ok = true;
    Block block;
    for (std::uint32_t unit = 0; unit < kUnitCount && ok; ++unit) {
        if (!image_.UnitUsed(unit)) continue;
        for (std::uint32_t i = 0; i < kBlocksPerUnit && ok; ++i) {
            const std::uint32_t address = unit * kUnitSize + i * kBlockSize;
            LineStart();
            PrintProgress(console_, "\rVerify block %05X ", address);
            if (!protocol_.ReadBlock(address, block)) {
                ok = false;
                break;
            }
            ++verified;
            PrintProgress(console_, ": %d%%", 100 * verified / total);
            // The comparison comes after the progress line, so a mismatch shows that block with
            // its percentage and then ends both loops through ok.
            ok = std::equal(block.begin(), block.end(), image_.bytes.begin() + address);
        }
    }
    PrintProgress(console_, "\n");
    return ok;
}

int DeviceRun::Run() {
    if (!OpenPort()) {
        link_.Serial().Close();
        return ReportError(console_, kCannotOpenDevice, {.text = options_.port});
    }
    if (!Enter()) return Fail(kCannotEnterBootloader);

    PrintProgress(console_, "Identification...\n");
    std::uint8_t x = 0, y = 0;
    // The second identify byte must be above kMinimumBootloaderId; a value equal to or below it
    // counts as an unknown device.
    if (!protocol_.Identify(x, y) || y <= kMinimumBootloaderId) return Fail(kUnknownTargetDevice);
    PrintProgress(console_, "Found Kolta bootloader...\n");
    Family family = Family::kOrvani;
    if (!ProbeFamily(family)) return Fail(kUnknownTargetDevice);
    if (!IdentifyFlash()) return Fail(kUnknownTargetFlash);

    HexReadSettings settings;
    settings.flashLimit = layout_.size;
    settings.skipSegment = options_.skipSegment;
    // Only the two families found by the register read require a signature in the HEX data.
    settings.expectedSignature = family == Family::kOrvani    ? kOrvaniSignature
                                 : family == Family::kOrvani3 ? kOrvani3Signature
                                                              : kNoSignature;
    const HexReadResult hex = ReadHexImage(options_.hexFile, settings, image_, console_);
    if (hex.code != 0) return Fail(hex.code, {.text = options_.hexFile, .line = hex.line});

    const ErasePlan plan = PlanErase(layout_, image_);
    if (family == Family::kNimbrelSonwick) {
        if (const int code = CheckFirmwareVersion(plan); code != 0) return code;
    }
    // The speed switch comes after the HEX file is read and checked, so an error in the file fails
    // the run before the line speed changes.
    if (HighSpeedAllowed()) {
        PrintProgress(console_, "Switch to high speed...\n");
        if (!protocol_.SetSpeed()) return Fail(kHighSpeedFailed);
    }
    if (!options_.verifyOnly) {
        if (!Erase(plan)) return Fail(kEraseFailed);
        if (!Program()) return Fail(kProgramFailed);
    }
    if (!Verify(plan)) return Fail(kVerifyFailed);
    // Reached only after a passed verify; every earlier failure returns through Fail without
    // leaving the boot loader.
    LeaveBootloader(link_);
    link_.Serial().Close();
    return kSuccess;
}

}  // namespace

// A fresh DeviceRun is built for each call, so the layout found in one run is not carried into the
// next.
int RunDevice(const LoaderOptions& options, BootLink& link, FlashImage& image, ILoaderConsole& console) {
    return DeviceRun(options, link, image, console).Run();
}

}  // namespace flash
