// The line-signal channel of a virtual port, as both ends see it.
//
// A pseudo-terminal carries bytes only: RTS, DTR and a held break never reach
// the other side. Host boards react to exactly those (an auto-reset board
// restarts its boot loader on a DTR pulse, a native-USB board jumps to its
// boot loader when DTR drops at 1200 baud), so a virtual port may offer a
// side channel for them, as a virtual null-modem driver would: a Unix
// datagram socket NAME.lines beside the port's symlink NAME, bound by the
// program behind the port. CSerial connects to it when it opens the port and
// sends one datagram with the whole new state after every change it could
// not apply to the line itself, and after every change of the line rate.
//
// Header only, with no dependency, so the simulator reads the same format
// that the serial layer writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace linesignals {

inline constexpr const char* kChannelSuffix = ".lines";

// The lines a client drives.
struct State {
    bool rts = false;
    bool dtr = false;
    bool breakOn = false;
    bool operator==(const State&) const = default;
};

// One datagram: the lines, and where in the byte stream they changed. The
// bytes travel through the pseudo-terminal and the datagram through the
// socket, so the far end could see them in either order; the count of bytes
// the client had written when it made the change (and the rate it had set
// then) lets the far end put the change exactly between the bytes sent
// before and after it. A session number tells one opening of the port from
// the next, since a quick close and reopen may show the far end no hang-up.
struct Datagram {
    State lines;
    std::uint32_t baud = 0;      // the client's line rate; 0 when unknown
    std::uint32_t written = 0;   // bytes the client wrote since it opened the port
    std::uint32_t session = 0;
};

inline constexpr std::uint8_t kMagic = 'L';
inline constexpr std::size_t kDatagramSize = 14;
inline constexpr std::uint8_t kRtsBit = 0x01;
inline constexpr std::uint8_t kDtrBit = 0x02;
inline constexpr std::uint8_t kBreakBit = 0x04;

namespace detail {
inline void Put32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}
inline std::uint32_t Get32(const std::uint8_t* at) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(at[i]) << (8 * i);
    return value;
}
}  // namespace detail

// Layout: magic, line bits, then rate, byte count and session, each four
// bytes, low byte first.
inline void Encode(const Datagram& d, std::uint8_t (&out)[kDatagramSize]) {
    out[0] = kMagic;
    out[1] = static_cast<std::uint8_t>((d.lines.rts ? kRtsBit : 0) | (d.lines.dtr ? kDtrBit : 0) |
                                       (d.lines.breakOn ? kBreakBit : 0));
    detail::Put32(out + 2, d.baud);
    detail::Put32(out + 6, d.written);
    detail::Put32(out + 10, d.session);
}

// Nothing for a datagram that is not one of ours (wrong size or magic).
inline std::optional<Datagram> Decode(const std::uint8_t* data, std::size_t size) {
    if (size != kDatagramSize || data[0] != kMagic) return std::nullopt;
    Datagram d;
    d.lines = State{(data[1] & kRtsBit) != 0, (data[1] & kDtrBit) != 0, (data[1] & kBreakBit) != 0};
    d.baud = detail::Get32(data + 2);
    d.written = detail::Get32(data + 6);
    d.session = detail::Get32(data + 10);
    return d;
}

}  // namespace linesignals
