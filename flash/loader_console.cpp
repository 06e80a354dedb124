/*
 * Writes console text to the process streams, flushing each fragment at once. FormatText and
 * PrintProgress both go through FormatTextV, which first measures the text and then formats it
 * into a buffer of exactly that size.
 */
#include "flash/loader_console.h"

#include <cstdarg>
#include <vector>

namespace flash {

void StdioConsole::Progress(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void StdioConsole::Error(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

namespace {

std::string FormatTextV(const char* format, va_list args) {
    va_list copy;
    // A va_list can be used only once, so the measuring pass reads a copy.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // An empty result or a formatting error (negative length) gives an empty string.
    if (length <= 0) return {};
    // The extra byte is room for vsnprintf's NUL. For "%d" with 42, length is 2, the buffer is 3,
    // and the returned string has 2 characters.
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

}  // namespace

std::string FormatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatTextV(format, args);
    va_end(args);
    return text;
}

void PrintProgress(ILoaderConsole& console, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = FormatTextV(format, args);
    va_end(args);
    console.Progress(text);
}

}  // namespace flash
