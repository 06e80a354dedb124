/*
 * Enters and leaves a module's boot loader by one of three routes chosen from link.boardKind: a
 * host board's bridge, the maker's adapter driven through DTR and single-byte commands, or a plain
 * handshake. For the host route, leaving sends a lone "?" between pauses. The bridge's boot relay
 * treats that as a request to leave only after the PC has been silent.
 */
#include "flash/boot_entry.h"

#include "common/platform/clock.h"
#include "flash/host_bridge.h"

namespace flash {

namespace {

// The maker's adapter: DTR low puts it in its own command mode.
enum AdapterCommand : std::uint8_t { kAdapterVersion = '1', kAdapterBoot = '2', kAdapterRun = '3' };
constexpr std::uint8_t kBridgeLeave = '?';

// Each DTR change is framed by a pause and a purge, so nothing the adapter
// said while switching is taken as an answer.
bool SetDtr(BootLink& link, bool on) {
    platform::SleepMs(kDtrSettleMs);
    link.Serial().Purge();
    const bool ok = link.Serial().Escape(on ? CSerial::kSetDtr : CSerial::kClearDtr) == 0;
    platform::SleepMs(kDtrSettleMs);
    link.Serial().Purge();
    return ok;
}

bool EnterThroughAdapter(BootLink& link, BootProtocol& protocol) {
    if (!SetDtr(link, false) || !link.SendByte(kAdapterVersion)) return false;
    std::uint8_t version = 0;
    // An adapter that reports a version outside kAdapterVersionMin to kAdapterVersionMax stops
    // entry before any boot command is sent. An accepted version is kept on the link.
    if (!link.ReceiveByte(version) || version < kAdapterVersionMin || version > kAdapterVersionMax) return false;
    link.adapterVersion = version;
    // The boot command is echoed while DTR is low, in the adapter's command mode. Only then does
    // DTR go high, before the boot loader handshake.
    return link.Exchange(kAdapterBoot, kAdapterBoot) && SetDtr(link, true) && protocol.Handshake();
}

bool EnterThroughHost(BootLink& link, BootProtocol& protocol) {
    if (!EnterHostBridge(link)) return false;
    link.replyTimeoutMs = kReplyTimeoutMs;
    // The reply timeout is set after the bridge step. The result is false only when all
    // kHostHandshakeAttempts handshakes fail.
    for (int attempt = 0; attempt < kHostHandshakeAttempts; ++attempt) {
        if (protocol.Handshake()) return true;
    }
    return false;
}

}  // namespace

bool EnterBootloader(BootLink& link, BootProtocol& protocol) {
    if (IsHostBoard(link.boardKind)) return EnterThroughHost(link, protocol);
    if (IsMakersAdapter(link.boardKind)) return EnterThroughAdapter(link, protocol);
    return protocol.Handshake();
}

bool LeaveBootloader(BootLink& link) {
    if (IsHostBoard(link.boardKind)) {
        // The pause before "?" lets the bridge take it as the request to leave rather than as boot
        // loader data.
        platform::SleepMs(kBridgeLeavePauseMs);
        const bool ok = link.SendByte(kBridgeLeave);
        platform::SleepMs(kBridgeLeavePauseMs);
        return ok;
    }
    if (IsMakersAdapter(link.boardKind)) {
        return SetDtr(link, false) && link.Exchange(kAdapterRun, kAdapterRun) && SetDtr(link, true);
    }
    return true;
}

}  // namespace flash
