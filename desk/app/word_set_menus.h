// The built-in recognition languages as the GUI offers them: the language names of the
// Set Language list and how many a module offers (four for version ID 0, six from version
// ID 1 on). The word-set labels of each language are the model's (word_set_labels.h), so
// orvanidesk and orvanictl show the same words.
#pragma once

#include <span>

namespace desk {

// Menu texts of the built-in languages, English first ("&English", ...), six entries.
std::span<const char* const> BuiltinLanguageNames();
// The number of built-in languages a module with this version ID offers (0 before identification).
int BuiltinLanguageCount(int versionId);

}  // namespace desk
