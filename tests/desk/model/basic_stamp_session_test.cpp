// The module behind a simulated BASIC Stamp: detection of every model, the
// bridge program's marker framing on the line, and the bridge renewal prompt
// with a download file written by the test.
#include <gtest/gtest.h>

#include <fstream>
#include <numeric>

#include "common/platform/last_error.h"
#include "common/platform/paths.h"
#include "desk/link/basic_stamp_proxy.h"
#include "desk/model/command_file.h"
#include "sim/host/basic_stamp_personality.h"
#include "sim_session.h"

namespace {

using Proxy = CBasicStampProxy;

// Returns a SimOptions setup that selects the Stamp personality and model; the copy takes the
// session's timeScale when the setup runs, so the personality keeps the session's time scale.
auto StampOptions(sim::SimStampOptions stamp) {
    return [stamp](sim::SimOptions& options) {
        options.personality = sim::kStampPersonalityName;
        options.stampModel = stamp.model;
        sim::SimStampOptions withScale = stamp;
        withScale.timeScale = options.timeScale;
        options.personalityFactory = [withScale] { return sim::MakeBasicStampPersonality(withScale); };
    };
}

// Builds a byte string from ints cast to char, so control bytes like 2 and 3 and values like 'A' +
// 12 can be spelled together.
std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int v : values) bytes += static_cast<char>(v);
    return bytes;
}

// A download file of `count` packets whose bytes sum to 0.
std::string DownloadFile(int count) {
    // Zeros up to kPacketCountOffset, then the count as one byte, so count must fit in 0 to 255.
    std::string file(Proxy::kPacketCountOffset, '\0');
    file += static_cast<char>(count);
    for (int p = 0; p < count; ++p) {
        std::string packet(Proxy::kPacketLength, static_cast<char>(0x10 + p));
        // Each packet is filled with 0x10 + p and starts with 0x80 + p, so no two packets of a
        // file are alike.
        packet[0] = static_cast<char>(0x80 + p);
        int sum = 0;
        for (std::size_t i = 0; i + 1 < packet.size(); ++i) sum += static_cast<std::uint8_t>(packet[i]);
        // The last byte is the negated sum of the others mod 256: if they summed to 0x1F0, it is
        // 0x10, making the total 0x200, which is 0 mod 256.
        packet.back() = static_cast<char>(-sum & 0xFF);
        file += packet;
    }
    // One zero byte follows the last packet.
    return file + std::string(1, '\0');
}

// The bridge file lies in the data folder beside the test program, where
// the connection flow looks for it; removed at the end.
class BridgeFixture {
public:
    // The data folder is created if missing, and the file name carries the process id so
    // concurrent runs never clash. The config's Bridge key names the file; without it the flow has
    // no bridge to offer.
    BridgeFixture(const CTempFolder& folder, int packets, bool withBridgeKey = true)
        : name_("StampTestBridge-" + std::to_string(::getpid()) + ".obj"),
          path_(platform::DataFolder() + "/" + name_),
          config_(folder.File("Config.ini")) {
        platform::CreateFolders(platform::DataFolder());
        std::ofstream(path_, std::ios::binary) << DownloadFile(packets);
        std::ofstream(config_) << "[BASIC Stamp 2]\n"
                               << (withBridgeKey ? "Bridge=" + name_ + "\n" : std::string())
                               << "Template=OrvaniStamp.bs2.tpl\n";
    }
    // Only the bridge file is removed; the config lies in the session's folder.
    ~BridgeFixture() { std::filesystem::remove(path_); }
    // A copy would remove the same file a second time.
    BridgeFixture(const BridgeFixture&) = delete;
    BridgeFixture& operator=(const BridgeFixture&) = delete;

    const std::string& Config() const { return config_; }

private:
    std::string name_;
    std::string path_;
    std::string config_;
};

const std::string kOfferText =
    "A 'BASIC Stamp 2' device has been found, but the \"bridge\" software is not responding or it is outdated.\n\n"
    "Do you want to download the updated \"bridge\" software to the device?";
const std::string kManualText =
    "A 'BASIC Stamp 2' device has been found, but the \"bridge\" software is not responding or it is outdated.\n\n"
    "You need to manually download the updated \"bridge\" software to the device (see instructions).\n";

