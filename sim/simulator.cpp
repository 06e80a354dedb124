#include "sim/simulator.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <deque>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

#include "sim/host/basic_stamp_personality.h"
#include "sim/host/mrc3024_personality.h"
#include "sim/module_personality.h"
#include "sim/virtual_port.h"

namespace sim {
namespace {

using Clock = std::chrono::steady_clock;

// While no client has the port open the master reports a hang-up on every
// poll; the loop then looks again at this interval instead of spinning.
constexpr int kClosedPortPollMs = 10;
// Longest single poll, so a stop request is never missed for long.
constexpr int kMaxPollMs = 200;
// Bytes read from the master at a time.
constexpr std::size_t kReadChunk = 512;
// Bits per byte on an 8N1 line (start and stop bit included).
constexpr std::uint64_t kBitsPerByte = 10;
// Upper bound on timer callbacks per loop turn (a personality that keeps
// asking for "now" cannot starve the line).
constexpr int kMaxTimersPerTurn = 64;
constexpr std::uint64_t kNever = ~std::uint64_t(0);
// A line-signal report waits for the bytes the client wrote before it to come
// through the pseudo-terminal (microseconds, normally); bytes that never come
// (discarded by the client) hold it up no longer than this; generous, since
// a busy machine may take long to move bytes through the pseudo-terminal.
constexpr std::uint64_t kReportWaitUs = 500 * 1000;
// A client that reports its lines sends its first report right after it
// opened the port; the loop may see the open in between. Waiting this long
// for that report gives the rate it opened at (the pseudo-terminal may
// already hold a later one). A client that never reports (a terminal
// program) is taken at the pseudo-terminal's rate after it, or at once when
// it writes.
constexpr std::uint64_t kOpeningReportWaitUs = 100 * 1000;

}  // namespace

struct CSimulator::Impl final : ISimLine {
    struct Reply {
        std::uint64_t dueUs;
        std::string bytes;
    };
    // What the client sent, in its order: a byte, or a change of its lines
    // or rate, each with the rate it was sent at.
    struct InputItem {
        std::uint64_t dueUs;
        bool isSignals;
        std::uint8_t byte;
        SimLineSignals signals;
        std::uint32_t baud;
        // A byte's place in what the client wrote since it opened; negative
        // for the bytes of a client that has closed meanwhile, which still
        // wait for the module (they come before anything the next one sent).
        std::int64_t index;
    };
    struct PendingReport {
        linesignals::Datagram report;
        std::uint64_t arrivedUs;
    };

    explicit Impl(SimOptions o, SimModuleState s) : options(std::move(o)), state(std::move(s)) {
        if (!(options.timeScale > 0)) options.timeScale = 1.0;
    }

    // ---- ISimLine (called with the lock held, on the simulator's thread) ----
    std::uint64_t NowMs() const override { return static_cast<std::uint64_t>(RealUs() / 1000.0 / options.timeScale); }

    void SendAt(std::uint64_t atMs, std::string_view bytes) override {
        if (bytes.empty()) return;
        if (dropNext) {
            dropNext = false;
            NoteLocked("fault: reply dropped");
            return;
        }
        std::string out(bytes);
        if (garbageNext > 0) {
            out.clear();
            // Bytes above the protocol's range, so no client mistakes them for a reply.
            for (int i = 0; i < garbageNext; ++i) out += static_cast<char>(0xA5 + 0x11 * (i % 5));
            garbageNext = 0;
            NoteLocked("fault: reply replaced by garbage");
        }
        std::uint64_t due = ModuleToRealUs(atMs);
        if (lateNextMs > 0) {
            due = std::max(due, RealUs()) + static_cast<std::uint64_t>(lateNextMs) * 1000;
            lateNextMs = 0;
        }
        if (!replies.empty()) due = std::max(due, replies.back().dueUs);
        replies.push_back(Reply{due, std::move(out)});
    }

    void CancelPendingReplies() override { replies.clear(); }

    // While a client reports through the line-signal channel, the rate that
    // was in force for what it sent last (a byte written just before the
    // client changed the rate still counts at the old one).
    std::uint32_t BaudRate() const override {
        return channelSession && deliveredRate != 0 ? deliveredRate : port.BaudRate();
    }

