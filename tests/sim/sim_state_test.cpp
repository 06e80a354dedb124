// The module's contents as JSON: the demo file, round trips, bad files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "sim/module_state_json.h"
#include "tests/sim/sim_client.h"

namespace {

// ORVANI_SOURCE_DIR must be defined when this is compiled, so the test finds the demo data no
// matter which folder it runs from.
const std::string kDemoPath = std::string(ORVANI_SOURCE_DIR) + "/data/demo-module.json";

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as bytes; a file that cannot be opened yields an empty string, because
    // the iterator over a failed stream already equals the end.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SimStateTest, TheDemoModuleHasNamedTrainedCommandsSoundsGrammarsAndMessages) {
    sim::SimModuleState state;
    std::string error;
    ASSERT_TRUE(sim::LoadModuleState(kDemoPath, state, &error)) << error;
    EXPECT_EQ(state.idChar, 'M');
    EXPECT_GE(state.CommandTotal(), 6);
    EXPECT_LE(state.CommandTotal(), sim::kMaxCommandsTotal);
    EXPECT_EQ(state.groups[1].commands[0].label, "LIGHTS_ON");
    EXPECT_EQ(state.groups[3].commands[0].label, "ROOM^B");  // digits in label form
    EXPECT_GT(state.groups[1].commands[0].trainings, 0);
    EXPECT_NE(state.groups[1].commands[0].data, std::vector<std::uint8_t>(sim::kTrainingDataSize, 0));
    EXPECT_EQ(state.soundTable.count, 5);
    EXPECT_EQ(state.grammars.size(), 2u);
    EXPECT_EQ(sim::MessageDurationMs(state.messages[0]), 3500u);
}

TEST(SimStateTest, SavesAndLoadsEverythingBack) {
    CTempFolder folder;
    sim::SimModuleState state;
    ASSERT_TRUE(sim::LoadModuleState(kDemoPath, state, nullptr));
    // One field in each section is moved away from its demo value, so a save or load that dropped
    // any section shows up in the comparison below.
    state.idChar = 'K';
    state.groups[2].commands[1].conflict = sim::ConflictKind::kTrigger;
    state.messages[7] = sim::SimMessage{8, 12345, true};
    state.memoryStatus = 3;
    state.pins[5].inputLevel = 0;
    state.extra["bootloader"] = {{"flash", "ABCD"}};
    const std::string path = folder.Path() + "/state.json";
    std::string error;
    ASSERT_TRUE(sim::SaveModuleState(path, state, &error)) << error;

    sim::SimModuleState loaded;
    ASSERT_TRUE(sim::LoadModuleState(path, loaded, &error)) << error;
    // Comparing the JSON forms compares every serialized field at once; the checks that follow
    // read a few fields directly, so they do not depend on ModuleStateToJson alone.
    EXPECT_EQ(sim::ModuleStateToJson(loaded), sim::ModuleStateToJson(state));
    EXPECT_EQ(loaded.groups[2].commands[1].data, state.groups[2].commands[1].data);
    EXPECT_TRUE(loaded.messages[7].damaged);
    EXPECT_EQ(loaded.extra["bootloader"]["flash"], "ABCD");
}

TEST(SimStateTest, BadFilesAreRefusedWithTheFieldAndLeaveTheStateAlone) {
    struct Case {
        const char* json;
        const char* where;
    };
    // Each case pairs an input that must be refused with a fragment that the error text must
    // contain, usually the path of the offending field.
    const Case cases[] = {
        {R"({"groups":[{"group":17}]})", "groups[0].group"},
        {R"({"groups":[{"group":1,"commands":[{"label":"HI THERE"}]}]})", "groups[0].commands[0].label"},
        {R"({"groups":[{"group":1,"commands":[{"label":"A","trainings":7}]}]})", "trainings"},
        {R"({"groups":[{"group":1,"commands":[{"data":"12"}]}]})", "data"},
        {R"({"messages":[{"slot":32}]})", "messages[0].slot"},
        {R"({"id":"MM"})", "id"},
        {R"({"settings":{"knob":"high"}})", "settings.knob"},
        {R"({"grammars":{"flags":0}})", "grammars"},
        {R"([1,2,3])", "state"},
        {R"({"format":"something else"})", "format"},
    };
    for (const Case& c : cases) {
        sim::SimModuleState state;
        // 'Q' marks the state as untouched: a refused input must leave it as it was, even in the
        // "id" case, whose value would otherwise replace it.
        state.idChar = 'Q';
        std::string error;
        EXPECT_FALSE(sim::ModuleStateFromJson(nlohmann::json::parse(c.json), state, &error)) << c.json;
        EXPECT_NE(error.find(c.where), std::string::npos) << c.json << " -> " << error;
        EXPECT_EQ(state.idChar, 'Q');
    }
    CTempFolder folder;
    const std::string broken = folder.Path() + "/broken.json";
    // Truncated JSON: the load must report a parse failure in the error text and return false
    // rather than throw.
    std::ofstream(broken) << "{ not json";
    sim::SimModuleState state;
    std::string error;
    EXPECT_FALSE(sim::LoadModuleState(broken, state, &error));
    EXPECT_NE(error.find("not valid JSON"), std::string::npos);
    // A missing file must be refused; only the return value is checked here.
    EXPECT_FALSE(sim::LoadModuleState(folder.Path() + "/missing.json", state, &error));
    // A folder opens as a stream but throws when read: refused, not thrown.
    EXPECT_FALSE(sim::LoadModuleState(folder.Path(), state, &error));
    EXPECT_NE(error.find("is not a file"), std::string::npos) << error;
}

TEST(SimStateTest, AFailedSaveLeavesTheOldFileAndNoLeftovers) {
    CTempFolder folder;
    const std::string path = folder.Path() + "/state.json";
    std::ofstream(path) << "old";
    std::filesystem::create_directory(folder.Path() + "/sub");
    std::string error;
    // The target is a folder: the rename fails.
    EXPECT_FALSE(sim::SaveModuleState(folder.Path() + "/sub", sim::DefaultModuleState(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(sim::SaveModuleState(folder.Path() + "/no/such/state.json", sim::DefaultModuleState(), &error));
    EXPECT_EQ(ReadFile(path), "old");
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) files += entry.is_regular_file();
    EXPECT_EQ(files, 1);
}

}  // namespace
