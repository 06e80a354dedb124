// The bridge's escape and relay state machine, driven byte by byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge_relay.h"
#include "eeprom_marker.h"

namespace {

using bridge::CBridgeRelay;
using bridge::ModuleChange;
using bridge::RelayMode;

// What one run of PC bytes made the relay do, each part in the order it happened.
struct Fed {
    std::string answers;    // bytes the bridge sent to the PC
    std::string forwarded;  // bytes the bridge sent to the module
    std::vector<ModuleChange> changes;
};

// Every byte after the same PC pause.
Fed Feed(CBridgeRelay& relay, const std::string& bytes, std::uint16_t pauseMs = 0) {
    // Every byte gets the same pause, so a pause-dependent rule can only be tested across separate
    // Feed calls.
    Fed fed;
    for (char c : bytes) {
        const bridge::RelayStep step = relay.OnPcByte(static_cast<std::uint8_t>(c), pauseMs);
        if (step.answer) fed.answers += static_cast<char>(step.answerByte);
        // The forwarded byte is the input byte itself: the step only says whether to pass it on.
        if (step.forward) fed.forwarded += c;
        // Only real changes are kept, so an empty list means the module was never switched.
        if (step.change != ModuleChange::kNone) fed.changes.push_back(step.change);
    }
    return fed;
}

// One sequence: the mode it starts in, its bytes, the expected answers and forwarded bytes, the
// end mode, and whether module bytes are relayed then.
struct RelayCase {
    const char* name;
    RelayMode start;
    std::string input;
    std::string answers;
    std::string forwarded;
    RelayMode end;
    bool relaysModule;
};

// Example, OtherByteAfterEscapeDisarms: 0xBB is answered 0xCC, then "b" disarms it, so the
// following 0xDD gets no 0xEE and the relay stays waiting.
const RelayCase kCases[] = {
    {"EscapeThenCommandRelay", RelayMode::kWaiting, "\xBB\xDD", "\xCC\xEE", "", RelayMode::kCommandRelay, true},
    {"IdentificationIsRelayed", RelayMode::kCommandRelay, "bbx ", "", "bbx ", RelayMode::kCommandRelay, true},
    {"CommandWithArgumentsIsRelayed", RelayMode::kCommandRelay, "tCF\x40", "", "tCF\x40", RelayMode::kCommandRelay,
     true},
    {"WaitingDropsEverythingButTheEscape", RelayMode::kWaiting, "bx ?\xDD\xAA", "", "", RelayMode::kWaiting, false},
    {"OtherByteAfterEscapeDisarms", RelayMode::kWaiting, "\xBB" "b\xDD", "\xCC", "", RelayMode::kWaiting, false},
    {"RepeatedEscapeIsAnsweredEachTime", RelayMode::kWaiting, "\xBB\xBB\xBB\xDD", "\xCC\xCC\xCC\xEE", "",
     RelayMode::kCommandRelay, true},
    {"QuestionMarkLeavesTheCommandRelay", RelayMode::kCommandRelay, "bb?bb", "", "bb", RelayMode::kWaiting, false},
    {"LateEntryRetryIsAnsweredNotRelayed", RelayMode::kCommandRelay, "\xDD", "\xEE", "", RelayMode::kCommandRelay,
     true},
    {"EscapeInsideTheRelayReenters", RelayMode::kCommandRelay, "\xBB\xDD" "b", "\xCC\xEE", "b",
     RelayMode::kCommandRelay, true},
    {"NonEscapeAfterEscapeInsideTheRelayIsRelayed", RelayMode::kCommandRelay, "\xBB" "b", "\xCC", "b",
     RelayMode::kCommandRelay, true},
    {"QuestionMarkAfterEscapeInsideTheRelayLeaves", RelayMode::kCommandRelay, "\xBB?", "\xCC", "", RelayMode::kWaiting,
     false},
    {"BootRelayPassesEscapeBytesAsData", RelayMode::kBootRelay, "\x05\xBB\xDD\xAA\xCC", "", "\x05\xBB\xDD\xAA\xCC",
     RelayMode::kBootRelay, true},
};

// Names each case by its name field in gtest's failure messages.
void PrintTo(const RelayCase& c, std::ostream* out) { *out << c.name; }

class BridgeRelayTableTest : public ::testing::TestWithParam<RelayCase> {};

// Every case is fed back to back (pause 0). None may switch the module: boot entry and exit are
// tested on their own below.
TEST_P(BridgeRelayTableTest, AnswersForwardsAndEndsInItsMode) {
    const RelayCase& c = GetParam();
    CBridgeRelay relay(c.start);
    const Fed fed = Feed(relay, c.input);
    EXPECT_EQ(fed.answers, c.answers);
    EXPECT_EQ(fed.forwarded, c.forwarded);
    EXPECT_EQ(relay.Mode(), c.end);
    EXPECT_EQ(relay.RelaysModuleBytes(), c.relaysModule);
    EXPECT_TRUE(fed.changes.empty());
}

INSTANTIATE_TEST_SUITE_P(Sequences, BridgeRelayTableTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A default-built relay is expected to take 0xBB then 0xAA as boot entry, answering 0xCC and 0xFF.
TEST(BridgeRelayTest, BootEntryResetsTheModuleAndOnlyAPausedQuestionMarkLeaves) {
    CBridgeRelay relay;
    Fed fed = Feed(relay, "\xBB\xAA");
    EXPECT_EQ(fed.answers, "\xCC\xFF");
    ASSERT_EQ(fed.changes, std::vector<ModuleChange>{ModuleChange::kToBootLoader});
    EXPECT_EQ(relay.Mode(), RelayMode::kBootRelay);

    // A "?" inside a boot loader command (bytes back to back) is data.
    fed = Feed(relay, "\x04?", bridge::kBootLeavePauseMs - 1);
    EXPECT_EQ(fed.forwarded, "\x04?");
    EXPECT_TRUE(fed.changes.empty());

    // The loader's "?" after its pause leaves, and the module runs its program again.
    fed = Feed(relay, "?", bridge::kBootLeavePauseMs);
    EXPECT_EQ(fed.forwarded, "");
    EXPECT_EQ(fed.changes, std::vector<ModuleChange>{ModuleChange::kToProgram});
    EXPECT_EQ(relay.Mode(), RelayMode::kWaiting);
    EXPECT_FALSE(relay.RelaysModuleBytes());
}

TEST(BridgeRelayTest, NoByteThePcSendsToTheModuleIsTakenOutOfTheCommandRelay) {
    // Command characters, the space, and every argument character (values -1 to 31).
    std::string protocol = "bxyvrczmpgunedithwklofjq~ ";
    // Values -1 to 31 plus 0x41 give 0x40 to 0x60. None of these is 0xBB, 0xDD or "?" (0x3F), so
    // the relay must neither answer nor keep any of them.
    for (int value = -1; value <= 31; ++value) protocol += static_cast<char>(value + 0x41);
    CBridgeRelay relay(RelayMode::kCommandRelay);
    const Fed fed = Feed(relay, protocol);
    EXPECT_EQ(fed.forwarded, protocol);
    EXPECT_EQ(fed.answers, "");
    EXPECT_EQ(relay.Mode(), RelayMode::kCommandRelay);
}

TEST(EepromMarkerTest, RelayRequestIsTakenOnceAndAnythingElseBecomesTheIdleMarker) {
    using bridge::CheckMarker;
    using bridge::MarkerStart;
    // Only "BB" means wait and only "Bb" asks for an immediate relay; every other pair, including
    // erased bytes, gets the idle marker written.
    EXPECT_EQ(CheckMarker('B', 'B'), MarkerStart::kWait);
    EXPECT_EQ(CheckMarker('B', 'b'), MarkerStart::kRelayWriteIdle);
    EXPECT_EQ(CheckMarker(0xFF, 0xFF), MarkerStart::kWriteIdle);  // erased: the first start
    EXPECT_EQ(CheckMarker('b', 'B'), MarkerStart::kWriteIdle);
}

}  // namespace
