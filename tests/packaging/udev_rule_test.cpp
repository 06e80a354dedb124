// The udev rule keeps ModemManager off, and gives the seat's user, every USB
// device that the board tables know: the loader's board kinds and the
// simulator's boards. A board added to a table without its rule line fails
// here, and so does a line whose board left the tables.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "flash/board_kind.h"
#include "sim/host/arduino_boards.h"

namespace {

const std::string kRuleFile = std::string(ORVANI_SOURCE_DIR) + "/packaging/udev/70-orvani-desk.rules";

// "vvvv:pppp", or "vvvv:*" for every product of a maker; lower-case, as sysfs
// shows the ids and udev compares them.
using UsbIds = std::set<std::string>;

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// "USB\VID_2341&PID_0043&REV_0001", "VID_2341&PID_" (every product).
std::string IdOfHardwareId(const std::string& hardwareId) {
    static const std::regex pattern("VID_([0-9A-Fa-f]{4})&PID_([0-9A-Fa-f]{4})?");
    std::smatch match;
    if (!std::regex_search(hardwareId, match, pattern)) return "unreadable:" + hardwareId;
    return Lower(match[1].str()) + ":" + (match[2].matched ? Lower(match[2].str()) : "*");
}

UsbIds TableIds() {
    UsbIds ids;
    for (const flash::KindRule& rule : flash::KindTable())
        for (const char* part : rule.anyOf) ids.insert(IdOfHardwareId(part));
    for (const sim::ArduinoBoardType& board : sim::BoardTypes()) {
        ids.insert(IdOfHardwareId(board.sketchUsbId));
        ids.insert(IdOfHardwareId(board.bootUsbId));
    }
    return ids;
}

struct ParsedRule {
    UsbIds ids;
    std::vector<std::string> faults;  // lines that name an id without doing both jobs
};

ParsedRule ParseRule(const std::string& text) {
    static const std::regex vendor(R"(ATTRS\{idVendor\}=="([0-9a-f]{4})\")");
    static const std::regex product(R"(ATTRS\{idProduct\}=="([0-9a-f]{4})\")");
    ParsedRule parsed;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#' || line.find("idVendor") == std::string::npos) continue;
        std::smatch v;
        std::smatch p;
        const bool hasVendor = std::regex_search(line, v, vendor);
        const bool hasProduct = line.find("idProduct") != std::string::npos;
        if (!hasVendor || (hasProduct && !std::regex_search(line, p, product)) ||
            line.find(R"(ENV{ID_MM_DEVICE_IGNORE}="1")") == std::string::npos ||
            line.find(R"(TAG+="uaccess")") == std::string::npos) {
            parsed.faults.push_back(line);
            continue;
        }
        parsed.ids.insert(v[1].str() + ":" + (hasProduct ? p[1].str() : "*"));
    }
    return parsed;
}

std::string ReadRule() {
    std::ifstream in(kRuleFile);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Join(const UsbIds& ids) {
    std::string text;
    for (const auto& id : ids) text += id + " ";
    return text;
}

TEST(UdevRule, NamesEveryUsbIdOfTheBoardTablesAndNoOther) {
    const std::string text = ReadRule();
    ASSERT_FALSE(text.empty()) << kRuleFile;
    const ParsedRule rule = ParseRule(text);
    EXPECT_TRUE(rule.faults.empty()) << "lines without both ENV{ID_MM_DEVICE_IGNORE}=\"1\" and TAG+=\"uaccess\", "
                                        "or with ids that are not four lower-case hex digits: "
                                     << rule.faults.front();
    const UsbIds table = TableIds();
    ASSERT_GT(table.size(), 40u);  // both tables were read
    UsbIds missing;
    UsbIds stale;
    for (const auto& id : table)
        if (!rule.ids.count(id)) missing.insert(id);
    for (const auto& id : rule.ids)
        if (!table.count(id)) stale.insert(id);
    EXPECT_TRUE(missing.empty()) << "ids of the board tables the rule does not name: " << Join(missing);
    EXPECT_TRUE(stale.empty()) << "ids the rule names that no board table has: " << Join(stale);
}

// The check above is only as good as its reading of the rule: a line taken
// out, or one doing half the job, must show.
TEST(UdevRule, AMissingOrHalfLineIsFound) {
    const std::string text = ReadRule();
    const std::string uno = R"(ATTRS{idVendor}=="2341", ATTRS{idProduct}=="0043", )"
                            R"(ENV{ID_MM_DEVICE_IGNORE}="1", TAG+="uaccess")";
    const auto at = text.find(uno);
    ASSERT_NE(at, std::string::npos);
    std::string without = text;
    without.erase(at, uno.size());
    EXPECT_EQ(ParseRule(without).ids.count("2341:0043"), 0u);
    EXPECT_EQ(ParseRule(text).ids.count("2341:0043"), 1u);

    for (const char* half : {R"(ATTRS{idVendor}=="2341", TAG+="uaccess")",
                             R"(ATTRS{idVendor}=="2341", ENV{ID_MM_DEVICE_IGNORE}="1")",
                             R"(ATTRS{idVendor}=="2341", ATTRS{idProduct}=="003D", ENV{ID_MM_DEVICE_IGNORE}="1", )"
                             R"(TAG+="uaccess")"}) {
        SCOPED_TRACE(half);
        const ParsedRule parsed = ParseRule(half);
        EXPECT_TRUE(parsed.ids.empty());
        EXPECT_EQ(parsed.faults.size(), 1u);
    }
}

// Removals and other subsystems jump past the id lines: the jumps must land
// on the rule's own label after them, or udev skips to nothing.
TEST(UdevRule, EveryJumpLandsOnTheEndLabel) {
    const std::string text = ReadRule();
    const std::string label = R"(LABEL="orvani_desk_end")";
    ASSERT_NE(text.find(label), std::string::npos);
    EXPECT_GT(text.find(label), text.rfind("idVendor"));
    const std::string jump = R"(GOTO="orvani_desk_end")";
    std::size_t gotos = 0;
    for (std::size_t at = text.find("GOTO="); at != std::string::npos; at = text.find("GOTO=", at + 1)) {
        EXPECT_EQ(text.compare(at, jump.size(), jump), 0) << text.substr(at, jump.size());
        ++gotos;
    }
    EXPECT_EQ(gotos, 2u);
}

}  // namespace
