// The frame without a module: the command table, menus and toolbar built from it, the
// enable rules as the window shows them, the label rules, the settings file, the
// interface-language restart, and the dialogs' fixed texts.
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QToolBar>

#include <gtest/gtest.h>

#include <set>

#include "common/platform/paths.h"
#include "common/platform/profile_file.h"
#include "common/platform/virtual_port_lock.h"
#include "desk/app/app_start.h"
#include "desk/app/command_ids.h"
#include "desk/app/command_table.h"
#include "desk/app/label_validator.h"
#include "desk/app/params_dlg.h"
#include "desk/app/prompt_dlg.h"
#include "desk/app/voice_command_view.h"
#include "desk/app/voice_groups_view.h"
#include "gui_test_support.h"
#include "tests/common/serial/sysfs_fixture.h"

namespace desk::test {
namespace {

TEST(DeskCommandTable, EveryMenuAndToolbarEntryIsInTheTableOnce) {
  std::set<int> ids;
  for (const CommandInfo& info : CommandTable()) EXPECT_TRUE(ids.insert(info.id).second) << info.id;
  std::set<int> inMenus;
  for (const MenuLayout& menu : MenuLayouts())
    for (int id : menu.items)
      if (id != kMenuSeparator) {
        EXPECT_TRUE(ids.count(id)) << id;
        EXPECT_TRUE(inMenus.insert(id).second) << id;
      }
  EXPECT_EQ(inMenus, ids);  // every command is reachable from a menu
  for (int id : ToolbarLayout()) {
    if (id == kMenuSeparator || id == kIdProgressSlot) continue;
    EXPECT_TRUE(ids.count(id)) << id;
  }
  EXPECT_EQ(ToolbarLayout().back(), kIdProgressSlot);
  // Language k ends the loop with the identifier minus 185.
  EXPECT_EQ(kIdLanguageFirst + 2 - 185, kRestartExitCodeBase + 2);
}

std::string MainWndPos(const platform::CProgramSettings& settings) {
  return platform::GetProfileString(settings.SettingsFilePath(), "Settings", "MainWndPos", "*");
}

TEST(DeskFrame, MenusToolbarStatusBarAndPanes) {
  EnsureApplication();
  QTemporaryDir folder;
  SysfsFixture tree;
  tree.AddUsbPort("ttyUSB1", "0403", "6001", "0600", "FT232R USB UART");
  tree.AddUsbPort("ttyUSB0", "0403", "6001", "0600", "FT232R USB UART");
  const auto settings = MakeSettings(folder.path());
  const auto ports = MakePortList(*settings, PortSources{tree.sys(), tree.ports()});
  CMainFrame frame(*settings, *ports);
  frame.show();
  EXPECT_TRUE(frame.windowTitle().startsWith("Orvani Desk - v1.0."));
  const QList<QAction*> menus = frame.menuBar()->actions();
  ASSERT_EQ(menus.size(), 4);
  EXPECT_EQ(menus[0]->text(), "&File");
  EXPECT_EQ(menus[3]->text(), "&Help");
  QAction* train = frame.Action(kIdTrainCommand);
  EXPECT_EQ(train->text(), "&Train Command");
  EXPECT_EQ(train->shortcut(), QKeySequence(Qt::Key_Return));
  EXPECT_EQ(train->statusTip(), "Train recognition of the selected command or add more training");
  EXPECT_EQ(train->toolTip(), "Train Command (ENTER)");
  EXPECT_EQ(frame.Action(kIdRemoveCommand)->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_Delete));
  // The port box and the progress bar sit in their toolbar slots.
  EXPECT_EQ(frame.PortCombo()->count(), 2);
  EXPECT_EQ(frame.PortMenu()->actions().size(), 2);
  EXPECT_TRUE(frame.PortMenu()->actions()[0]->isChecked());
  EXPECT_EQ(frame.ToolBar()->widgetForAction(frame.ToolBar()->actions().last()), frame.ProgressBar());
  EXPECT_EQ(frame.ToolBar()->widgetForAction(frame.ToolBar()->actions()[3]), frame.PortCombo());
  EXPECT_EQ(frame.LeftCaption(), "Group List");
  EXPECT_EQ(frame.GroupsView()->topLevelItem(17)->text(CVoiceGroupsView::kColumnIndex), "n/a");
  EXPECT_EQ(frame.GroupsView()->topLevelItemCount(), 22);
  // Nothing before identification under Set Language.
  EXPECT_TRUE(frame.BuiltinLanguageMenu()->actions().isEmpty());

