// The main window against the simulator with the demo module: connecting, reading,
// editing, training, testing, messages, resets, command files, the built-in language and
// disconnecting, each through the same command routing the menus use.
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>

#include <gtest/gtest.h>

#include <functional>

#include "desk/app/command_ids.h"
#include "desk/app/command_table.h"
#include "desk/app/params_dlg.h"
#include "desk/app/training_dlg.h"
#include "desk/app/voice_command_view.h"
#include "desk/app/voice_groups_view.h"
#include "gui_test_support.h"

namespace desk::test {
namespace {

using Column = CVoiceCommandView::Column;

// Returns the text of the commands column for a groups-view row, so counts compare as strings such
// as "4"; the row must exist, because a missing row gives a null item that is then used.
QString GroupCount(CMainFrame& frame, int row) {
  return frame.GroupsView()->topLevelItem(row)->text(CVoiceGroupsView::kColumnCommands);
}

// Presses the phase button of every training dialog that opens while it lives.
class CTrainingPresser {
 public:
  // The 20 ms timer keeps firing while frame.OnCommand runs a training dialog modally, so each
  // dialog is handled from inside that dialog's own event loop; the presser must exist before
  // OnCommand is called.
  CTrainingPresser() {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      // This is null when no modal widget is active or the active one is not a training dialog, so
      // ticks between dialogs do nothing.
      auto* dialog = qobject_cast<CTrainingDlg*>(QApplication::activeModalWidget());
      // Dialogs of both phases may share an address: mark the one pressed.
      if (dialog == nullptr || dialog->property("pressed").toBool()) return;
      // The dynamic property belongs to the dialog object, so later ticks before this dialog
      // closes skip it, and a newly built dialog starts unmarked.
      dialog->setProperty("pressed", true);
      // Title and subtitle are joined by " | "; TimedOutTrainingPhaseIsOfferedAgain reads the
      // phase number back out of this text.
      titles << dialog->Title() + " | " + dialog->Subtitle();
      // An empty std::function tests false, so storedAtOpening stays empty unless a test sets
      // stored.
      if (stored) storedAtOpening << stored();
      // With the default cancelPhase of 0 every dialog is pressed, unless Phase() itself returns
      // 0.
      if (dialog->Phase() == cancelPhase)
        dialog->reject();
      else
        dialog->PressPhase();
    });
    // The timer belongs to the presser, so pressing ends when the presser goes out of scope.
    timer_.start();
  }
  // One entry per dialog seen, in the order the dialogs opened.
  QStringList titles;
  // The dialog of this phase is cancelled instead of pressed.
  int cancelPhase = 0;
  // What the module holds for the command when each dialog opens.
  std::function<int()> stored;
  // Filled only while stored is set, with one value per dialog, in the same order as titles.
  QList<int> storedAtOpening;

 private:
  QTimer timer_;
};