    std::optional<SimOutcome> TakeOutcome(OutcomeTarget target) override {
        auto it = std::find_if(outcomes.begin(), outcomes.end(),
                               [&](const SimOutcome& o) { return OutcomeFits(o, target); });
        if (it == outcomes.end()) return std::nullopt;
        SimOutcome taken = *it;
        outcomes.erase(it);
        NoteLocked("outcome taken: " + DescribeOutcome(taken));
        return taken;
    }

    SimModuleState& State() override { return state; }

    void SwitchTo(std::unique_ptr<CSimPersonality> next) override { nextPersonality = std::move(next); }

    void Note(std::string_view text) override { NoteLocked(text); }

    SimLineSignals LineSignals() const override { return signals; }

    void Reenumerate(const std::string& newName, std::uint32_t afterMs) override {
        if (!port.IsOpen()) return;
        const std::string name = newName.empty() ? port.Name() : newName;
        NoteLocked("re-enumerating as " + name);
        // The device left the bus: the client's descriptor hangs up and its
        // lines mean nothing any more; the personality is not told.
        if (clientConnected) RecordEvent(SimLineRecord::Kind::kClosed);
        EndClientSession();
        replies.clear();
        writing.clear();
        input.clear();
        RecordEvent(SimLineRecord::Kind::kVanished);
        port.Close();
        hungUp = false;
        reappearName = name;
        reappearAtUs = RealUs() + ModuleToRealUs(afterMs);
    }

    std::string PortName() const override { return port.IsOpen() ? port.Name() : reappearName; }

    void SetPortIdentity(const std::string& friendlyName, const std::string& hardwareId) override {
        options.friendlyName = friendlyName;
        options.hardwareId = hardwareId;
        if (port.IsOpen()) port.WriteIdentity(friendlyName, hardwareId);
    }

    // ---- time ----
    std::uint64_t RealUs() const {
        return static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count());
    }
    std::uint64_t ModuleToRealUs(std::uint64_t moduleMs) const {
        return static_cast<std::uint64_t>(static_cast<double>(moduleMs) * options.timeScale * 1000.0);
    }
    // Exact, in fractions of a microsecond: at 230400 baud a byte lasts 43.4 us,
    // and a rounded figure would drift over a long transfer.
    double ByteCostUs() const {
        std::uint32_t baud = port.BaudRate();
        return baud ? static_cast<double>(kBitsPerByte) * 1e6 / baud : 0.0;
    }
    static std::uint64_t CeilUs(double us) { return static_cast<std::uint64_t>(std::ceil(us)); }

    void NoteLocked(std::string_view text) { transcript.Note(RealUs(), text); }

    void RecordEvent(SimLineRecord::Kind kind, const std::string& name = {}) {
        SimLineRecord record;
        record.kind = kind;
        record.timeUs = RealUs();
        record.baud = BaudRate();
        record.lineSignals = signals;
        record.name = name;
        transcript.Event(record);
    }

    // ---- the client's session ----
    void ClientOpened(std::uint32_t baud) {
        openSeenAtUs = kNever;
        hungUp = false;
        clientConnected = true;
        bytesIn = 0;
        SimLineRecord record;
        record.kind = SimLineRecord::Kind::kOpened;
        record.timeUs = RealUs();
        record.baud = baud;
        transcript.Event(record);
        personality->OnClientOpened(*this);
        ApplySwitch();
    }

    // Forgets what the channel told about the client (its lines fall silently).
    void EndClientSession() {
        clientConnected = false;
        openSeenAtUs = kNever;
        channelSession = false;
        session = 0;
        bytesIn = lastReportWritten = 0;
        pendingReports.clear();
        streamRate = deliveredRate = 0;
        signals = {};
    }

    // The rate new bytes from the client are taken at until a report says
    // otherwise.
    std::uint32_t StreamRate() const { return channelSession && streamRate != 0 ? streamRate : port.BaudRate(); }

