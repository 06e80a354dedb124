/*
 * Gathers the files a data build needs from a list of projects, writes them into a response file
 * in a private temporary folder, runs the builder program on that file, and reads back the hex and
 * header files it produces. Collection checks, for each project kind, that the expected outputs
 * exist and whether any is older than its project file; a stale output stops collection with
 * kBuildChanged unless continueAnyway is set. CDataBuildJob::Build drives this path and keeps its
 * results (parsed rows, download file, header file and last error) in members that Clear resets at
 * the start of each call. The parse and export functions turn the processed header into result
 * rows and back into header text.
 */
#include "desk/update/data_build.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "common/platform/atomic_file.h"
#include "common/platform/file_times.h"
#include "common/platform/paths.h"
#include "common/platform/private_temp_folder.h"
#include "desk/update/output_line_handler.h"
#include "desk/update/update_texts.h"

namespace update {
namespace {

constexpr const char* kBuildFolderPrefix = "orvani-build";
constexpr const char* kOutputName = "snd";
constexpr std::string_view kCommentStart = "//";
constexpr std::string_view kDefineStart = "#define";
// "#define" and the blank after it.
constexpr std::size_t kDefineSkip = 8;

// Outputs of the vendor tools, named from the project folder D and name N.
constexpr const char* kTriggerModel = "trig_rscGram_";
constexpr const char* kTriggerHeader = "trig_rscApp_";
constexpr const char* kCommandModel = "comm_rscGram_";
constexpr const char* kCommandHeader = "comm_rscApp_";
constexpr const char* kAcousticModel = "rscNet_";

// A line prefix and the icon given to a result row whose comment text or define name starts with
// it.
struct ResultKind {
    std::string_view start;
    int icon;
};
constexpr ResultKind kCommentKinds[] = {{"Sound", kIconSoundTable}, {"Gramm", kIconCombinedGrammar}};
constexpr ResultKind kDefineKinds[] = {{"SND_", kIconSound}, {"WS", kIconSingleGrammar}};

// snprintf always writes a terminator, so a result longer than the 1024-byte buffer is cut short
// rather than overrunning it.
std::string Format(const char* format, const std::string& argument) {
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, format, argument.c_str());
    return buffer;
}

std::string_view TrimFront(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    return text;
}

// The front strips only blanks and tabs, but the back also strips CR and LF, so a CRLF line read
// by getline loses its trailing CR.
std::string_view Trim(std::string_view text) {
    text = TrimFront(text);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

// substr clamps to the text length, so text shorter than `start` simply compares unequal instead
// of throwing.
bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

bool FileExists(const std::string& path) {
    std::error_code ec;
    // An empty path is never a file, and a filesystem error is reported as "not a file" through
    // `ec` rather than as an exception.
    return !path.empty() && std::filesystem::is_regular_file(platform::NativePath(path), ec);
}

// Only ASCII A to Z are folded; other bytes, including UTF-8 sequences, must match exactly.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// The vendor tools come from a system whose file names ignore case (and the
// project name is kept in upper case), so an output is looked for ignoring
// case when its exact name does not exist. Empty when not found.
std::string FindOutput(const std::string& folder, const std::string& name) {
    const std::string exact = folder + name;
    if (FileExists(exact)) return exact;
    std::error_code ec;
    // `folder` is joined to names by plain concatenation, so it must be empty or end with a
    // separator, as FolderOf's result does; an empty folder searches the current one.
    std::filesystem::directory_iterator entries(platform::NativePath(folder.empty() ? "." : folder), ec);
    for (; !ec && entries != std::filesystem::directory_iterator(); entries.increment(ec)) {
        const std::string entry = platform::Utf8Path(entries->path().filename());
        if (!EqualIgnoringCase(entry, name)) continue;
        // The first entry that matches ignoring case and is a regular file wins, so directory
        // order decides between several such names.
        if (FileExists(folder + entry)) return folder + entry;
    }
    return {};
}

std::optional<platform::FileTime> ModifiedTime(const std::string& path) { return platform::LastWriteTime(path); }

// A missing time counts as 0. An output whose time cannot be read is therefore "earlier" than a
// readable project time, while two missing times are not earlier.
bool Earlier(const std::optional<platform::FileTime>& a, const std::optional<platform::FileTime>& b) {
    return a.value_or(0) < b.value_or(0);
}

// `output` was written before `project` changed.
bool OlderThan(const std::string& output, const std::string& project) {
    return Earlier(ModifiedTime(output), ModifiedTime(project));
}

// Keeps the trailing slash, e.g. "a/b/c.rsc" gives "a/b/". With no slash, npos + 1 wraps to 0 and
// the result is empty.
std::string FolderOf(const std::string& path) { return path.substr(0, path.find_last_of('/') + 1); }

// The trigger and command grammars of grammar project `name` in `folder`:
// what exists goes into the inputs; a change is noted when a grammar's model
// is older than `project`. False when neither grammar exists.
bool CollectGrammars(const std::string& folder, const std::string& name, const std::string& project,
                     IUpdateView& view, BuildInputs& inputs, bool& changed) {
    // The file name prefixes of one grammar's model and header, and the status text shown when
    // either is absent.
    struct Grammar {
        const char* model;
        const char* header;
        const char* missing;
    };
    constexpr Grammar kGrammars[] = {{kTriggerModel, kTriggerHeader, kTextNoTriggerGrammar},
                                     {kCommandModel, kCommandHeader, kTextNoCommandGrammar}};
    bool any = false;
    for (const Grammar& grammar : kGrammars) {
        // For project "DOOR" this looks for "trig_rscGram_DOOR.mco" and then
        // "comm_rscGram_DOOR.mco", each with its matching header.
        const std::string model = FindOutput(folder, grammar.model + name + ".mco");
        const std::string header = FindOutput(folder, grammar.header + name + ".h");
        // A missing grammar is only reported and skipped. Only when both are missing does the
        // function return false.
        if (model.empty() || header.empty()) {
            view.SetStatusText(grammar.missing);
            continue;
        }
        inputs.models.push_back(model);
        inputs.headers.push_back(header);
        // `changed` is only ever set to true, never cleared, so the caller must start it at false.
        if (OlderThan(model, project)) changed = true;
        any = true;
    }
    return any;
}

// A grammar project named on a line of an ".amc" file: the file name after
// the last backslash (or slash) without its extension.
std::string GrammarProjectName(std::string_view line) {
    // Backslash is tried first, so "C:\proj\Door.rsc" gives "Door". A dot at position 0 is kept,
    // so ".rsc" stays ".rsc".
    std::size_t slash = line.find_last_of('\\');
    if (slash == std::string_view::npos) slash = line.find_last_of('/');
    std::string_view name = slash == std::string_view::npos ? line : line.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    return std::string(name);
}

// The outputs share the project file's folder and stem: "x/Table.qxp" needs "x/Table.h" and
// "x/Table.mco".
int CollectSoundTable(const DataProject& project, bool continueAnyway, IUpdateView& view, BuildInputs& inputs) {
    view.SetStatusText(kTextRunningSoundTable);
    const std::string base = project.path.substr(0, project.path.find_last_of('.'));
    if (!FileExists(project.path)) {
        view.SetStatusText(kTextNoProjectFile);
        return kBuildFailed;
    }
    const std::string folder = FolderOf(base);
    const std::string stem = base.substr(folder.size());
    const std::string header = FindOutput(folder, stem + ".h");
    const std::string model = FindOutput(folder, stem + ".mco");
    if (header.empty() || model.empty()) {
        view.SetStatusText(kTextNoSoundTableData);
        return kBuildFailed;
    }
    // Without continueAnyway this returns before anything is added to `inputs`. With it, the stale
    // model is still used.
    if (OlderThan(model, project.path)) {
        view.SetStatusText(kTextProjectChanged);
        if (!continueAnyway) return kBuildChanged;
    }
    inputs.models.push_back(model);
    inputs.headers.push_back(header);
    return kBuildSucceeded;
}

// Needs at least one trigger or command grammar plus the acoustic model "rscNet_<name>.mco".
// Grammar files may already be in `inputs` when a later check fails; Build discards `inputs` on
// any result other than success.
int CollectSingleGrammar(const DataProject& project, bool continueAnyway, IUpdateView& view, BuildInputs& inputs) {
    view.SetStatusText(kTextRunningSingleGrammar);
    if (!FileExists(project.path)) {
        view.SetStatusText(kTextNoProjectFile);
        return kBuildFailed;
    }
    const std::string folder = FolderOf(project.path);
    bool changed = false;
    if (!CollectGrammars(folder, project.name, project.path, view, inputs, changed)) {
        view.SetStatusText(kTextNoGrammarData);
        return kBuildFailed;
    }
    // project.name is upper-cased by ProjectName, which is why FindOutput falls back to a
    // case-ignoring search.
    const std::string model = FindOutput(folder, kAcousticModel + project.name + ".mco");
    if (model.empty()) {
        view.SetStatusText(kTextNoAcousticModel);
        return kBuildFailed;
    }
    // A stale grammar and a stale acoustic model give the same result, so one status covers both
    // checks.
    if (changed || OlderThan(model, project.path)) {
        view.SetStatusText(kTextProjectChanged);
        if (!continueAnyway) return kBuildChanged;
    }
    inputs.models.push_back(model);
    return kBuildSucceeded;
}

// The project file lists grammar projects, one per non-blank line. Each one's grammars are looked
// up in the combined project's own folder, whatever folder the line names.
int CollectCombinedGrammar(const DataProject& project, bool continueAnyway, IUpdateView& view, BuildInputs& inputs,
                           platform::ErrorCode& error) {
    view.SetStatusText(kTextRunningCombinedGrammar);
    if (!FileExists(project.path)) {
        view.SetStatusText(kTextNoProjectFile);
        return kBuildFailed;
    }
    const std::string folder = FolderOf(project.path);
    const std::string model = FindOutput(folder, kAcousticModel + project.name + ".mco");
    if (model.empty()) {
        view.SetStatusText(kTextNoCombinedModel);
        return kBuildFailed;
    }
    if (OlderThan(model, project.path)) {
        view.SetStatusText(kTextProjectChanged);
        if (!continueAnyway) return kBuildChanged;
    }
    inputs.models.push_back(model);
    std::string text;
    if (!platform::ReadWholeFile(project.path, text)) {
        // Only a failed read sets `error`; every other failure here leaves it as the caller set
        // it.
        error = platform::LastError();
        view.SetStatusText(kTextCannotOpenProject);
        return kBuildFailed;
    }
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::string_view entry = Trim(line);
        if (entry.empty()) continue;
        bool changed = false;
        // Each listed project must yield at least one grammar, otherwise the whole combined
        // project fails.
        if (!CollectGrammars(folder, GrammarProjectName(entry), project.path, view, inputs, changed)) {
            view.SetStatusText(kTextNoGrammarData);
            return kBuildFailed;
        }
        if (changed) {
            view.SetStatusText(kTextProjectChanged);
            if (!continueAnyway) return kBuildChanged;
        }
    }
    return kBuildSucceeded;
}

int CollectProject(const DataProject& project, bool continueAnyway, IUpdateView& view, BuildInputs& inputs,
                   platform::ErrorCode& error) {
    switch (project.kind) {
        case ProjectKind::kSoundTable: return CollectSoundTable(project, continueAnyway, view, inputs);
        case ProjectKind::kSingleGrammar: return CollectSingleGrammar(project, continueAnyway, view, inputs);
        case ProjectKind::kCombinedGrammar:
            return CollectCombinedGrammar(project, continueAnyway, view, inputs, error);
    }
    // Reached only for a kind value outside the three cases, which then adds nothing and counts as
    // success.
    return kBuildSucceeded;
}

// Projects are visited in list order, and that order becomes the order of headers and models in
// the response file. The first result other than success is returned at once.
int CollectAll(const std::vector<DataProject>& projects, bool continueAnyway, IUpdateView& view, BuildInputs& inputs,
               platform::ErrorCode& error) {
    for (const DataProject& project : projects) {
        view.SetHeaderText(Format(kTextProcessingProject, project.name));
        const int result = CollectProject(project, continueAnyway, view, inputs, error);
        if (result != kBuildSucceeded) return result;
    }
    return kBuildSucceeded;
}

// A path that a response-file line cannot carry: koltapack reads the file by
// lines, so a line break in a name would start a line of options.
bool FitsOnOneLine(const std::string& path) { return path.find_first_of("\r\n") == std::string::npos; }

}  // namespace