// Covers the whole read after connecting: group counts, the special rows, conflict marks, and the
// enable state of every command.
TEST(DeskMainWindow, ConnectReadsGroupsAndCommandsInTheBackground) {
  CDeskFixture fixture;
  CMainFrame& frame = fixture.Frame();
  // Before a connection only Connect is on; the two checks after ConnectAndRead show the reverse.
  EXPECT_TRUE(frame.Enabled(kIdConnect));
  EXPECT_FALSE(frame.Enabled(kIdDisconnect));
  ASSERT_TRUE(fixture.ConnectAndRead());
  const QString port = QString::fromStdString(fixture.Port());
  // The status history keeps every status text, so a message that has since been replaced can
  // still be found; the joined history is printed when it is missing.
  EXPECT_TRUE(frame.StatusHistory().contains(QStringLiteral("Detected Orvani 3 on %1...").arg(port)))
      << frame.StatusHistory().join(" / ").toStdString();
  EXPECT_EQ(frame.ConnectionText(), QStringLiteral("Connected to Orvani 3 (Rev 4) on %1").arg(port));
  // The demo module in the simulator reports version id 12.
  EXPECT_EQ(frame.VersionId(), 12);
  EXPECT_FALSE(frame.Enabled(kIdConnect));
  EXPECT_TRUE(frame.Enabled(kIdDisconnect));
  // The tool dialogs follow their rules.
  EXPECT_TRUE(frame.Action(kIdDialTones)->isEnabled());
  EXPECT_TRUE(frame.Action(kIdExportCommands)->isEnabled());

  // The group counts are checked only after OnIdle has run once the read is complete.
  frame.OnIdle();
  EXPECT_EQ(GroupCount(frame, 0), "1");
  EXPECT_EQ(GroupCount(frame, 1), "4");
  EXPECT_EQ(GroupCount(frame, 2), "5");
  EXPECT_EQ(GroupCount(frame, 4), "0");
  EXPECT_EQ(GroupCount(frame, 16), "1");
  // Group 1 has four commands and is bold, while group 4 has none and is not, so bold follows a
  // non-zero count in these two cases.
  EXPECT_TRUE(frame.GroupsView()->topLevelItem(1)->font(CVoiceGroupsView::kColumnDescription).bold());
  EXPECT_FALSE(frame.GroupsView()->topLevelItem(4)->font(CVoiceGroupsView::kColumnDescription).bold());
  EXPECT_EQ(frame.GroupsView()->topLevelItem(17)->text(CVoiceGroupsView::kColumnIndex), "--");
  // The 24 rows are 22 ordinary rows plus two grammars; row 17 shows "--" in place of an index.
  EXPECT_EQ(frame.GroupsView()->topLevelItemCount(), 24);  // 22 rows and two grammars

  // The trigger group ends with the built-in trigger word.
  ASSERT_TRUE(fixture.SelectGroup(0));
  EXPECT_EQ(frame.RightCaption(), "Trigger Command List");
  EXPECT_EQ(fixture.CommandText(0, Column::kColumnLabel), "HELLO_ORVANI");
  // Row 1 shows "T" in its index column instead of a number.
  EXPECT_EQ(fixture.CommandText(1, Column::kColumnIndex), "T");
  EXPECT_EQ(fixture.CommandText(1, Column::kColumnLabel), "Robot");

  ASSERT_TRUE(fixture.SelectGroup(1));
  EXPECT_EQ(frame.RightCaption(), "Group 1 Command List");
  EXPECT_EQ(fixture.CommandText(1, Column::kColumnLabel), "LIGHTS_OFF");
  // The trained column counts stored trainings: LIGHTS_OFF shows 2.
  EXPECT_EQ(fixture.CommandText(1, Column::kColumnTrained), "2");
  // A conflicting command names its partner's index in the conflict column ("0" here), while a
  // command without a conflict shows "OK".
  EXPECT_EQ(fixture.CommandText(1, Column::kColumnConflict), "0");
  EXPECT_EQ(fixture.CommandText(0, Column::kColumnConflict), "OK");
  // Selecting the conflicting command highlights its partner.
  frame.CommandView()->SelectIndex(1);
  EXPECT_EQ(frame.CommandView()->ConflictListRow(), 0);
  EXPECT_EQ(frame.CommandView()->topLevelItem(0)->background(Column::kColumnLabel).color(),
            CVoiceCommandView::ConflictColour());

  // Row 18 switches the list to messages, with a different header and one label per slot state.
  ASSERT_TRUE(fixture.SelectGroup(18));
  EXPECT_EQ(frame.RightCaption(), "Message List");
  EXPECT_EQ(frame.CommandView()->headerItem()->text(Column::kColumnLabel), "Message Status");
  EXPECT_EQ(fixture.CommandText(0, Column::kColumnLabel), "Recorded Message");
  EXPECT_EQ(fixture.CommandText(2, Column::kColumnLabel), "Empty Slot");
  EXPECT_TRUE(frame.CommandView()->topLevelItem(0)->font(Column::kColumnLabel).bold());

  // Row 17 lists sound-table entries by their labels.
  ASSERT_TRUE(fixture.SelectGroup(17));
  EXPECT_EQ(fixture.CommandText(0, Column::kColumnLabel), "SND_BEEP");
  EXPECT_EQ(fixture.CommandText(1, Column::kColumnLabel), "SND_DEMO_1");

  // Whatever is selected, every command shows what the enable-rule table says of the
  // window's interface state (commands of later parts of the program stay off).
  for (const auto& [row, index] : {std::pair{1, 1}, {1, -1}, {18, 2}, {18, 0}, {17, 1}, {0, 0}, {16, 0}, {20, 0}}) {
    ASSERT_TRUE(fixture.SelectGroup(row));
    if (index >= 0) frame.CommandView()->SelectIndex(index);
    else frame.CommandView()->clearSelection();
    // UpdateInterface runs before the state is read, so the actions reflect the selection just
    // made.
    frame.UpdateInterface();
    const InterfaceState state = frame.CurrentInterfaceState();
    EXPECT_EQ(state.group, row);
    // An action marked notBuiltHere must stay disabled even where CommandEnabled allows it.
    for (const CommandInfo& info : CommandTable())
      EXPECT_EQ(frame.Action(info.id)->isEnabled(), !info.notBuiltHere && CommandEnabled(state, info.id))
          << "row " << row << " index " << index << " command " << info.id;
  }

  frame.OnCommand(kIdDisconnect);
  EXPECT_FALSE(frame.Connected());
  EXPECT_EQ(frame.ConnectionText(), "Disconnected");
  // A BusyCount of 0 means no background work is left after disconnecting, and the empty answer
  // list shows that no question or message appeared during the whole test.
  EXPECT_EQ(frame.BusyCount(), 0);
  EXPECT_TRUE(frame.Enabled(kIdConnect));
  EXPECT_TRUE(fixture.Answers().Shown().empty());
}