    void ApplySignals(const SimLineSignals& next, std::uint32_t baud) {
        if (next == signals) return;
        signals = next;
        SimLineRecord record;
        record.kind = SimLineRecord::Kind::kSignals;
        record.timeUs = RealUs();
        record.baud = baud;
        record.lineSignals = next;
        transcript.Event(record);
        personality->OnLineSignals(signals, *this);
        ApplySwitch();
    }

    // Reports take their place among the bytes: behind the bytes the client
    // had written when it made the change, before the ones it wrote after.
    // The bytes behind a report are taken at the rate it gives. A report
    // whose bytes have not come through yet waits for them (or, when they
    // never come, a little while).
    void PlaceReports(std::uint64_t now, bool force) {
        while (!pendingReports.empty()) {
            const PendingReport& pending = pendingReports.front();
            const linesignals::Datagram& d = pending.report;
            if (!force && d.written > bytesIn && now < pending.arrivedUs + kReportWaitUs) return;
            auto at = std::find_if(input.begin(), input.end(),
                                   [&](const InputItem& item) {
                                       return !item.isSignals && item.index >= static_cast<std::int64_t>(d.written);
                                   });
            std::uint64_t due = now;
            if (at != input.end()) {
                due = at->dueUs;
            } else if (!input.empty()) {
                due = std::max(due, input.back().dueUs);
            }
            if (d.baud != 0) streamRate = d.baud;
            const std::uint32_t baud = StreamRate();
            at = input.insert(at, InputItem{due, true, 0, SimLineSignals{d.lines.rts, d.lines.dtr, d.lines.breakOn},
                                            baud, 0});
            for (++at; at != input.end() && !at->isSignals; ++at) at->baud = baud;
            pendingReports.pop_front();
        }
    }

    // Reports that arrived. Read after the master in every turn: a report
    // sent before some bytes is in the socket before those bytes are in the
    // pseudo-terminal, so it is never missed for bytes already read.
    void ReceiveReports(std::uint64_t now) {
        // Reading the master for a client just found brings in bytes whose
        // reports may have arrived meanwhile: look again before placing any.
        bool readBytes = true;
        while (readBytes && port.IsOpen()) {
            readBytes = false;
            for (const linesignals::Datagram& d : port.TakeSignals()) readBytes = TakeReport(d, now) || readBytes;
        }
        PlaceReports(now, false);
    }

    // One report; true when it made the client known and its bytes were read.
    bool TakeReport(const linesignals::Datagram& d, std::uint64_t now) {
        bool readBytes = false;
        if (!channelSession || d.session != session) {
            const bool linesOff = !d.lines.rts && !d.lines.dtr && !d.lines.breakOn;
            // The closing report of a client already seen going.
            if (!clientConnected && linesOff) return false;
            // A client closed and another opened so quickly that no hang-up
            // showed: the line stays in use, the lines tell the story (they
            // fall and rise again), and the bytes read so far past the last
            // one's final count are the new client's. The last one's bytes
            // may still wait for the module (it sent them in a burst just
            // before it went): they fall below the new client's count, so
            // none of its reports is ever placed in front of them.
            if (clientConnected && channelSession) {
                PlaceReports(now, true);
                const std::uint64_t base = std::min(lastReportWritten, bytesIn);
                for (InputItem& item : input) {
                    if (!item.isSignals) item.index -= static_cast<std::int64_t>(base);
                }
                bytesIn -= base;
                NoteLocked("client reopened the port");
            }
            if (!port.IsOpen()) return false;
            const bool opening = !clientConnected;
            if (opening) ClientOpened(d.baud);
            channelSession = true;
            session = d.session;
            streamRate = d.baud;
            // The master was not watched before the client was known.
            if (opening && port.IsOpen()) {
                ReadInput(now);
                readBytes = true;
            }
        }
        lastReportWritten = d.written;
        pendingReports.push_back(PendingReport{d, now});
        return readBytes;
    }

    // ---- the loop ----
    void ApplySwitch() {
        while (nextPersonality) {
            personality = std::move(nextPersonality);
            NoteLocked("personality: " + personality->Name());
            personality->OnAttach(*this);
        }
    }

