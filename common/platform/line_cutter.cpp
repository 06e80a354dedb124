#include "common/platform/line_cutter.h"

namespace platform {

std::string CLineCutter::Take(std::size_t length, std::size_t endLength, bool overwrite) {
    std::string line;
    line.reserve(length + 1);
    if (afterOverwrite_) line += '\r';
    line.append(pending_, 0, length);
    pending_.erase(0, length + endLength);
    afterOverwrite_ = overwrite;
    return line;
}

std::vector<std::string> CLineCutter::Feed(std::string_view chunk) {
    pending_.append(chunk);
    std::vector<std::string> lines;
    for (;;) {
        const std::size_t end = pending_.find_first_of("\r\n");
        if (end == std::string::npos || end > kMaxLineLength) {
            if (pending_.size() <= kMaxLineLength) break;
            lines.push_back(Take(kMaxLineLength, 0, false));
            continue;
        }
        if (pending_[end] == '\n') {
            lines.push_back(Take(end, 1, false));
        } else if (end + 1 == pending_.size()) {
            break;  // a CR LF may be split across two reads: wait for the next byte
        } else if (pending_[end + 1] == '\n') {
            lines.push_back(Take(end, 2, false));
        } else {
            lines.push_back(Take(end, 1, true));
        }
    }
    return lines;
}

std::optional<std::string> CLineCutter::Finish() {
    // A lone CR left at the very end still ends an overwrite line: the text
    // before it is the last line, without a further empty one.
    if (!pending_.empty() && pending_.back() == '\r') pending_.pop_back();
    if (pending_.empty()) {
        afterOverwrite_ = false;
        return std::nullopt;
    }
    std::string line = Take(pending_.size(), 0, false);
    return line;
}

}  // namespace platform
