/*
 * Implements the generate command: it lists the code-template specifications found in the config
 * file, or chooses one and runs the code generator on the session's store. A template is chosen in
 * this order. First, a --template name is matched among the candidates. Failing that, the
 * connected transport's own template string is parsed. Otherwise the run ends with a usage error
 * that lists the candidates. GenerateCodeCommand first checks the generate-code enable rule, so
 * the session must already hold the module's contents. PrintCandidates serves both paths: it
 * writes the --list output to stdout and builds the candidate list shown in failure notes.
 */
#include "desk/ctl/ctl_generate.h"

#include <optional>
#include <sstream>

#include "common/platform/paths.h"
#include "desk/ctl/ctl_commands.h"
#include "desk/ctl/ctl_session.h"
#include "desk/model/code_generator.h"
#include "desk/model/template_choice.h"

using namespace model;

namespace {

constexpr const char* kCaptionInformation = "Information";

// Joins the four fields with '|' so that the whole specification fits in one column of a
// tab-separated line.
std::string SpecText(const TemplateSpec& spec) {
    return spec.file + "|" + spec.extension + "|" + spec.filter + "|" + spec.pattern;
}

// Writes one line per candidate (file, section, whole specification); an empty vector writes
// nothing.
void PrintCandidates(const std::vector<TemplateCandidate>& candidates, std::ostream& out) {
    for (const auto& c : candidates) out << c.spec.file << "\t" << c.section << "\t" << SpecText(c.spec) << "\n";
}

}  // namespace

int ListTemplates(const std::string& configFile, std::ostream& out, std::ostream& err) {
    auto candidates = TemplateCandidates(configFile);
    // Both messages go to err and out stays empty, so a script reading out sees no rows and gets
    // the failure code.
    if (candidates.empty()) {
        err << kCaptionInformation << ": " << kNoTemplateAvailable << "\n";
        err << "orvanictl: no \"Template\" in " << configFile << "\n";
        return kExitFailure;
    }
    PrintCandidates(candidates, out);
    return kExitSuccess;
}

int GenerateCodeCommand(CCtlSession& session, const CtlRequest& request, std::ostream& out) {
    // Group and selection -1 mean nothing is selected, so the enable rule decides from the module
    // state alone.
    if (!session.Allowed(kCmdGenerateCode, -1, -1, "the module's contents could not all be read"))
        return kExitFailure;
    const std::string configFile = platform::ConfigFilePath();
    const auto candidates = TemplateCandidates(configFile);
    // The proxy can be null, for example on a direct link; hostTemplate is then empty and the
    // choice falls through to the last branch.
    CVoiceProxy* proxy = session.Data().module.CurrentTransport();
    const std::string hostTemplate = proxy ? proxy->GetTemplateName() : std::string();

    std::optional<TemplateSpec> spec;
    // An explicit name wins over the host's template even when the host has one.
    if (!request.templateName.empty()) {
        if (candidates.empty()) {
            session.Ui().ShowMessage(kNoTemplateAvailable, kCaptionInformation, kIconInformation);
            return kExitFailure;
        }
        auto found = FindTemplateCandidate(candidates, request.templateName);
        if (!found) {
            session.Ui().ShowMessage(kNoTemplateSelected, kCaptionInformation, kIconInformation);
            session.Ui().Note("orvanictl: no template \"" + request.templateName + "\" in " + configFile +
                              "; these are available (see \"orvanictl generate --list\"):");
            std::ostringstream list;
            PrintCandidates(candidates, list);
            session.Ui().Note(list.str());
            // An unknown name is a command-line mistake, so the run ends with the usage code
            // rather than the failure code.
            return kExitUsage;
        }
        spec = found->spec;
    } else if (!hostTemplate.empty()) {
        // An empty optional here means the host's string could not be parsed; the run fails
        // without falling back to the candidates.
        spec = ParseTemplateSpec(hostTemplate);
        if (!spec) {
            session.Ui().Note("orvanictl: the host's template specification \"" + hostTemplate +
                              "\" is not usable; choose one with --template NAME");
            return kExitFailure;
        }
    } else {
        if (candidates.empty()) {
            session.Ui().ShowMessage(kNoTemplateAvailable, kCaptionInformation, kIconInformation);
            return kExitFailure;
        }
        std::ostringstream list;
        PrintCandidates(candidates, list);
        session.Ui().Note("orvanictl: the module is on a direct link, which has no template of its own; choose one "
                          "with --template NAME:\n" + list.str());
        return kExitUsage;
    }

    // Every branch that leaves spec empty has returned, so dereferencing spec is reached only with
    // a chosen template.
    GenerateResult result = GenerateCode(platform::DataFolder(), *spec, request.file, session.Data().store,
                                         session.Connection().language);
    if (!result.Ok()) {
        session.Ui().Note("orvanictl: could not generate code: " + result.detail);
        return kExitFailure;
    }
    out << "Generated " << request.file << " from " << spec->file << ".\n";
    return kExitSuccess;
}
