// What the full-read benchmarks share: the simulator with the demo module in
// line-rate mode, the timed full reads, and the arithmetic of their bounds.
// Each benchmark adds what is its own: the link, its pacing and its bound.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "desk/link/drumo_proxy.h"
#include "desk/model/connection.h"
#include "desk/model/full_read.h"
#include "desk/model/program_data.h"
#include "sim/module_state_json.h"
#include "sim/simulator.h"
#include "tests/support/recording_user_interface.h"

namespace bench {

constexpr double kBaud = 9600.0;
constexpr double kBitsPerByte = 10.0;
constexpr char kPull = ' ';

inline double LineMs(double bytes) { return bytes * kBitsPerByte * 1000.0 / kBaud; }

inline bool IsCommandCharacter(unsigned char c) { return (c >= 'a' && c <= 'z') || c == '~'; }
inline bool IsArgumentCharacter(unsigned char c) { return c >= 0x40 && c <= 0x60; }
inline bool PausesAfterFirstArgument(unsigned char c) {
    return std::string_view("cdegnptu").find(static_cast<char>(c)) != std::string_view::npos;
}

// The pauses the protocol prescribes for the bytes the PC sent: `pacingMs`
// before every byte (the pulling spaces only where `pullsPaced`), and the
// 50 ms pause after the first argument of "c", "d", "e", "g", "n", "p", "t"
// and "u".
inline double PrescribedPausesMs(const std::string& toModule, double pacingMs, bool pullsPaced) {
    double ms = 0;
    for (std::size_t k = 0; k < toModule.size(); ++k) {
        const auto c = static_cast<unsigned char>(toModule[k]);
        if (c == kPull && !pullsPaced) continue;
        ms += pacingMs;
        if (IsCommandCharacter(c) && PausesAfterFirstArgument(c) && k + 1 < toModule.size() &&
            IsArgumentCharacter(static_cast<unsigned char>(toModule[k + 1])))
            ms += CDrumoProxy::kArgumentPauseMs;
    }
    return ms;
}

inline double Pulls(const std::string& toModule) {
    return static_cast<double>(std::count(toModule.begin(), toModule.end(), kPull));
}

// One timed full read and the bytes that crossed the line during it.
struct FullReadRun {
    double wallMs = 0;
    std::string toModule;
    double fromModule = 0;
};

// Connects `runs` times to the demo module on a simulator with `options`
// (line rate on, in a scratch folder of its own) and times a full read each
// time. `expectedLink` checks that the connection went the way measured.
// Empty when anything failed (said on standard error).
inline std::vector<FullReadRun> MeasureFullReads(sim::SimOptions options, int runs,
                                                 const std::function<bool(CProgramData&)>& expectedLink) {
    std::string folder = (std::filesystem::temp_directory_path() / "orvani-bench-read-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        std::fprintf(stderr, "cannot create a temporary folder\n");
        return {};
    }
    struct RemoveFolder {
        std::string path;
        ~RemoveFolder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    } removeFolder{folder};
    ::setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    sim::SimModuleState state;
    std::string error;
    const std::string demo = std::string(ORVANI_SOURCE_DIR) + "/data/demo-module.json";
    if (!sim::LoadModuleState(demo, state, &error)) {
        std::fprintf(stderr, "%s: %s\n", demo.c_str(), error.c_str());
        return {};
    }
    options.portsFolder = folder + "/ports";
    options.lineRate = true;
    sim::CSimulator simulator(options, state);
    if (!simulator.Start(&error)) {
        std::fprintf(stderr, "simulator: %s\n", error.c_str());
        return {};
    }

    CRecordingUserInterface ui;
    CProgramData data(ui);
    CWorkerWaiter waiter;
    CProgramWorkers workers(data);
    workers.SetNotify(&waiter);
    IConnectionFrontEnd frontEnd;
    std::vector<FullReadRun> measured;
    for (int run = 0; run < runs; ++run) {
        ConnectionState connection;
        if (!ConnectModule(data, simulator.PortPath(), connection, frontEnd) || !expectedLink(data)) {
            std::fprintf(stderr, "no module on %s the way this benchmark measures\n", simulator.PortPath().c_str());
            return {};
        }
        simulator.ClearTranscript();
        const auto start = std::chrono::steady_clock::now();
        const bool complete = ReadAllContents(workers, waiter, 0);
        const auto end = std::chrono::steady_clock::now();
        if (!complete || ui.MessageCount() != 0) {
            std::fprintf(stderr, "the read did not complete\n");
            return {};
        }
        measured.push_back({std::chrono::duration<double, std::milli>(end - start).count(), simulator.BytesToModule(),
                            static_cast<double>(simulator.BytesFromModule().size())});
        DisconnectModule(data, connection, frontEnd, [&] { workers.StopReaders(); });
    }
    simulator.Stop();
    return measured;
}

struct Spread {
    double min = 0, median = 0, max = 0;
};

inline Spread SpreadOf(const std::vector<FullReadRun>& runs) {
    std::vector<double> sorted;
    for (const FullReadRun& run : runs) sorted.push_back(run.wallMs);
    std::sort(sorted.begin(), sorted.end());
    return {sorted.front(), sorted[sorted.size() / 2], sorted.back()};
}

// What one full-read benchmark measured, in the words both print.
struct FullReadReport {
    const char* link;       // "direct link", "through an Arduino Uno's bridge"
    const char* peer;       // "module", "board"
    const char* boundName;  // the bound the ratio is taken against
    double bytes = 0;
    double strictMs = 0;
    double boundMs = 0;
    double target = 0;
};

inline void PrintFullReadReport(const FullReadReport& r, const std::vector<FullReadRun>& runs) {
    const Spread wall = SpreadOf(runs);
    std::printf("Full read of the demo module (group reader, then command reader over every row),\n"
                "%s, simulator in line-rate mode at 9600 baud\n",
                r.link);
    std::printf("bytes on the line: %.0f (PC -> %s and back)\n", r.bytes, r.peer);
    std::printf("strict bound: %.1f ms (every byte after its pause); %s bound: %.1f ms\n", r.strictMs, r.boundName,
                r.boundMs);
    std::printf("wall time over %d runs: min %.1f ms, median %.1f ms, max %.1f ms\n", static_cast<int>(runs.size()), wall.min, wall.median,
                wall.max);
    const double ratio = wall.median / r.boundMs;
    std::printf("ratio against the strict bound: %.3f\n", wall.median / r.strictMs);
    std::printf("ratio (median / %s bound): %.3f (target <= %.2f) %s\n", r.boundName, ratio, r.target,
                ratio <= r.target ? "ok" : "ABOVE TARGET");
}

}  // namespace bench
