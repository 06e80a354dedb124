// The tool dialogs against the simulator: dial tones, I/O pins, sonic tokens (with blipwave
// as a child) and the real-time lip-sync, each through its handlers the way its buttons
// call them, plus the commands that open them from the main window.
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QSpinBox>

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "desk/app/about_dlg.h"
#include "desk/app/command_ids.h"
#include "desk/app/lipsync_dlg.h"
#include "desk/app/mouth_view.h"
#include "desk/app/pin_control_dlg.h"
#include "desk/app/sonic_dlg.h"
#include "desk/app/tone_dlg.h"
#include "gui_test_support.h"

namespace desk::test {
namespace {

// Runs `act` on the modal dialog of type D that a command opens, then lets the command return.
template <class D>
void WithModalDialog(CMainFrame& frame, int command, const std::function<void(D&)>& act) {
  // seen is set only if the timer fired inside the command's modal loop and found the dialog.
  bool seen = false;
  // A timer of this frame: it never fires after the command has returned.
  QTimer opened;
  opened.setSingleShot(true);
  QObject::connect(&opened, &QTimer::timeout, [&] {
    // A fatal failure here returns from the timer lambda only; the caller's check on seen then
    // fails.
    ASSERT_TRUE(WaitUntil([] { return qobject_cast<D*>(QApplication::activeModalWidget()) != nullptr; }, 5000));
    auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
    seen = true;
    act(*dialog);
    // Rejecting ends the dialog's modal loop, so OnCommand returns and the test goes on.
    if (dialog->isVisible()) dialog->reject();
  });
  // A zero timeout fires on the first pass of an event loop, which is the one the dialog runs
  // modally.
  opened.start(0);
  // Blocks until the dialog is closed.
  frame.OnCommand(command);
  EXPECT_TRUE(seen);
}

// Bytes to the module with their times, one command letter at a time.
struct SentCommand {
  std::string bytes;
  std::uint64_t firstUs = 0;
  // Zero means no reply yet.
  std::uint64_t replyUs = 0;  // the first byte back after it
};

// Splits the transcript into the module commands that start with `letter`.
std::vector<SentCommand> CommandsStartingWith(const std::vector<sim::SimTranscriptEntry>& transcript, char letter) {
  std::vector<SentCommand> commands;
  // The command that is open for more bytes, or null before the first command letter.
  SentCommand* open = nullptr;
  for (const sim::SimTranscriptEntry& entry : transcript) {
    if (entry.direction == sim::Direction::kToModule) {
      // A byte equal to the letter starts a new command, so "w@BC w@CC" with replies in between
      // gives two commands.
      if (entry.byte == static_cast<std::uint8_t>(letter)) {
        commands.push_back(SentCommand{std::string(1, letter), entry.timeUs, 0});
        open = &commands.back();
      } else if (open != nullptr && open->replyUs == 0) {
        // After the first reply, further bytes that are not the letter are left out.
        open->bytes += static_cast<char>(entry.byte);
      }
    } else if (open != nullptr && open->replyUs == 0) {
      // Only the first reply byte after a command sets its reply time.
      open->replyUs = entry.timeUs;
    }
  }
  return commands;
}

TEST(ToneDuration, IsTheNearestMultipleOf40Within40To1280) {
  // Pairs of typed and used durations. 1259 / 40 is 31.475 and gives 1240, while 1260 / 40 is 31.5
  // and rounds up to 1280; 59 gives 40, and values at or below zero are raised to 40.
  const std::pair<int, int> cases[] = {{100, 120}, {10, 40}, {5000, 1280}, {1000, 1000}, {1259, 1240},
                                       {1260, 1280}, {0, 40},    {-300, 40},   {40, 40},     {59, 40}};
  for (const auto& [typed, used] : cases) EXPECT_EQ(NormalizeToneDuration(typed), used) << typed;
  // Digits, the comma, "*", "#" and the capital "D" stay; spaces and the lowercase "a" and "b" are
  // dropped.
  EXPECT_EQ(ComposableNumber(QStringLiteral("12,3a b*#D")), "12,3*#D");
}

TEST(DialTones, KeypadPlaysWithTheNormalisedDuration) {
  CDeskFixture fixture;
  ASSERT_TRUE(fixture.ConnectAndRead());
  CToneDlg dialog(fixture.Frame().Data(), &fixture.Frame());
  dialog.show();
  // The dialog opens with 120 ms and the full keypad in the number field.
  EXPECT_EQ(dialog.DurationEdit()->text(), "120");
  EXPECT_EQ(dialog.NumberEdit()->text(), "123 A 456 B 789 C *0# D");
  // Typed durations are used as the module takes them, and shown so.
  for (const auto& [typed, shown, code] : {std::tuple{"100", "120", 'C'}, {"10", "40", 'A'}, {"5000", "1280", '`'}}) {
    fixture.Simulator().ClearTranscript();
    dialog.DurationEdit()->setText(QString::fromLatin1(typed));
    dialog.PlayKey(5);
    // The field is rewritten with the duration that was sent.
    EXPECT_EQ(dialog.DurationEdit()->text(), shown);
    EXPECT_EQ(fixture.Simulator().BytesToModule(), std::string("w@F") + code) << typed;
  }
  fixture.Simulator().ClearTranscript();
  dialog.PlayDialTone();
  EXPECT_EQ(fixture.Simulator().BytesToModule(), "w@@C");  // the dial tone, count 3
  EXPECT_TRUE(fixture.Answers().Shown().empty());
}

TEST(DialTones, ComposePausesOneSecondAtACommaAndDropsOtherCharacters) {
  CDeskFixture fixture;
  ASSERT_TRUE(fixture.ConnectAndRead());
  CToneDlg dialog(fixture.Frame().Data(), &fixture.Frame());
  dialog.show();
  dialog.NumberEdit()->setText(QStringLiteral("12,3a"));
  fixture.Simulator().ClearTranscript();
  dialog.Compose();
  // The dropped character is also taken out of the field.
  EXPECT_EQ(dialog.NumberEdit()->text(), "12,3");
  const std::vector<SentCommand> tones = CommandsStartingWith(fixture.Simulator().Transcript(), 'w');
  // Three tones for "1", "2" and "3"; the comma sends nothing.
  ASSERT_EQ(tones.size(), 3u);
  EXPECT_EQ(tones[0].bytes, "w@BC");
  EXPECT_EQ(tones[1].bytes, "w@CC");
  EXPECT_EQ(tones[2].bytes, "w@DC");
  EXPECT_LT(tones[0].firstUs, tones[1].firstUs);
  // Each tone lasts its 120 ms of module time before the module answers.
  const double scale = fixture.Simulator().TimeScale();
  // 120 ms of module time in transcript time, with 10% slack.
  for (const SentCommand& tone : tones) EXPECT_GE(tone.replyUs - tone.firstUs, 120 * 1000 * scale * 0.9);
  // The comma waits a second after the module finished tone 2.
  EXPECT_GE(tones[2].firstUs - tones[1].replyUs, 995u * 1000u);
  EXPECT_TRUE(fixture.Answers().Shown().empty());
}

TEST(PinControl, SixPinsFromVersion8AndTheValuesRead) {
  // Versions below 8 get three pins, 8 and later six.
  EXPECT_EQ(PinCountForVersion(7), 3);
  EXPECT_EQ(PinCountForVersion(8), 6);
  EXPECT_EQ(PinCountForVersion(12), 6);
  CDeskFixture fixture;
  fixture.Simulator().ModifyState([](sim::SimModuleState& state) {
    state.idChar = 'I';  // version ID 8
    // pins is 0-based, so pins[1] is IO2 and pins[5] is IO6, read back in the status texts below.
    state.pins[1].inputLevel = 0;
    state.pins[5].inputLevel = 1;
  });
  CMainFrame& frame = fixture.Frame();
  ASSERT_TRUE(fixture.ConnectAndRead());
  ASSERT_EQ(frame.VersionId(), 8);
  ASSERT_TRUE(frame.Enabled(kIdConfigurePins));
  WithModalDialog<CPinControlDlg>(frame, kIdConfigurePins, [&](CPinControlDlg& dialog) {
    ASSERT_EQ(dialog.PinCount(), 6);
    // Nothing is shown chosen before the user chooses.
    for (int pin = 1; pin <= 6; ++pin)
      for (int mode = 0; mode < CPinControlDlg::kModeCount; ++mode)
        EXPECT_FALSE(qobject_cast<QRadioButton*>(dialog.Control(CPinControlDlg::ModeButtonId(pin, mode)))->isChecked());
    fixture.Simulator().ClearTranscript();
    dialog.ChooseMode(6, CVoiceModule::kPinInputWeakPullUp);
    EXPECT_EQ(fixture.Simulator().BytesToModule(), "qGE ");  // and the pull of the level
    EXPECT_EQ(dialog.StatusText(6), "Pin IO6 - Value: 1");
    // After choosing the weak pull-up, button 4 of pin 6 is the one checked.
    EXPECT_TRUE(qobject_cast<QRadioButton*>(dialog.Control(CPinControlDlg::ModeButtonId(6, 4)))->isChecked());
    dialog.ChooseMode(2, CVoiceModule::kPinInputHiZ);
    EXPECT_EQ(dialog.StatusText(2), "Pin IO2 - Value: 0");
    dialog.ChooseMode(3, CVoiceModule::kPinOutputHigh);
    EXPECT_EQ(dialog.StatusText(3), "Pin IO3 - Value: 1");
    // pins[2] is IO3, the pin just set to output high.
    EXPECT_EQ(fixture.Simulator().State().pins[2].mode, 1);
    // A reading that goes wrong shows "?".
    sim::SimFault noise;
    noise.kind = sim::SimFault::Kind::kGarbage;
    // One garbage reply makes the next pin reading fail.
    noise.count = 1;
    fixture.Simulator().InjectFault(noise);
    dialog.ChooseMode(6, CVoiceModule::kPinInputStrongPullUp);
    EXPECT_EQ(dialog.StatusText(6), "Pin IO6 - Value: ?");
  });
  // The failed reading also raises an error box.
  EXPECT_TRUE(fixture.Answers().AnyTextContains("or invalid arguments."));
}

// A token tool environment of the test: blipwave from the build, a player that only looks
// at the file, a file chooser and folder opener that answer and record.
struct TestTokenTools {
  TokenToolEnvironment Environment() {
    TokenToolEnvironment environment;
    environment.programFolder = ORVANI_BIN_DIR;
    environment.playWave = [this](const std::string& wave) {
      // Records the path, the size (-1 if no file was there) and the first four bytes, then
      // reports success without playing anything.
      played.push_back(wave);
      QFile file(QString::fromStdString(wave));
      playedSizes.push_back(file.exists() ? file.size() : -1);
      if (file.open(QIODevice::ReadOnly)) playedHeaders.push_back(file.read(4));
      return true;
    };
    // Returns whatever the test set in chosen, an empty string by default.
    environment.chooseFile = [this](QWidget*) { return chosen; };
    environment.openFolder = [this](const QString& folder) { opened << folder; };
    return environment;
  }
  std::vector<std::string> played;
  std::vector<qint64> playedSizes;
  std::vector<QByteArray> playedHeaders;
  QString chosen;
  QStringList opened;
};

TEST(SonicNet, PlayAndGenerateRunBlipwaveWithoutAModule) {
  CDeskFixture fixture;
  TestTokenTools tools;
  CSonicDlg dialog(fixture.Frame().Data(), fixture.Frame().UserInterface(), false, tools.Environment(),
                   &fixture.Frame());
  dialog.show();
  // Send and Listen need a module, so they are off when the dialog is made without one.
  EXPECT_FALSE(dialog.Control(CSonicDlg::kSendId)->isEnabled());
  EXPECT_FALSE(dialog.Control(CSonicDlg::kListenId)->isEnabled());
  EXPECT_TRUE(dialog.Control(CSonicDlg::kPlayId)->isEnabled());
  EXPECT_TRUE(dialog.Control(CSonicDlg::kGenerateId)->isEnabled());

  dialog.SetLongTokens(true);
  dialog.IndexBox()->setValue(200);
  dialog.Play();
  ASSERT_EQ(tools.played.size(), 1u);
  // ".../tokXXXXXX_200.wav", one 8-bit token of 24231 samples.
  const QFileInfo wave(QString::fromStdString(tools.played[0]));
  // The file name has a "tok" prefix and the token index after an underscore.
  EXPECT_TRUE(wave.fileName().startsWith("tok")) << tools.played[0];
  EXPECT_TRUE(wave.fileName().endsWith("_200.wav")) << tools.played[0];
  EXPECT_EQ(tools.playedSizes[0], 46 + 2 * 24231);
  EXPECT_EQ(tools.playedHeaders[0], "RIFF");
  EXPECT_FALSE(wave.exists());  // removed after playing
  // left(9) takes "tok" and the six characters after it, so "tokab12cd_200.wav" gives
  // "tokab12cd.tmp", which must not be left behind.
  EXPECT_FALSE(QFile::exists(wave.absolutePath() + "/" + wave.fileName().left(9) + ".tmp"));

  dialog.SetLongTokens(false);
  tools.chosen = fixture.Folder() + "/beep.wav";
  // With short tokens, Generate writes one file per index, 0 to 15, named after the chosen file
  // with a three-digit suffix.
  dialog.Generate();
  ASSERT_TRUE(fixture.Answers().AnyTextContains("The generated files will be saved in the folder:\r\n    \"" +
                                                fixture.Folder().toStdString() + "\"\r\n"));
  EXPECT_TRUE(fixture.Answers().AnyTextContains("\"beep_000.wav\"    to    \"beep_015.wav\""));
  EXPECT_TRUE(QFile::exists(fixture.Folder() + "/beep_000.wav"));
  EXPECT_TRUE(QFile::exists(fixture.Folder() + "/beep_015.wav"));
  EXPECT_FALSE(QFile::exists(fixture.Folder() + "/beep_016.wav"));
  // The folder of the generated files is opened once.
  EXPECT_EQ(tools.opened, QStringList{fixture.Folder()});

  // A program that cannot be run plays nothing and says why.
  TestTokenTools missing;
  TokenToolEnvironment nowhere = missing.Environment();
  // A folder that does not exist, so blipwave cannot be started.
  nowhere.programFolder = (fixture.Folder() + "/no-such-folder").toStdString();
  CSonicDlg other(fixture.Frame().Data(), fixture.Frame().UserInterface(), false, nowhere, &fixture.Frame());
  other.Play();
  EXPECT_TRUE(missing.played.empty());
  EXPECT_TRUE(fixture.Answers().AnyTextContains("Could not run the sound token generator.\n"));
}

TEST(SonicNet, ShortTokensLowerTheIndexTo15) {
  CDeskFixture fixture;
  TestTokenTools tools;
  CSonicDlg dialog(fixture.Frame().Data(), fixture.Frame().UserInterface(), false, tools.Environment(),
                   &fixture.Frame());
  EXPECT_EQ(dialog.IndexBox()->maximum(), 15);
  EXPECT_EQ(dialog.RejectionSlider()->value(), 1);
  // Choosing long tokens raises the maximum index to 255.
  qobject_cast<QRadioButton*>(dialog.Control(CSonicDlg::kLongId))->click();
  EXPECT_EQ(dialog.IndexBox()->maximum(), 255);
  dialog.IndexBox()->setValue(200);
  qobject_cast<QRadioButton*>(dialog.Control(CSonicDlg::kShortId))->click();
  // Going back to short tokens lowers 200 to the new maximum of 15.
  EXPECT_EQ(dialog.IndexBox()->value(), 15);
  EXPECT_EQ(dialog.IndexBox()->maximum(), 15);
}

TEST(SonicNet, ListensOnceAndContinuouslyUntilStopped) {
  CDeskFixture fixture;
  ASSERT_TRUE(fixture.ConnectAndRead());
  CMainFrame& frame = fixture.Frame();
  TestTokenTools tools;
  CSonicDlg dialog(frame.Data(), frame.UserInterface(), true, tools.Environment(), &frame);
  dialog.show();
  dialog.SetLongTokens(true);

  // Once, with a timeout: the token is told in a box and lands in the index.
  ASSERT_TRUE(fixture.Simulator().Queue("next token: 7"));
  dialog.TimeoutBox()->setValue(500);
  fixture.Simulator().ClearTranscript();
  dialog.Listen();
  // With a timeout, listening ends when the token is received.
  EXPECT_EQ(fixture.Simulator().BytesToModule(), "fIBAS  ");  // 8 bits, rejection 1, 18 units; two pulls
  EXPECT_TRUE(fixture.Answers().AnyTextContains("Received Token 7"));
  EXPECT_EQ(dialog.IndexBox()->value(), 7);
  EXPECT_FALSE(dialog.Listening());

  // Continuously: every token heard is shown and the module listens again.
  ASSERT_TRUE(fixture.Simulator().Queue("next token: 34 after 2000"));
  // A timeout of zero makes listening continuous until stopped.
  dialog.TimeoutBox()->setValue(0);
  dialog.Listen();
  ASSERT_TRUE(dialog.Listening());
  EXPECT_EQ(dialog.ListenButton()->text(), "St&op");
  EXPECT_EQ(frame.UserInterface().PromptText(), "Continuos listening...");
  // While listening, every control but the listen button is off.
  EXPECT_FALSE(dialog.Control(CSonicDlg::kSendId)->isEnabled());
  EXPECT_FALSE(dialog.Control(CSonicDlg::kPlayId)->isEnabled());
  EXPECT_TRUE(dialog.Control(CSonicDlg::kListenId)->isEnabled());
  ASSERT_TRUE(WaitUntil([&] { return frame.UserInterface().PromptText() == "Received Token 34. Now listening..."; }));
  EXPECT_EQ(dialog.IndexBox()->value(), 34);
  EXPECT_TRUE(dialog.Listening());
  // Listening again after the token: a second "f" with the same values.
  ASSERT_TRUE(WaitUntil([&] { return CommandsStartingWith(fixture.Simulator().Transcript(), 'f').size() >= 3; }));

  fixture.Simulator().ClearTranscript();
  dialog.StopListening();
  EXPECT_FALSE(dialog.Listening());
  EXPECT_EQ(dialog.ListenButton()->text(), "&Listen");
  // Stopping hides the prompt and turns the button back to Listen.
  EXPECT_FALSE(frame.UserInterface().PromptVisible());
  EXPECT_EQ(fixture.Simulator().BytesToModule(), "bb");  // the interrupt
  EXPECT_TRUE(dialog.Control(CSonicDlg::kSendId)->isEnabled());
}

TEST(SonicNet, DelayedTokenClosesTheDialogWithTheMixingNotice) {
  CDeskFixture fixture;
  CMainFrame& frame = fixture.Frame();
  ASSERT_TRUE(fixture.ConnectAndRead());
  ASSERT_TRUE(frame.Enabled(kIdSonicNet));
  fixture.Simulator().ClearTranscript();
  bool closed = false;
  WithModalDialog<CSonicDlg>(frame, kIdSonicNet, [&](CSonicDlg& dialog) {
    dialog.SetLongTokens(true);
    dialog.IndexBox()->setValue(200);
    dialog.DelayBox()->setValue(1000);
    // With a delay set, sending closes the dialog and shows the mixing notice.
    dialog.Send();
    closed = !dialog.isVisible();
  });
  EXPECT_TRUE(closed);
  EXPECT_EQ(fixture.Simulator().BytesToModule(), "jIGIBE");
  EXPECT_TRUE(fixture.Answers().AnyTextContains(kTokenMixNotice));
}

TEST(Mouth, ClosedLipsLie3PixelsApartAndOpenWithThePosition) {
  const QRect control(0, 0, 230, 130);
  // Element 3 is the middle of the upper lip, element 9 the middle of the lower one.
  const QPainterPath closed = CMouthView::MouthPath(control, 0);
  EXPECT_EQ(closed.elementAt(3).y, 65);
  EXPECT_EQ(closed.elementAt(9).y, 68);
  const QPainterPath widest = CMouthView::MouthPath(control, 31);
  // At position 31 each lip moves 31 * 100 * 3 / 248 = 37 pixels in integer division, so the upper
  // lip is at 28 and the lower at 105.
  EXPECT_EQ(widest.elementAt(3).y, 65 - 31 * 100 * 3 / 248);
  EXPECT_EQ(widest.elementAt(9).y, 68 + 31 * 100 * 3 / 248);
  // The left corner sits 50 left of the middle, at 65.
  EXPECT_EQ(widest.elementAt(0).x, 115 - 200 / 4);
}

// Whether another thread could take the module's lock now.
bool ModuleLockFree(CVoiceModule& module) {
  bool free = false;
  // Probed from a separate thread, so a lock held by the test's own thread counts as taken; a lock
  // obtained is released at once.
  std::thread probe([&] {
    free = module.try_lock();
    if (free) module.unlock();
  });
  // Joined before free is read, so the value is the probe's.
  probe.join();
  return free;
}

TEST(LipSync, PositionsReachTheMouthUntilTheModuleEndsIt) {
  CDeskFixture fixture;
  CMainFrame& frame = fixture.Frame();
  ASSERT_TRUE(fixture.ConnectAndRead());
  ASSERT_TRUE(frame.Enabled(kIdLipSync));
  // The module sends these positions, then ends the lip-sync on its own with the last one, 9.
  ASSERT_TRUE(fixture.Simulator().Queue("next lipsync: positions 31 31 31 31 31 31 31 31 9"));
  QList<int> seen;
  QTimer watch;
  CLipsyncDlg* watched = nullptr;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    // Records each position the mouth shows, once per change, only while the dialog is watched.
    if (watched != nullptr && (seen.isEmpty() || seen.back() != watched->Mouth()->Position()))
      seen << watched->Mouth()->Position();
  });
  WithModalDialog<CLipsyncDlg>(frame, kIdLipSync, [&](CLipsyncDlg& dialog) {
    EXPECT_EQ(dialog.Mouth()->Position(), 15);
    EXPECT_EQ(dialog.ThresholdEdit()->value(), 270);
    EXPECT_FALSE(dialog.Control(CLipsyncDlg::kStopId)->isEnabled());
    fixture.Simulator().ClearTranscript();
    watched = &dialog;
    // Sampled every millisecond, so the run of 31s is caught while it lasts.
    watch.start(1);
    dialog.Start();
    // Only the first six bytes are compared; the following reads are left out.
    EXPECT_EQ(fixture.Simulator().BytesToModule().substr(0, 6), "l@IOAA");
    ASSERT_TRUE(dialog.Running());
    EXPECT_FALSE(dialog.Control(CLipsyncDlg::kStartId)->isEnabled());
    EXPECT_TRUE(dialog.Control(CLipsyncDlg::kStopId)->isEnabled());
    // The lip-sync holds the module from start to stop.
    EXPECT_FALSE(ModuleLockFree(frame.Data().module));
    // The module ends the lip-sync itself, after which Running turns false.
    ASSERT_TRUE(WaitUntil([&] { return !dialog.Running(); }, 10000));
    watch.stop();
    watched = nullptr;
    // The mouth keeps the last position the module sent.
    EXPECT_EQ(dialog.Mouth()->Position(), 9);
    EXPECT_TRUE(dialog.Control(CLipsyncDlg::kStartId)->isEnabled());
    EXPECT_TRUE(ModuleLockFree(frame.Data().module));
  });
  EXPECT_TRUE(seen.contains(31)) << seen.size();
  EXPECT_TRUE(fixture.Answers().Shown().empty());  // the module's own end is quiet
}

