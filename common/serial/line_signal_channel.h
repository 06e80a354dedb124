// The sending end of a virtual port's line-signal channel (see
// line_signal_wire.h): CSerial keeps one while it has a virtual port open and
// reports RTS, DTR and break through it.
#pragma once

#include <memory>
#include <string>

#include "common/serial/line_signal_wire.h"

class CLineSignalChannel {
public:
    // Takes ownership of a connected datagram socket.
    explicit CLineSignalChannel(int fd) : fd_(fd) {}
    ~CLineSignalChannel();
    CLineSignalChannel(const CLineSignalChannel&) = delete;
    CLineSignalChannel& operator=(const CLineSignalChannel&) = delete;

    // The channel of the port at `path` (the name the port was opened by, or
    // the device it leads to); nothing when the port offers none.
    static std::unique_ptr<CLineSignalChannel> Find(const std::string& path);

    // Sends the whole state. A lost datagram (the other side went away) is
    // no error of the port: the bytes still flow.
    void Send(const linesignals::Datagram& datagram);

private:
    int fd_ = -1;
};
