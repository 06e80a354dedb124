#include "desk/model/command_file.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <string_view>

#include "common/platform/last_error.h"
#include "common/platform/paths.h"
#include "common/platform/replacing_file.h"
#include "desk/model/content_limits.h"
#include "desk/model/content_store.h"
#include "desk/model/progress_range.h"
#include "desk/module/voice_module.h"

using namespace model;

namespace {

constexpr int kMaxFileGroupCount = 31;  // a "Group" line may announce 0..31 commands
// Room for a path in a message (PATH_MAX on Linux).
constexpr std::size_t kMaxPathBytes = 4096;
constexpr int kCommandDigits = CVoiceModule::kCommandDataLength;

constexpr const char* kBusyText = "Cannot import commands while the module is busy!";
constexpr const char* kOpenText = "Cannot open the specified file!";
constexpr const char* kInvalidText = "Invalid command file format or empty file!";
constexpr const char* kNoRoomText = "No more room for commands in group %d.\n\nImport may be incomplete!";
constexpr const char* kReduceText = "Failed to reduce command group %d.\n\nImport may be incomplete!";
constexpr const char* kResizeText = "Failed to resize command group %d.\n\nImport may be incomplete!";
constexpr const char* kDataText = "Failed to import command data.\n\nImport may be incomplete!";

std::string Format(const char* format, int a) {
    char text[256];
    std::snprintf(text, sizeof text, format, a);
    return text;
}

constexpr const char* kPartialText =
    "The export stopped before its end: \"%s\" was left as it was.\nThe commands exported up to the failure "
    "are in \"%s\".";

// One line of the file as the reader sees it.
struct FileLine {
    enum Kind { kOther, kGroup, kCommand, kLabel } kind = kOther;
    // Group number or command index, and command count. A number outside the
    // range of int is kept as -1, which every rule refuses.
    int a = 0;
    int b = 0;
    std::string digits;
};

// Reads like fgets with a 614-character buffer: up to and including "\n", or
// 613 characters, whichever comes first. False at the end of the file.
bool ReadPiece(std::istream& in, std::string& piece) {
    piece.clear();
    char c = 0;
    while (piece.size() + 1 < static_cast<std::size_t>(kCommandFileLineChunk) && in.get(c)) {
        piece += c;
        if (c == '\n') break;
    }
    return !piece.empty();
}

// Reads a line as sscanf would read "Group %d : %d", "Command %d : %516s" or
// "Label %d : %31s" (a blank in the pattern matches any run of white space,
// also none), but a number too large for int is marked invalid instead of
// wrapping round into a valid one.
class CLineScanner {
public:
    explicit CLineScanner(std::string_view text) : text_(text) {}