// Runs the same collection as a build but throws away any system error code from reading a project
// file.
int CollectBuildInputs(const std::vector<DataProject>& projects, bool continueAnyway, IUpdateView& view,
                       BuildInputs& inputs) {
    platform::ErrorCode ignored = 0;
    return CollectAll(projects, continueAnyway, view, inputs, ignored);
}

// Output, one item per line: "-o <prefix>", the data-area options unless oldFormat is set, every
// header, then every model. For prefix "/tmp/a b/snd" the first line is -o "/tmp/a b/snd".
std::string BuildResponseText(const std::string& outputPrefix, bool oldFormat, const BuildInputs& inputs) {
    // The prefix is quoted only when it holds blanks: koltapack splits
    // unquoted tokens at blanks, and a temporary folder may have them.
    const bool quote = outputPrefix.find_first_of(" \t") != std::string::npos;
    std::string text = "-o " + (quote ? "\"" + outputPrefix + "\"" : outputPrefix) + "\n";
    if (!oldFormat) text += std::string(kDataAreaOptions) + "\n";
    for (const std::string& header : inputs.headers) text += "\"" + header + "\"\n";
    for (const std::string& model : inputs.models) text += "\"" + model + "\"\n";
    return text;
}

// Example: "#define SND_DOOR 3" gives a kIconSound row with index "3" and label "SND_DOOR". "//
// Sound table" gives a comment row labelled "Sound table". Other lines are dropped.
std::vector<ResultRow> ParseProcessedHeader(std::string_view text) {
    std::vector<ResultRow> rows;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = Trim(text.substr(start, end - start));
        // Moves past the newline. A last line without a newline ends at the text's end, which then
        // ends the loop.
        start = end + 1;
        if (StartsWith(line, kCommentStart)) {
            const std::string_view comment = TrimFront(line.substr(kCommentStart.size()));
            for (const ResultKind& kind : kCommentKinds)
                if (StartsWith(comment, kind.start)) rows.push_back({kind.icon, kCommentIndex, std::string(comment)});
        } else if (StartsWith(line, kDefineStart) && line.size() > kDefineSkip) {
            const std::string_view rest = TrimFront(line.substr(kDefineSkip));
            const std::size_t split = rest.find_first_of(" \t");
            // A define with a name but no value yields no row.
            if (split == std::string_view::npos || split == 0) continue;
            const std::string_view name = rest.substr(0, split);
            const std::string_view value = TrimFront(rest.substr(split));
            for (const ResultKind& kind : kDefineKinds)
                if (StartsWith(name, kind.start)) rows.push_back({kind.icon, std::string(value), std::string(name)});
        }
    }
    return rows;
}

