// koltaflash.exe under Wine against the Linux koltaflash: the same image
// written and verified into the same simulated boot loader in line-rate mode
// (every byte costs 10 bits at the line's rate), each program started as a
// process and timed from start to exit. Prints both times and their ratio;
// no target.
//
// The Windows run gets its line the way the desktop program hands it over
// (a calling program opens the mapped COM port and passes the handle, "-p
// :N"); the Linux run opens the port by name, which adds the 100 ms RTS pulse
// of a named port. Wine's start-up is part of the Windows time and is also
// printed on its own (koltaflash.exe printing its usage).
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/platform/process.h"
#include "sim/bootloader/boot_loader_personality.h"
#include "sim/simulator.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kImageBytes = 64 * 1024;
constexpr int kComPort = 5;
constexpr const char* kHandoverBaud = "115200";
constexpr const char* kWineCandidates[] = {"/usr/lib/wine/wine64", "/usr/lib/wine/wine", "/usr/bin/wine64",
                                           "/usr/bin/wine"};

std::string WriteHexFile(const std::string& path) {
    std::mt19937 random(7);
    std::ofstream out(path);
    char text[16];
    for (std::uint32_t address = 0; address < kImageBytes; address += 16) {
        unsigned sum = 16 + ((address >> 8) & 0xFF) + (address & 0xFF);
        std::snprintf(text, sizeof text, ":10%04X00", address & 0xFFFF);
        out << text;
        for (int i = 0; i < 16; ++i) {
            const unsigned byte = random() & 0xFF;
            sum += byte;
            std::snprintf(text, sizeof text, "%02X", byte);
            out << text;
        }
        std::snprintf(text, sizeof text, "%02X\n", (0x100 - (sum & 0xFF)) & 0xFF);
        out << text;
    }
    out << ":00000001FF\n";
    return path;
}

std::string FindWine() {
    for (const char* candidate : kWineCandidates) {
        if (::access(candidate, X_OK) == 0) return candidate;
    }
    return {};
}

// Windows name of a Linux path, through Wine's Z: drive.
std::string WindowsPath(const std::string& path) {
    std::string name = "Z:" + path;
    for (char& c : name) {
        if (c == '/') c = '\\';
    }
    return name;
}

struct Timed {
    int exit = -1;
    double seconds = 0;
};

Timed Run(const std::vector<std::string>& argv) {
    platform::CChildProcess child;
    platform::ChildOptions options;
    options.output = platform::ChildStream::kDiscard;
    options.error = platform::ChildStream::kDiscard;
    const auto start = std::chrono::steady_clock::now();
    Timed timed;
    if (!child.Start(argv, options)) return timed;
    timed.exit = child.Wait().value_or(-1);
    timed.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return timed;
}

// A simulated boot loader with a fresh flash, in line-rate mode.
std::unique_ptr<sim::CSimulator> StartBootLoader(const std::string& folder) {
    auto target = std::make_shared<sim::CBootLoaderTarget>();
    sim::SimOptions options;
    options.portsFolder = folder + "/ports";
    options.portName = "bench-wine-boot";
    options.lineRate = true;
    options.timeScale = 0.001;
    options.keepTranscript = false;
    options.personalityFactory = [target] { return std::make_unique<sim::CBootLoaderPersonality>(target); };
    auto simulator = std::make_unique<sim::CSimulator>(options);
    std::string error;
    if (!simulator->Start(&error)) {
        std::fprintf(stderr, "simulator: %s\n", error.c_str());
        return nullptr;
    }
    return simulator;
}

}  // namespace

int main() {
    const std::string windowsBuild = ORVANI_WINDOWS_BUILD_DIR;
    const std::string koltaflashExe = windowsBuild + "/bin/koltaflash.exe";
    const std::string handoverExe = windowsBuild + "/test-programs/port_handover.exe";
    const std::string wine = FindWine();
    if (wine.empty() || !fs::exists(koltaflashExe) || !fs::exists(handoverExe)) {
        std::printf("skipped: needs Wine and the Windows build (make windows)\n");
        return 0;
    }
    const std::string folder = (fs::temp_directory_path() / "bench_koltaflash_wine").string();
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string hex = WriteHexFile(folder + "/image.hex");

    // A private prefix, made before any timing.
    const std::string prefix = folder + "/prefix";
    ::setenv("WINEPREFIX", prefix.c_str(), 1);
    ::setenv("WINEDEBUG", "-all", 1);
    ::setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
    ::unsetenv("DISPLAY");
    if (Run({wine, "wineboot", "-i"}).exit != 0) {
        std::fprintf(stderr, "wineboot failed\n");
        return 1;
    }

    auto simulator = StartBootLoader(folder);
    if (!simulator) return 1;
    const Timed linux = Run({ORVANI_LINUX_KOLTAFLASH, "-p", simulator->PortPath(), "-c", hex});

    // The port's name is free again only once the first simulator is gone.
    simulator.reset();
    simulator = StartBootLoader(folder);
    if (!simulator) return 1;
    const fs::path link = fs::path(prefix) / "dosdevices" / ("com" + std::to_string(kComPort));
    fs::create_symlink(simulator->DevicePath(), link);
    const Timed startup = Run({wine, koltaflashExe});
    const Timed windows = Run({wine, handoverExe, "COM" + std::to_string(kComPort), kHandoverBaud,
                               WindowsPath(koltaflashExe), "-p", ":%h", "-c", WindowsPath(hex)});
    simulator->Stop();
    const std::string wineserver = fs::path(wine).parent_path() / "wineserver";
    Run({wineserver, "-k"});
    fs::remove_all(folder);
    if (linux.exit != 0 || windows.exit != 0) {
        std::fprintf(stderr, "koltaflash failed: Linux exit %d, Windows exit %d\n", linux.exit, windows.exit);
        return 1;
    }
    std::printf("image: %u KB written and verified at 230400 baud (line-rate mode)\n", kImageBytes / 1024);
    std::printf("Linux koltaflash:          %.3f s\n", linux.seconds);
    std::printf("koltaflash.exe under Wine: %.3f s (Wine start-up alone: %.3f s)\n", windows.seconds,
                startup.seconds);
    std::printf("ratio Wine/Linux: %.3f\n", windows.seconds / linux.seconds);
    return 0;
}