TEST(DeskMainWindow, AddThenRenameThroughTheLabelEditor) {
  CDeskFixture fixture;
  CMainFrame& frame = fixture.Frame();
  ASSERT_TRUE(fixture.ConnectAndRead());
  ASSERT_TRUE(fixture.SelectGroup(3));
  frame.OnCommand(kIdAddCommand);
  // The new command's label is edited as soon as the reader has read the group again.
  ASSERT_TRUE(WaitUntil([&] { return frame.Editing(); }));
  // The new command lands at index 2, so group 3 held commands 0 and 1 before it.
  EXPECT_EQ(frame.CommandView()->SelectedIndex(), 2);
  auto* editor = qobject_cast<QLineEdit*>(frame.CommandView()->LabelEditor());
  ASSERT_NE(editor, nullptr);
  // Accelerators are off while editing: Delete edits text, it does not erase training.
  QTest::keyClicks(editor, "ab");
  QTest::keyClick(editor, Qt::Key_Left);
  QTest::keyClick(editor, Qt::Key_Delete);
  EXPECT_EQ(editor->text(), "A");
  EXPECT_TRUE(fixture.Answers().Shown().empty());
  editor->clear();
  // "my cmd-1x" becomes "MY_CMD_1X", because letters are upper-cased and the space and hyphen
  // become underscores; Backspace then removes the X.
  QTest::keyClicks(editor, "my cmd-1x");
  QTest::keyClick(editor, Qt::Key_Backspace);
  EXPECT_EQ(editor->text(), "MY_CMD_1");
  QTest::keyClick(editor, Qt::Key_Return);
  // Return commits the label, and the rename is then sent in the background, so the test waits for
  // both the editor and the busy count.
  ASSERT_TRUE(WaitUntil([&] { return !frame.Editing() && frame.BusyCount() == 0; }));
  // OnIdle is called inside the wait because the list shows the new label only after a refresh.
  ASSERT_TRUE(WaitUntil([&] {
    frame.OnIdle();
    return fixture.CommandText(2, Column::kColumnLabel) == "MY_CMD_1";
  }));
  // The module stores the label in a different form from the one the list shows, so both are
  // checked.
  EXPECT_EQ(fixture.Simulator().State().groups[3].commands[2].label, "MY_CMD_^B");
  EXPECT_TRUE(fixture.Answers().Shown().empty());
}