// Define names are padded to the longest one so values line up, e.g. "A" and "ABC" give "#define A
// 1" and "#define ABC 2". Comment rows do not count toward the width.
std::string ExportHeaderText(const std::vector<ResultRow>& rows) {
    int longest = 0;
    for (const ResultRow& row : rows)
        if (row.index != kCommentIndex) longest = std::max(longest, static_cast<int>(row.label.size()));
    std::string text;
    for (const ResultRow& row : rows) {
        if (row.index == kCommentIndex) {
            text += "// " + row.label + "\n";
        } else {
            std::string label = row.label;
            label.resize(static_cast<std::size_t>(longest), ' ');
            text += "#define " + label + " " + row.index + "\n";
        }
    }
    return text;
}

bool ExportHeader(const std::string& path, const std::vector<ResultRow>& rows) {
    return platform::WriteFileAtomically(path, ExportHeaderText(rows));
}

// System error text is appended only when `error` is not success.
std::string ExportFailureText(platform::ErrorCode error) {
    std::string text = kTextExportFailed;
    if (error != platform::kErrorSuccess) text += kTextSystemError + platform::ErrorText(error);
    return text;
}

// If the child ran, its exit code is reported; otherwise a non-zero word is shown as a system
// error with its text. A zero word adds nothing.
std::string BuildFailureText(platform::ResultWord lastError) {
    std::string text = kTextBuildFailed;
    char line[128];
    if (platform::ChildRan(lastError)) {
        std::snprintf(line, sizeof line, kTextReturnCode, platform::ChildExitCode(lastError));
        text += line;
    } else if (lastError != 0) {
        std::snprintf(line, sizeof line, kTextSystemErrorCode, lastError);
        text += line + platform::ErrorText(lastError);
    }
    return text;
}

