// The main window when the line fails: a port that does not exist, nothing answering, and
// a module that stops answering in the middle of the background read. The program reports
// the error once, keeps placeholders for what it could not read, and stays usable.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <QtCore/QFile>

#include <gtest/gtest.h>

#include "common/platform/paths.h"
#include "common/platform/virtual_port_lock.h"
#include "desk/app/command_ids.h"
#include "desk/app/voice_command_view.h"
#include "desk/app/voice_groups_view.h"
#include "gui_test_support.h"

namespace desk::test {
namespace {

// Re-point a fresh window at another port the way the user does: through the settings. Its
// port list holds only the virtual ports of `portsFolder`.
std::unique_ptr<CPortList> UsePort(CDeskFixture& fixture, const std::string& port, const QString& portsFolder) {
  fixture.Settings().StoreComPort(port);
  return MakePortList(fixture.Settings(), PortSources{(fixture.Folder() + "/sys").toStdString(),
                                                      portsFolder.toStdString()});
}

TEST(DeskConnectionFailures, PortThatDoesNotExist) {
  CDeskFixture fixture;
  CMainFrame& frame = fixture.Frame();
  const std::string missing = fixture.Folder().toStdString() + "/ports/no-such-port";
  // The port list of this window holds only the simulator; the missing name is typed in
  // through the settings and a fresh window.
  const std::unique_ptr<CPortList> ports = UsePort(fixture, missing, fixture.Folder() + "/no-ports");
  CMainFrame other(fixture.Settings(), *ports);
  EXPECT_EQ(other.CurrentPort(), QString::fromStdString(missing));  // an empty list keeps the stored name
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
  // Offered as a virtual port, the way the simulator offers its own.
  const QString silentFolder = fixture.Folder() + "/silent-ports";
  ASSERT_TRUE(platform::CreateFolders(silentFolder.toStdString()));
  ASSERT_TRUE(QFile::link(QString::fromLatin1(ptsname(master)), silentFolder + "/silent"));
  const std::string silent = (silentFolder + "/silent").toStdString();
  // Alive while this test serves it, as a running simulator's port is.
  platform::CVirtualPortLock alive;
  ASSERT_TRUE(alive.Acquire(silent));
  const std::unique_ptr<CPortList> ports = UsePort(fixture, silent, silentFolder);
  ASSERT_EQ(ports->Ports(), std::vector<std::string>{silent});
  CMainFrame other(fixture.Settings(), *ports);
  other.show();
  other.OnCommand(kIdConnect);
  EXPECT_FALSE(other.Connected());
  EXPECT_TRUE(fixture.Answers().AnyTextContains("Could not detect device connected to port \"" + silent + "\".\n"));
  EXPECT_TRUE(other.Enabled(kIdConnect));
  close(master);
}

// The module stops answering (it stalls) or the port goes away (an adapter pulled out)
// while the readers are at work.
class DeskReadFailure : public ::testing::TestWithParam<sim::SimFault::Kind> {};

TEST_P(DeskReadFailure, ModuleStopsAnsweringMidRead) {
  // At the line's own speed the read lasts long enough to pull the plug in the middle.
  CDeskFixture fixture(SimSetup{true, true, 0.02});
  CMainFrame& frame = fixture.Frame();
  frame.OnCommand(kIdConnect);
  ASSERT_TRUE(frame.Connected());
  frame.GroupsView()->SelectRow(2);
  ASSERT_TRUE(WaitUntil([&] { return frame.Data().store.CountOf(2) > 0; }));
  sim::SimFault fault;
  fault.kind = GetParam();
  fault.ms = GetParam() == sim::SimFault::Kind::kVanish ? -1 : 120000;
  fixture.Simulator().InjectFault(fault);
  // The readers end their passes; the error is shown and the busy count returns to zero.
  ASSERT_TRUE(fixture.WaitIdle(120000));
  ASSERT_TRUE(WaitUntil([&] { return !fixture.Answers().Shown().empty(); }, 30000));
  const ShownMessage first = fixture.Answers().Shown().front();
  EXPECT_TRUE(first.caption == "Error" || first.caption == "Warning") << first.caption;
  EXPECT_FALSE(frame.Data().store.ContentComplete());
  frame.OnIdle();
  // The commands of group 2 could not be read: their rows keep the placeholders.
  ASSERT_GT(frame.CommandView()->topLevelItemCount(), 0);
  for (int row = 0; row < frame.CommandView()->topLevelItemCount(); ++row)
    EXPECT_EQ(fixture.CommandText(row, CVoiceCommandView::kColumnLabel), "???") << row;
  // Still usable: another group can be selected (after a pulled adapter its read fails
  // at once; a stalled module would make it wait for every reply), and the window disconnects.
  if (GetParam() == sim::SimFault::Kind::kVanish) {
    frame.GroupsView()->SelectRow(1);
    ASSERT_TRUE(fixture.WaitIdle(120000));
    EXPECT_EQ(frame.RightCaption(), "Group 1 Command List");
  }
  frame.OnCommand(kIdDisconnect);
  EXPECT_FALSE(frame.Connected());
  EXPECT_TRUE(frame.Enabled(kIdConnect));
  EXPECT_EQ(frame.BusyCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Faults, DeskReadFailure,
                         ::testing::Values(sim::SimFault::Kind::kVanish, sim::SimFault::Kind::kStall));

}  // namespace
}  // namespace desk::test
