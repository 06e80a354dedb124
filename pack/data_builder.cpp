#include "pack/data_builder.h"

#include <filesystem>
#include <fstream>
#include <optional>

#include "common/platform/file_times.h"
#include "common/platform/paths.h"
#include "pack/command_line.h"
#include "pack/data_source.h"
#include "pack/header_input.h"
#include "pack/hex_image.h"
#include "pack/output_file.h"
#include "pack/pack_error.h"
#include "pack/vendor_folder.h"
#include "pack/vendor_tool.h"

namespace pack {
namespace {

// The highest address a linker map covers: the "above the area" range ends here.
constexpr std::uint32_t kLinkAddressLimit = 0xFFFFF;

void WriteOutput(const std::string& path, std::string_view content) {
    if (!ReplaceFile(path, content)) throw CPackError(kErrCannotCreateOutput, {path});
}

// Time stamps of some file systems advance only every few milliseconds, so
// an output left from earlier can carry the very time stamp of the input
// just written (or a later one, after a clock change); it would then pass
// for the tool's fresh output even when the tool wrote nothing. Such an output is dated just before its input, which
// keeps "equal time stamps are fresh" true for whatever the tool writes.
void MarkStale(const std::string& output, const std::string& input) {
    const std::optional<platform::FileTime> input_time = platform::LastWriteTime(input);
    if (!input_time || !platform::LastWriteTime(output)) return;
    if (!IsFresh(output, input)) return;
    platform::SetLastWriteTime(output, platform::FileTimeJustBefore(*input_time));
}

// Runs a tool that must write `output` after `input`; error 14 naming the output otherwise.
void RunToolFor(const std::string& tool, const std::vector<std::string>& arguments, const std::string& output,
                const std::string& input) {
    MarkStale(output, input);
    RunVendorTool(tool, arguments);
    if (!IsFresh(output, input)) throw CPackError(kErrCannotUpdateOutput, {output});
}

std::vector<std::uint8_t> ReadLinkedImage(const OutputFiles& files, const PackSettings& settings) {
    std::ifstream hex;
    std::error_code ec;
    const std::filesystem::path hex_path = platform::NativePath(files.hex);
    if (std::filesystem::exists(hex_path, ec) && !std::filesystem::is_directory(hex_path, ec))
        hex.open(hex_path, std::ios::binary);
    if (!hex.is_open()) throw CPackError(kErrCannotOpenOutput, {files.hex});
    return ReadHexImage(hex, files.hex, settings.data_address, settings.end_address);
}

void RunPipeline(const std::string& vendor_folder, const PackSettings& settings, const CDataSource& source) {
    const OutputFiles files(settings.OutputPrefix());
    const std::string assembler = VendorToolPath(vendor_folder, kAssemblerTool);
    const std::string linker = VendorToolPath(vendor_folder, kLinkerTool);

    WriteOutput(files.source, source.AssemblySource(settings.data_address));
    RunToolFor(assembler, {files.source}, files.model, files.source);

    WriteOutput(files.link_response,
                LinkResponseText(files, settings.data_address, settings.end_address, source.ModelList()));
    RunToolFor(linker, {"@" + files.link_response}, files.hex, files.model);

    const std::vector<std::uint8_t> image = ReadLinkedImage(files, settings);
    WriteOutput(files.binary, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
    WriteOutput(files.header, source.HeaderText());

    RunToolFor(linker, {"-p", UpperHex(settings.data_address, 6) + "h", "-i", files.binary, "-h", files.hex}, files.hex,
               files.binary);
}

int Run(const std::vector<std::string>& arguments) {
    const std::optional<std::string> vendor_folder = FindVendorFolder();
    if (!vendor_folder) throw CPackError(kErrNoVendorInstallation);
    const PackSettings settings = ParseOptions(ExpandResponseFiles(arguments));
    const std::vector<std::string> files = ExpandFileArguments(settings.file_arguments);
    CDataSource source;
    ReadInputs(files, source);
    RunPipeline(*vendor_folder, settings, source);
    return 0;
}

}  // namespace

std::string LinkResponseText(const OutputFiles& files, std::uint32_t data_address, std::uint32_t end_address,
                             const std::string& model_list) {
    // A range that would be empty (an area at the very start or end of the
    // flash) is left out rather than written inverted.
    const std::string below = data_address > 0 ? "-x 0:" + UpperHex(data_address - 1, 6) + "h\n" : std::string();
    const std::string above = end_address < kLinkAddressLimit
                                  ? "-x " + UpperHex(end_address + 1, 6) + "h:" + UpperHex(kLinkAddressLimit, 6) + "h\n"
                                  : std::string();
    return "-m \"" + files.map + "\"\n" +  //
           below + above +                  //
           "-r \"" + files.model + "\"\n" + //
           model_list +                                                                        //
           "-b \"" + files.binary + "\"\n" +                                                   //
           "-h \"" + files.hex + "\"\n";
}

int RunDataBuilder(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.empty()) {
        out << kUsageText;
        out.flush();
        return 0;
    }
    try {
        return Run(arguments);
    } catch (const CPackError& error) {
        return ReportPackError(err, error.code(), error.arguments());
    } catch (const std::exception&) {
        // Only a failure outside the table (memory, say) lands here.
        return ReportPackError(err, 0, {});
    }
}

}  // namespace pack
