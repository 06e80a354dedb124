// The command-file reader, both passes: the check of the whole file, then
// the import into the content store and a module (the simulator's module
// personality on an in-process line). A refused file never reaches the
// module; an accepted one leaves the store showing what the module holds.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "common/platform/clock.h"
#include "desk/link/user_interface.h"
#include "desk/model/command_file.h"
#include "desk/model/content_limits.h"
#include "desk/model/program_data.h"
#include "fuzz_input_file.h"
#include "personality_serial_line.h"
#include "sim/module_state_json.h"

namespace {

class CSilentUserInterface final : public IUserInterface {
public:
    MessageResult ShowMessage(const std::string&, const std::string&, MessageIcon, MessageButtons buttons) override {
        return buttons == kButtonsYesNo ? kResultYes : kResultOk;
    }
    void ShowPrompt(const std::string&) override {}
    void HidePrompt() override {}
    void SetStatusText(const std::string&) override {}
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    void BeginProgress(int) override {}
    void AdvanceProgress(int) override {}
    void EndProgress() override {}
};

// The module (the demo module of data/) connected and fully read, as the
// exporter and importer find it. Built again only after an import changed it.
class CSession {
public:
    CSession() {
        std::string error;
        if (!sim::LoadModuleState(std::string(ORVANI_SOURCE_DIR) + "/data/demo-module.json", state_, &error)) std::abort();
        data_ = std::make_unique<CProgramData>(ui_, [this](TransportKind kind) -> std::unique_ptr<CSerial> {
            if (kind != TransportKind::kDirect) return nullptr;
            auto line = std::make_unique<CPersonalitySerialLine>(state_);
            line_ = line.get();
            return line;
        });
        CDrumoProxy& direct = data_->module.Transports().Direct();
        direct.SetSettingsFile(std::filesystem::temp_directory_path() / "orvani-command-file-fuzz.ini");
        if (!direct.OpenPort("module") || !direct.Detect() || !direct.Connect()) std::abort();
        data_->module.SetCurrentTransport(&direct);
        CContentStore& store = data_->store;
        store.SetFeatures(state_.VersionId());
        store.ResetModel();
        std::uint32_t mask = 0;
        if (!data_->module.ReadGroupMask(mask)) std::abort();
        for (int row = 0; row < model::kCommandGroupCount; ++row) {
            if (!(mask & (1u << row))) {
                store.ClearGroup(row);
                continue;
            }
            const int count = store.ReadGroupCount(data_->module, row);
            for (int i = 0; i < count; ++i) store.ReadCommand(data_->module, row, i);
        }
        if (!store.CommandGroupsCompleteAndFree()) std::abort();
    }
    ~CSession() {
        data_->module.CurrentTransport()->ClosePort();
        data_->module.SetCurrentTransport(nullptr);
    }

    CProgramData& Data() { return *data_; }
    const sim::SimModuleState& State() const { return state_; }

private:
    sim::SimModuleState state_;
    CSilentUserInterface ui_;
    CPersonalitySerialLine* line_ = nullptr;
    std::unique_ptr<CProgramData> data_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static platform::VirtualClock clock;
    static platform::ScopedClock scoped(clock);
    static std::unique_ptr<CSession> session;
    if (!session) session = std::make_unique<CSession>();

    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream in(text);
    int total = 0;
    const bool valid = CheckCommandFile(in, total);

    CFuzzInputFile file(data, size);
    if (!file.Ok()) return 0;
    const std::string before = sim::ModuleStateToJson(session->State()).dump();
    CProgramData& program = session->Data();
    const bool applied = ImportCommandFile(program.store, file.Path(), program.module, program.progress);
    if (applied && !valid) std::abort();
    const bool changed = sim::ModuleStateToJson(session->State()).dump() != before;
    if (!valid && changed) std::abort();  // a refused file must not touch the module
    if (applied) {
        for (int row = 0; row < model::kCommandGroupCount; ++row) {
            if (program.store.CountOf(row) != static_cast<int>(session->State().groups[row].commands.size()))
                std::abort();
        }
    }
    if (program.progress.OpenRanges() != 0) std::abort();
    if (valid) session.reset();  // the next input finds the module and the store as they were
    return 0;
}