    void ClientGone(const char* why) {
        // A client that went before it reported still opened and closed.
        if (openSeenAtUs != kNever) TakeUnreportedClient();
        // What the client sent before it went and has crossed the line still
        // arrives; line changes still happen, in order; bytes that had not
        // crossed yet are lost with the client (the transcript keeps them:
        // they were sent).
        PlaceReports(RealUs(), true);
        DeliverInput(RealUs());
        std::vector<InputItem> left(input.begin(), input.end());
        replies.clear();
        writing.clear();
        input.clear();
        port.Flush();
        NoteLocked(why);
        for (const InputItem& item : left) {
            if (item.isSignals) {
                deliveredRate = item.baud;
                ApplySignals(item.signals, item.baud);
            } else {
                transcript.Record(RealUs(), Direction::kToModule, std::string_view(reinterpret_cast<const char*>(&item.byte), 1),
                                  item.baud);
            }
        }
        // Closing a port drops its lines, even when the client said nothing.
        if (port.IsOpen()) ApplySignals(SimLineSignals{}, BaudRate());
        if (port.IsOpen()) RecordEvent(SimLineRecord::Kind::kClosed);
        EndClientSession();
        personality->OnClientClosed(*this);
        ApplySwitch();
    }

    void DeliverInput(std::uint64_t now) {
        while (!input.empty() && input.front().dueUs <= now && now >= stallUntilUs) {
            const InputItem item = input.front();
            input.pop_front();
            if (item.baud != 0) deliveredRate = item.baud;
            if (item.isSignals) {
                ApplySignals(item.signals, item.baud);
            } else {
                // Recorded as the module takes it, so the transcript keeps the
                // client's order of bytes and line changes.
                transcript.Record(RealUs(), Direction::kToModule,
                                  std::string_view(reinterpret_cast<const char*>(&item.byte), 1), item.baud);
                if (dropAfterByte == item.byte) {
                    dropAfterByte = -1;
                    dropNext = true;
                }
                personality->OnByte(item.byte, *this);
                ApplySwitch();
            }
        }
    }

    void RunTimers() {
        for (int i = 0; i < kMaxTimersPerTurn; ++i) {
            std::optional<std::uint64_t> deadline = personality->NextDeadlineMs();
            if (!deadline || ModuleToRealUs(*deadline) > RealUs()) return;
            personality->OnTimer(*this);
            ApplySwitch();
        }
    }

    // Moves due replies onto the line and writes what the line takes.
    void PumpOutput(std::uint64_t now) {
        if (now < stallUntilUs || !port.IsOpen() || !clientConnected) return;
        while (!replies.empty() && replies.front().dueUs <= now) {
            // An idle line starts sending when the reply is due, not when the loop noticed it.
            if (options.lineRate && writing.empty())
                nextByteEndUs = std::max(lineFreeUs, static_cast<double>(replies.front().dueUs)) + ByteCostUs();
            writing += replies.front().bytes;
            replies.pop_front();
        }
        while (!writing.empty()) {
            std::size_t chunk = writing.size();
            if (options.lineRate) {
                // A byte reaches the client when its last bit has crossed the line.
                if (CeilUs(nextByteEndUs) > now) return;
                chunk = 1;
            }
            // Recorded before the write: a test that has received a byte finds it
            // in the transcript already.
            const std::uint32_t baud = BaudRate();
            transcript.Record(now, Direction::kFromModule, std::string_view(writing).substr(0, chunk), baud, false);
            ssize_t n = ::write(port.MasterFd(), writing.data(), chunk);
            const std::size_t written = n > 0 ? static_cast<std::size_t>(n) : 0;
            if (written < chunk) transcript.Retract(Direction::kFromModule, chunk - written);
            if (written == 0) return;  // EAGAIN (client not reading) or EIO: try again later
            transcript.Log(now, Direction::kFromModule, std::string_view(writing).substr(0, written), baud);
            writing.erase(0, static_cast<std::size_t>(n));
            // Paced from the line's own time, so a loop that woke late catches up
            // and the average rate stays exact.
            if (options.lineRate) {
                lineFreeUs = nextByteEndUs;
                nextByteEndUs += ByteCostUs();
            }
        }
    }

