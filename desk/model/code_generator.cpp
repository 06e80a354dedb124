/*
 * Generates code in four steps, each failing with its own status: parse the directive pattern,
 * check and read the template file, run the template over a snapshot of the store, and write the
 * output atomically. Failures after parsing name the file involved and, when a system call failed,
 * its error text.
 */
#include "desk/model/code_generator.h"

#include <filesystem>

#include "common/platform/atomic_file.h"
#include "common/platform/last_error.h"
#include "common/platform/paths.h"
#include "desk/model/code_content.h"
#include "desk/model/code_template.h"
#include "desk/model/directive_pattern.h"
#include "desk/model/template_choice.h"

namespace model {

namespace {

// Reads the thread's last platform error, so it must be called right after the call that failed.
std::string SystemText() { return platform::ErrorText(platform::LastError()); }

}  // namespace

GenerateResult GenerateCode(const std::string& dataFolder, const TemplateSpec& spec, const std::string& outputPath,
                            CContentStore& store, int language) {
    std::string error;
    auto pattern = CDirectivePattern::Parse(spec.pattern, &error);
    if (!pattern) return {GenerateStatus::kBadPattern, error};

    const std::string path = TemplatePath(dataFolder, spec);
    // Only a regular file of template size is read: a device or a huge file
    // given by mistake would otherwise be read without end.
    std::error_code ec;
    const std::filesystem::path native = platform::NativePath(path);
    const std::filesystem::file_status status = std::filesystem::status(native, ec);
    if (ec) {
        // Stores the filesystem error as the last error so that SystemText describes it the same
        // way as a failed read.
        platform::SetLastError(platform::ErrorFromErrorCode(ec));
        return {GenerateStatus::kTemplateUnreadable, "\"" + path + "\": " + SystemText()};
    }
    // file_size is only asked for a regular file; when it fails it returns uintmax_t(-1) and sets
    // ec, so either check rejects it.
    if (!std::filesystem::is_regular_file(status) || std::filesystem::file_size(native, ec) > kMaxTemplateBytes ||
        ec)
        return {GenerateStatus::kTemplateUnreadable, "\"" + path + "\" is not a template file"};
    std::string text;
    if (!platform::ReadWholeFile(path, text))
        return {GenerateStatus::kTemplateUnreadable, "\"" + path + "\": " + SystemText()};

    TemplateRun run = RunCodeTemplate(text, *pattern, TakeCodeContent(store), language);
    if (!run.ok) return {GenerateStatus::kTemplateFault, "\"" + path + "\": " + run.error};
    if (!platform::WriteFileAtomically(outputPath, run.output))
        return {GenerateStatus::kOutputUnwritable, "\"" + outputPath + "\": " + SystemText()};
    return {};
}

}  // namespace model