    bool Word(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }
    bool Separator() {
        SkipSpace();
        return Word(":");
    }
    // An optionally signed decimal number; -1 when it does not fit an int.
    bool Number(int& value) {
        SkipSpace();
        std::size_t p = pos_;
        bool negative = false;
        if (p < text_.size() && (text_[p] == '+' || text_[p] == '-')) negative = text_[p++] == '-';
        const std::size_t first = p;
        long long magnitude = 0;
        bool tooLarge = false;
        for (; p < text_.size() && std::isdigit(static_cast<unsigned char>(text_[p])); ++p) {
            magnitude = magnitude * 10 + (text_[p] - '0');
            if (magnitude > static_cast<long long>(INT_MAX) + 1) {
                tooLarge = true;
                magnitude = static_cast<long long>(INT_MAX) + 1;
            }
        }
        if (p == first) return false;
        pos_ = p;
        const long long signedValue = negative ? -magnitude : magnitude;
        value = (tooLarge || signedValue > INT_MAX) ? -1 : static_cast<int>(signedValue);
        return true;
    }
    // Up to `max` characters other than white space.
    bool Token(std::string& out, std::size_t max) {
        SkipSpace();
        std::size_t p = pos_;
        while (p < text_.size() && p - pos_ < max && !std::isspace(static_cast<unsigned char>(text_[p]))) ++p;
        if (p == pos_) return false;
        out.assign(text_.substr(pos_, p - pos_));
        pos_ = p;
        return true;
    }
    // True when the last token ended at white space or at the end.
    bool AtTokenEnd() const { return pos_ >= text_.size() || std::isspace(static_cast<unsigned char>(text_[pos_])); }

private:
    void SkipSpace() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

// Exactly 516 hexadecimal digits, nothing after them but white space.
bool IsCommandData(const FileLine& line, bool tokenEnded) {
    if (!tokenEnded || line.digits.size() != static_cast<std::size_t>(kCommandDigits)) return false;
    for (char c : line.digits)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

FileLine ParseLine(const std::string& piece, bool* dataComplete = nullptr) {
    FileLine line;
    {
        CLineScanner scan(piece);
        if (scan.Word("Group") && scan.Number(line.a) && scan.Separator() && scan.Number(line.b)) {
            line.kind = FileLine::kGroup;
            return line;
        }
    }
    {
        CLineScanner scan(piece);
        if (scan.Word("Command") && scan.Number(line.a) && scan.Separator() &&
            scan.Token(line.digits, static_cast<std::size_t>(kCommandDigits))) {
            line.kind = FileLine::kCommand;
            if (dataComplete) *dataComplete = IsCommandData(line, scan.AtTokenEnd());
            return line;
        }
    }
    {
        CLineScanner scan(piece);
        if (scan.Word("Label") && scan.Number(line.a) && scan.Separator() && scan.Token(line.digits, 31)) {
            line.kind = FileLine::kLabel;
            return line;
        }
    }
    return FileLine{};
}

// Ends a procedure with an error box that carries no system text.
bool Stop(CVoiceModule& module, const std::string& text) {
    module.Report(text, false, kIconError);
    return false;
}

// Holds one group record of the store for the procedure's work on it.
class GroupHold {
public:
    explicit GroupHold(CContentStore& store) : store_(store) {}
    ~GroupHold() { Release(); }
    GroupHold(const GroupHold&) = delete;
    GroupHold& operator=(const GroupHold&) = delete;
    void Take(int row) {
        Release();
        store_.LockGroup(row);
        row_ = row;
    }
    void Release() {
        if (row_ >= 0) store_.UnlockGroup(row_);
        row_ = -1;
    }

private:
    CContentStore& store_;
    int row_ = -1;
};

// A name beside `target` for the partial result of a failed export:
// "NAME.partial.vrcmd" for "NAME.vrcmd", else the target with ".partial".
std::string PartialName(const std::string& target, int attempt) {
    const std::string suffix = attempt == 0 ? ".partial" : ".partial-" + std::to_string(attempt + 1);
    const std::string extension = ".vrcmd";
    const std::size_t slash = target.find_last_of('/');
    const std::size_t dot = target.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash) &&
        target.compare(dot, std::string::npos, extension) == 0)
        return target.substr(0, dot) + suffix + extension;
    return target + suffix;
}

// The temporary file of an export; removed unless it was committed, also
// when a signal ends the program while it exists.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& target) : target_(target), file_(target) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool Ok() const { return file_.Created(); }
    void Write(const char* format, int a, int b) {
        char line[kMaxLineBytes];
        const int length = std::snprintf(line, sizeof line, format, a, b);
        Put(line, length);
    }
    // A line with a number and a text of any length (a command's digits).
    void WriteText(const char* format, int index, const std::string& text) {
        const int length = std::snprintf(nullptr, 0, format, index, text.c_str());
        if (length < 0) return Put(nullptr, -1);
        std::string line(static_cast<std::size_t>(length) + 1, '\0');
        std::snprintf(line.data(), line.size(), format, index, text.c_str());
        line.pop_back();
        Put(line);
    }
    void WriteCommand(int index, const std::string& digits) { WriteText("Command %d : %s\n", index, digits); }
    void WriteLabel(int index, const std::string& label) {
        if (label.empty()) return;
        WriteText("Label %d : %s\n", index, label);
    }
    // Closes the file and renames it over the target; false (target kept)
    // when anything could not be written.
    bool Commit() { return Close() && file_.Replace(); }
    // A partial result: it takes the target's name only when no file is
    // there yet; beside an existing file it gets a name of its own (a free
    // one: nothing that exists is replaced), returned in `placedAt`.
    bool CommitPartial(std::string& placedAt) {
        if (!Close()) return false;
        placedAt = target_;
        if (file_.PlaceAs(target_)) return true;
        if (platform::LastError() != platform::kErrorFileExists) return false;
        for (int attempt = 0; attempt < kPartialNameAttempts; ++attempt) {
            placedAt = PartialName(target_, attempt);
            if (file_.PlaceAs(placedAt)) return true;
            if (platform::LastError() != platform::kErrorFileExists) return false;
        }
        return false;
    }

private:
    static constexpr int kPartialNameAttempts = 100;
    static constexpr std::size_t kMaxLineBytes = 128;