    void ReadInput(std::uint64_t now) {
        if (!port.IsOpen()) return;
        char buffer[kReadChunk];
        for (;;) {
            ssize_t n = ::read(port.MasterFd(), buffer, sizeof buffer);
            if (n <= 0) return;
            const std::uint32_t baud = StreamRate();
            for (ssize_t i = 0; i < n; ++i) {
                std::uint64_t due = now;
                if (options.lineRate) {
                    inputFreeUs = std::max(inputFreeUs, static_cast<double>(now)) + ByteCostUs();
                    due = CeilUs(inputFreeUs);
                }
                if (!input.empty()) due = std::max(due, input.back().dueUs);
                input.push_back(InputItem{due, false, static_cast<std::uint8_t>(buffer[i]), {}, baud,
                                            static_cast<std::int64_t>(bytesIn++)});
            }
        }
    }

    // A client seen opening the port that sent no report of its lines.
    void TakeUnreportedClient() {
        NoteLocked("client sends no line reports");
        ClientOpened(port.BaudRate());
    }

    bool MasterHungUp() const {
        pollfd p{port.MasterFd(), POLLIN, 0};
        return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR));
    }

    void Reopen(const std::string& name) {
        std::string why;
        if (!port.Open(options.portsFolder, name, options.friendlyName, options.hardwareId, &why)) {
            NoteLocked("port could not come back: " + why);
            return;
        }
        NoteLocked("port registered as " + port.LinkPath());
        RecordEvent(SimLineRecord::Kind::kRegistered, port.Name());
        EndClientSession();
        hungUp = true;  // no client yet (see CVirtualPort::Open)
        lineFreeUs = nextByteEndUs = inputFreeUs = 0;
    }

    void Vanish(const SimFault& fault) {
        NoteLocked("fault: port vanished");
        std::string name = fault.newName.empty() ? port.Name() : fault.newName;
        if (clientConnected || hungUp) {
            if (clientConnected) RecordEvent(SimLineRecord::Kind::kClosed);
            EndClientSession();
            personality->OnClientClosed(*this);
            ApplySwitch();
        }
        replies.clear();
        writing.clear();
        input.clear();
        RecordEvent(SimLineRecord::Kind::kVanished);
        port.Close();
        reappearName = name;
        reappearAtUs = fault.ms >= 0 ? RealUs() + static_cast<std::uint64_t>(fault.ms) * 1000 : kNever;
    }

    // Time of the next thing the loop has to do by itself.
    std::uint64_t NextWakeUs(std::uint64_t now) const {
        std::uint64_t next = kNever;
        if (!input.empty()) next = std::min(next, std::max(input.front().dueUs, stallUntilUs));
        if (!replies.empty()) next = std::min(next, std::max(replies.front().dueUs, stallUntilUs));
        if (!writing.empty() && options.lineRate) next = std::min(next, std::max(CeilUs(nextByteEndUs), stallUntilUs));
        if (std::optional<std::uint64_t> d = personality->NextDeadlineMs()) next = std::min(next, ModuleToRealUs(*d));
        if (!port.IsOpen() && reappearAtUs != kNever) next = std::min(next, reappearAtUs);
        if (!pendingReports.empty()) next = std::min(next, pendingReports.front().arrivedUs + kReportWaitUs);
        if (openSeenAtUs != kNever) next = std::min(next, openSeenAtUs + kOpeningReportWaitUs);
        return next < now ? now : next;
    }

    void Loop() {
        while (!stopping.load()) {
            std::unique_lock lock(mutex);
            std::uint64_t now = RealUs();
            if (!port.IsOpen() && reappearAtUs != kNever && now >= reappearAtUs) {
                reappearAtUs = kNever;
                Reopen(reappearName);
            }
            if (port.IsOpen() && hungUp && !MasterHungUp()) {
                NoteLocked("client opened the port");
                // Its first report gives the rate it opened at.
                ReceiveReports(now);
                hungUp = false;
                if (!clientConnected) openSeenAtUs = now;
            }
            if (openSeenAtUs != kNever && now >= openSeenAtUs + kOpeningReportWaitUs) TakeUnreportedClient();
            PlaceReports(now, false);
            DeliverInput(now);
            RunTimers();
            PumpOutput(RealUs());

            // The wake event, the line-signal channel and the master; the
            // master only while a client has the port (it reports a hang-up
            // on every poll otherwise).
            pollfd fds[3] = {{wakeFd, POLLIN, 0}, {port.IsOpen() ? port.SignalFd() : -1, POLLIN, 0}, {-1, 0, 0}};
            nfds_t count = 2;
            bool watchMaster = port.IsOpen() && !hungUp;
            if (watchMaster) {
                // A paced line waits for its next byte's time, not for the master to be writable.
                const bool mayWrite = !writing.empty() && !(options.lineRate && CeilUs(nextByteEndUs) > RealUs());
                fds[2] = {port.MasterFd(), static_cast<short>(POLLIN | (mayWrite ? POLLOUT : 0)), 0};
                count = 3;
            }
            now = RealUs();
            std::uint64_t wake = NextWakeUs(now);
            // Microseconds: at 230400 baud a byte lasts 43 us, so a wait rounded up
            // to whole milliseconds would stretch every exchange on a paced line.
            std::uint64_t timeoutUs = static_cast<std::uint64_t>(kMaxPollMs) * 1000;
            if (wake != kNever) timeoutUs = std::min(timeoutUs, wake - now);
            if (port.IsOpen() && hungUp) timeoutUs = std::min<std::uint64_t>(timeoutUs, kClosedPortPollMs * 1000);
            lock.unlock();

            const timespec timeout{static_cast<time_t>(timeoutUs / 1000000),
                                   static_cast<long>(timeoutUs % 1000000) * 1000};
            int ready = ::ppoll(fds, count, &timeout, nullptr);
            if (ready <= 0) continue;
            if (fds[0].revents & POLLIN) {
                std::uint64_t drained;
                [[maybe_unused]] ssize_t n = ::read(wakeFd, &drained, sizeof drained);
            }
            const bool masterReady = count == 3 && fds[2].revents != 0;
            const bool reportsReady = fds[1].fd >= 0 && (fds[1].revents & POLLIN);
            if (!masterReady && !reportsReady) continue;
            lock.lock();
            now = RealUs();
            // Bytes first, then the reports (they find their place among the
            // bytes), then a hang-up: the order the client did them in.
            const bool sameMaster = port.IsOpen() && port.MasterFd() == fds[2].fd;
            if (masterReady && sameMaster) {
                if (fds[2].revents & POLLIN) {
                    // A reporting client's report is in the socket before its bytes.
                    if (openSeenAtUs != kNever) ReceiveReports(now);
                    if (openSeenAtUs != kNever) TakeUnreportedClient();
                    clientConnected = true;
                }
                ReadInput(now);
            }
            ReceiveReports(now);
            // The hang-up the poll saw may be stale: the next client can open
            // the port between the poll and the lock, and its reports were
            // just taken as a reopening. Only a master that still shows the
            // hang-up means that nobody has the port now.
            if (masterReady && sameMaster && (fds[2].revents & (POLLHUP | POLLERR)) && port.IsOpen() &&
                MasterHungUp()) {
                ReadInput(now);
                ReceiveReports(now);
                hungUp = true;
                ClientGone("client closed the port");
            }
        }
    }

    void Wake() {
        std::uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(wakeFd, &one, sizeof one);
    }

    SimOptions options;
    mutable std::mutex mutex;
    SimModuleState state;
    std::unique_ptr<CSimPersonality> personality;
    std::unique_ptr<CSimPersonality> nextPersonality;
    std::deque<SimOutcome> outcomes;
    CTranscript transcript;
    CVirtualPort port;
    std::thread thread;
    std::atomic<bool> stopping{false};
    bool running = false;
    int wakeFd = -1;
    Clock::time_point start = Clock::now();

    std::deque<Reply> replies;
    std::string writing;
    std::deque<InputItem> input;
    // What the line-signal channel told: the client's opening (session), the
    // bytes read from it since, reports waiting for their bytes, and the rate
    // and lines at the read position and at the delivered one.
    bool channelSession = false;
    std::uint32_t session = 0;
    std::uint64_t bytesIn = 0;
    std::uint64_t lastReportWritten = 0;
    std::deque<PendingReport> pendingReports;
    std::uint32_t streamRate = 0;
    std::uint32_t deliveredRate = 0;
    SimLineSignals signals;
    // Line-rate mode: when the module's side of the line finished its last
    // byte, when the byte being sent will have crossed, and when the PC's
    // last byte will have arrived.
    double lineFreeUs = 0;
    double nextByteEndUs = 0;
    double inputFreeUs = 0;
    bool clientConnected = false;
    bool hungUp = false;
    // When a client was seen opening the port whose first report has not come.
    std::uint64_t openSeenAtUs = kNever;

    bool dropNext = false;
    int dropAfterByte = -1;
    int garbageNext = 0;
    int lateNextMs = 0;
    std::uint64_t stallUntilUs = 0;
    std::uint64_t reappearAtUs = kNever;
    std::string reappearName;
};

