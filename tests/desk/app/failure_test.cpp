// The main window when the line fails: a port that does not exist, nothing answering, and
// a module that stops answering in the middle of the background read. The program reports
// the error once, keeps placeholders for what it could not read, and stays usable.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "desk/app/command_ids.h"
#include "desk/app/voice_command_view.h"
#include "desk/app/voice_groups_view.h"
#include "gui_test_support.h"

namespace desk::test {
namespace {

// Re-point the window at another port the way the user does: through the settings.
void UsePort(CDeskFixture& fixture, const std::string& port) {
  fixture.Settings().SaveComPort(QString::fromStdString(port));
}

TEST(DeskConnectionFailures, PortThatDoesNotExist) {
  CDeskFixture fixture;
  CMainFrame& frame = fixture.Frame();
  const std::string missing = fixture.Folder().toStdString() + "/ports/no-such-port";
  // The port list of this window holds only the simulator; the missing name is typed in
  // through the settings and a fresh window.
  UsePort(fixture, missing);
  CInterfaceLanguages languages;
  CMainFrame other(fixture.Settings(), languages, [missing] { return std::vector<std::string>{missing}; });
  other.OnCommand(kIdConnect);
  EXPECT_FALSE(other.Connected());
  ASSERT_FALSE(fixture.Answers().Shown().empty());
  const ShownMessage shown = fixture.Answers().Shown().front();
  EXPECT_EQ(shown.caption, "Error");
  EXPECT_EQ(shown.icon, kIconError);
  EXPECT_EQ(shown.text.rfind("Could not open the port \"" + missing + "\".\n\n", 0), 0u) << shown.text;
  EXPECT_TRUE(other.Enabled(kIdConnect));
  (void)frame;
}

TEST(DeskConnectionFailures, NothingAnswering) {
  CDeskFixture fixture;
  // A pseudo-terminal nobody reads from.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string silent = ptsname(master);
  CInterfaceLanguages languages;
  UsePort(fixture, silent);
  CMainFrame other(fixture.Settings(), languages, [silent] { return std::vector<std::string>{silent}; });
  other.show();
  other.OnCommand(kIdConnect);
  EXPECT_FALSE(other.Connected());
  EXPECT_TRUE(fixture.Answers().AnyTextContains("Could not detect device connected to port \"" + silent + "\".\n"));
  EXPECT_TRUE(other.Enabled(kIdConnect));
  close(master);
}

TEST(DeskConnectionFailures, ModuleStopsAnsweringMidRead) {
  // At the line's own speed the read lasts long enough to pull the plug in the middle.
  CDeskFixture fixture(SimSetup{true, true, 0.02});
  CMainFrame& frame = fixture.Frame();
  frame.OnCommand(kIdConnect);
  ASSERT_TRUE(frame.Connected());
  frame.GroupsView()->SelectRow(2);
  ASSERT_TRUE(WaitUntil([&] { return frame.Data().store.CountOf(2) > 0; }));
  sim::SimFault vanish;
  vanish.kind = sim::SimFault::Kind::kVanish;
  vanish.ms = -1;
  fixture.Simulator().InjectFault(vanish);
  // The readers end their passes; the error is shown and the busy count returns to zero.
  ASSERT_TRUE(fixture.WaitIdle(60000));
  ASSERT_TRUE(WaitUntil([&] { return !fixture.Answers().Shown().empty(); }, 30000));
  EXPECT_FALSE(frame.Data().store.ContentComplete());
  frame.OnIdle();
  bool placeholder = false;
  for (int row = 0; row < frame.CommandView()->topLevelItemCount(); ++row)
    placeholder |= fixture.CommandText(row, CVoiceCommandView::kColumnLabel) == "???";
  // The commands of group 2 could not be read: their rows keep the placeholders.
  EXPECT_TRUE(placeholder);
  // Still usable: another group can be selected, and the window disconnects.
  frame.GroupsView()->SelectRow(1);
  ASSERT_TRUE(fixture.WaitIdle(60000));
  frame.OnCommand(kIdDisconnect);
  EXPECT_FALSE(frame.Connected());
  EXPECT_TRUE(frame.Enabled(kIdConnect));
  EXPECT_EQ(frame.BusyCount(), 0);
}

}  // namespace
}  // namespace desk::test
