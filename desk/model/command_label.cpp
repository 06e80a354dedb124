/*
 * Converts labels between typed text and the module's escaped form. EncodeLabel escapes digits and
 * then truncates, DecodeLabel reverses the escape, EncodedLabelLength predicts the encoded size
 * before truncation, and NormalizeTypedLabel cleans editor input before it is encoded.
 */
#include "desk/model/command_label.h"

#include <cctype>

namespace model {
namespace {
constexpr char kDigitEscape = '^';
constexpr int kDigitOffset = 17;  // '0' + 17 == 'A'
}  // namespace

std::string EncodeLabel(std::string_view text, std::size_t maxChars) {
    std::string out;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            out += kDigitEscape;
            out += static_cast<char>(c + kDigitOffset);
        } else {
            out += c;
        }
    }
    // The cut counts encoded characters, so it can split an escape pair: "AB12" encodes to
    // "AB^B^C", maxChars 5 leaves "AB^B^", and DecodeLabel turns that into "AB1^".
    if (out.size() > maxChars) out.resize(maxChars);
    return out;
}

std::string DecodeLabel(std::string_view label) {
    std::string out;
    for (std::size_t i = 0; i < label.size(); ++i) {
        // A "^" in the last position has no partner and is copied unchanged.
        if (label[i] == kDigitEscape && i + 1 < label.size()) {
            out += static_cast<char>(label[i + 1] - kDigitOffset);
            ++i;
        } else {
            out += label[i];
        }
    }
    return out;
}

std::size_t EncodedLabelLength(std::string_view text) {
    std::size_t n = 0;
    for (char c : text) n += (c >= '0' && c <= '9') ? 2 : 1;
    return n;
}

std::string NormalizeTypedLabel(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '-' || c == ' ') c = '_';
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') out += c;
    }
    return out;
}

}  // namespace model
