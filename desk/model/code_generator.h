// Generate Code: one template file run over the content store into one
// output file.
//
// The output is written to a temporary file and renamed over the chosen
// name, so a run that fails never leaves half a file in place of the one the
// user had.
#pragma once

#include <string>

#include "desk/model/template_spec.h"

class CContentStore;

namespace model {

// Templates are small text files; anything larger is not one.
inline constexpr std::size_t kMaxTemplateBytes = 1u << 20;

enum class GenerateStatus {
    kDone,
    kTemplateUnreadable,  // the template file cannot be opened or read
    kOutputUnwritable,    // the output file cannot be written
    kBadPattern,          // the specification's directive pattern is unusable
    kTemplateFault,       // the template's loops do not end
};

struct GenerateResult {
    GenerateStatus status = GenerateStatus::kDone;
    std::string detail;  // for the last four: what went wrong, for orvanictl and logs
    bool Ok() const { return status == GenerateStatus::kDone; }
};

// Runs the template of `spec` found in `dataFolder` over the store into
// `outputPath`; language is the module's built-in language (%1). Waits for
// the store's readers before it reads the contents.
GenerateResult GenerateCode(const std::string& dataFolder, const TemplateSpec& spec, const std::string& outputPath,
                            CContentStore& store, int language);

}  // namespace model