  // Disconnected: Connect, Port, Language, the two update pages (the port is free), Sonic Net (its
  // tokens need no module) and the windows of their own are on; later parts off.
  for (const CommandInfo& info : CommandTable()) {
    const bool expected = info.id == kIdConnect || info.id == kIdPort || info.id == kIdLanguage ||
                          info.id == kIdRecognitionSettings || info.id == kIdExit ||
                          info.id == kIdUpdateCustomData || info.id == kIdUpdateFirmware || info.id == kIdSonicNet ||
                          info.id == kIdAbout;
    EXPECT_EQ(frame.Action(info.id)->isEnabled(), expected) << info.id;
  }
  // A disabled command does nothing, whatever key reached it.
  frame.OnCommand(kIdTrainCommand);
  frame.OnCommand(kIdResetAll);

  // Choosing a port stores it.
  frame.PortMenu()->actions()[1]->trigger();
  EXPECT_EQ(settings->LoadComPort(), "ttyUSB1");
  EXPECT_EQ(frame.CurrentPort(), "ttyUSB1");
  EXPECT_EQ(frame.PortCombo()->currentIndex(), 1);
  // The connection pane gets half the width.
  frame.resize(900, 500);
  Pump(10);
  EXPECT_EQ(frame.findChild<QLabel*>("ConnectionPane")->width(), 450);
}

// With no saved position the group list gets its columns' width and the command list the rest,
// which is most of the window.
TEST(DeskFrame, FirstStartLeavesTheCommandListMostOfTheWidth) {
  EnsureApplication();
  QTemporaryDir folder;
  SysfsFixture tree;
  const auto settings = MakeSettings(folder.path());
  const auto noPorts = MakePortList(*settings, PortSources{tree.sys(), tree.ports()});
  CMainFrame frame(*settings, *noPorts);
  frame.show();
  Pump(10);
  const QList<int> sizes = frame.Splitter()->sizes();
  ASSERT_EQ(sizes.size(), 2);
  EXPECT_GT(sizes[1], sizes[0]);
  EXPECT_GE(sizes[0], frame.GroupsView()->TotalColumnWidth());
}

TEST(DeskFrame, PlacementAndSplitterComeBack) {
  EnsureApplication();
  QTemporaryDir folder;
  SysfsFixture tree;
  const auto settings = MakeSettings(folder.path());
  const auto noPorts = MakePortList(*settings, PortSources{tree.sys(), tree.ports()});
  {
    CMainFrame frame(*settings, *noPorts);
    frame.show();
    frame.setGeometry(40, 50, 800, 420);
    frame.Splitter()->setSizes({260, 540});
    Pump(10);
    frame.close();
  }
  EXPECT_EQ(MainWndPos(*settings), "40,50,840,470,1,0,0,0");
  EXPECT_EQ(settings->LoadSplitterPosition(), 260);
  CMainFrame again(*settings, *noPorts);
  again.show();
  Pump(10);
  EXPECT_EQ(again.geometry(), QRect(40, 50, 800, 420));
  EXPECT_EQ(again.Splitter()->sizes().first(), 260);
  // A port that is no longer there gives way to the first port found.
  settings->StoreComPort("/dev/ttyGone");
  tree.AddUsbPort("ttyACM0", "2341", "0043", "0001", "");
  const auto ports = MakePortList(*settings, PortSources{tree.sys(), tree.ports()});
  CMainFrame third(*settings, *ports);
  EXPECT_EQ(third.CurrentPort(), "ttyACM0");
  EXPECT_TRUE(third.PortMenu()->actions()[0]->isChecked());
  EXPECT_EQ(settings->LoadComPort(), "/dev/ttyGone");  // stored until the user picks another
}

TEST(DeskFrame, PortArrivalRefreshesTheListASecondLater) {
  EnsureApplication();
  QTemporaryDir folder;
  SysfsFixture tree;
  tree.AddUsbPort("ttyUSB0", "0403", "6001", "0600", "");
  const QString ports = QString::fromStdString(tree.ports());
  const auto settings = MakeSettings(folder.path());
  const auto list = MakePortList(*settings, PortSources{tree.sys(), tree.ports()});
  CMainFrame frame(*settings, *list);
  const int before = frame.PortCombo()->count();
  // A live registration: the lock first, as a serving program takes it.
  platform::CVirtualPortLock alive;
  ASSERT_TRUE(alive.Acquire((ports + "/test-arrival").toStdString()));
  ASSERT_TRUE(QFile::link("/dev/null", ports + "/test-arrival"));
  ASSERT_TRUE(WaitUntil([&] { return frame.PortRefreshPending(); }, 5000));
  EXPECT_EQ(frame.PortCombo()->count(), before);  // not yet: one second after the last change
  ASSERT_TRUE(WaitUntil([&] { return frame.PortCombo()->count() == before + 1; }, 5000));
  // In natural order: the path sorts before "ttyUSB0".
  EXPECT_EQ(frame.PortCombo()->itemText(0), ports + "/test-arrival");
  EXPECT_EQ(frame.PortMenu()->actions()[0]->text(), ports + "/test-arrival");
  QFile::remove(ports + "/test-arrival");
  ASSERT_TRUE(WaitUntil([&] { return frame.PortCombo()->count() == before; }, 5000));
}

// The user interface's progress tasks pair up whatever their totals: a task of 0 steps
// (a bridge file announcing no packets) ends its own range, not the one still running.
TEST(DeskFrame, ProgressTasksPairUpEvenWhenEmpty) {
  EnsureApplication();
  QTemporaryDir folder;
  SysfsFixture tree;
  const auto settings = MakeSettings(folder.path());
  const auto ports = MakePortList(*settings, PortSources{tree.sys(), tree.ports()});
  CMainFrame frame(*settings, *ports);
  CProgressTracker& progress = frame.Data().progress;
  const std::size_t idle = progress.OpenRanges();
  CQtUserInterface& ui = frame.UserInterface();
  ui.BeginProgress(10);
  ui.AdvanceProgress(4);
  ui.BeginProgress(0);
  ui.AdvanceProgress(1);  // the empty task's: the outer one stays at 4
  ui.EndProgress();
  EXPECT_EQ(progress.OpenRanges(), idle + 1);
  EXPECT_EQ(progress.Total(), 1u + 10u);
  EXPECT_EQ(progress.Position(), 4u);
  ui.EndProgress();
  EXPECT_EQ(progress.OpenRanges(), idle);
  EXPECT_EQ(progress.Total(), 1u);
}

// What the window and the recognition settings dialog write goes through the program's
// settings file: other sections and keys stay, a bad placement is not used.
TEST(DeskSettings, FileKeepsOtherKeysAndRejectsBadPlacement) {
  EnsureApplication();
  QTemporaryDir folder;
  const QString path = folder.path() + "/Settings.ini";
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[Other]\nKey=1\n[Settings]\nLangVR=3\nMainWndPos=1,2,3\n");
  file.close();
  const auto settings = MakeSettings(folder.path());
  ASSERT_EQ(settings->SettingsFilePath(), path.toStdString());
  EXPECT_FALSE(settings->LoadWindowPlacement().has_value());
  EXPECT_EQ(settings->LoadLanguageId(), 1033);
  EXPECT_EQ(settings->LoadComPort(), "*");
  {
    CParamsDlg dialog(*settings, nullptr);
    dialog.SetCurrent({3, 1, 2, 20, 1});
    dialog.Save();
  }
  EXPECT_EQ(settings->GetRecognitionLanguage(), 3);
  EXPECT_EQ(CParamsDlg(*settings, nullptr).Saved(), (RecognitionValues{3, 1, 2, 20, 1}));
  // other sections stay apart
  EXPECT_EQ(platform::GetProfileString(path.toStdString(), "Settings", "Key", "missing"), "missing");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(file.readAll()).startsWith("[Other]\nKey=1\n[Settings]\n"));
}

