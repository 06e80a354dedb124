// A bridge download to the simulated BASIC Stamp in line-rate mode (every
// byte costs 10 bits at 9600 baud), compared with the least time the line
// needs: every byte both ways at the line rate plus the pauses the download
// prescribes (the reset into identification and the 10 ms before each probe
// byte). Target: at most 1.15.
//
// The Stamp's line echoes each byte as it arrives, so on a full-duplex line
// the echo of a packet overlaps the packet itself; the busier direction
// alone is therefore also shown, as the tighter bound a download could
// approach.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "desk/link/basic_stamp_proxy.h"
#include "sim/host/basic_stamp_personality.h"
#include "sim/simulator.h"

namespace {

using Proxy = CBasicStampProxy;

constexpr double kTarget = 1.15;
constexpr double kBitsPerByte = 10.0;
constexpr int kPackets = 120;  // a program of about 2 KB
// The reset before the probe and the pause before each of its four bytes.
constexpr double kPrescribedPausesS =
    (Proxy::kResetPulseMs + Proxy::kResetStartMs + Proxy::kBreakReleaseMs + 4 * Proxy::kBytePauseMs) / 1000.0;

std::string DownloadFile() {
    std::string file(Proxy::kPacketCountOffset, '\0');
    file += static_cast<char>(kPackets);
    for (int p = 0; p < kPackets; ++p) {
        std::string packet(Proxy::kPacketLength, '\0');
        int sum = 0;
        for (std::size_t i = 0; i + 1 < packet.size(); ++i) {
            packet[i] = static_cast<char>(i == 0 ? 0x80 + (p % 64) : (p * 7 + i * 13) & 0xFF);
            sum += static_cast<std::uint8_t>(packet[i]);
        }
        packet.back() = static_cast<char>(-sum & 0xFF);
        file += packet;
    }
    return file + std::string(1, '\0');
}

}  // namespace

int main() {
    const std::string folder = (std::filesystem::temp_directory_path() / "bench_stamp_bridge_download").string();
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/bridge.obj";
    std::ofstream(path, std::ios::binary) << DownloadFile();

    sim::SimOptions options;
    options.portsFolder = folder + "/ports";
    options.portName = "bench-stamp";
    options.lineRate = true;
    sim::SimStampOptions stamp;
    stamp.bridgeInstalled = false;
    options.personalityFactory = [stamp] { return sim::MakeBasicStampPersonality(stamp); };
    sim::CSimulator simulator(options);
    std::string error;
    if (!simulator.Start(&error)) {
        std::fprintf(stderr, "simulator: %s\n", error.c_str());
        return 1;
    }
    Proxy proxy(nullptr, folder + "/Config.ini");
    if (!proxy.OpenPort(simulator.PortPath())) {
        std::fprintf(stderr, "cannot open %s\n", simulator.PortPath().c_str());
        return 1;
    }
    simulator.ClearTranscript();
    const auto start = std::chrono::steady_clock::now();
    const bool done = proxy.UpdateBridge(path, nullptr);
    const double wallS = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const platform::ErrorCode code = platform::LastError();
    proxy.ClosePort();
    const std::size_t toStamp = simulator.BytesToModule().size();
    const std::size_t fromStamp = simulator.BytesFromModule().size();
    simulator.Stop();
    std::filesystem::remove_all(folder);
    if (!done) {
        std::fprintf(stderr, "download failed with error %u\n", code);
        return 1;
    }

    const double byteS = kBitsPerByte / Proxy::kLineBaudRate;
    const double boundS = static_cast<double>(toStamp + fromStamp) * byteS + kPrescribedPausesS;
    const double duplexS = static_cast<double>(std::max(toStamp, fromStamp)) * byteS + kPrescribedPausesS;
    const double ratio = wallS / boundS;
    std::printf("download: %d packets of %zu bytes at %u baud (line-rate mode)\n", kPackets, Proxy::kPacketLength,
                Proxy::kLineBaudRate);
    std::printf("bytes to the Stamp: %zu, from the Stamp: %zu\n", toStamp, fromStamp);
    std::printf("prescribed pauses: %.3f s\n", kPrescribedPausesS);
    std::printf("line lower bound (both ways + pauses): %.3f s\n", boundS);
    std::printf("busier direction + pauses: %.3f s (ratio %.3f)\n", duplexS, wallS / duplexS);
    std::printf("wall time: %.3f s\n", wallS);
    std::printf("ratio wall/bound: %.3f (target <= %.2f) %s\n", ratio, kTarget, ratio <= kTarget ? "OK" : "MISSED");
    return 0;
}
