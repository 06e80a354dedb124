// CLineCutter: turns a child's console output, as it arrives in reads of any
// size, into the lines its reader posts.
//
// - LF and CR LF end ordinary lines (the line end is removed).
// - A lone CR ends an overwrite line (a progress counter that replaces the one
//   shown before); the line posted after it starts with one CR so the receiver
//   can tell "replace the last line" from "append a line".
// - A CR that is the last byte received so far stays pending until more
//   arrives, so a CR LF split across two reads is still one line end.
// - Finish() gives the text still pending (output that ended without a line
//   end) as a last line.
// - A line that grows past kMaxLineLength without a line end is posted in
//   pieces of that length, so a child that never ends its line cannot fill
//   the memory; no tool we run prints lines anywhere near that long.
//
// Bytes pass through unchanged (the output is UTF-8 on this platform, and no
// line end byte can occur inside a multi-byte character). Pure: no I/O, no
// threads, so it can be fuzzed on its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class CLineCutter {
public:
    static constexpr std::size_t kMaxLineLength = 64 * 1024;

    // Appends one read's bytes and answers the lines completed by them, in order.
    std::vector<std::string> Feed(std::string_view chunk);
    // The end of the output: the pending text as a last line (with its CR
    // prefix when it follows an overwrite line); nullopt when nothing is
    // pending. The cutter is empty afterwards.
    std::optional<std::string> Finish();

    // Bytes received but not yet part of a posted line.
    const std::string& Pending() const { return pending_; }

private:
    std::string Take(std::size_t length, std::size_t endLength, bool overwrite);

    std::string pending_;
    // The last line was cut at a lone CR: the next one gets the CR prefix.
    bool afterOverwrite_ = false;
};

}  // namespace platform