TEST(DeskLabelEditor, TypedLabelsFollowTheModuleRules) {
  EnsureApplication();
  CLabelValidator validator;
  struct Case {
    QString typed;
    QValidator::State state;
    QString result;
  };
  const Case cases[] = {
      {"my cmd-1", QValidator::Acceptable, "MY_CMD_1"},
      {"a.b!c", QValidator::Acceptable, "ABC"},
      {QString(31, 'A'), QValidator::Acceptable, QString(31, 'A')},
      {QString(32, 'A'), QValidator::Invalid, ""},
      {QString(15, '1'), QValidator::Acceptable, QString(15, '1')},  // 30 module characters
      {QString(16, '1'), QValidator::Invalid, ""},                  // 32: refused
  };
  for (const Case& c : cases) {
    QString text = c.typed;
    int pos = static_cast<int>(text.size());
    EXPECT_EQ(validator.validate(text, pos), c.state) << c.typed.toStdString();
    if (c.state == QValidator::Acceptable) {
      EXPECT_EQ(text, c.result);
    }
  }
}

TEST(DeskDialogs, RecognitionSettingsValuesAndRules) {
  EnsureApplication();
  QTemporaryDir folder;
  const auto settings = MakeSettings(folder.path());
  CParamsDlg dialog(*settings, nullptr);
  // Missing keys: trailing silence used as 12 (400 ms), fast as 0.
  EXPECT_EQ(dialog.Current(), (RecognitionValues{2, 2, 1, 12, 0}));
  EXPECT_EQ(dialog.SilenceMsText()->text(), "(400 ms)");
  dialog.SilenceSlider()->setValue(0);
  EXPECT_EQ(dialog.SilenceMsText()->text(), "(100 ms)");
  dialog.SilenceSlider()->setValue(31);
  EXPECT_EQ(dialog.SilenceMsText()->text(), "(875 ms)");
  EXPECT_TRUE(dialog.SaveButton()->isEnabled());
  EXPECT_FALSE(dialog.ApplyButton()->isEnabled());  // not connected
  // Distance and fast are available when not connected, or when the module supports them.
  dialog.SetConnection(nullptr, true, 2);
  EXPECT_FALSE(dialog.DistanceButton(0)->isEnabled());
  EXPECT_FALSE(dialog.FastCheck()->isEnabled());
  dialog.SetConnection(nullptr, false, -1);
  EXPECT_TRUE(dialog.DistanceButton(0)->isEnabled());
  dialog.Save();
  EXPECT_EQ(platform::GetProfileInt(settings->SettingsFilePath(), "Settings", "TrailSil", -1), 31);
  EXPECT_FALSE(dialog.SaveButton()->isEnabled());
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(ValidRecognitionValues({0, -1, 5, 40, 7}), (RecognitionValues{3, 2, 1, 12, 0}));
  EXPECT_EQ(TrailingSilenceMs(12), 400);
}