TEST(DeskMainWindow, TrainBothPhasesWithAQueuedConflict) {
  CDeskFixture fixture;
  CMainFrame& frame = fixture.Frame();
  ASSERT_TRUE(fixture.ConnectAndRead());
  ASSERT_TRUE(fixture.SelectGroup(1));
  // Index 3 of group 1 starts with zero trainings, so both phases are needed.
  frame.CommandView()->SelectIndex(3);  // TEMPERATURE, untrained
  ASSERT_TRUE(frame.Enabled(kIdTrainCommand));
  // The module listens a while (20 s of module time, 0.4 s here): the GUI thread keeps
  // serving its events meanwhile.
  ASSERT_TRUE(fixture.Simulator().Queue("next training: similar to command 2 after 20000"));
  // The presser must exist before OnCommand, which returns only after both dialogs are done.
  CTrainingPresser presser;
  // The heartbeat counts 10 ms ticks while OnCommand blocks; more than three ticks prove that the
  // GUI event loop kept running through the 0.4 s listening time.
  int ticks = 0;
  QTimer heartbeat;
  QObject::connect(&heartbeat, &QTimer::timeout, [&] { ++ticks; });
  heartbeat.start(10);
  frame.OnCommand(kIdTrainCommand);
  heartbeat.stop();
  EXPECT_GT(ticks, 3);
  ASSERT_EQ(presser.titles.size(), 2);
  EXPECT_EQ(presser.titles[0], "Command 3 of Group 1 | \"TEMPERATURE\" - Phase 1/2");
  EXPECT_EQ(presser.titles[1], "Command 3 of Group 1 | \"TEMPERATURE\" - Phase 2/2");
  // The question was shown (and answered yes), and command 2 flashes red.
  ASSERT_TRUE(fixture.Answers().AnyTextContains("Trained command is similar to existing command 2."));
  // Row 2 is the command reported as similar, and FlashSuccess false means it flashes in the
  // failure colour, not the success one.
  EXPECT_EQ(frame.CommandView()->FlashingListRow(), 2);
  EXPECT_FALSE(frame.CommandView()->FlashSuccess());
  // The prompt history keeps "Speak now..." after the prompt has been hidden again.
  EXPECT_TRUE(frame.UserInterface().PromptHistory().contains("Speak now..."));
  EXPECT_FALSE(frame.UserInterface().PromptVisible());
  frame.OnIdle();
  EXPECT_EQ(fixture.CommandText(3, Column::kColumnTrained), "2");
  EXPECT_EQ(fixture.Simulator().State().groups[1].commands[3].trainings, 2);

  // Erase the training again (confirmed), then remove the command (confirmed).
  ASSERT_TRUE(frame.Enabled(kIdEraseTraining));
  frame.OnCommand(kIdEraseTraining);
  frame.OnIdle();
  EXPECT_EQ(fixture.CommandText(3, Column::kColumnTrained), "0");
  EXPECT_TRUE(fixture.Answers().AnyTextContains("This operation will erase training data for the selected command."));
  // Index 3 is selected again before the removal.
  frame.CommandView()->SelectIndex(3);
  frame.OnCommand(kIdRemoveCommand);
  // The removal runs in the background, so the test waits for idle before refreshing; four
  // commands minus one leaves 3.
  ASSERT_TRUE(fixture.WaitIdle());
  frame.OnIdle();
  EXPECT_EQ(frame.CommandView()->topLevelItemCount(), 3);
  EXPECT_EQ(GroupCount(frame, 1), "3");
  EXPECT_EQ(fixture.Simulator().State().groups[1].commands.size(), 3u);
}