CDataBuildJob::CDataBuildJob(std::string programFolder) : programFolder_(std::move(programFolder)) {}

CDataBuildJob::~CDataBuildJob() = default;

// Drops the previous build's results and temporary folder so that a failed or empty build shows
// nothing stale.
void CDataBuildJob::Clear() {
    rows_.clear();
    downloadFile_.clear();
    headerFile_.clear();
    lastError_ = 0;
    folder_.reset();
}

// Records the error and releases the temporary folder.
int CDataBuildJob::Fail(platform::ResultWord error) {
    lastError_ = error;
    folder_.reset();
    return kBuildFailed;
}

int CDataBuildJob::Build(const CDataProjectList& projects, bool oldFormat, bool continueAnyway, IUpdateView& view,
                         platform::CChildRunner& runner, const std::function<void()>& pump) {
    Clear();
    // An empty list succeeds without running anything, and every result stays cleared.
    if (projects.Empty()) return kBuildSucceeded;

    BuildInputs inputs;
    platform::ErrorCode inputError = 0;
    const int collected = CollectAll(projects.Projects(), continueAnyway, view, inputs, inputError);
    // Only a failure is recorded through Fail. kBuildChanged is returned as is, with lastError_
    // still 0 and no folder created.
    if (collected == kBuildFailed) return Fail(inputError);
    if (collected != kBuildSucceeded) return collected;

    folder_ = std::make_unique<platform::CPrivateTempFolder>(kBuildFolderPrefix);
    // An invalid folder gives an empty prefix, which the check below rejects before any file is
    // written.
    const std::string prefix = folder_->Valid() ? folder_->File(kOutputName) : std::string();
    const std::string responseFile = prefix + ".rsp";
    // Every path written to the response file must be free of line breaks.
    const bool fits = FitsOnOneLine(prefix) && std::all_of(inputs.headers.begin(), inputs.headers.end(), FitsOnOneLine) &&
                      std::all_of(inputs.models.begin(), inputs.models.end(), FitsOnOneLine);
    if (!folder_->Valid() || !fits ||
        !platform::WriteFileAtomically(responseFile, BuildResponseText(prefix, oldFormat, inputs))) {
        // An invalid folder or a failed write reports the system's last error. A path containing a
        // line break reports kErrorInvalidName.
        const platform::ErrorCode error = !folder_->Valid() ? platform::LastError()
                                          : fits            ? platform::LastError()
                                                            : platform::kErrorInvalidName;
        view.SetStatusText(kTextCannotRunBuilder);
        return Fail(error);
    }

    view.SetHeaderText(kTextBuildingHeader);
    // Taken before the child runs, so a hex file not rewritten by this run is detected below.
    const std::optional<platform::FileTime> buildStart = platform::FileSystemNow();
    platform::ChildCommand command;
    command.argv = {programFolder_ + "/" + kBuilderProgram, "@" + responseFile};
    command.workingFolder = programFolder_;
    COutputLineSink sink(view);
    const platform::ResultWord result = runner.Run(command, sink, pump);
    if (!platform::ChildRan(result)) {
        // A child that never ran was either cancelled or could not be started.
        view.SetStatusText(result == platform::kErrorCancelled ? kTextCanceled : kTextBuilderNotFound);
        return Fail(result);
    }
    // A non-zero exit sets no new status; BuildFailureText can later report the exit code from
    // lastError_.
    if (platform::ChildExitCode(result) != 0) return Fail(result);

    const std::string hexFile = prefix + ".hex";
    // Requires a hex file written no earlier than buildStart, not a leftover.
    if (!FileExists(hexFile) || Earlier(ModifiedTime(hexFile), buildStart)) {
        view.SetStatusText(kTextNoOutputFile);
        return Fail(result);
    }
    const std::string headerFile = prefix + ".h";
    std::string header;
    if (!platform::ReadWholeFile(headerFile, header)) {
        const platform::ErrorCode error = platform::LastError();
        view.SetStatusText(kTextCannotOpenProcessed);
        return Fail(error);
    }
    rows_ = ParseProcessedHeader(header);
    view.SetStatusText(kTextBuildSucceeded);
    downloadFile_ = hexFile;
    headerFile_ = headerFile;
    // On success lastError_ holds the child's result word rather than 0.
    lastError_ = result;
    return kBuildSucceeded;
}

}  // namespace update
