/*
 * Runs its arguments as a child through the platform child runner, printing each line the child
 * sends as "line: ..." and the result word as eight hex digits. With "--cancel" first, the sink
 * cancels the run at the child's first line. Exits 2 when no command is left, else 0 whatever the
 * child's result.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "common/platform/child_runner.h"
#include "common/platform/program_arguments.h"

namespace {

class CPrintingSink final : public platform::IChildOutputSink {
public:
    CPrintingSink(platform::CChildRunner& runner, bool cancelAtFirstLine)
        : runner_(runner), cancel_(cancelAtFirstLine) {}
    void OnChildLine(const std::string& line, std::uint32_t) override {
        std::printf("line: %s\n", line.c_str());
        // The cancel comes from inside the output callback, while the runner is still in Run.
        if (cancel_) runner_.Cancel();
    }
    void OnChildFinished(platform::ResultWord result, std::uint32_t) override {
        std::printf("result: %08X\n", static_cast<unsigned>(result));
    }

private:
    platform::CChildRunner& runner_;
    bool cancel_;
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments = platform::ProgramArguments(argc, argv);
    const bool cancel = !arguments.empty() && arguments[0] == "--cancel";
    if (cancel) arguments.erase(arguments.begin());
    if (arguments.empty()) return 2;
    platform::CChildRunner runner;
    CPrintingSink sink(runner, cancel);
    platform::ChildCommand command;
    command.argv = arguments;
    runner.Run(command, sink);
    return 0;
}