TEST(LipSync, AFailedReadStopsIt) {
  CDeskFixture fixture;
  CMainFrame& frame = fixture.Frame();
  ASSERT_TRUE(fixture.ConnectAndRead());
  CLipsyncDlg dialog(frame.Data(), true, &frame);
  dialog.show();
  dialog.Start();
  ASSERT_TRUE(dialog.Running());
  // The mouth leaving 15 shows positions are being read before the fault is injected.
  ASSERT_TRUE(WaitUntil([&] { return dialog.Mouth()->Position() != 15; }, 10000));  // the demo mouth moves
  sim::SimFault noise;
  noise.kind = sim::SimFault::Kind::kGarbage;
  noise.count = 1;
  fixture.Simulator().InjectFault(noise);
  // One garbage reply makes the running read fail, which ends the lip-sync.
  ASSERT_TRUE(WaitUntil([&] { return !dialog.Running(); }, 10000));
  // The error box names the unexpected byte.
  EXPECT_TRUE(fixture.Answers().AnyTextContains("Unexpected reply (0xA5).\n"));
  EXPECT_TRUE(ModuleLockFree(frame.Data().module));
  EXPECT_TRUE(dialog.Control(CLipsyncDlg::kStartId)->isEnabled());
  // Closing while it runs stops it too.
  dialog.Start();
  ASSERT_TRUE(dialog.Running());
  // Rejecting while running stops the lip-sync and releases the module before returning.
  dialog.reject();
  EXPECT_FALSE(dialog.Running());
  EXPECT_TRUE(ModuleLockFree(frame.Data().module));
}

TEST(AboutBox, ShowsTheBuildsVersionAndOpensWithoutAModule) {
  CDeskFixture fixture;
  // The version text is built from the three version numbers of the build, with build number 0.
  EXPECT_EQ(ProgramVersionText(), QStringLiteral("Version %1.%2.%3 (Build 0)")
                                      .arg(ORVANI_VERSION_MAJOR)
                                      .arg(ORVANI_VERSION_MINOR)
                                      .arg(ORVANI_VERSION_PATCH));
  ASSERT_TRUE(fixture.Frame().Enabled(kIdAbout));
  // The About command opens its dialog with no module connected.
  WithModalDialog<CAboutDlg>(fixture.Frame(), kIdAbout, [](CAboutDlg& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "About Orvani Desk");
  });
}

}  // namespace
}  // namespace desk::test
