// orvanidesk as installed (PREFIX/bin/orvanidesk, nothing beside it): start-up
// finds the installed data folder and the interface languages in its
// "translations", and the window comes up in the language the settings name.
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QMenuBar>

#include <gtest/gtest.h>

#include <filesystem>

#include "common/platform/profile_file.h"
#include "common/platform/program_settings.h"
#include "desk/app/app_start.h"
#include "desk/app/command_ids.h"
#include "gui_test_support.h"

namespace desk::test {
namespace {

// The installed tree is laid out under this root, standing for the PREFIX the program is installed
// to.
const std::string kRoot = ORVANI_TEST_ROOT;
const std::string kProgram = kRoot + "/usr/bin/orvanidesk";
const std::string kDataFolder = kRoot + "/usr/share/orvani-desk";

TEST(InstalledDesk, FindsTheInstalledDataFolderAndInterfaceLanguages) {
  ASSERT_TRUE(std::filesystem::is_regular_file(kProgram)) << "no installed tree: run install_tree_setup first";
  // There is no data folder beside the binary, so settings must find the shared data folder under
  // usr/share instead.
  ASSERT_FALSE(std::filesystem::exists(kRoot + "/usr/bin/data"));
  EnsureApplication();
  QTemporaryDir folder;
  const std::string settingsFolder = folder.path().toStdString();

  // The data folder is derived from the program path alone.
  platform::CProgramSettings settings(kProgram, settingsFolder);
  EXPECT_EQ(settings.DataFolder(), kDataFolder);
  EXPECT_EQ(settings.ConfigFilePath(), kDataFolder + "/Config.ini");
  EXPECT_FALSE(settings.ConfigSections().empty());
  settings.DiscoverInterfaceLanguages();
  ASSERT_FALSE(settings.InterfaceLanguages().empty());
  bool german = false;
  for (const auto& language : settings.InterfaceLanguages()) {
    EXPECT_EQ(std::filesystem::path(language.path).parent_path(), kDataFolder + "/translations");
    // German (LCID 1031) has to be among the languages, because the start below selects it.
    german = german || language.lcid == 1031;
  }
  ASSERT_TRUE(german);
  // Writing LangId 1031 into the settings file is what makes the window start in German.
  ASSERT_TRUE(platform::WriteProfileString(settings.SettingsFilePath(), platform::kSettingsSection,
                                           platform::kKeyLangId, "1031"));

  StartOptions options;
  options.programPath = kProgram;
  options.settingsFolder = settingsFolder;
  options.ports = PortSources{settingsFolder + "/sys", ""};
  QString fileMenu;
  QStringList languageMenu;
  options.onShown = [&](CMainFrame& frame) {
    // singleShot(0) defers the reading until the event loop runs, after onShown has returned.
    // Closing the frame then ends the loop, so RunMainWindowLoop returns.
    QTimer::singleShot(0, &frame, [&, f = &frame] {
      fileMenu = f->menuBar()->actions()[0]->text();
      for (QAction* action : f->InterfaceLanguageMenu()->actions())
        languageMenu << action->text() + (action->isChecked() ? "*" : "");
      f->close();
    });
  };
  EXPECT_EQ(RunMainWindowLoop(options), kNormalExitCode);
  EXPECT_TRUE(languageMenu.contains("German*")) << languageMenu.join(",").toStdString();
  EXPECT_FALSE(fileMenu.isEmpty());
  // A first menu title other than the English "&File" shows the translation was loaded.
  EXPECT_NE(fileMenu, "&File");  // the window speaks German
}

}  // namespace
}  // namespace desk::test
