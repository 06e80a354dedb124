// Where the loader's words go: progress and information on one stream,
// errors on the other.
//
// Progress is flushed after every fragment, because the desktop program reads
// the loader's output through a pipe while it runs and turns the "\r..."
// lines into a progress bar.
#pragma once

#include <cstdio>
#include <string>

namespace flash {

class ILoaderConsole {
public:
    virtual ~ILoaderConsole() = default;
    virtual void Progress(const std::string& text) = 0;
    virtual void Error(const std::string& text) = 0;
};

// Standard output and standard error of the process.
class StdioConsole final : public ILoaderConsole {
public:
    void Progress(const std::string& text) override;
    void Error(const std::string& text) override;
};

// Keeps both streams as text (tests, and callers that want the output).
class CapturingConsole final : public ILoaderConsole {
public:
    void Progress(const std::string& text) override { out += text; }
    void Error(const std::string& text) override { err += text; }
    std::string out;
    std::string err;
};

// printf-style formatting into a std::string.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// PrintProgress: writes one fragment of progress and flushes it.
void PrintProgress(ILoaderConsole& console, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace flash