TEST(DeskMainWindow, InsertEditsTheNewRowAndDoubleClicksAct) {
  CDeskFixture fixture;
  CMainFrame& frame = fixture.Frame();
  ASSERT_TRUE(fixture.ConnectAndRead());
  ASSERT_TRUE(fixture.SelectGroup(2));
  frame.CommandView()->SelectIndex(1);
  ASSERT_TRUE(frame.Enabled(kIdInsertCommand));
  // Inserting before selected index 1 of group 2's five commands gives an empty row at 1, moves
  // BACKWARD to 2 and raises the count to 6.
  frame.OnCommand(kIdInsertCommand);
  ASSERT_TRUE(WaitUntil([&] { return frame.Editing(); }));
  EXPECT_EQ(frame.CommandView()->SelectedIndex(), 1);
  // Escape ends the edit but keeps the inserted command, which is why its label stays empty and
  // the count still reads 6.
  QTest::keyClick(frame.CommandView()->LabelEditor(), Qt::Key_Escape);
  EXPECT_FALSE(frame.Editing());
  ASSERT_TRUE(WaitUntil([&] {
    frame.OnIdle();
    return fixture.CommandText(2, Column::kColumnLabel) == "BACKWARD";
  }));
  EXPECT_EQ(fixture.CommandText(1, Column::kColumnLabel), "");
  EXPECT_EQ(GroupCount(frame, 2), "6");
  // The conflict with the trigger word moved with its command (now index 4).
  EXPECT_EQ(fixture.CommandText(4, Column::kColumnLabel), "TURN_RIGHT");

  // A double click renames a command, and plays a sentence of the sound table.
  emit frame.CommandView()->itemDoubleClicked(frame.CommandView()->topLevelItem(0), Column::kColumnLabel);
  EXPECT_TRUE(frame.Editing());
  frame.CommandView()->CancelLabelEdit();
  ASSERT_TRUE(fixture.SelectGroup(17));
  // The transcript is cleared so that the byte check afterwards sees only what the double click
  // sent.
  fixture.Simulator().ClearTranscript();
  frame.CommandView()->SelectIndex(1);
  // In the sound table (row 17) a double click sends bytes to the module instead of editing.
  emit frame.CommandView()->itemDoubleClicked(frame.CommandView()->topLevelItem(1), Column::kColumnLabel);
  EXPECT_FALSE(frame.Editing());
  EXPECT_FALSE(fixture.Simulator().BytesToModule().empty());
}

TEST(DeskMainWindow, AcceleratorsReachTheirCommands) {
  CDeskFixture fixture;
  CMainFrame& frame = fixture.Frame();
  ASSERT_TRUE(fixture.ConnectAndRead());
  ASSERT_TRUE(fixture.SelectGroup(2));
  // Shortcuts reach the window only while it is active and the list has focus, so the test waits
  // for activation first.
  frame.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
  frame.CommandView()->setFocus();
  frame.CommandView()->SelectIndex(0);
  // Each refusal is queued before its key, because the confirmation is asked while keyClick runs.
  fixture.Answers().Queue(kResultNo);
  QTest::keyClick(frame.CommandView(), Qt::Key_Delete);  // Erase Training, refused
  EXPECT_TRUE(fixture.Answers().AnyTextContains("This operation will erase training data"));
  fixture.Answers().Queue(kResultNo);
  QTest::keyClick(frame.CommandView(), Qt::Key_Delete, Qt::ShiftModifier);  // Remove Command, refused
  EXPECT_TRUE(fixture.Answers().AnyTextContains("This operation will remove the selected command."));
  QTest::keyClick(frame.CommandView(), Qt::Key_Space, Qt::ShiftModifier);  // Rename Command
  EXPECT_TRUE(frame.Editing());
  frame.CommandView()->CancelLabelEdit();
  EXPECT_FALSE(frame.Editing());
  // Both questions were refused, so group 2 still has five commands and command 0 keeps its two
  // trainings.
  EXPECT_EQ(fixture.Simulator().State().groups[2].commands.size(), 5u);
  EXPECT_EQ(fixture.Simulator().State().groups[2].commands[0].trainings, 2);
}

TEST(DeskMainWindow, TrainingConflictRefusedErasesIt) {
  CDeskFixture fixture;
  CMainFrame& frame = fixture.Frame();
  ASSERT_TRUE(fixture.ConnectAndRead());
  ASSERT_TRUE(fixture.SelectGroup(1));
  frame.CommandView()->SelectIndex(3);
  fixture.Simulator().Queue("next training: similar to command 1");
  // This No answers the similarity question that follows phase 1; only one dialog opens, and the
  // trained count is back to 0.
  fixture.Answers().Queue(kResultNo);
  CTrainingPresser presser;
  frame.OnCommand(kIdTrainCommand);
  EXPECT_EQ(presser.titles.size(), 1);
  frame.OnIdle();
  EXPECT_EQ(fixture.CommandText(3, Column::kColumnTrained), "0");
}