TEST(DeskDialogs, PromptReplacesItsTextInPlace) {
  EnsureApplication();
  CQtUserInterface ui;
  QWidget owner;
  owner.resize(300, 200);
  owner.show();
  ui.SetMainWindow(&owner);
  ui.ShowPrompt("Speak now...");
  CPromptDlg* first = ui.Prompt();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isVisible());
  EXPECT_FALSE(owner.isEnabled());
  ui.ShowPrompt("Exporting command 1 in group 2...\r\n(Please wait)");
  EXPECT_EQ(ui.Prompt(), first);
  EXPECT_EQ(ui.PromptText(), "Exporting command 1 in group 2...\n(Please wait)");
  EXPECT_TRUE(first->windowFlags().testFlag(Qt::FramelessWindowHint));
  ui.HidePrompt();
  EXPECT_EQ(ui.Prompt(), nullptr);
  EXPECT_TRUE(owner.isEnabled());
}

TEST(DeskInterfaceLanguage, RestartComesBackInTheChosenLanguage) {
  EnsureApplication();
  QTemporaryDir folder;
  StartOptions options;
  options.programPath = std::string(DESK_TEST_LANGUAGES) + "/orvanidesk";
  options.settingsFolder = folder.path().toStdString();
  options.ports = PortSources{(folder.path() + "/sys").toStdString(), ""};
  QStringList fileMenus;
  QStringList languageMenus;
  int shown = 0;
  options.onShown = [&](CMainFrame& frame) {
    ++shown;
    QTimer::singleShot(0, &frame, [&, f = &frame] {
      fileMenus << f->menuBar()->actions()[0]->text();
      QStringList names;
      for (QAction* action : f->InterfaceLanguageMenu()->actions())
        names << action->text() + (action->isChecked() ? "*" : "");
      languageMenus << names.join(",");
      if (shown == 1) {
        f->setGeometry(30, 40, 700, 400);
        // German is the first file in name order (1031 before 1040).
        f->OnCommand(kIdLanguageFirst + 0);
      } else {
        f->close();
      }
    });
  };
  const int exitCode = RunMainWindowLoop(options);
  EXPECT_EQ(exitCode, kNormalExitCode);
  EXPECT_EQ(ProcessExitCode(exitCode), 0);  // a closed window is a normal end of the program
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(fileMenus, (QStringList{"&File", "&Datei"}));
  EXPECT_EQ(languageMenus, (QStringList{"German,Italian", "German*,Italian"}));
  const platform::CProgramSettings settings(options.programPath, options.settingsFolder);
  EXPECT_EQ(settings.LoadLanguageId(), 1031);
  EXPECT_EQ(MainWndPos(settings), "30,40,730,440,1,0,0,0");
}

}  // namespace
}  // namespace desk::test
