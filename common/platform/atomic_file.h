// Replacing a file so that it is either the old one or the new one, never a
// truncated mix: the content goes to a temporary file beside it, is synced,
// and takes the old name (CReplacingFile).
#pragma once

#include <functional>
#include <string>

namespace platform {

// Writes content as path; the folder is created when missing. On failure the
// old file (if any) is left as it was, no temporary file stays behind, and
// the thread's last error tells why.
bool WriteFileAtomically(const std::string& path, const std::string& content);

// Reads a whole file; false (last error set) when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& content);

// Tests only: called with the temporary file's path once it holds the whole
// content, just before the rename; answering false stops the write there, as
// a crash or a full disk would.
class ScopedAtomicWriteInterruption {
public:
    explicit ScopedAtomicWriteInterruption(std::function<bool(const std::string& tempPath)> beforeRename);
    ~ScopedAtomicWriteInterruption();
    ScopedAtomicWriteInterruption(const ScopedAtomicWriteInterruption&) = delete;
    ScopedAtomicWriteInterruption& operator=(const ScopedAtomicWriteInterruption&) = delete;
};

}  // namespace platform
