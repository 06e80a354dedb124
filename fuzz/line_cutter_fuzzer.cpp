// The child runner's line cutter on any output, delivered in reads whose
// sizes the fuzzer picks: the lines never depend on where the reads end, and
// they are exactly what the cutting rules make of the whole output at once.
//
// The input is the output itself; its last bytes, taken from the end, give
// the read sizes (the raw text of a test case is a seed as it stands).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/platform/line_cutter.h"

namespace {

using Lines = std::vector<std::string>;

[[noreturn]] void Violated() { __builtin_trap(); }

// The cutting rules written out plainly over the whole output: LF and CR LF
// end ordinary lines, a CR followed by anything else ends an overwrite line,
// the line after an overwrite line starts with a CR, a CR at the very end only
// ends the text before it, and text without a line end is the last line.
Lines CutByRules(const std::string& output) {
    Lines lines;
    std::string line;
    bool afterOverwrite = false;
    bool pendingText = false;
    auto post = [&](bool overwrite) {
        lines.push_back((afterOverwrite ? "\r" : "") + line);
        line.clear();
        pendingText = false;
        afterOverwrite = overwrite;
    };
    for (std::size_t i = 0; i < output.size(); ++i) {
        const char c = output[i];
        if (c == '\n') {
            post(false);
        } else if (c == '\r' && i + 1 < output.size() && output[i + 1] == '\n') {
            post(false);
            ++i;
        } else if (c == '\r' && i + 1 < output.size()) {
            post(true);
        } else if (c == '\r') {
            if (pendingText) post(false);
        } else {
            line += c;
            pendingText = true;
        }
    }
    if (pendingText) post(false);
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    std::vector<std::string> reads;
    while (provider.remaining_bytes() > 0) {
        const std::size_t length = provider.ConsumeIntegralInRange<std::size_t>(0, provider.remaining_bytes());
        reads.push_back(provider.ConsumeBytesAsString(length));
    }

    platform::CLineCutter cutter;
    Lines lines;
    std::string output;
    for (const std::string& read : reads) {
        output += read;
        for (std::string& line : cutter.Feed(read)) lines.push_back(std::move(line));
        // What waits is the text of one unfinished line, at most with a CR
        // at its end that may yet turn out to be half of a CR LF.
        const std::string& pending = cutter.Pending();
        const std::size_t end = pending.find_first_of("\r\n");
        if (end != std::string::npos && !(pending[end] == '\r' && end + 1 == pending.size())) Violated();
    }
    if (std::optional<std::string> last = cutter.Finish()) lines.push_back(std::move(*last));
    if (!cutter.Pending().empty() || cutter.Finish()) Violated();

    // A line carries no line end; a CR may only open it, and only right
    // after an overwrite line.
    std::string text;
    for (const std::string& line : lines) {
        const std::size_t body = !line.empty() && line[0] == '\r' ? 1 : 0;
        if (line.find_first_of("\r\n", body) != std::string::npos) Violated();
        text.append(line, body);
    }
    // Every byte that is not a line end comes out, in order.
    std::string expected;
    for (char c : output)
        if (c != '\r' && c != '\n') expected += c;
    if (text != expected) Violated();

    if (lines != CutByRules(output)) Violated();
    return 0;
}