// A training phase that times out is offered again; phase 1's training stays while phase 2
// is repeated.
TEST(DeskMainWindow, TimedOutTrainingPhaseIsOfferedAgain) {
  // outcomes are queued in order; phases lists the phase of each dialog opened; storedAtOpening
  // lists the module's training count when each one opened.
  struct Case {
    std::vector<const char*> outcomes;
    QList<int> phases;
    QList<int> storedAtOpening;
  };
  // Case one: phase 1 succeeds (0 stored), phase 2 times out (1 stored) and is offered again with
  // 1 still stored. Case two: phase 1 times out and is offered again with 0 stored, then phase 2
  // opens with 1.
  const Case cases[] = {
      {{"next training: ok", "next training: timeout"}, {1, 2, 2}, {0, 1, 1}},
      {{"next training: timeout"}, {1, 1, 2}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    CDeskFixture fixture;
    CMainFrame& frame = fixture.Frame();
    ASSERT_TRUE(fixture.ConnectAndRead());
    ASSERT_TRUE(fixture.SelectGroup(1));
    frame.CommandView()->SelectIndex(3);  // TEMPERATURE, untrained
    for (const char* outcome : c.outcomes) ASSERT_TRUE(fixture.Simulator().Queue(outcome));
    CTrainingPresser presser;
    presser.stored = [&] { return fixture.Simulator().State().groups[1].commands[3].trainings; };
    frame.OnCommand(kIdTrainCommand);
    QList<int> phases;
    // "\"TEMPERATURE\" - Phase 2/2" gives "2/2", whose first character converts to 2; only
    // single-digit phases parse correctly this way.
    for (const QString& title : presser.titles) phases << title.section("Phase ", 1).left(1).toInt();
    EXPECT_EQ(phases, c.phases) << presser.titles.join(" / ").toStdString();
    EXPECT_EQ(presser.storedAtOpening, c.storedAtOpening);
    EXPECT_TRUE(fixture.Answers().AnyTextContains("Timeout expired.\n"));
    // Both cases end with two trainings stored once the repeated phase succeeds.
    EXPECT_EQ(fixture.Simulator().State().groups[1].commands[3].trainings, 2);
    frame.OnIdle();
    EXPECT_EQ(fixture.CommandText(3, Column::kColumnTrained), "2");
  }
}

TEST(DeskMainWindow, CancelInPhase2ErasesPhase1sTraining) {
  CDeskFixture fixture;
  CMainFrame& frame = fixture.Frame();
  ASSERT_TRUE(fixture.ConnectAndRead());
  ASSERT_TRUE(fixture.SelectGroup(1));
  frame.CommandView()->SelectIndex(3);
  CTrainingPresser presser;
  presser.cancelPhase = 2;
  presser.stored = [&] { return fixture.Simulator().State().groups[1].commands[3].trainings; };
  frame.OnCommand(kIdTrainCommand);
  ASSERT_EQ(presser.titles.size(), 2);
  // Phase 2 opens with phase 1's training stored, and cancelling it erases that training, leaving
  // 0.
  EXPECT_EQ(presser.storedAtOpening, (QList<int>{0, 1}));
  EXPECT_EQ(fixture.Simulator().State().groups[1].commands[3].trainings, 0);
  frame.OnIdle();
  EXPECT_EQ(fixture.CommandText(3, Column::kColumnTrained), "0");
}

TEST(DeskMainWindow, FailingApplyLeavesApplyEnabled) {
  CDeskFixture fixture;
  CMainFrame& frame = fixture.Frame();
  ASSERT_TRUE(fixture.ConnectAndRead());
  CParamsDlg& dialog = *frame.ParamsDialog();
  // Connecting already applied the values, so Apply starts disabled, and moving the slider to 3
  // enables it.
  EXPECT_FALSE(dialog.ApplyButton()->isEnabled());  // the connection applied the values
  dialog.ConfidenceSlider()->setValue(3);
  ASSERT_TRUE(dialog.ApplyButton()->isEnabled());
  // A fault with count 1 spoils a single reply, so only the first Apply fails and the second one
  // goes through.
  sim::SimFault noise;
  noise.kind = sim::SimFault::Kind::kGarbage;
  noise.count = 1;
  fixture.Simulator().InjectFault(noise);
  EXPECT_FALSE(dialog.Apply());
  EXPECT_TRUE(fixture.Answers().AnyTextContains("Unexpected reply (0xA5).\n"));
  EXPECT_TRUE(dialog.ApplyButton()->isEnabled());
  // After the failure, Applied still holds the previous knob value of 2 instead of the 3 that was
  // not stored.
  EXPECT_EQ(dialog.Applied().knob, 2);
  EXPECT_TRUE(dialog.Apply());
  EXPECT_FALSE(dialog.ApplyButton()->isEnabled());
  EXPECT_EQ(fixture.Simulator().State().settings.knob, 3);
}

TEST(DeskMainWindow, TestGroupFlashesTheRecognizedCommand) {
  CDeskFixture fixture;
  CMainFrame& frame = fixture.Frame();
  ASSERT_TRUE(fixture.ConnectAndRead());
  ASSERT_TRUE(fixture.SelectGroup(2));
  fixture.Simulator().Queue("next recognition: command 3");
  ASSERT_TRUE(frame.Enabled(kIdTestGroup));
  frame.OnCommand(kIdTestGroup);
  // The queued recognition names command 3, so list row 3 flashes with the success colour.
  EXPECT_EQ(frame.CommandView()->FlashingListRow(), 3);
  EXPECT_TRUE(frame.CommandView()->FlashSuccess());
  // The flash blinks green and ends after ten ticks.
  ASSERT_TRUE(WaitUntil([&] {
    return frame.CommandView()->topLevelItem(3)->background(Column::kColumnLabel).color() ==
           CVoiceCommandView::FlashColour(true);
  }, 5000));
  ASSERT_TRUE(WaitUntil([&] { return frame.CommandView()->FlashingListRow() < 0; }, 10000));
}

TEST(DeskMainWindow, RecordStopPlayAndEraseAMessage) {
  CDeskFixture fixture;
  CMainFrame& frame = fixture.Frame();
  ASSERT_TRUE(fixture.ConnectAndRead());
  ASSERT_TRUE(fixture.SelectGroup(18));
  frame.CommandView()->SelectIndex(2);
  ASSERT_TRUE(frame.Enabled(kIdRecordMessage));
  frame.OnCommand(kIdRecordMessage);
  // Record is a checkable action: the first call starts recording into slot 2, and calling it
  // again stops.
  ASSERT_EQ(frame.RecordingSlot(), 2);
  EXPECT_TRUE(frame.Action(kIdRecordMessage)->isChecked());
  EXPECT_EQ(frame.UserInterface().PromptText(), "Recording...\n(Press again to stop)");
  // The list is disabled while recording and enabled again after the stop.
  EXPECT_FALSE(frame.CommandView()->isEnabled());
  // Pump lets some recording time pass, so that the stored message has a non-zero bit count.
  Pump(300);
  frame.OnCommand(kIdRecordMessage);  // stop
  ASSERT_TRUE(WaitUntil([&] { return frame.RecordingSlot() < 0; }));
  EXPECT_TRUE(frame.CommandView()->isEnabled());
  EXPECT_FALSE(frame.UserInterface().PromptVisible());
  ASSERT_TRUE(WaitUntil([&] {
    frame.OnIdle();
    return fixture.CommandText(2, Column::kColumnLabel) == "Recorded Message";
  }));
  EXPECT_GT(fixture.Simulator().State().messages[2].bits, 0);

  frame.CommandView()->SelectIndex(2);
  ASSERT_TRUE(frame.Enabled(kIdPlayMessage));
  frame.OnCommand(kIdPlayMessage);
  // Either byte counts as proof that a play request was sent.
  EXPECT_TRUE(fixture.Simulator().BytesToModule().find('w') != std::string::npos ||
              fixture.Simulator().BytesToModule().find('p') != std::string::npos);
  // The erase is confirmed, so the slot goes back to "Empty Slot" with 0 bits.
  frame.OnCommand(kIdEraseMessage);
  frame.OnIdle();
  EXPECT_EQ(fixture.CommandText(2, Column::kColumnLabel), "Empty Slot");
  EXPECT_EQ(fixture.Simulator().State().messages[2].bits, 0);
  EXPECT_TRUE(fixture.Answers().AnyTextContains("This operation will erase the selected message."));
}

TEST(DeskMainWindow, PlaySoundSendsTheSentence) {
  CDeskFixture fixture;
  CMainFrame& frame = fixture.Frame();
  ASSERT_TRUE(fixture.ConnectAndRead());
  ASSERT_TRUE(fixture.SelectGroup(17));
  frame.CommandView()->SelectIndex(2);
  ASSERT_TRUE(frame.Enabled(kIdPlaySound));
  fixture.Simulator().ClearTranscript();
  frame.OnCommand(kIdPlaySound);
  EXPECT_FALSE(fixture.Simulator().BytesToModule().empty());
  EXPECT_TRUE(fixture.Answers().Shown().empty());
}

TEST(DeskMainWindow, ResetExportAndImportCommands) {
  CDeskFixture fixture;
  CMainFrame& frame = fixture.Frame();
  ASSERT_TRUE(fixture.ConnectAndRead());
  const QString path = fixture.Folder() + "/commands.vrcmd";
  // The chooser returns the same path for export and import and ignores its flag, so no file
  // dialog opens.
  CMainFrame::SetFileChooser([&](bool) { return path; });

  ASSERT_TRUE(frame.Enabled(kIdExportCommands));
  frame.OnCommand(kIdExportCommands);
  // The export is given up to 60 s of background work before the file is checked.
  ASSERT_TRUE(fixture.WaitIdle(60000));
  EXPECT_TRUE(QFile::exists(path));

  frame.OnCommand(kIdResetCommands);
  EXPECT_TRUE(fixture.Answers().AnyTextContains(
      "This operation will delete all commands and groups you have defined."));
  // The reset asks for confirmation and then reports success; group 1 then shows 0 commands.
  EXPECT_TRUE(fixture.Answers().AnyTextContains("Reset completed successfully."));
  frame.OnIdle();
  EXPECT_EQ(GroupCount(frame, 1), "0");
  EXPECT_TRUE(fixture.Simulator().State().groups[1].commands.empty());

  ASSERT_TRUE(frame.Enabled(kIdImportCommands));
  frame.OnCommand(kIdImportCommands);
  ASSERT_TRUE(fixture.WaitIdle(60000));
  // The import is complete only once the store's content is complete and no work is busy; OnIdle
  // runs inside the wait so the view keeps up.
  ASSERT_TRUE(WaitUntil([&] {
    frame.OnIdle();
    return frame.Data().store.ContentComplete() && frame.BusyCount() == 0;
  }));
  frame.OnIdle();
  EXPECT_EQ(fixture.Simulator().State().groups[1].commands.size(), 4u);
  EXPECT_EQ(fixture.Simulator().State().groups[1].commands[1].label, "LIGHTS_OFF");
  EXPECT_EQ(GroupCount(frame, 1), "4");
  // The chooser is static, so it is cleared to keep it from reaching later tests.
  CMainFrame::SetFileChooser({});
}

TEST(DeskMainWindow, SetLanguageChangesTheWordSetLabels) {
  CDeskFixture fixture;
  CMainFrame& frame = fixture.Frame();
  ASSERT_TRUE(fixture.ConnectAndRead());
  // The built-in language menu has six entries, and the action at position 3 is German.
  EXPECT_EQ(frame.BuiltinLanguageMenu()->actions().size(), 6);
  ASSERT_TRUE(fixture.SelectGroup(19));
  EXPECT_EQ(frame.RightCaption(), "Wordset 1 Command List");
  EXPECT_EQ(fixture.CommandText(0, Column::kColumnLabel), "Action");
  // Command ids for languages are consecutive from kIdBuiltinLanguageFirst, so adding 3 picks
  // German.
  frame.OnCommand(kIdBuiltinLanguageFirst + 3);  // German
  EXPECT_EQ(frame.BuiltinLanguage(), 3);
  EXPECT_TRUE(frame.BuiltinLanguageMenu()->actions()[3]->isChecked());
  frame.OnIdle();
  // After OnIdle the wordset labels switch to German, and the module's language setting becomes 3.
  EXPECT_EQ(fixture.CommandText(0, Column::kColumnLabel), "Aktion");
  EXPECT_EQ(fixture.Simulator().State().settings.language, 3);
}

}  // namespace
}  // namespace desk::test