    void Put(const char* text, int length) {
        ok_ = length >= 0 && file_.Write(text, static_cast<std::size_t>(length)) && ok_;
    }
    void Put(const std::string& text) { ok_ = file_.Write(text.data(), text.size()) && ok_; }
    bool Close() { return file_.Finish() && ok_; }

    std::string target_;
    platform::CReplacingFile file_;
    bool ok_ = true;
};

int SumOfCounts(CContentStore& store) {
    int total = 0;
    for (int row = 0; row < kCommandGroupCount; ++row) total += std::max(store.CountOf(row), 0);
    return total;
}

}  // namespace

bool CheckCommandFile(std::istream& in, int& total) {
    total = 0;
    int group = -1;
    int count = 0;
    std::set<int> listed;
    auto groupComplete = [&] { return group < 0 || static_cast<int>(listed.size()) == count; };
    std::string piece;
    while (ReadPiece(in, piece)) {
        bool dataComplete = false;
        FileLine line = ParseLine(piece, &dataComplete);
        if (line.kind == FileLine::kGroup) {
            if (!groupComplete()) return false;
            if (line.a < 0 || line.a >= kCommandGroupCount || line.b < 0 || line.b > kMaxFileGroupCount) return false;
            group = line.a;
            count = line.b;
            total += count;
            listed.clear();
        } else if (line.kind == FileLine::kCommand) {
            if (group < 0 || line.a < 0 || line.a >= kMaxCommandsPerGroup || line.a >= count) return false;
            // Bad data found only in the second pass would stop the import
            // after the groups were already resized and erased.
            if (!dataComplete) return false;
            listed.insert(line.a);
        }
    }
    return groupComplete() && total > 0;
}

bool ExportCommandFile(CContentStore& store, const std::string& path, CVoiceModule& module,
                       CProgressTracker& progress) {
    if (!store.CommandGroupsCompleteAndFree()) return false;
    CProgressRange range(progress, static_cast<std::uint32_t>(SumOfCounts(store)));
    TemporaryFile file(path);
    if (!file.Ok()) return false;
    GroupHold hold(store);
    bool complete = true;
    for (int group = 0; group < kCommandGroupCount && complete; ++group) {
        hold.Take(group);
        const int count = std::max(store.GroupStateHeld(group).count, 0);
        file.Write("Group %d : %d\n", group, count);
        for (int index = 0; index < count; ++index) {
            std::string digits;
            if (!module.ExportCommand(group, index, digits)) {
                file.Write("Error at group %d command %d\n", group, index);
                complete = false;
                break;
            }
            file.WriteCommand(index, digits);
            file.WriteLabel(index, store.CommandStateHeld(group, index).label);
            range.Advance();
        }
    }
    hold.Release();
    if (complete) return file.Commit();
    // The file written up to the failure ends with its "Error at" line. It
    // must not replace a good file from an earlier export: it goes beside it
    // under a name the user is told.
    std::string placedAt;
    if (file.CommitPartial(placedAt) && placedAt != path) {
        char text[2 * kMaxPathBytes + 256];
        std::snprintf(text, sizeof text, kPartialText, path.c_str(), placedAt.c_str());
        module.Report(text, false, kIconError);
    }
    return false;
}

