// Command labels in the module's label form and as the user sees them.
//
// The module knows only the characters 0x40..0x60, so a decimal digit d is
// stored as "^" followed by the letter 'A' + d. The content store keeps labels
// in that form; views and files show them decoded.
#pragma once

#include <string>
#include <string_view>

namespace model {

// Each digit d becomes "^" and the character d + 17 ("A" for 0); other
// characters stay as they are; the result is cut to `maxChars` characters.
std::string EncodeLabel(std::string_view text, std::size_t maxChars = 31);
// Every "^" and its following character c become the single character c - 17.
std::string DecodeLabel(std::string_view label);
// Module characters the text costs once encoded (digits count 2).
std::size_t EncodedLabelLength(std::string_view text);
// What the label editor makes of a typed label: "-" and space become "_",
// lower case becomes upper case, other characters outside A-Z, 0-9 and "_"
// are dropped.
std::string NormalizeTypedLabel(std::string_view text);

}  // namespace model
