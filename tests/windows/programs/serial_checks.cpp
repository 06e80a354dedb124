// serial_checks PORT MISSING_PORT: CSerial's answers on a line to a boot
// loader that stays silent until spoken to ("{" is answered with "{"), one
// "what: answer" line each. Built for Linux and for Windows from this one
// source, so a test holds both builds to the same expected text.
//
// A plain read right after Open (it returns at once with nothing) is not
// among them: Wine's serial layer keeps an overlapped read in that mode
// pending. Nothing in the system reads in that mode; the Linux serial tests
// hold it.
#include <cstdio>
#include <string>

#include "common/serial/serial.h"

namespace {

constexpr std::uint32_t kSilenceMs = 100;
constexpr std::uint32_t kReplyMs = 1000;
constexpr std::uint8_t kHandshake = '{';
constexpr int kBadMode = 9;

void Show(const char* what, long long value) { std::printf("%s: %lld\n", what, value); }

// Sends the handshake byte and reads the echo into `length` bytes; the
// result, the count and the first byte read.
void Exchange(CSerial& serial, const char* what, std::size_t length, std::uint32_t timeoutMs) {
    std::uint32_t written = 0;
    const auto sent = serial.Write(&kHandshake, 1, &written, nullptr, kReplyMs);
    std::uint8_t buffer[8] = {};
    std::uint32_t count = 0;
    const auto read = serial.Read(buffer, length, &count, nullptr, timeoutMs);
    std::printf("%s: write %u (%u), read %u (%u) '%c'\n", what, static_cast<unsigned>(sent),
                static_cast<unsigned>(written), static_cast<unsigned>(read), static_cast<unsigned>(count),
                count > 0 ? buffer[0] : '-');
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: serial_checks PORT MISSING_PORT\n");
        return 2;
    }
    const std::string port = argv[1];
    {
        CSerial serial(CSerial::Variant::kLoader);
        Show("open", serial.Open(port));
        Show("open again", serial.Open(port));
        Show("setup 115200 8N1", serial.Setup(115200));
        Show("baud rate", serial.GetBaudRate());
        Show("data bits", serial.GetDataBits());
        Show("parity", serial.GetParity());
        Show("stop bits", serial.GetStopBits());
        Show("event mask", serial.GetEventMask());
        Show("blocking reads", serial.SetReadTimeouts(CSerial::kReadBlocking));
        Exchange(serial, "first handle after the refused open", 1, kReplyMs);
        std::uint8_t byte = 0;
        std::uint32_t count = 99;
        Show("silent read", serial.Read(&byte, 1, &count, nullptr, kSilenceMs));
        Show("silent read count", count);
        // Nothing of the timed-out read is left pending to swallow the reply.
        Exchange(serial, "exchange after a time-out", 1, kReplyMs);
        Exchange(serial, "short reply", 4, kSilenceMs * 3);
        Show("handshake mode 2", serial.SetHandshake(CSerial::kHandshakeSoftware));
        Show("handshake read back", serial.GetHandshake());
        Show("handshake mode 3 (loader)", serial.SetHandshake(CSerial::kHandshakeDtrOn));
        Show("handshake read back", serial.GetHandshake());
        Show("handshake mode 9", serial.SetHandshake(kBadMode));
        Show("bad read-timeout mode", serial.SetReadTimeouts(kBadMode));
        Show("close", serial.Close());
        Show("close again", serial.Close());
        Show("read when closed", serial.Read(&byte, 1, &count));
        Show("baud rate when closed", serial.GetBaudRate());
        Show("last error", serial.GetLastError());
        Show("escape when closed", serial.Escape(CSerial::kSetBreak));
    }
    {
        CSerial serial;
        Show("open without overlapped mode", serial.Open(port, 0, 0, false));
        std::uint8_t byte = 0;
        Show("bounded read", serial.Read(&byte, 1, nullptr, nullptr, kSilenceMs));
        Show("handshake mode 3 (desk)", serial.SetHandshake(CSerial::kHandshakeDtrOn));
    }
    Show("missing port", CSerial::CheckPort(argv[2]));
    Show("open missing port", CSerial().Open(argv[2]));
    return 0;
}
