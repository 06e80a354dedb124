// desk_screenshots: renders the main window connected to the demo module, the training and
// recognition settings dialogs, the tool dialogs and the custom data page (a build of two
// projects, and a firmware file) into PNG files (offscreen), for the documentation.
//   desk_screenshots OUTPUT_FOLDER [LCID]
// With a locale identifier the windows come up in that interface language (the program's
// orvanidesk-LCID.qm) and the files are named with the language, e.g. main-window-de.png.
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTranslator>
#include <QtWidgets/QApplication>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QSplitter>

#include <cstdio>

#include "desk/app/about_dlg.h"
#include "desk/app/command_ids.h"
#include "desk/app/lipsync_dlg.h"
#include "desk/app/mouth_view.h"
#include "desk/app/params_dlg.h"
#include "desk/app/pin_control_dlg.h"
#include "desk/app/sonic_dlg.h"
#include "desk/app/tone_dlg.h"
#include "desk/app/training_dlg.h"
#include "desk/app/voice_command_view.h"
#include "desk/app/voice_groups_view.h"
#include "desk/update/sound_table_dlg.h"
#include "gui_test_support.h"
#include "update_fixtures.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: desk_screenshots OUTPUT_FOLDER [LCID]\n");
    return 2;
  }
  using namespace desk;
  test::EnsureApplication();
  const QString output = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(output);
  QTranslator translator;
  QString suffix;
  if (argc == 3) {
    const QString file = QStringLiteral(ORVANI_BIN_DIR "/orvanidesk-%1.qm").arg(QString::fromLocal8Bit(argv[2]));
    if (!translator.load(file)) {
      std::fprintf(stderr, "cannot load %s\n", qPrintable(file));
      return 1;
    }
    QCoreApplication::installTranslator(&translator);
    suffix = QLatin1Char('-') + translator.language().left(2);
  }
  // "main-window.png" becomes "main-window-de.png" in German.
  const auto named = [&suffix](const char* name) {
    QString file = QString::fromLatin1(name);
    return file.insert(file.lastIndexOf(QLatin1Char('.')), suffix);
  };
  test::CDeskFixture fixture;
  CMainFrame& frame = fixture.Frame();
  frame.resize(980, 560);
  frame.Splitter()->setSizes({300, 680});
  if (!fixture.ConnectAndRead() || !fixture.SelectGroup(1)) {
    std::fprintf(stderr, "could not connect to the simulator\n");
    return 1;
  }
  frame.CommandView()->SelectIndex(1);
  frame.OnIdle();
  test::Pump(100);
  bool ok = frame.grab().save(output + "/" + named("main-window.png"));

  CTrainingDlg training(frame.Data(), frame.UserInterface(), 1, 3, QStringLiteral("TEMPERATURE"), 1, &frame);
  training.show();
  test::Pump(50);
  ok &= training.grab().save(output + "/" + named("training-dialog.png"));
  training.hide();

  frame.OnCommand(kIdRecognitionSettings);
  test::Pump(50);
  ok &= frame.ParamsDialog()->grab().save(output + "/" + named("recognition-settings.png"));
  frame.ParamsDialog()->hide();

  // Each tool dialog as it looks in use, shown long enough to be laid out.
  auto shoot = [&](QWidget& dialog, const char* name) {
    dialog.show();
    test::Pump(50);
    const bool saved = dialog.grab().save(output + "/" + named(name));
    dialog.hide();
    return saved;
  };
  CPinControlDlg pins(frame.Data(), PinCountForVersion(frame.VersionId()), &frame);
  pins.show();
  pins.ChooseMode(1, CVoiceModule::kPinOutputHigh);
  pins.ChooseMode(2, CVoiceModule::kPinInputWeakPullUp);
  ok &= shoot(pins, "pin-control.png");
  CToneDlg tones(frame.Data(), &frame);
  ok &= shoot(tones, "dial-tones.png");
  CSonicDlg sonic(frame.Data(), frame.UserInterface(), true, DefaultTokenToolEnvironment(), &frame);
  sonic.SetLongTokens(true);
  sonic.IndexBox()->setValue(34);
  ok &= shoot(sonic, "sonic-net.png");
  CLipsyncDlg lipsync(frame.Data(), true, &frame);
  lipsync.Mouth()->SetPosition(20);
  ok &= shoot(lipsync, "lip-sync.png");
  CAboutDlg about(&frame);
  ok &= shoot(about, "about.png");

  // The custom data page after a build of a sound table and a grammar project (koltapack
  // with the stand-in vendor tools), then in firmware mode with a checked update file.
  frame.OnCommand(kIdDisconnect);
  QTemporaryDir projects;
  qputenv("KOLTAPACK_VENDOR_DIR", PACK_STANDIN_VENDOR_DIR);
  CSoundTableDlg* page = frame.SoundTableDialog();
  page->SetToolsFolder(QStringLiteral(ORVANI_BIN_DIR));
  QStringList chosen = {test::MakeSoundTableProject(projects.path()), test::MakeGrammarProject(projects.path())};
  CSoundTableDlg::SetFileChooser([&](bool, const QStringList&) { return chosen.isEmpty() ? QString() : chosen.takeFirst(); });
  frame.OnCommand(kIdUpdateCustomData);
  for (int i = 0; i < 2; ++i) {
    page->Import();
    QCoreApplication::processEvents();
    test::WaitUntil([page] { return !page->Building() && !page->JobRunning(); });
  }
  page->ResultList()->setCurrentItem(page->ResultList()->topLevelItem(2));
  test::Pump(50);
  ok &= page->grab().save(output + "/" + named("custom-data-page.png"));
  page->reject();

  const QString firmware = projects.filePath(QStringLiteral("ORV3-0112.ORNFW"));
  test::WriteFile(firmware, test::FirmwareFileText(0x10000, test::Pattern(0x400, 1)));
  page->ShowFirmwareUpdate(firmware);
  test::WaitUntil([page] { return !page->JobRunning(); });
  test::Pump(50);
  ok &= page->grab().save(output + "/" + named("firmware-update-page.png"));
  page->reject();
  CSoundTableDlg::SetFileChooser({});
  std::printf("%s\n", ok ? "screenshots written" : "could not write the screenshots");
  return ok ? 0 : 1;
}
