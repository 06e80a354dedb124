/*
 * Turns a dialing string into tone steps. Digits, '*', '#' and capital A to D become keys 0 to 15,
 * and commas become pauses. Every other character is collected, in order, as dropped.
 */
#include "desk/model/dial_number.h"

namespace model {
namespace {
constexpr int kStarKey = 10;
constexpr int kHashKey = 11;
constexpr int kFirstLetterKey = 12;  // "A"
}  // namespace

std::optional<int> DialKeyOf(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c == '*') return kStarKey;
    if (c == '#') return kHashKey;
    // 'C' gives 12 + 2 = 14. Lower-case letters fall through to nothing.
    if (c >= 'A' && c <= 'D') return kFirstLetterKey + (c - 'A');
    return std::nullopt;
}

DialNumber ComposeDialNumber(std::string_view number) {
    DialNumber result;
    for (char c : number) {
        if (c == ',') {
            result.kept += c;
            result.steps.push_back(DialStep{true, 0});
        } else if (std::optional<int> key = DialKeyOf(c)) {
            result.kept += c;
            result.steps.push_back(DialStep{false, *key});
        } else {
            result.dropped += c;
        }
    }
    return result;
}

}  // namespace model
