// Round trip of a one-byte exchange over a pseudo-terminal: through CSerial
// (Write, Flush, Read of the echo) against the same exchange done with raw
// write/tcdrain/poll/read. Both run interleaved in one process, each on its
// own pty pair, with one echo thread serving both masters.
// Target: CSerial at most 1.2 times the raw exchange (median).
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "common/serial/serial.h"

namespace {

// Rounds that are run and timed but not recorded, so each vector holds only the kIterations rounds
// that follow.
constexpr int kWarmup = 200;
constexpr int kIterations = 5000;
// Used as the poll timeout in RawExchange and as the CSerial timeout, so a lost echo fails that
// exchange after about a second instead of hanging the benchmark.
constexpr std::uint32_t kReplyTimeoutMs = 1000;
constexpr double kTarget = 1.2;

// Owns only the master descriptor, which the destructor closes even when Open failed partway; the
// slave is kept as a path for the caller to open.
struct Pty {
    int master = -1;
    std::string slave;
    bool Open() {
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return false;
        char name[128];
        if (::ptsname_r(master, name, sizeof name) != 0) return false;
        slave = name;
        return true;
    }
    ~Pty() {
        if (master >= 0) ::close(master);
    }
};

// Echoes every byte on either master until stopped.
void Echo(int a, int b, std::atomic<bool>& stop) {
    pollfd fds[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
    while (!stop.load(std::memory_order_relaxed)) {
        // The 50 ms poll timeout lets the thread notice the stop flag within that time even when
        // no byte arrives.
        if (::poll(fds, 2, 50) <= 0) continue;
        for (auto& entry : fds) {
            if (!(entry.revents & POLLIN)) continue;
            char buffer[64];
            ssize_t n = ::read(entry.fd, buffer, sizeof buffer);
            // Each byte is written back to the master it came from, so the echo reaches the slave
            // that sent it; a short write ends the thread, and the exchanges waiting on it then
            // time out.
            if (n > 0 && ::write(entry.fd, buffer, static_cast<std::size_t>(n)) != n) return;
        }
    }
}

bool RawExchange(int fd, char byte) {
    // tcdrain waits until the byte has left, matching the Flush step of SerialExchange so both
    // sides time the same work.
    if (::write(fd, &byte, 1) != 1 || ::tcdrain(fd) != 0) return false;
    pollfd entry{fd, POLLIN, 0};
    // poll must report exactly one ready descriptor; 0 is a timeout and -1 an error, and both
    // count as failure.
    if (::poll(&entry, 1, static_cast<int>(kReplyTimeoutMs)) != 1) return false;
    char echo = 0;
    return ::read(fd, &echo, 1) == 1 && echo == byte;
}

bool SerialExchange(CSerial& port, char byte) {
    std::uint32_t count = 0;
    if (port.Write(&byte, 1, &count, nullptr, kReplyTimeoutMs) != 0 || count != 1) return false;
    if (port.Flush() != 0) return false;
    char echo = 0;
    return port.Read(&echo, 1, &count, nullptr, kReplyTimeoutMs) == 0 && count == 1 && echo == byte;
}

// Takes the vector by value, so sorting leaves the caller's order alone; with an even count it
// takes the upper middle, e.g. 5000 values give index 2500.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    // The index is truncated, e.g. p = 0.9 over 5000 values gives index 4499.
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

}  // namespace

int main() {
    Pty serialPty;
    Pty rawPty;
    if (!serialPty.Open() || !rawPty.Open()) {
        std::perror("posix_openpt");
        return 1;
    }
    CSerial port;
    // Both sides run at 9600 baud: Setup here, cfsetspeed on the raw descriptor below.
    if (port.Open(serialPty.slave) != 0 || port.Setup(9600) != 0 || port.SetReadTimeouts(CSerial::kReadBlocking) != 0) {
        std::fprintf(stderr, "CSerial could not open %s (error %u)\n", serialPty.slave.c_str(), port.GetLastError());
        return 1;
    }
    int raw = ::open(rawPty.slave.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios tio{};
    if (raw < 0 || ::tcgetattr(raw, &tio) != 0) {
        std::perror("raw open");
        return 1;
    }
    ::cfmakeraw(&tio);
    ::cfsetspeed(&tio, B9600);
    ::tcsetattr(raw, TCSANOW, &tio);

    std::atomic<bool> stop{false};
    std::thread echo(Echo, serialPty.master, rawPty.master, std::ref(stop));

    using Clock = std::chrono::steady_clock;
    std::vector<double> serialUs;
    std::vector<double> rawUs;
    bool ok = true;
    for (int i = 0; i < kWarmup + kIterations && ok; ++i) {
        char byte = static_cast<char>('A' + i % 26);
        // Alternate which goes first so neither profits from the order.
        for (int turn = 0; turn < 2 && ok; ++turn) {
            // Even i runs CSerial then raw, odd i runs raw then CSerial, so each goes first in
            // half the rounds.
            bool serialTurn = (i + turn) % 2 == 0;
            auto start = Clock::now();
            ok = serialTurn ? SerialExchange(port, byte) : RawExchange(raw, byte);
            double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
            if (i >= kWarmup) (serialTurn ? serialUs : rawUs).push_back(us);
        }
    }
    stop = true;
    // Joining can take up to one 50 ms poll of the echo thread after stop is set.
    echo.join();
    ::close(raw);
    if (!ok) {
        std::fprintf(stderr, "an exchange failed\n");
        return 1;
    }

    double serialMedian = Median(serialUs);
    double rawMedian = Median(rawUs);
    // Medians are compared rather than means, so occasional scheduling spikes do not decide the
    // result.
    double ratio = serialMedian / rawMedian;
    std::printf("serial round trip over a pseudo-terminal, one byte, %d exchanges each (interleaved)\n", kIterations);
    std::printf("raw write/tcdrain/poll/read: median %.1f us, p90 %.1f us\n", rawMedian, Percentile(rawUs, 0.9));
    std::printf("CSerial Write/Flush/Read:    median %.1f us, p90 %.1f us\n", serialMedian,
                Percentile(serialUs, 0.9));
    std::printf("ratio CSerial/raw: %.3f (target <= %.1f) %s\n", ratio, kTarget, ratio <= kTarget ? "OK" : "OVER");
    return 0;
}
