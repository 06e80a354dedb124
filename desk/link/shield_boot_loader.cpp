/*
 * Carries out the single steps used to reach the boot loaders of boards that can carry the bridge.
 * It resets a board through the modem lines or a 1200-baud touch, and it checks which loader
 * answers: STK500 version 1 or Optiboot, STK500 version 2, Caterina or Samba. It can also leave
 * each loader, arm the bridge's EEPROM start-up marker, and switch a Samba board to boot from
 * flash. Each function is one step over a CTimedLink and returns false on failure. The last error
 * is then either the link's own error or kErrorCanNotComplete when a byte differs from the one
 * expected. The caller picks the order of reset, check, and arm or leave.
 */
#include "desk/link/shield_boot_loader.h"

#include <cstdio>
#include <string>

#include "common/platform/clock.h"
#include "common/platform/last_error.h"
#include "common/serial/stk500v1_commands.h"
#include "common/serial/stk500v2_message.h"

namespace shield_boot_loader {

namespace {

// The rate TouchAt1200Baud sets before it pulses the modem lines.
constexpr std::uint32_t kTouchBaud = 1200;

// The two EEPROM bytes of the bridge's start-up marker: "BB" when the bridge
// software is installed, "Bb" to ask it to start in bridge mode.
constexpr std::uint8_t kMarkerAddressHigh = 0x00;
constexpr std::uint8_t kMarkerAddressLow = 0x00;
constexpr std::uint8_t kMarkerLengthHigh = 0x00;
// ReadMarker also uses this byte as the answer length, which holds only while kMarkerLengthHigh is
// 0.
constexpr std::uint8_t kMarkerLengthLow = 0x02;
constexpr std::string_view kMarkerInstalled = "BB";
constexpr std::string_view kMarkerArmed = "Bb";

constexpr std::uint8_t kCaterinaEnter = '!';
constexpr std::uint8_t kCaterinaEnterAnswer = '?';
constexpr std::uint8_t kCaterinaSoftwareId = 'S';
constexpr std::uint8_t kCaterinaExit = 'E';
constexpr std::uint8_t kCarriageReturn = 0x0D;
constexpr std::uint8_t kLineFeed = 0x0A;
// The loader answers its name in seven characters.
constexpr std::string_view kCaterinaName = "CATERIN";

// SambaCheck sends this byte, then '#', and needs a line feed and then a carriage return back.
constexpr std::uint8_t kSambaBinaryMode = 'N';
constexpr std::uint8_t kSambaEndOfCommand = '#';
constexpr char kSambaWriteWord = 'W';
struct SambaWrite {
    std::uint32_t address;
    std::uint32_t value;
};
// Boot from flash (GPNVM bit 1 set through the flash controller), then a
// processor and peripheral reset through the reset controller.
constexpr SambaWrite kSambaBootFromFlash[] = {{0x400E0A04, 0x5A00010B}, {0x400E1A00, 0xA500000D}};

// Stops at the first byte the link fails to send; the bytes before it are already out.
bool SendBytes(CTimedLink& link, std::string_view bytes) {
    for (char byte : bytes) {
        if (!link.SendByte(static_cast<std::uint8_t>(byte))) return false;
    }
    return true;
}

// The byte that was received is consumed even when it is wrong. A receive failure keeps the link's
// own error.
bool Expect(CTimedLink& link, std::uint8_t expected) {
    std::uint8_t byte = 0;
    if (!link.ReceiveByte(byte)) return false;
    if (byte != expected) {
        platform::SetLastError(platform::kErrorCanNotComplete);
        return false;
    }
    return true;
}

// Stops at the first mismatch, so the rest of the text stays unread on the line.
bool ExpectText(CTimedLink& link, std::string_view text) {
    for (char c : text) {
        if (!Expect(link, static_cast<std::uint8_t>(c))) return false;
    }
    return true;
}

// RTS is set before DTR; if RTS fails, DTR is left as it was.
bool SetModemLines(CTimedLink& link, bool on) {
    CSerial& serial = link.Serial();
    return serial.Escape(on ? CSerial::kSetRts : CSerial::kClearRts) == platform::kErrorSuccess &&
           serial.Escape(on ? CSerial::kSetDtr : CSerial::kClearDtr) == platform::kErrorSuccess;
}

// One STK500 version 1 command: its bytes and the end-of-command space, then
// in-sync, answerLength data bytes, ok.
bool Stk500v1Command(CTimedLink& link, std::string_view command, std::string* answer, std::size_t answerLength) {
    // `answer` is written only when the whole exchange, including the final ok, succeeds.
    if (!SendBytes(link, command) || !link.SendByte(stk500v1::kEndOfCommand)) return false;
    if (!Expect(link, stk500v1::kInSync)) return false;
    std::string data;
    for (std::size_t i = 0; i < answerLength; ++i) {
        std::uint8_t byte = 0;
        if (!link.ReceiveByte(byte)) return false;
        data += static_cast<char>(byte);
    }
    if (!Expect(link, stk500v1::kOk)) return false;
    if (answer) *answer = data;
    return true;
}

// Builds the bytes into a std::string by count, so zero bytes such as the marker address stay in
// it.
std::string Bytes(std::initializer_list<std::uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }

bool LoadMarkerAddress(CTimedLink& link) {
    // The address goes low byte first.
    return Stk500v1Command(link, Bytes({stk500v1::kLoadAddress, kMarkerAddressLow, kMarkerAddressHigh}), nullptr, 0);
}

// Reads the two marker bytes and needs them to match `expected` exactly.
bool ReadMarker(CTimedLink& link, std::string_view expected) {
    std::string marker;
    if (!LoadMarkerAddress(link) ||
        !Stk500v1Command(link,
                         Bytes({stk500v1::kReadPage, kMarkerLengthHigh, kMarkerLengthLow, stk500v1::kMemoryEeprom}),
                         &marker, kMarkerLengthLow)) {
        return false;
    }
    if (marker != expected) {
        platform::SetLastError(platform::kErrorCanNotComplete);
        return false;
    }
    return true;
}

bool WriteMarker(CTimedLink& link, std::string_view marker) {
    const std::string command =
        Bytes({stk500v1::kWritePage, kMarkerLengthHigh, kMarkerLengthLow, stk500v1::kMemoryEeprom}) +
        std::string(marker);
    // The address is loaded again before the write, just as ReadMarker loads it before each read.
    return LoadMarkerAddress(link) && Stk500v1Command(link, command, nullptr, 0);
}

bool Stk500v2Transact(CTimedLink& link, std::uint8_t command, const std::vector<std::uint8_t>& body,
                      std::size_t answerLength, std::vector<std::uint8_t>& answer) {
    for (std::uint8_t byte : stk500v2::BuildMessage(command, body)) {
        if (!link.SendByte(byte)) return false;
    }
    const auto receive = [&link](std::uint8_t& byte) { return link.ReceiveByte(byte); };
    // kNoByte means the link already set its error; any other failed status is turned into
    // kErrorCanNotComplete.
    const stk500v2::AnswerStatus status = stk500v2::ReceiveAnswer(receive, command, answerLength, answer);
    if (status == stk500v2::AnswerStatus::kOk) return true;
    if (status != stk500v2::AnswerStatus::kNoByte) platform::SetLastError(platform::kErrorCanNotComplete);
    return false;
}

bool SendSambaWrite(CTimedLink& link, const SambaWrite& write) {
    char text[32];
    // The first write goes out as "W400E0A04,5A00010B#": 19 characters, which fits in `text`. No
    // answer is read.
    std::snprintf(text, sizeof text, "%c%08X,%08X%c", kSambaWriteWord, static_cast<unsigned>(write.address),
                  static_cast<unsigned>(write.value), kSambaEndOfCommand);
    return SendBytes(link, text);
}

}  // namespace

// Drops both lines for kResetPulseMs, raises them again, and waits kResetSettleMs. The purge then
// drops anything buffered while the board restarted.
bool ResetBoard(CTimedLink& link) {
    if (!SetModemLines(link, false)) return false;
    platform::SleepMs(kResetPulseMs);
    if (!SetModemLines(link, true)) return false;
    platform::SleepMs(kResetSettleMs);
    return link.Serial().Purge() == platform::kErrorSuccess;
}

// Leaves the link at 1200 baud with the lines raised, and waits for nothing after that.
bool TouchAt1200Baud(CTimedLink& link) {
    if (!link.SetBaud(kTouchBaud) || !SetModemLines(link, false)) return false;
    platform::SleepMs(kResetPulseMs);
    return SetModemLines(link, true);
}

// Sign-on is sent by hand because its answer is text, checked character by character between
// in-sync and ok.
bool Stk500v1Check(CTimedLink& link) {
    return Stk500v1Command(link, Bytes({stk500v1::kGetSync}), nullptr, 0) && link.SendByte(stk500v1::kSignOn) &&
           link.SendByte(stk500v1::kEndOfCommand) && Expect(link, stk500v1::kInSync) &&
           ExpectText(link, stk500v1::kSignOnText) && Expect(link, stk500v1::kOk);
}

bool OptibootCheck(CTimedLink& link) {
    // Takes one data byte, the hardware version, and discards it; the check only needs the loader
    // to answer in frame.
    return Stk500v1Command(link, Bytes({stk500v1::kGetParameter, stk500v1::kParameterHardwareVersion}), nullptr, 1);
}

bool OptibootLeave(CTimedLink& link) {
    // Sends the leave command without waiting for any answer.
    return link.SendByte(stk500v1::kLeaveProgramming) && link.SendByte(stk500v1::kEndOfCommand);
}

bool ArmEepromMarker(CTimedLink& link) {
    // Refuses unless "BB" is already there, so a board without the bridge software is never
    // marked. It reads "Bb" back to confirm the write, then leaves programming mode with a full
    // in-sync/ok answer.
    return ReadMarker(link, kMarkerInstalled) && WriteMarker(link, kMarkerArmed) && ReadMarker(link, kMarkerArmed) &&
           Stk500v1Command(link, Bytes({stk500v1::kLeaveProgramming}), nullptr, 0);
}

bool Stk500v2Check(CTimedLink& link) {
    std::vector<std::uint8_t> answer;
    return Stk500v2Transact(link, stk500v2::kGetParameter, {stk500v2::kProbeParameter},
                            stk500v2::kGetParameterAnswerLength, answer) &&
           answer[0] == stk500v2::kStatusOk;
}

bool Stk500v2Leave(CTimedLink& link) {
    std::vector<std::uint8_t> answer;
    return Stk500v2Transact(link, stk500v2::kLeaveProgrammingMode, {}, stk500v2::kLeaveProgrammingModeAnswerLength,
                            answer) &&
           answer[0] == stk500v2::kStatusOk;
}

bool CaterinaCheck(CTimedLink& link) {
    // Only the seven characters of kCaterinaName are checked; anything the loader sends after them
    // stays on the line.
    return link.SendAndExpect(kCaterinaEnter, kCaterinaEnterAnswer) && link.SendByte(kCaterinaSoftwareId) &&
           ExpectText(link, kCaterinaName);
}

// The exit is confirmed by a carriage return in place of an echo.
bool CaterinaLeave(CTimedLink& link) { return link.SendAndExpect(kCaterinaExit, kCarriageReturn); }

bool SambaCheck(CTimedLink& link) {
    return link.SendByte(kSambaBinaryMode) && link.SendAndExpect(kSambaEndOfCommand, kLineFeed) &&
           Expect(link, kCarriageReturn);
}

bool SambaBootSketch(CTimedLink& link) {
    // The boot setting is written before the reset write. Neither write reads an answer back.
    for (const SambaWrite& write : kSambaBootFromFlash) {
        if (!SendSambaWrite(link, write)) return false;
    }
    return true;
}

}  // namespace shield_boot_loader