CSimulator::CSimulator(SimOptions options, SimModuleState state)
    : impl_(std::make_unique<Impl>(std::move(options), std::move(state))) {}

CSimulator::~CSimulator() { Stop(); }

bool CSimulator::Start(std::string* error) {
    Impl& s = *impl_;
    std::lock_guard lock(s.mutex);
    if (s.running) return true;
    if (s.options.personalityFactory) {
        s.personality = s.options.personalityFactory();
    } else if (s.options.personality == "module" || s.options.personality.empty()) {
        s.personality = MakeModulePersonality();
    } else if (s.options.personality == kStampPersonalityName) {
        SimStampOptions stamp;
        stamp.model = s.options.stampModel;
        stamp.timeScale = s.options.timeScale;
        stamp.bridgeInstalled = s.options.hostBridgeLoaded;
        s.personality = MakeBasicStampPersonality(stamp);
        if (!s.personality) {
            if (error) *error = "unknown Stamp model \"" + s.options.stampModel + "\"";
            return false;
        }
    } else if (s.options.personality == kMrc3024PersonalityName) {
        Mrc3024Options controller;
        controller.bridgeProgram = s.options.hostBridgeLoaded;
        s.personality = MakeMrc3024Personality(controller);
    } else {
        s.personality = CreateSimPersonality(s.options.personality);
    }
    if (!s.personality) {
        if (error) {
            *error = "unknown personality \"" + s.options.personality + "\" (known:";
            for (const std::string& name : SimPersonalityNames()) *error += " " + name;
            *error += ")";
        }
        return false;
    }
    s.transcript.KeepEntries(s.options.keepTranscript);
    if (!s.options.logPath.empty() && !s.transcript.OpenLog(s.options.logPath)) {
        if (error) *error = "cannot open the log file " + s.options.logPath;
        return false;
    }
    if (!s.port.Open(s.options.portsFolder, s.options.portName, s.options.friendlyName, s.options.hardwareId, error))
        return false;
    s.wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (s.wakeFd < 0) {
        s.port.Close();
        if (error) *error = "eventfd failed";
        return false;
    }
    s.start = Clock::now();
    s.hungUp = true;  // no client yet (see CVirtualPort::Open)
    s.clientConnected = false;
    s.NoteLocked("port registered as " + s.port.LinkPath() + " (" + s.port.DevicePath() + ")");
    s.RecordEvent(SimLineRecord::Kind::kRegistered, s.port.Name());
    s.personality->OnAttach(s);
    s.ApplySwitch();
    s.stopping = false;
    s.running = true;
    s.thread = std::thread([&s] { s.Loop(); });
    return true;
}

