// A phone number as the dialer plays it (the dial-tone tool's Compose).
//
// "0"-"9" are keys 0-9, "*" 10, "#" 11, "A"-"D" 12-15 (capitals only: the
// keypad has no lower-case letters); a comma is a pause of one second; every
// other character (spaces, dashes, lower-case letters) is dropped, and the
// number is shown afterwards without it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace model {

// The pause a comma stands for.
inline constexpr unsigned kDialPauseMs = 1000;
// The number a dialer starts with.
inline constexpr const char* kInitialDialNumber = "123 A 456 B 789 C *0# D";

// The tone key of a keypad character, or nothing.
std::optional<int> DialKeyOf(char c);

struct DialStep {
    bool pause = false;  // a comma: wait kDialPauseMs
    int key = 0;         // else the tone key 0..15
};

struct DialNumber {
    std::string kept;              // the characters used, in order (keys and commas)
    std::string dropped;           // the characters left out, in order
    std::vector<DialStep> steps;   // one per kept character
};

DialNumber ComposeDialNumber(std::string_view number);

}  // namespace model
