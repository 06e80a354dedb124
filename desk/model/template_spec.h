// Code template specifications: the "Template" values of Config.ini.
//
// A specification is four fields separated by "|":
//   file | extension | save-dialog filter entry ("^" separates) | directive pattern
// e.g. "OrvaniArduino.ino.tpl|ino|Arduino Sketch (*.ino)^*.ino^|//@%c%c".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace model {

struct TemplateSpec {
    std::string file;       // template file name, in the data folder
    std::string extension;  // of the generated file, without the dot
    std::string filter;     // save-dialog filter entry, "^" for each separator
    std::string pattern;    // scan format that ends in two %c conversions

    bool operator==(const TemplateSpec&) const = default;
};

// Splits at the first three "|": the directive pattern is everything after
// the third, so a host language whose comments contain "|" can still use it.
// Nothing when there are fewer than four fields or the file or the pattern is
// empty: such a value cannot drive a generation, and offering it would only
// end in a silent failure.
std::optional<TemplateSpec> ParseTemplateSpec(std::string_view text);

// One entry of a file dialog's filter: what the user reads and the patterns
// ("*.ino", or several separated by ";").
struct FilterEntry {
    std::string description;
    std::string patterns;

    bool operator==(const FilterEntry&) const = default;
};

// The dialog filter: "^" stands for the separator, so the text is
// description^patterns^description^patterns^... A description without its
// pattern (a value cut short) is dropped.
std::vector<FilterEntry> ParseFilter(std::string_view filter);

// The last entry every code-generation dialog offers.
inline constexpr const char* kAllFilesFilter = "All Files (*.*)^*.*^";

}  // namespace model
