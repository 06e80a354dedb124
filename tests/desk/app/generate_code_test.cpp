// Generate Code from the main window, against the demo module, with the save dialog answered
// by the test.
#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

#include "desk/app/command_ids.h"
#include "desk/app/generate_code.h"
#include "gui_test_support.h"

namespace desk::test {
namespace {

QString ReadText(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(DeskGenerateCode, WritesTheChosenTemplateForTheDemoModule) {
  CDeskFixture fixture;
  CMainFrame& frame = fixture.Frame();
  const QString data = fixture.Folder() + "/data";
  ASSERT_TRUE(QDir().mkpath(data));
  ASSERT_TRUE(fixture.ConnectAndRead());
  ASSERT_TRUE(frame.Enabled(kIdGenerateCode));

  // No Config.ini: nothing to offer.
  CodeFileRequest asked;
  int filterIndex = 0;
  const QString out = fixture.Folder() + "/Demo.ino";
  SetCodeFileChooser([&](const CodeFileRequest& request) {
    asked = request;
    return CodeFileChoice{out, filterIndex};
  });
  frame.OnCommand(kIdGenerateCode);
  EXPECT_TRUE(fixture.Answers().AnyTextContains("No code generation template is available!"));
  EXPECT_TRUE(asked.filters.isEmpty());

  for (const char* name : {"Config.ini", "OrvaniArduino.ino.tpl", "OrvaniStamp.bs2.tpl"})
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANI_SOURCE_DIR "/data/") + name, data + "/" + name)) << name;

  // The direct link has no template of its own: every one is offered, then "All Files".
  filterIndex = 8;
  frame.OnCommand(kIdGenerateCode);
  ASSERT_EQ(asked.filters.size(), 9);
  EXPECT_EQ(asked.filters.front(), "Arduino Sketch (*.ino)");
  EXPECT_EQ(asked.filters.back(), "All Files (*)");
  EXPECT_TRUE(fixture.Answers().AnyTextContains("No code generation template selected!"));
  EXPECT_FALSE(QFile::exists(out));

  filterIndex = 0;
  frame.OnCommand(kIdGenerateCode);
  const QString sketch = ReadText(out);
  EXPECT_TRUE(sketch.contains("const uint8_t G1_LIGHTS_ON = 0;")) << sketch.toStdString();
  EXPECT_TRUE(sketch.contains("const uint8_t G3_ROOM1 = 0;"));
  EXPECT_TRUE(sketch.contains("const int8_t LANGUAGE = 0;"));
  EXPECT_FALSE(sketch.contains("//@"));
  SetCodeFileChooser({});
}

}  // namespace
}  // namespace desk::test
