// The control language of orvanisim (and of tests that prefer text): one
// line, one action on the running simulator. The syntax is documented in
// orvanisim --help.
#include <algorithm>
#include <cctype>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "sim/simulator.h"
#include "sim/virtual_port.h"

namespace sim {
namespace {

// Splits on whitespace by stream extraction, so runs of blanks collapse and a line of only blanks
// yields no words.
std::vector<std::string> Words(std::string_view text) {
    std::istringstream in{std::string(text)};
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Base 0 accepts decimal, "0x" hexadecimal and leading-zero octal; requiring every character to be
// used rejects "12ms", and the catch maps non-numbers and values outside int to nullopt. Example:
// "0x40" gives 64, but "08" stops after "0" (used 1 of 2) and gives nullopt.
std::optional<int> Int(const std::string& text) {
    try {
        std::size_t used = 0;
        int value = std::stoi(text, &used, 0);
        if (used == text.size()) return value;
    } catch (...) {
    }
    return std::nullopt;
}

// More noise than this in one fault is no longer one garbled reply.
constexpr int kMaxGarbageBytes = 64;

}  // namespace

std::string CSimulator::Control(std::string_view line) {
    std::vector<std::string> words = Words(line);
    // Extraction never yields an empty word, so words[0][0] is in range; a first word starting
    // with '#' makes the line a comment.
    if (words.empty() || words[0][0] == '#') return "ok";
    std::string head = words[0];
    // Only the command word is lowercased: "FAULT drop" works, but "fault DROP" misses every kind
    // below and falls to the personality, then the usage.
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // rfind at position 0 is a prefix test; Queue gets the whole raw line, not the split words.
    if (head == "next" || head.rfind("next:", 0) == 0) {
        std::string error;
        return Queue(line, &error) ? "ok" : "error: " + error;
    }
    if (head == "clear") {
        ClearQueue();
        return "ok";
    }
    // A bare "fault" skips this block and ends at PersonalityControl or the unknown-command reply.
    if (head == "fault" && words.size() >= 2) {
        constexpr const char* kFaultUsage =
            "error: fault drop [after C] | garbage [N] | stall MS | late MS | vanish [MS] [NAME]"
            " (and the personality's own, see --help)";
        SimFault fault;
        const std::string& kind = words[1];
        std::optional<int> number;
        // Parsed once and shared by the garbage, stall and late branches.
        if (words.size() >= 3) number = Int(words[2]);
        if (kind == "drop" && words.size() == 2) {
            fault.kind = SimFault::Kind::kDropReply;
        } else if (kind == "drop" && words.size() == 4 && words[2] == "after" && words[3].size() == 1) {
            fault.kind = SimFault::Kind::kDropReply;
            fault.afterByte = static_cast<std::uint8_t>(words[3][0]);
        } else if (kind == "garbage" && words.size() <= 3) {
            fault.kind = SimFault::Kind::kGarbage;
            if (words.size() == 3 && (!number || *number < 1 || *number > kMaxGarbageBytes))
                return "error: fault garbage N needs N from 1 to " + std::to_string(kMaxGarbageBytes);
            // With no N the garbage length is 4; a given N must parse and lie in
            // 1..kMaxGarbageBytes.
            fault.count = number.value_or(4);
        } else if ((kind == "stall" || kind == "late") && words.size() == 3 && number && *number >= 0) {
            fault.kind = kind == "stall" ? SimFault::Kind::kStall : SimFault::Kind::kLate;
            fault.ms = *number;
        } else if (kind == "vanish" && words.size() <= 4) {
            fault.kind = SimFault::Kind::kVanish;
            // -1 stands for no time given and stays so unless a number comes before any name.
            fault.ms = -1;
            bool timeGiven = false;
            // Words are taken in order: the first integer before any name is the time, the next
            // word is the name. "vanish 5 6" gives time 5 and name "6"; "vanish foo 5" makes 5 a
            // second name and returns the usage.
            for (std::size_t i = 2; i < words.size(); ++i) {
                std::optional<int> ms = Int(words[i]);
                if (ms && !timeGiven && fault.newName.empty()) {
                    if (*ms < 0) return "error: fault vanish MS needs MS of 0 or more";
                    fault.ms = *ms;
                    timeGiven = true;
                } else if (fault.newName.empty()) {
                    fault.newName = words[i];
                } else {
                    return kFaultUsage;
                }
            }
            // A name the port cannot take would leave it away for good.
            if (!fault.newName.empty() && !IsValidPortName(fault.newName))
                return "error: \"" + fault.newName + "\" cannot name a port (no \"/\", not beginning with \".\")";
        } else {
            // The personality sees the full word list and gets every fault form not matched above
            // before the usage text is returned.
            if (std::optional<std::string> answer = PersonalityControl(words)) return *answer;
            return kFaultUsage;
        }
        if (!InjectFault(fault)) return "error: the port has already vanished (say \"reappear\")";
        return "ok";
    }
    if (head == "reappear") {
        if (words.size() > 2) return "error: reappear [NAME]";
        const std::string name = words.size() == 2 ? words[1] : std::string();
        if (!name.empty() && !IsValidPortName(name))
            return "error: \"" + name + "\" cannot name a port (no \"/\", not beginning with \".\")";
        // An empty PortPath is the vanished state; the name is checked first, so a bad name is
        // reported even while the port is present.
        if (!PortPath().empty()) return "error: the port has not vanished";
        return Reappear(name) ? "ok" : "error: the port could not come back";
    }
    if (head == "set" && words.size() >= 3) {
        const std::string& what = words[1];
        // One character from 'A' through '`', a range that also admits '[', '\\', ']', '^' and
        // '_'.
        if (what == "id" && words[2].size() == 1 && words[2][0] >= 'A' && words[2][0] <= '`') {
            ModifyState([&](SimModuleState& st) { st.idChar = words[2][0]; });
            return "ok";
        }
        std::optional<int> value = Int(words[2]);
        if (what == "memory" && value && *value >= 0 && *value <= 0xFF) {
            ModifyState([&](SimModuleState& st) { st.memoryStatus = *value; });
            return "ok";
        }
        // Pins are numbered from 1 here and stored from 0, so "set pin 1 1" writes pins[0].
        if (what == "pin" && words.size() == 4 && value && *value >= 1 && *value <= kPinCount) {
            std::optional<int> level = Int(words[3]);
            if (!level || (*level != 0 && *level != 1)) return "error: set pin N 0|1";
            ModifyState([&](SimModuleState& st) { st.pins[*value - 1].inputLevel = *level; });
            return "ok";
        }
        return "error: set id CHAR | set memory CODE | set pin N 0|1";
    }
    if (head == "status") {
        const std::string port = PortPath();
        std::ostringstream out;
        out << "ok port=" << (port.empty() ? "(vanished)" : port) << " client=" << (IsClientConnected() ? "yes" : "no")
            << " queued=" << QueuedOutcomes() << " id=" << State().idChar << " rate=" << LineRate();
        return out.str();
    }
    // Unknown commands reach the personality last, so a built-in command shadows a personality
    // command of the same name.
    if (std::optional<std::string> answer = PersonalityControl(words)) return *answer;
    return "error: unknown command \"" + words[0] + "\" (see orvanisim --help)";
}

}  // namespace sim
