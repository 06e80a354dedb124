// The rules the tool front ends share: tone durations, the dialer, sound
// token ranges, pins, the token wave command line.
#include <gtest/gtest.h>

#include <climits>

#include "desk/model/dial_number.h"
#include "desk/model/pin_layout.h"
#include "desk/model/token_limits.h"
#include "desk/model/token_wave_command.h"
#include "desk/model/tone_duration.h"

using namespace model;

// Rounds to the nearest multiple of 40, with halves going up, within 40 to 1280: 100 gives 120, 60
// gives 80, 59 gives 40 and 1260 gives 1280. The INT_MAX and INT_MIN cases check the extremes.
TEST(ToneDuration, RoundsToFortyMillisecondStepsWithinTheModulesRange) {
    struct Case {
        int typed;
        int played;
    };
    const Case cases[] = {
        {100, 120}, {10, 40},     {5000, 1280}, {1000, 1000}, {1260, 1280}, {1259, 1240},
        {60, 80},   {59, 40},     {0, 40},      {-5, 40},     {120, 120},   {1280, 1280},
        {INT_MAX, 1280}, {INT_MIN, 40},
    };
    for (const Case& c : cases) EXPECT_EQ(NormalizeToneDuration(c.typed), c.played) << c.typed;
}

// A comma becomes a pause step that carries no key.
TEST(DialNumber, KeysCommasAndDroppedCharacters) {
    const DialNumber number = ComposeDialNumber("12,3");
    EXPECT_EQ(number.kept, "12,3");
    EXPECT_EQ(number.dropped, "");
    ASSERT_EQ(number.steps.size(), 4u);
    EXPECT_EQ(number.steps[0].key, 1);
    EXPECT_EQ(number.steps[1].key, 2);
    EXPECT_TRUE(number.steps[2].pause);
    EXPECT_FALSE(number.steps[3].pause);
    EXPECT_EQ(number.steps[3].key, 3);

    const DialNumber initial = ComposeDialNumber(kInitialDialNumber);
    EXPECT_EQ(initial.kept, "123A456B789C*0#D");
    std::vector<int> keys;
    for (const DialStep& step : initial.steps) keys.push_back(step.key);
    // Digits stand for themselves, A to D become 12 to 15, * becomes 10 and # becomes 11.
    EXPECT_EQ(keys, (std::vector<int>{1, 2, 3, 12, 4, 5, 6, 13, 7, 8, 9, 14, 10, 0, 11, 15}));

    // Lower-case letters are not keypad keys, nor is E.
    const DialNumber lower = ComposeDialNumber("1a-2 E");
    // Dropped characters are kept in their typed order, including the space.
    EXPECT_EQ(lower.kept, "12");
    EXPECT_EQ(lower.dropped, "a- E");
    EXPECT_EQ(ComposeDialNumber("").steps.size(), 0u);
}

// The index limit follows the token bit count, and out-of-range holds are clamped: 200 becomes 15
// for short tokens, -3 becomes 0, and times are kept within 0 to 28090.
TEST(TokenLimits, IndexRangeFollowsTheTokenLength) {
    EXPECT_EQ(LastTokenIndex(false), 15);
    EXPECT_EQ(LastTokenIndex(true), 255);
    EXPECT_EQ(TokenBits(false), 4);
    EXPECT_EQ(TokenBits(true), 8);
    EXPECT_EQ(HoldTokenIndex(200, false), 15);  // long to short with index 200
    EXPECT_EQ(HoldTokenIndex(200, true), 200);
    EXPECT_EQ(HoldTokenIndex(-3, true), 0);
    EXPECT_EQ(HoldTokenTime(30000), 28090);
    EXPECT_EQ(HoldTokenTime(-1), 0);
    EXPECT_EQ(HoldTokenTime(500), 500);
}

// Versions up to 7 have three pins and 8 onward have six; any nonzero value shows '1', while a
// negative or missing value shows '?'.
TEST(PinLayout, PinCountByVersionAndValueCharacters) {
    EXPECT_EQ(PinCountForVersion(1), 3);
    EXPECT_EQ(PinCountForVersion(7), 3);
    EXPECT_EQ(PinCountForVersion(8), 6);
    EXPECT_EQ(PinCountForVersion(12), 6);
    EXPECT_EQ(PinValueCharacter(1), '1');
    EXPECT_EQ(PinValueCharacter(5), '1');
    EXPECT_EQ(PinValueCharacter(0), '0');
    EXPECT_EQ(PinValueCharacter(std::nullopt), '?');
    EXPECT_EQ(PinValueCharacter(-1), '?');
    EXPECT_STREQ(PinModeName(4), "Input Weak PU");
    EXPECT_STREQ(PinModeName(5), "");
}

// The tool name is joined onto the given folder, the attenuation goes after each of -u, -d and -a,
// and file names pad the index to three digits.
TEST(TokenWaveCommand, GenerateAndPlayCommandLines) {
    EXPECT_EQ(TokenWaveArguments("/opt/od", 8, 0, 255, "/tmp/token", kGeneratedTokenAttenuation),
              (std::vector<std::string>{"/opt/od/blipwave", "8", "0", "255", "/tmp/token", "-u", "6", "-d", "6", "-a",
                                        "6"}));
    EXPECT_EQ(TokenWaveFileName("/tmp/tok", 7), "/tmp/tok_007.wav");
    EXPECT_EQ(TokenWaveFileName("t", 255), "t_255.wav");
}