void CSimulator::Stop() {
    Impl& s = *impl_;
    {
        std::lock_guard lock(s.mutex);
        if (!s.running) return;
        s.stopping = true;
    }
    s.Wake();
    s.thread.join();
    std::lock_guard lock(s.mutex);
    s.NoteLocked("simulator stopped");
    s.port.Close();
    ::close(s.wakeFd);
    s.wakeFd = -1;
    s.running = false;
}

bool CSimulator::IsRunning() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->running;
}

std::string CSimulator::PortPath() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->port.LinkPath();
}

std::string CSimulator::DevicePath() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->port.DevicePath();
}

std::uint32_t CSimulator::LineRate() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->port.BaudRate();
}

bool CSimulator::IsClientConnected() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->clientConnected;
}

void CSimulator::Queue(const SimOutcome& outcome) {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->outcomes.push_back(outcome);
    }
    impl_->Wake();
}

bool CSimulator::Queue(std::string_view outcomeText, std::string* error) {
    std::optional<SimOutcome> outcome = ParseOutcome(outcomeText, error);
    if (!outcome) return false;
    Queue(*outcome);
    return true;
}

std::size_t CSimulator::QueuedOutcomes() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->outcomes.size();
}

void CSimulator::ClearQueue() {
    std::lock_guard lock(impl_->mutex);
    impl_->outcomes.clear();
}

