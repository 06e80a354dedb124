// Personalities: chosen by factory or name, and handing the line to another.
#include <gtest/gtest.h>

#include "sim/module_personality.h"
#include "sim/simulator.h"
#include "tests/sim/sim_client.h"

namespace {

// A host board that echoes until it receives "!", then bridges to the module.
class CEchoUntilBridge final : public sim::CSimPersonality {
public:
    std::string Name() const override { return "echo"; }
    void OnAttach(sim::ISimLine& line) override { line.Send("?"); }
    void OnByte(std::uint8_t byte, sim::ISimLine& line) override {
        if (byte == '!') {
            line.Send("!");
            line.SwitchTo(sim::MakeModulePersonality());
            return;
        }
        line.Send(std::string(1, static_cast<char>(byte)));
    }
    std::optional<std::uint64_t> NextDeadlineMs() const override { return std::nullopt; }
    void OnTimer(sim::ISimLine&) override {}
    void OnClientClosed(sim::ISimLine&) override {}
};

TEST(SimPersonalityTest, AFactoryPersonalityCanHandTheLineToTheModule) {
    CTempFolder folder;
    sim::SimOptions options;
    options.portsFolder = folder.Path();
    options.personalityFactory = [] { return std::make_unique<CEchoUntilBridge>(); };
    sim::CSimulator simulator(options);
    ASSERT_TRUE(simulator.Start());
    simtest::CModuleClient client;
    ASSERT_TRUE(client.Open(simulator.PortPath()));
    EXPECT_EQ(client.Receive(), '?');  // the greeting waits for a client
    EXPECT_EQ(client.Ask("x"), 'x');   // echoed
    EXPECT_EQ(client.Ask("!"), '!');
    EXPECT_EQ(client.Ask("x"), 'x');  // now the module's identification
    EXPECT_EQ(client.Ask(" "), 'M');
}

TEST(SimPersonalityTest, PersonalitiesAreFoundByName) {
    EXPECT_NE(sim::CreateSimPersonality("module"), nullptr);
    EXPECT_EQ(sim::CreateSimPersonality("no-such-thing"), nullptr);
    CTempFolder folder;
    sim::SimOptions options;
    options.portsFolder = folder.Path();
    options.personality = "no-such-thing";
    sim::CSimulator simulator(options);
    std::string error;
    EXPECT_FALSE(simulator.Start(&error));
    EXPECT_NE(error.find("module"), std::string::npos);  // the known ones are named
    EXPECT_TRUE(simulator.PortPath().empty());
}

}  // namespace
