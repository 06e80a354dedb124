// Small fake vendor projects for the custom data build: the project files and
// the outputs their vendor tools would have written, in a folder of the test.
// koltapack then builds them with the stand-in vendor tools.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "common/platform/atomic_file.h"

namespace update_test {

inline void Write(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    platform::WriteFileAtomically(path, text);
}

// Makes `path` look written `seconds` after (or before, when negative) `other`.
inline void StampRelativeTo(const std::string& path, const std::string& other, int seconds) {
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(other) + std::chrono::seconds(seconds));
}

// A grammar header as QuickT2SI writes it: "trig" or "comm", grammar name, words.
inline std::string GrammarHeader(const std::string& kind, const std::string& grammar,
                                 const std::vector<std::string>& words) {
    const std::string name = kind + "_" + grammar;
    std::string text = "extern far cdata nn_" + name + ";\nextern far cdata gsearch_" + name + ";\n#define G_" + name +
                       "_nota (" + std::to_string(words.size() + 1) + ")\n";
    for (std::size_t i = 0; i < words.size(); ++i)
        text += "#define G_" + name + "_" + words[i] + " (" + std::to_string(i + 1) + ")\n";
    return text;
}

class CVendorProjects {
public:
    explicit CVendorProjects(std::string folder) : folder_(std::move(folder)) {}

    // "<name>.qxp" with "<name>.h" (sounds) and "<name>.mco".
    std::string SoundTable(const std::string& name, const std::vector<std::string>& sounds,
                           const std::string& extraHeader = {}) {
        const std::string project = File(name + ".qxp");
        Write(project, "QuickSynthesis project\n");
        std::string header = "extern far cdata SNDTBL_" + name + ";\n";
        for (std::size_t i = 0; i < sounds.size(); ++i)
            header += "#define SND_" + sounds[i] + " " + std::to_string(i) + "\n";
        Write(File(name + ".h"), header + extraHeader);
        Write(File(name + ".mco"), "sound table model " + name);
        StampRelativeTo(project, File(name + ".mco"), -10);
        return project;
    }

    // The trigger and/or command grammar outputs of grammar project `name`
    // (as the vendor tool spells it).
    void Grammars(const std::string& name, bool trigger, bool command) {
        if (trigger) {
            Write(File("trig_rscApp_" + name + ".h"), GrammarHeader("trig", Lower(name), {"hello"}));
            Write(File("trig_rscGram_" + name + ".mco"), "trigger model " + name);
        }
        if (command) {
            Write(File("comm_rscApp_" + name + ".h"), GrammarHeader("comm", Lower(name), {"go", "stop"}));
            Write(File("comm_rscGram_" + name + ".mco"), "command model " + name);
        }
    }

    // "<name>.rsc" with its grammars and acoustic model.
    std::string SingleGrammar(const std::string& name, bool trigger = true, bool command = true, bool model = true) {
        const std::string project = File(name + ".rsc");
        Write(project, "QuickT2SI project\n");
        Grammars(name, trigger, command);
        if (model) Write(File("rscNet_" + name + ".mco"), "acoustic model " + name);
        MakeOlder(project);
        return project;
    }

    // "<name>.amc" naming grammar projects, with the combined model.
    std::string Combined(const std::string& name, const std::vector<std::string>& grammars) {
        const std::string project = File(name + ".amc");
        std::string list;
        for (const std::string& grammar : grammars) {
            list += "  C:\\Projects\\" + grammar + ".rsc \r\n\r\n";
            Grammars(grammar, true, true);
        }
        Write(project, list);
        Write(File("rscNet_" + name + ".mco"), "combined model " + name);
        MakeOlder(project);
        return project;
    }

    std::string File(const std::string& name) const { return folder_ + "/" + name; }

private:
    static std::string Lower(std::string text) {
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    }
    // The project was saved before its outputs were built.
    void MakeOlder(const std::string& project) {
        const auto past = std::filesystem::last_write_time(project) - std::chrono::seconds(10);
        std::filesystem::last_write_time(project, past);
    }

    std::string folder_;
};

}  // namespace update_test