bool CSimulator::InjectFault(const SimFault& fault) {
    {
        Impl& s = *impl_;
        std::lock_guard lock(s.mutex);
        switch (fault.kind) {
        case SimFault::Kind::kDropReply:
            if (fault.afterByte >= 0) {
                s.dropAfterByte = fault.afterByte;
            } else {
                s.dropNext = true;
            }
            break;
        case SimFault::Kind::kGarbage: s.garbageNext = std::clamp(fault.count, 1, 64); break;
        case SimFault::Kind::kStall:
            s.stallUntilUs = s.RealUs() + static_cast<std::uint64_t>(std::max(fault.ms, 0)) * 1000;
            s.NoteLocked("fault: stall");
            break;
        case SimFault::Kind::kLate: s.lateNextMs = std::max(fault.ms, 0); break;
        case SimFault::Kind::kVanish:
            if (!s.running || !s.port.IsOpen()) return false;
            s.Vanish(fault);
            break;
        }
    }
    impl_->Wake();
    return true;
}

bool CSimulator::Reappear(const std::string& name) {
    {
        Impl& s = *impl_;
        std::lock_guard lock(s.mutex);
        if (!s.running) return false;
        if (s.port.IsOpen()) return true;
        s.reappearAtUs = kNever;
        s.Reopen(name.empty() ? s.reappearName : name);
        if (!s.port.IsOpen()) return false;
    }
    impl_->Wake();
    return true;
}

std::vector<SimTranscriptEntry> CSimulator::Transcript() const { return impl_->transcript.Entries(); }
std::vector<SimLineRecord> CSimulator::LineRecords() const { return impl_->transcript.Records(); }
std::vector<std::string> CSimulator::LineStory() const { return DescribeLine(impl_->transcript.Records()); }
std::string CSimulator::BytesToModule() const { return impl_->transcript.Bytes(Direction::kToModule); }
std::string CSimulator::BytesFromModule() const { return impl_->transcript.Bytes(Direction::kFromModule); }
void CSimulator::ClearTranscript() { impl_->transcript.Clear(); }

bool CSimulator::WaitForBytesFromModule(std::size_t count, std::uint32_t timeoutMs) const {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (impl_->transcript.Bytes(Direction::kFromModule).size() >= count) return true;
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

SimModuleState CSimulator::State() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->state;
}

void CSimulator::ModifyState(const std::function<void(SimModuleState&)>& change) {
    {
        std::lock_guard lock(impl_->mutex);
        change(impl_->state);
    }
    impl_->Wake();
}

double CSimulator::TimeScale() const { return impl_->options.timeScale; }

std::optional<std::string> CSimulator::PersonalityControl(const std::vector<std::string>& words) {
    std::optional<std::string> answer;
    {
        std::lock_guard lock(impl_->mutex);
        if (!impl_->personality) return std::nullopt;
        answer = impl_->personality->Control(words, *impl_);
        impl_->ApplySwitch();
    }
    impl_->Wake();
    return answer;
}

}  // namespace sim
