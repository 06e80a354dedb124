/*
 * Gets from an Arduino-type host board's own boot loader into its bridge. EnterHostBridge first
 * gives touch-reset boards a reset pulse. It then tries a Caterina probe, a SAM-BA probe at
 * kOpenBaud and an STK500v2 probe, in that order. The first that answers is told to start the
 * sketch, and ReachBridgeAfterBootLoader reopens the board where it comes back and sends the
 * bridge escape. When no probe answers, the result is true and no escape is sent. EnterBridge
 * raises the reply timeout, and EnterHostBridge sets it back to kReplyTimeoutMs on every path.
 */
#include "flash/host_bridge.h"

#include <cstdio>
#include <string>

#include "common/platform/clock.h"
#include "flash/port_resolution.h"
#include "flash/stk500v2.h"

namespace flash {

namespace {

constexpr std::uint8_t kBridgeEscape = 0xBB;
constexpr std::uint8_t kBridgeEscapeAnswer = 0xCC;
constexpr std::uint8_t kBridgeBootPass = 0xAA;
constexpr std::uint8_t kBridgeBootPassAnswer = 0xFF;

// AVR109 (Caterina) boot loader of Leonardo-type boards.
constexpr const char* kCaterinaName = "CATERIN";
// SAM-BA: the two register writes that make a Due-type board boot its sketch.
struct SambaWrite {
    std::uint32_t address;
    std::uint32_t value;
};
constexpr SambaWrite kSambaBootFromFlash[] = {{0x400E0A04, 0x5A00010B}, {0x400E1A00, 0xA500000D}};

// This drops both lines for kTouchPulseMs at kTouchBaud, then raises them. It clears boardKind
// before FollowPort so that the reopened port is found afresh.
bool ResetByTouch(BootLink& link) {
    if (!link.SetBaud(kTouchBaud) || !link.SetLines(false, false)) return false;
    platform::SleepMs(kTouchPulseMs);
    if (!link.SetLines(true, true)) return false;
    link.boardKind = kKindNoDevice;
    if (!FollowPort(link)) return false;
    if (!link.SetBaud(kBridgeBaud) || !link.SetLines(true, true)) return false;
    // Bytes left over from the reset are dropped, so the probes do not read them as answers.
    link.Serial().Purge();
    return true;
}

bool ProbeCaterina(BootLink& link) {
    // '!' must be answered with '?'. After 'S', the seven characters of kCaterinaName must come
    // back in order.
    if (!link.Exchange('!', '?') || !link.SendByte('S')) return false;
    for (const char* c = kCaterinaName; *c != '\0'; ++c) {
        if (!link.Expect(static_cast<std::uint8_t>(*c))) return false;
    }
    return true;
}

bool ProbeSamba(BootLink& link) {
    return link.SendByte('N') && link.Exchange('#', 0x0A) && link.Expect(0x0D);
}

bool SendSambaWrite(BootLink& link, const SambaWrite& write) {
    char text[32];
    // Each command is "W", eight hex digits, ",", eight hex digits and "#", which is 19 characters
    // plus the terminating NUL, inside 32.
    std::snprintf(text, sizeof text, "W%08X,%08X#", static_cast<unsigned>(write.address),
                  static_cast<unsigned>(write.value));
    const std::string command = text;
    return link.SendBytes(reinterpret_cast<const std::uint8_t*>(command.data()), command.size());
}

// After the board's boot loader was told to start the sketch: reopen the
// board where it reappears and go into its bridge.
bool ReachBridgeAfterBootLoader(BootLink& link) {
    link.boardKind = kKindNoDevice;
    if (!FollowPort(link)) return false;
    return link.SetBaud(kBridgeBaud) && link.SetLines(true, true) && EnterBridge(link);
}

}  // namespace

bool EnterBridge(BootLink& link) {
    // This timeout stays in effect after EnterBridge returns; only EnterHostBridge restores it.
    link.replyTimeoutMs = kBridgeReplyTimeoutMs;
    bool escaped = false;
    for (int attempt = 0; attempt < kBridgeEscapeAttempts && !escaped; ++attempt) {
        // Purging before each try keeps a stale byte from being taken as 0xCC.
        link.Serial().Purge();
        escaped = link.Exchange(kBridgeEscape, kBridgeEscapeAnswer);
    }
    return escaped && link.Exchange(kBridgeBootPass, kBridgeBootPassAnswer);
}

bool EnterHostBridge(BootLink& link) {
    if (IsTouchResetBoard(link.boardKind) && !ResetByTouch(link)) return false;
    platform::SleepMs(kProbeSettleMs);

    bool ok = true;
    if (ProbeCaterina(link)) {
        // 'E' answered with 0x0D tells the Caterina boot loader to start the sketch.
        ok = link.Exchange('E', 0x0D) && ReachBridgeAfterBootLoader(link);
    } else if (link.SetBaud(kOpenBaud) && ProbeSamba(link)) {
        // Because of ok &&, a failed write skips the write after it and the bridge step.
        for (const SambaWrite& write : kSambaBootFromFlash) ok = ok && SendSambaWrite(link, write);
        ok = ok && ReachBridgeAfterBootLoader(link);
    } else if (link.SetBaud(kOpenBaud) && stk500v2::ProbeGetParameter(link)) {
        ok = stk500v2::LeaveProgrammingMode(link) && link.SetBaud(kBridgeBaud) && ReachBridgeAfterBootLoader(link);
    }
    link.replyTimeoutMs = kReplyTimeoutMs;
    return ok;
}

}  // namespace flash
