// The desktop entry and the metainfo name the program as it names itself: the
// entry's file name is the desktop file name (the Wayland app id), its icon is
// the theme icon the window uses, and StartupWMClass is the X11 window class.
#include "desk/app/desktop_identity.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QIcon>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

// Outside any namespace: the macro declares the resource initialiser itself.
static void InitProgramResources() { Q_INIT_RESOURCE(orvanidesk); }

namespace {

using desk::kApplicationName;
using desk::kDesktopFileName;

const std::string kFolder = std::string(ORVANI_SOURCE_DIR) + "/packaging/desktop/";

std::string Read(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The value of "Key=" in the [Desktop Entry] group; empty when missing.
std::string EntryValue(const std::string& entry, const std::string& key) {
  std::istringstream lines(entry);
  std::string line;
  while (std::getline(lines, line))
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  return {};
}

TEST(DesktopIdentity, TheDesktopFilesNameTheProgramAsItNamesItself) {
  const std::string entry = Read(kFolder + kDesktopFileName + ".desktop");
  ASSERT_FALSE(entry.empty()) << "no " << kFolder << kDesktopFileName << ".desktop";
  EXPECT_EQ(EntryValue(entry, "Icon"), kDesktopFileName);
  EXPECT_EQ(EntryValue(entry, "StartupWMClass"), kApplicationName);
  EXPECT_EQ(EntryValue(entry, "Exec"), "orvanidesk");

  const std::string metainfo = Read(kFolder + kDesktopFileName + ".metainfo.xml");
  EXPECT_NE(metainfo.find(std::string("<id>") + kDesktopFileName + "</id>"), std::string::npos);
  EXPECT_NE(metainfo.find(std::string("<launchable type=\"desktop-id\">") + kDesktopFileName + ".desktop<"),
            std::string::npos);

  static int argc = 1;
  static char name[] = "desktop_identity_test";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  InitProgramResources();
  desk::ApplyDesktopIdentity();
  EXPECT_EQ(QGuiApplication::desktopFileName(), kDesktopFileName);
  EXPECT_EQ(QCoreApplication::applicationName(), kApplicationName);
  // Without the installed theme icon (a build tree) the built-in drawing stands in.
  EXPECT_FALSE(QGuiApplication::windowIcon().pixmap(32).isNull());
}

}  // namespace
