/*
 * Turns the argument list into LoaderOptions. Each '@file' argument is first replaced by that
 * file's lines. Then each word starting with '-' or '/' is looked up in a fixed table and, if it
 * takes a value, consumes the next word. The first failure stops parsing and comes back as a
 * message code with the text it names. An empty list asks for the usage text instead. A run needs
 * both a port and a HEX file; every other option may be left out.
 */
#include "flash/command_line.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "flash/loader_messages.h"

namespace flash {

namespace {

std::string Trim(const std::string& text) {
    const char* blanks = " \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(blanks);
    // A line of only blanks gives an empty string, which ExpandResponseFiles then drops.
    if (first == std::string::npos) return {};
    const std::size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

enum class OptionId { kPort, kHexFile, kNoFast, kVerify, kDebug, kDump, kSkipHigh };

struct OptionEntry {
    const char* name;  // without its "-" or "/"
    OptionId id;
    bool takesArgument;
};

constexpr OptionEntry kOptions[] = {
    {"p", OptionId::kPort, true},       {"c", OptionId::kHexFile, true},  {"nofast", OptionId::kNoFast, false},
    {"verify", OptionId::kVerify, false}, {"debug", OptionId::kDebug, false}, {"dump", OptionId::kDump, true},
    {"skiph", OptionId::kSkipHigh, true},
};

bool IsOption(const std::string& arg) { return !arg.empty() && (arg[0] == '-' || arg[0] == '/'); }

// Option names match exactly, as they are written in the usage text.
const OptionEntry* FindOption(const std::string& arg) {
    // The first character is dropped whichever of '-' or '/' it is, so '-p' and '/p' match the
    // same entry, while '-P' or '--p' match none.
    const std::string name = arg.substr(1);
    for (const OptionEntry& entry : kOptions) {
        if (name == entry.name) return &entry;
    }
    return nullptr;
}

// "-skiph" takes a decimal segment number.
bool ParseSegmentNumber(const std::string& text, int& value) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    // The whole text must be one base-10 number: '12' is accepted, while '12x' and '0x10' are
    // rejected because end stops short of the terminator. The range check keeps a long wider than
    // int from being silently truncated.
    const long number = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || number < std::numeric_limits<int>::min() ||
        number > std::numeric_limits<int>::max()) {
        return false;
    }
    value = static_cast<int>(number);
    return true;
}

// Takes result by value, so the caller gets back the partly filled result with its failure code
// set.
CommandLine Fail(CommandLine result, int code, const std::string& text) {
    result.code = code;
    result.codeText = text;
    return result;
}

}  // namespace

bool ExpandResponseFiles(std::vector<std::string>& args, std::string& failedFile) {
    std::vector<std::string> expanded;
    for (const std::string& arg : args) {
        // An empty argument, or one not starting with '@', is kept as it is.
        if (arg.empty() || arg[0] != '@') {
            expanded.push_back(arg);
            continue;
        }
        const std::string name = arg.substr(1);
        std::ifstream file(name);
        if (!file) {
            failedFile = name;
            return false;
        }
        // Each line is one argument, spaces and all; lines are not expanded again.
        std::string line;
        while (std::getline(file, line)) {
            std::string trimmed = Trim(line);
            if (!trimmed.empty()) expanded.push_back(std::move(trimmed));
        }
    }
    // args is replaced only after every response file opened; after a failure it is left
    // unchanged.
    args = std::move(expanded);
    return true;
}

CommandLine ParseCommandLine(std::vector<std::string> args) {
    CommandLine result;
    if (args.empty()) {
        result.showUsage = true;
        return result;
    }
    std::string failedFile;
    if (!ExpandResponseFiles(args, failedFile)) return Fail(result, kCannotOpenResponseFile, failedFile);

    LoaderOptions& options = result.options;
    bool haveHexFile = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!IsOption(arg)) continue;  // stray words are ignored
        const OptionEntry* option = FindOption(arg);
        if (option == nullptr) return Fail(result, kUnknownArgument, arg);
        std::string value;
        if (option->takesArgument) {
            // An option that needs a value but ends the list is reported as an unknown argument
            // naming that option.
            if (i + 1 >= args.size()) return Fail(result, kUnknownArgument, arg);
            // The next word is taken as the value even if it starts with '-', so '-p -c' sets the
            // port to '-c'.
            value = args[++i];
        }
        switch (option->id) {
            case OptionId::kPort: options.port = value; break;
            case OptionId::kHexFile:
                // A second '-c' fails, while a repeated '-p' or '-dump' keeps the last value
                // without complaint.
                if (haveHexFile) return Fail(result, kUnexpectedOption, arg);
                haveHexFile = true;
                options.hexFile = value;
                break;
            case OptionId::kNoFast: options.noFast = true; break;
            case OptionId::kVerify: options.verifyOnly = true; break;
            case OptionId::kDebug: options.debug = true; break;
            case OptionId::kDump: options.dumpFile = value; break;
            case OptionId::kSkipHigh:
                // A number that does not read as one is reported like a bad argument.
                if (!ParseSegmentNumber(value, options.skipSegment)) return Fail(result, kUnknownArgument, value);
                break;
        }
    }
    // Checked only after the whole list is read, so the options may come in any order.
    if (!haveHexFile || options.port.empty()) return Fail(result, kMissingOption, {});
    return result;
}

}  // namespace flash