// Every model through the Stamp's own transport, and the last one in the
// probing order through the whole connection flow as well: there every
// connection first waits out the Arduino probe's 10 s for a port change,
// which the other models would only repeat.
TEST(BasicStampSession, EveryModelIsDetectedByNameAndVersion) {
    // Each model paired with the title the proxy reports as name and detail.
    const std::pair<const char*, const char*> models[] = {
        {"bs2", "BASIC Stamp 2 (Ver 1.0)"},   {"bs2e", "BASIC Stamp 2e (Ver 1.1)"},
        {"bs2sx", "BASIC Stamp 2sx (Ver 1.1)"}, {"bs2p", "BASIC Stamp 2p (Ver 1.1)"},
        {"bs2pe", "BASIC Stamp 2pe (Ver 1.0)"}, {"bs2px", "BASIC Stamp 2px (Ver 1.1)"},
    };
    for (const auto& [model, title] : models) {
        SCOPED_TRACE(model);
        sim::SimStampOptions stamp;
        stamp.model = model;
        SimSession session(EmptyState(), StampOptions(stamp));
        const std::string port = session.Simulator().PortPath();
        // The proxy gets nullptr for its line and the session's config, then opens the simulator's
        // port path itself.
        Proxy proxy(nullptr, session.Folder().File("Config.ini"));
        ASSERT_TRUE(proxy.OpenPort(port));
        ASSERT_TRUE(proxy.Detect());
        EXPECT_EQ(proxy.GetDeviceName() + " (" + proxy.GetDeviceDetail() + ")", title);
        proxy.ClosePort();
        // Only bs2px, last in the probing order, also goes through the connection flow.
        if (std::string(model) != "bs2px") continue;

        // The 2px answers only at 19200 baud: its probe went at that rate.
        bool probed = false;
        // Looks for a 'T' sent to the module at 19200 baud.
        for (const auto& entry : session.Simulator().Transcript()) {
            if (entry.direction == sim::Direction::kToModule && entry.byte == 'T' && entry.baud == 19200)
                probed = true;
        }
        EXPECT_TRUE(probed);
        ASSERT_TRUE(ConnectDevice(session.Module(), port));
        EXPECT_EQ(session.Ui().StatusTexts().back(), "Connected to " + std::string(title) + " on " + port);
        EXPECT_EQ(session.Module().Transports().KindOf(session.Module().CurrentTransport()),
                  TransportKind::kBasicStamp);
        DisconnectDevice(session.Module(), port);
    }
}

TEST(BasicStampSession, TheModuleIsWorkedThroughTheBridgeProgram) {
    sim::SimModuleState state = EmptyState();
    // Fills group 1, whose first command is then read back by label.
    FillGroup(state, 1, 2);
    SimSession session(state, StampOptions({}));
    ASSERT_TRUE(session.ConnectAndRead()) << session.Ui().LastMessage().text;
    EXPECT_EQ(session.Connection().deviceName, "BASIC Stamp 2 (Ver 1.0)");
    EXPECT_EQ(session.Connection().versionId, 12);
    CommandSnapshot command;
    ASSERT_TRUE(session.Store().TryReadCommand(1, 1, command));
    EXPECT_EQ(command.label, "CB");

    // One exchange byte by byte: "x" framed by markers, every byte echoed by
    // the line and the program, the status relayed, the value pulled with 3.
    session.Simulator().ClearTranscript();
    std::int32_t versionId = 0;
    ASSERT_TRUE(session.Module().ReadVersionId(versionId));
    // The last byte, 'A' + 12, carries the version id 12 read above.
    EXPECT_EQ(session.Simulator().BytesToModule(), Bytes({2, 'x', 3}));
    EXPECT_EQ(session.Simulator().BytesFromModule(), Bytes({2, 2, 'x', 'x', 'x', 3, 3, 'A' + 12}));

    // The queued line makes the simulated module answer the training with a resemblance to command
    // 0.
    session.Simulator().Queue("next training: similar to command 0");
    std::int32_t outcome = 0;
    ASSERT_TRUE(session.Store().TrainCommand(session.Module(), 1, 1, outcome));
    EXPECT_EQ(outcome, 0);  // the command it is similar to

    const std::string path = session.Folder().File("stamp.vrcmd");
    ASSERT_TRUE(ExportCommandFile(session.Store(), path, session.Module(), session.Data().progress))
        << session.Ui().LastMessage().text;
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The export writes the command's label as text.
    EXPECT_NE(text.find("Label 1 : CB\n"), std::string::npos) << text;
}

class BasicStampRenewal : public ::testing::Test {
protected:
    void Open(sim::SimStampOptions stamp, int packets, bool withBridgeKey = true) {
        // The old bridge goes before its session, then a new session and bridge replace both; the
        // config path is handed to the module's Stamp transport.
        bridge.reset();
        session.reset();
        session = std::make_unique<SimSession>(EmptyState(), StampOptions(stamp));
        bridge = std::make_unique<BridgeFixture>(session->Folder(), packets, withBridgeKey);
        session->Module().Transports().BasicStamp().SetConfigFile(bridge->Config());
        port = session->Simulator().PortPath();
    }
    sim::SimStampOptions WithoutBridge() {
        sim::SimStampOptions stamp;
        stamp.bridgeInstalled = false;
        return stamp;
    }
    CBasicStampProxy& Stamp() { return session->Module().Transports().BasicStamp(); }

