// Stand-in for the vendor's linker.
//
// Link mode, "mkexe.exe @<file.res>": lays the "-r" model files out from the
// data address (the first address after the "-x 0:<D-1>h" range), each at
// the next multiple of 0x100, with a small block of its own at address 0
// below the area; writes the "-h" HEX image and a "-m" map with one line per
// model: "MODEL <address> <size> <path>" (decimal numbers).
//
// Re-image mode, "mkexe.exe -p <addr>h -i <file.bin> -h <file.hex>": writes
// the binary as HEX at the address.
#include <cstring>
#include <filesystem>

#include "standin_common.h"

namespace {

constexpr std::uint32_t kModelAlignment = 0x100;
const std::string kRuntimeBlock = "STANDIN-RUNTIME!";  // lies below every data area of the tests

std::string Unquote(std::string text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
    return text;
}

struct LinkRequest {
    std::string map, hex;
    std::vector<std::string> models;
    std::vector<std::string> excluded;  // "-x" ranges
};

LinkRequest ReadResponse(const std::string& path) {
    LinkRequest request;
    std::stringstream text(standin::ReadFile(path));
    std::string line;
    while (std::getline(text, line)) {
        const std::size_t space = line.find(' ');
        if (space == std::string::npos) continue;
        const std::string option = line.substr(0, space);
        const std::string value = Unquote(line.substr(space + 1));
        if (option == "-m") request.map = value;
        if (option == "-h") request.hex = value;
        if (option == "-r") request.models.push_back(value);
        if (option == "-x") request.excluded.push_back(value);
    }
    return request;
}

int Link(const std::string& response) {
    const LinkRequest request = ReadResponse(response);
    if (request.excluded.size() < 2 || request.hex.empty()) return 2;
    const std::uint32_t data_address = standin::ParseHexSuffixed(request.excluded[0].substr(2)) + 1;
    const std::uint32_t end_address = standin::ParseHexSuffixed(request.excluded[1]) - 1;

    standin::CHexWriter hex("link");
    if (data_address >= kRuntimeBlock.size()) hex.AddBlock(0, kRuntimeBlock);
    std::string map;
    std::uint32_t next = data_address;
    for (const std::string& model : request.models) {
        const std::string bytes = standin::ReadFile(model);
        hex.AddBlock(next, bytes);
        map += "MODEL " + std::to_string(next) + " " + std::to_string(bytes.size()) + " " + model + "\n";
        next = (next + static_cast<std::uint32_t>(bytes.size()) + kModelAlignment - 1) / kModelAlignment * kModelAlignment;
    }
    if (standin::HasFailure("link", "pastend")) hex.AddBlock(end_address + 1, "PAST");
    if (standin::HasFailure("link", "overrun")) hex.AddBlock(end_address - 1, "OVER");
    if (!request.map.empty()) standin::WriteFile(request.map, map);
    if (standin::HasFailure("link", "hexdir")) {
        std::error_code ec;
        return std::filesystem::create_directory(request.hex, ec) ? 0 : 1;
    }
    return standin::WriteFile(request.hex, hex.Finish()) ? 0 : 1;
}

int Reimage(int argc, char** argv) {
    std::string address, binary, hex_path;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "-p") == 0) address = argv[i + 1];
        if (std::strcmp(argv[i], "-i") == 0) binary = argv[i + 1];
        if (std::strcmp(argv[i], "-h") == 0) hex_path = argv[i + 1];
    }
    if (address.empty() || binary.empty() || hex_path.empty()) return 2;
    standin::CHexWriter hex("reimage");
    hex.AddBlock(standin::ParseHexSuffixed(address), standin::ReadFile(binary));
    return standin::WriteFile(hex_path, hex.Finish()) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    standin::LogRun(argc, argv);
    if (argc < 2) return 2;
    const bool link = argv[1][0] == '@';
    if (standin::HasFailure(link ? "link" : "reimage", "nowrite")) return 1;
    return link ? Link(argv[1] + 1) : Reimage(argc, argv);
}
