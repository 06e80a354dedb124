/*
 * Runs the whole loader. It parses the arguments and then prints the usage text, or reports a
 * parse error, or runs the device against a fresh image. When a dump file was named, it then
 * writes the image out.
 */
#include "flash/loader.h"

#include <cstdio>
#include <memory>

#include "flash/command_line.h"
#include "flash/device_run.h"
#include "flash/loader_messages.h"

namespace flash {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

bool DumpImage(const std::string& fileName, const FlashImage& image) {
    // FileCloser closes the file on the early return. On the normal path, release() hands it to an
    // explicit fclose so that the close result counts.
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(fileName.c_str(), "wb"));
    if (!file) return false;
    const bool written = std::fwrite(image.bytes.data(), 1, image.bytes.size(), file.get()) == image.bytes.size();
    return std::fclose(file.release()) == 0 && written;
}

int RunLoader(const std::vector<std::string>& args, LoaderEnvironment& environment) {
    ILoaderConsole& console = environment.console;
    const CommandLine commandLine = ParseCommandLine(args);
    if (commandLine.showUsage) {
        console.Progress(kUsageText);
        return kSuccess;
    }
    if (commandLine.code != 0) return ReportError(console, commandLine.code, {.text = commandLine.codeText});

    const LoaderOptions& options = commandLine.options;
    auto image = std::make_unique<FlashImage>();
    int result = kSuccess;
    {
        // The link lives only in this block, so its lifetime ends before the dump is written.
        BootLink link(environment.makeSerial, environment.ports);
        result = RunDevice(options, link, *image, console);
    }
    // The dump shows what was read, whatever became of the run.
    if (!options.dumpFile.empty()) DumpImage(options.dumpFile, *image);
    return result;
}

}  // namespace flash
