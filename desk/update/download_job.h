// Downloading an image (built custom data or a checked firmware file) into the
// module's flash: runs koltaflash on the configured port and follows its
// progress lines. The port must be free: no module connection may hold it
// while the loader runs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/platform/child_runner.h"
#include "common/platform/last_error.h"
#include "desk/update/update_view.h"

namespace update {

// The loader program beside us, and its option for Slow Transfer.
inline constexpr const char* kLoaderProgram = "koltaflash";
inline constexpr const char* kLoaderSlowOption = "-nofast";

struct DownloadRequest {
    // Where koltaflash is (the folder of the running program).
    std::string programFolder;
    // The configured port name, as koltaflash takes it.
    std::string port;
    // The HEX image.
    std::string file;
    bool slowTransfer = false;
    // A firmware update (its texts), else custom data.
    bool firmware = false;
};

// koltaflash -p PORT -c FILE [-nofast]
std::vector<std::string> LoaderCommand(const DownloadRequest& request);

// The error box text of a failed download (not shown for 1223).
std::string DownloadFailureText(platform::ResultWord result);

// Runs one download: header "Downloading ... to PORT...", status
// "Connection...", the loader's lines into the status and the bar, then the
// outcome. Answers the result word (success: platform::ChildSucceeded); on
// failure the status holds the loader's last message, and the bar is hidden
// either way.
platform::ResultWord RunDownload(const DownloadRequest& request, IUpdateView& view, platform::CChildRunner& runner,
                                 const std::function<void()>& pump = {});

}  // namespace update
