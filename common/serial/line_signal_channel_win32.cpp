// Windows ports carry their modem lines themselves: no port offers a
// line-signal channel.
#include "common/serial/line_signal_channel.h"

CLineSignalChannel::~CLineSignalChannel() = default;

std::unique_ptr<CLineSignalChannel> CLineSignalChannel::Find(const std::string& /*path*/) { return nullptr; }

void CLineSignalChannel::Send(const linesignals::Datagram& /*datagram*/) {}
