/*
 * Builds the koltaflash command line and runs it through the child runner, while a COutputLineSink
 * turns each output line into status text and bar positions; afterwards the outcome is shown on
 * the view, and DownloadFailureText builds the error box text from the result word.
 */
#include "desk/update/download_job.h"

#include <cstdio>

#include "common/platform/last_error.h"
#include "desk/update/output_line_handler.h"
#include "desk/update/update_texts.h"

namespace update {

std::vector<std::string> LoaderCommand(const DownloadRequest& request) {
    // With folder "/opt/x", port "COM3" and file "a.hex" this gives "/opt/x/koltaflash -p COM3 -c
    // a.hex"; "-nofast" is added only for Slow Transfer.
    std::vector<std::string> argv = {request.programFolder + "/" + kLoaderProgram, "-p", request.port, "-c",
                                     request.file};
    if (request.slowTransfer) argv.push_back(kLoaderSlowOption);
    return argv;
}

std::string DownloadFailureText(platform::ResultWord result) {
    std::string text = kTextDownloadFailed;
    // The system error text is added only when the child never ran.
    if (!platform::ChildRan(result)) text += kTextSystemError + platform::ErrorText(result);
    return text + kTextCheckConnection;
}

platform::ResultWord RunDownload(const DownloadRequest& request, IUpdateView& view, platform::CChildRunner& runner,
                                 const std::function<void()>& pump) {
    char header[512];
    std::snprintf(header, sizeof header, request.firmware ? kTextDownloadingFirmware : kTextDownloadingData,
                  request.port.c_str());
    view.SetHeaderText(header);
    view.SetStatusText(kTextConnection);

    platform::ChildCommand command;
    command.argv = LoaderCommand(request);
    command.workingFolder = request.programFolder;
    COutputLineSink sink(view);
    const platform::ResultWord result = runner.Run(command, sink, pump);
    // The bar is hidden whatever the result; a failure other than cancel leaves the loader's last
    // line as the status.
    view.HideProgress();
    if (platform::ChildSucceeded(result))
        view.SetStatusText(request.firmware ? kTextFirmwareDownloaded : kTextDataDownloaded);
    else if (result == platform::kErrorCancelled)
        view.SetStatusText(kTextCanceled);
    return result;
}

}  // namespace update