    std::unique_ptr<SimSession> session;
    std::unique_ptr<BridgeFixture> bridge;
    std::string port;
};

TEST_F(BasicStampRenewal, YesDownloadsTheBridgeAndTheConnectionGoesOn) {
    Open(WithoutBridge(), 3);
    // Yes to the renewal offer downloads all three packets.
    session->Ui().QueueAnswer(kResultYes);
    ASSERT_TRUE(session->Connect()) << session->Ui().LastMessage().text;
    const auto message = session->Ui().Messages().front();
    EXPECT_EQ(message.text, kOfferText);
    EXPECT_EQ(message.caption, "Confirmation");
    EXPECT_EQ(message.buttons, kButtonsYesNoCancel);
    EXPECT_EQ(session->Ui().ProgressTotal(), 3);
    EXPECT_EQ(session->Ui().ProgressDone(), 3);
    EXPECT_FALSE(session->Ui().ProgressRunning());
    EXPECT_EQ(session->Connection().versionId, 12);  // control mode through the new program
}

TEST_F(BasicStampRenewal, NoStaysConnectedToTheHost) {
    Open(WithoutBridge(), 3);
    session->Ui().QueueAnswer(kResultNo);
    ASSERT_TRUE(ConnectDevice(session->Module(), port));
    EXPECT_EQ(session->Ui().StatusTexts().back(), "Connected to BASIC Stamp 2 (Ver 1.0) on " + port);
    EXPECT_EQ(session->Module().CurrentTransport(), &Stamp());
    // No keeps the Stamp connection with nothing downloaded.
    EXPECT_EQ(session->Ui().ProgressTotal(), 0);  // nothing downloaded
    DisconnectDevice(session->Module(), port);
}

TEST_F(BasicStampRenewal, CancelFailsAndClosesThePort) {
    Open(WithoutBridge(), 3);
    session->Ui().QueueAnswer(kResultCancel);
    EXPECT_FALSE(ConnectDevice(session->Module(), port));
    // rfind at 0 checks that the message starts with this text.
    EXPECT_EQ(session->Ui().LastMessage().text.rfind("Could not connect to device at port \"" + port + "\".\n", 0),
              0u);
    EXPECT_EQ(session->Module().CurrentTransport(), nullptr);
    EXPECT_FALSE(Stamp().Link().Serial().IsOpen());
}

TEST_F(BasicStampRenewal, WithoutABridgeFileTheUserIsToldToLoadItByHand) {
    // No Bridge key in the config: with no file to offer, a warning tells the user to download it
    // by hand, one of two messages in all.
    Open(WithoutBridge(), 3, false);
    EXPECT_FALSE(ConnectDevice(session->Module(), port));
    const auto messages = session->Ui().Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, kManualText);
    EXPECT_EQ(messages[0].caption, "Warning");
    EXPECT_EQ(messages[0].buttons, kButtonsOk);
    EXPECT_FALSE(Stamp().Link().Serial().IsOpen());
}

TEST_F(BasicStampRenewal, AFailedDownloadFailsTheConnection) {
    struct Case {
        const char* what;
        // Pointer to the int fault field of the Stamp options that each case sets to 1.
        int sim::SimStampOptions::*fault;
        platform::ErrorCode error;
    };
    const Case cases[] = {
        {"refused packet", &sim::SimStampOptions::refuseAtPacket, Proxy::kErrorPacketRefused},
        {"wrong echo", &sim::SimStampOptions::wrongEchoAtPacket, Proxy::kErrorAnswerDiffers},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::SimStampOptions stamp = WithoutBridge();
        stamp.*c.fault = 1;
        Open(stamp, 3);
        session->Ui().QueueAnswer(kResultYes);
        EXPECT_FALSE(ConnectDevice(session->Module(), port));
        EXPECT_EQ(session->Ui().ProgressDone(), 2);  // stopped at the second packet
        EXPECT_NE(session->Ui().LastMessage().text.find(platform::ErrorText(c.error)), std::string::npos)
            << session->Ui().LastMessage().text;
        EXPECT_FALSE(Stamp().Link().Serial().IsOpen());
    }
}

TEST_F(BasicStampRenewal, ASilentModuleBehindTheStampFailsAfterTheHostConnected) {
    sim::SimStampOptions stamp;
    stamp.moduleSilent = true;
    Open(stamp, 3);
    // The bridge answers but the module behind it stays silent, so connecting fails and the port
    // ends closed.
    EXPECT_FALSE(session->Connect());
    EXPECT_EQ(session->Ui().ProgressTotal(), 0);  // the bridge answered: no renewal offered
    EXPECT_EQ(session->Module().CurrentTransport(), nullptr);
    EXPECT_FALSE(Stamp().Link().Serial().IsOpen());
}

}  // namespace