namespace {

// Brings group g of the store (held) to n commands as the file announces.
bool ResizeGroup(CContentStore& store, CVoiceModule& module, int group, int n) {
    int h = store.GroupStateHeld(group).count;
    for (int k = 0; k < n; ++k) {
        if (k < h) {
            store.EraseTrainingHeld(module, group, k);
        } else if (store.TotalCommands() >= kMaxTotalCommands) {
            return Stop(module, Format(kNoRoomText, group));
        } else {
            store.CreateCommandHeld(module, group, k);
            ++h;
        }
    }
    while (n < h) {
        store.RemoveCommandHeld(module, group, 0);
        if (store.GroupStateHeld(group).count >= h) return Stop(module, Format(kReduceText, group));
        --h;
    }
    if (store.GroupStateHeld(group).count != n) return Stop(module, Format(kResizeText, group));
    return true;
}

// Writes one command's data, verifies it and reads the entry back. An
// untrained command's data holds no template the module could verify, so it
// is read back without verification (verifying it would fail and stop the
// import of every file that lists an untrained command).
bool ImportOneCommand(CContentStore& store, CVoiceModule& module, int group, int index, const std::string& digits) {
    store.ClearCommandHeld(group, index);
    if (!module.ImportCommand(group, index, digits)) return Stop(module, kDataText);
    store.ReadCommand(module, group, index);
    CommandSnapshot entry = store.CommandStateHeld(group, index);
    if (!entry.loaded) return Stop(module, kDataText);
    if (entry.valueA <= 0) return true;
    std::int32_t outcome = 0;
    std::int32_t errorCode = 0;
    if (!module.VerifyCommand(group, index, outcome, errorCode)) return Stop(module, kDataText);
    // Verification may have found a conflict: the entry is read again.
    store.ClearCommandHeld(group, index);
    store.ReadCommand(module, group, index);
    if (!store.CommandStateHeld(group, index).loaded) return Stop(module, kDataText);
    return true;
}

// A "Label" line (written by our exports after each labelled command) gives
// the command its label again when the module does not hold it.
bool RestoreLabel(CContentStore& store, CVoiceModule& module, int group, int index, const std::string& label) {
    if (index < 0 || index >= store.GroupStateHeld(group).count) return true;
    if (store.CommandStateHeld(group, index).label == label) return true;
    if (!store.Rename(module, group, index, label)) return Stop(module, kDataText);
    return true;
}

}  // namespace

bool ImportCommandFile(CContentStore& store, const std::string& path, CVoiceModule& module,
                       CProgressTracker& progress) {
    if (!store.CommandGroupsCompleteAndFree()) return Stop(module, kBusyText);
    std::ifstream in(platform::NativePath(path), std::ios::binary);
    if (!in) return Stop(module, kOpenText);
    int total = 0;
    if (!CheckCommandFile(in, total)) return Stop(module, kInvalidText);
    in.clear();
    in.seekg(0);
    CProgressRange range(progress, static_cast<std::uint32_t>(total));
    GroupHold hold(store);
    int group = -1;
    std::string piece;
    while (ReadPiece(in, piece)) {
        FileLine line = ParseLine(piece);
        if (line.kind == FileLine::kGroup) {
            group = line.a;
            hold.Take(group);
            if (!ResizeGroup(store, module, group, line.b)) return false;
        } else if (line.kind == FileLine::kCommand) {
            if (!ImportOneCommand(store, module, group, line.a, line.digits)) return false;
            range.Advance();
        } else if (line.kind == FileLine::kLabel && group >= 0) {
            if (!RestoreLabel(store, module, group, line.a, line.digits)) return false;
        }
    }
    return true;
}
