// The custom data page: the project list and its rules, a build through koltapack with the
// stand-in vendor tools, the result list read back, the header export, and downloads
// through koltaflash into the simulator's boot loader, with the progress bar and Cancel.
#include <sys/stat.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "common/serial/serial.h"
#include "desk/app/command_ids.h"
#include "desk/update/firmware_file.h"
#include "desk/update/sound_table_dlg.h"
#include "desk/update/update_texts.h"
#include "gui_test_support.h"
#include "update_fixtures.h"
#include "sim/bootloader/boot_loader_personality.h"
#include "sim/simulator.h"

namespace desk::test {
namespace {

using update::PageControl;

class SoundTablePageTest : public ::testing::Test {
 protected:
  SoundTablePageTest() {
    // Set before the page is made, so any koltapack run by the page during the test gets this
    // vendor folder.
    qputenv("KOLTAPACK_VENDOR_DIR", PACK_STANDIN_VENDOR_DIR);
    // The port function reads port_ each time it is called, so a port set later by StartBootLoader
    // reaches downloads started after it.
    page_ = std::make_unique<CSoundTableDlg>(ui_, &owner_, [this] { return port_; });
    page_->SetToolsFolder(QStringLiteral(ORVANI_BIN_DIR));
    // Every call records its filters and whether it was a save, then answers with the next queued
    // path, or an empty string once the queue is empty. Tests check these records per call, so the
    // n-th chooser call matches the n-th entry.
    CSoundTableDlg::SetFileChooser([this](bool save, const QStringList& filters) {
      chooserFilters_.push_back(filters);
      chooserSaves_.push_back(save);
      if (chosen_.empty()) return QString();
      const QString path = chosen_.front();
      chosen_.pop_front();
      return path;
    });
    owner_.show();
  }
  ~SoundTablePageTest() override {
    // The chooser and open handler are static and their lambdas capture this fixture; clearing
    // them keeps a later test from calling into a destroyed object.
    CSoundTableDlg::SetFileChooser({});
    CSoundTableDlg::SetOpenHandler({});
    // The page goes before the simulator stops, so nothing of the page is left to use the
    // simulated port once it is gone.
    page_.reset();
    if (simulator_) simulator_->Stop();
  }

  // Every project, export and tools file of a test lives in the fixture's temporary folder and
  // goes away with it.
  QString Path(const QString& name) const { return dir_.filePath(name); }

  // An empty folder means the fixture's own folder; a second sound table is made in another folder
  // so its path differs from the first.
  QString MakeSoundTable(const QString& folder = QString()) {
    return MakeSoundTableProject(folder.isEmpty() ? dir_.path() : folder);
  }
  QString MakeGrammar() { return MakeGrammarProject(dir_.path()); }

  // Imports through the page's Import button, as the user picks the file.
  void Import(const QString& path) {
    // Queued first, because Import asks the chooser for the file before it lists and builds.
    chosen_.push_back(path);
    page_->Import();
    WaitForBuild();
  }

  // Serves the posted rebuild, then waits until the build has ended.
  bool WaitForBuild() {
    // Without this, the posted rebuild may not have started yet, Building() would still be false
    // and the wait would end at once. The result is false after 60 seconds without the build
    // ending.
    QCoreApplication::processEvents();
    return WaitUntil([this] { return !page_->Building() && !page_->JobRunning(); }, 60000);
  }

  // Firmware mode for `file`, once its check has ended.
  bool ShowFirmware(const QString& file) {
    page_->ShowFirmwareUpdate(file);
    // Returns false if the check has not ended within WaitUntil's default time.
    return WaitUntil([this] { return !page_->JobRunning(); });
  }

  bool Enabled(PageControl id) { return page_->Control(id)->isEnabled(); }

  // Each row is column 1 and column 2 joined by one space, for example "0 SND_Hello" or "#
  // Grammar: trig_go".
  QStringList ResultRows() {
    QStringList rows;
    QTreeWidget* list = page_->ResultList();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      rows << list->topLevelItem(i)->text(1) + QLatin1Char(' ') + list->topLevelItem(i)->text(2);
    return rows;
  }

  // Drops the last two characters of the header path and adds ".rsp", so ".../snd.h" gives
  // ".../snd.rsp"; it relies on the header name ending in ".h".
  QString ResponseFile() const {
    QString header = QString::fromStdString(page_->BuildJob().HeaderFile());
    return header.left(header.size() - 2) + QStringLiteral(".rsp");
  }

  // A tools folder with a koltapack of the test's own making (a shell script).
  QString FakeBuilder(const std::string& script) {
    // Each call writes over the same tools/koltapack, so a test can swap scripts between builds.
    const QString folder = Path(QStringLiteral("tools"));
    QDir().mkpath(folder);
    const QString program = folder + QStringLiteral("/koltapack");
    WriteFile(program, "#!/bin/sh\n" + script);
    ::chmod(program.toLocal8Bit().constData(), 0755);
    return folder;
  }

  // The boot loader target is shared by the simulator's personality and the test, which reads its
  // flash and erased sectors afterwards.
  void StartBootLoader() {
    target_ = std::make_shared<sim::CBootLoaderTarget>(sim::BootLoaderConfig{});
    sim::SimOptions options;
    options.portsFolder = Path(QStringLiteral("ports")).toStdString();
    options.portName = "bootsim";
    // Simulated module time runs at a hundredth, so downloads finish fast.
    options.timeScale = 0.01;
    // A local copy is captured so the factory holds its own shared pointer to the target, not the
    // fixture.
    sim::BootLoaderTargetPtr target = target_;
    options.personalityFactory = [target]() -> std::unique_ptr<sim::CSimPersonality> {
      return std::make_unique<sim::CBootLoaderPersonality>(target);
    };
    simulator_ = std::make_unique<sim::CSimulator>(options);
    std::string error;
    ASSERT_TRUE(simulator_->Start(&error)) << error;
    // Tests that do not call this keep the nonexistent default port.
    port_ = simulator_->PortPath();
  }

  std::vector<std::uint8_t> Flash() {
    // With runs the lambda on the target and returns its result, here a copy of the whole flash.
    return target_->With([](sim::CBootLoaderTarget& t) { return t.flash.Bytes(); });
  }

  // Every sector the image touches holds exactly the image, 0xFF around it.
  void ExpectFlashHolds(const std::map<std::uint32_t, std::uint8_t>& image) {
    ASSERT_FALSE(image.empty());
    const std::vector<std::uint8_t> flash = Flash();
    // A non-empty erase list shows the download erased something before the bytes are compared.
    const std::vector<std::uint32_t> erased = target_->With([](sim::CBootLoaderTarget& t) { return t.erasedSectors; });
    ASSERT_FALSE(erased.empty());
    const std::uint32_t first = image.begin()->first, last = image.rbegin()->first;
    // The range is widened to whole 4 KiB sectors: an image from 0x10000 to 0x15FFF checks exactly
    // 0x10000 to 0x15FFF, while one ending at 0x15F00 still checks up to 0x15FFF, which must read
    // 0xFF.
    for (std::uint32_t address = first & ~0xFFFu; address <= (last | 0xFFFu); ++address) {
      const auto found = image.find(address);
      // ASSERT stops at the first wrong byte and reports its address in hex.
      ASSERT_EQ(flash.at(address), found == image.end() ? 0xFF : found->second) << std::hex << "at 0x" << address;
    }
  }

  bool WaitForDownload() {
    // Up to two minutes, since a download passes erase, programming and verification.
    return WaitUntil([this] { return !page_->Downloading(); }, 120000);
  }

  // First: the application exists before any widget.
  struct CApplication {
    CApplication() { EnsureApplication(); }
  } application_;
  QTemporaryDir dir_;
  // answers_ holds the boxes shown during the test and gives queued answers to them, as the tests
  // read through Shown() and Queue().
  CAnswers answers_;
  CQtUserInterface ui_;
  QWidget owner_;
  std::string port_ = "/dev/nonexistent-port";
  // Paths the chooser hands out, front first.
  std::deque<QString> chosen_;
  // Filters of each chooser call, in call order, read together with the save flags beside them.
  std::vector<QStringList> chooserFilters_;
  std::vector<bool> chooserSaves_;
  sim::BootLoaderTargetPtr target_;
  std::unique_ptr<sim::CSimulator> simulator_;
  std::unique_ptr<CSoundTableDlg> page_;
};

TEST_F(SoundTablePageTest, ShownEmptyItAsksForProjectsAndDisablesItsOwner) {
  // Opening the page disables the owner widget until the page is left.
  page_->ShowCustomData();
  EXPECT_FALSE(owner_.isEnabled());
  EXPECT_TRUE(page_->isVisible());
  EXPECT_TRUE(page_->isEnabled());
  EXPECT_EQ(page_->windowTitle(), "Update Custom Data");
  EXPECT_EQ(page_->HeaderText(), "Preparing custom data");
  EXPECT_EQ(page_->StatusText(), "List the project files to use...");
  EXPECT_TRUE(Enabled(update::kPageImport));
  // With an empty list there is nothing to select, build or download, so every control acting on a
  // project or a result stays off.
  for (PageControl id : {update::kPageRemove, update::kPageMoveUp, update::kPageMoveDown,
                         update::kPageOpenExternally, update::kPageRefresh, update::kPageExportHeader,
                         update::kPageDownload})
    EXPECT_FALSE(Enabled(id)) << id;
  EXPECT_TRUE(Enabled(update::kPageCancel));
  EXPECT_EQ(page_->Control(update::kPageOldFormat)->text(), "Old For&mat (Orvani 2.0)");
  EXPECT_EQ(page_->Control(update::kPageDownload)->text(), "Do&wnload");
  // Cancel with nothing running closes the page and gives the owner back.
  page_->reject();
  EXPECT_FALSE(page_->isVisible());
  EXPECT_TRUE(owner_.isEnabled());
  EXPECT_TRUE(answers_.Shown().empty());
}

TEST_F(SoundTablePageTest, ProjectListKeepsOneSoundTableNoDuplicatesAndItsOrder) {
  page_->ShowCustomData();
  const QString sound = MakeSoundTable();
  const QString grammar = MakeGrammar();
  Import(sound);
  // Exactly one chooser call so far, the one for the sound table.
  ASSERT_EQ(chooserFilters_.size(), 1u);
  EXPECT_EQ(chooserFilters_[0].value(0), "All Supported Files (*.qxp *.amc *.rsc)");
  // The first filter covers all three kinds, followed by three more filters.
  EXPECT_EQ(chooserFilters_[0].size(), 4);
  Import(grammar);
  // Once a sound table is listed, its filter is gone and a second one is refused.
  EXPECT_EQ(chooserFilters_[1].value(0), "All Supported Files (*.amc *.rsc)");
  EXPECT_EQ(chooserFilters_[1].size(), 3);
  QDir().mkpath(Path("other"));
  // A second sound table, in another folder, is refused, so the list stays at two rows.
  Import(MakeSoundTable(Path("other")));
  // The whole path is upper-cased and then the folder part is put back, so only the file name
  // differs in case; the page treats it as the project already listed.
  Import(grammar.toUpper().replace(dir_.path().toUpper(), dir_.path()));  // same path, other case
  QTreeWidget* list = page_->ProjectList();
  ASSERT_EQ(list->topLevelItemCount(), 2);
  EXPECT_EQ(list->topLevelItem(0)->text(1), "SND");
  EXPECT_EQ(list->topLevelItem(1)->text(1), "GO");
  EXPECT_EQ(list->topLevelItem(1)->text(2), grammar);

  // The new row is selected: the last one cannot move down.
  EXPECT_EQ(page_->PageState().selectedProject, 1);
  EXPECT_TRUE(Enabled(update::kPageMoveUp));
  EXPECT_FALSE(Enabled(update::kPageMoveDown));
  // Moves the selected row up by one; the reorder triggers a rebuild, hence the wait.
  page_->MoveProject(-1);
  WaitForBuild();
  EXPECT_EQ(list->topLevelItem(0)->text(1), "GO");
  EXPECT_EQ(page_->PageState().selectedProject, 0);
  EXPECT_FALSE(Enabled(update::kPageMoveUp));
  EXPECT_TRUE(Enabled(update::kPageMoveDown));

  QString opened;
  CSoundTableDlg::SetOpenHandler([&](const QString& path) { opened = path; });
  page_->OpenExternally();
  EXPECT_EQ(opened, grammar);

  // Removing the first row leaves the other at index 0, which becomes selected.
  page_->RemoveProject();
  WaitForBuild();
  ASSERT_EQ(list->topLevelItemCount(), 1);
  EXPECT_EQ(page_->PageState().selectedProject, 0);  // the row now at its place
  page_->RemoveProject();
  WaitForBuild();
  // The rebuild of an empty list clears the results and the download file, silently.
  EXPECT_EQ(list->topLevelItemCount(), 0);
  EXPECT_EQ(page_->ResultList()->topLevelItemCount(), 0);
  EXPECT_TRUE(page_->DownloadFile().isEmpty());
  EXPECT_FALSE(Enabled(update::kPageRefresh));
  // Removing projects and rebuilding an empty list raises no box.
  EXPECT_TRUE(answers_.Shown().empty());
}

TEST_F(SoundTablePageTest, BuildListsTheHeaderRowsAndExportsThemAligned) {
  page_->ShowCustomData();
  Import(MakeSoundTable());
  Import(MakeGrammar());
  // The message of the first unexpected box is printed if any was shown.
  ASSERT_TRUE(answers_.Shown().empty()) << answers_.Shown()[0].text;
  EXPECT_EQ(page_->StatusText(), "Custom data built successfully.");
  EXPECT_TRUE(page_->StatusHistory().contains("Running single grammar builder..."));
  // Either the status history has the project step or the header shows the build in progress.
  EXPECT_TRUE(page_->StatusHistory().contains("Processing project \"GO\"...") ||
              page_->HeaderText() == "Building custom data ...");
  const QStringList rows = ResultRows();
  // At least the sound table comment, two sounds and two grammar comments are expected.
  ASSERT_GE(rows.size(), 5) << rows.join(" | ").toStdString();
  EXPECT_EQ(rows[0], "# SoundTable: SNDTBL_snd");
  EXPECT_TRUE(rows.contains("0 SND_Hello"));
  EXPECT_TRUE(rows.contains("1 SND_Goodbye"));
  EXPECT_TRUE(rows.contains("# Grammar: trig_go"));
  EXPECT_TRUE(rows.contains("# Grammar: comm_go"));
  EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const QString& row) { return row.contains("_STOP"); }))
      << rows.join(" | ").toStdString();
  // The image is kept for downloading; the response file names the data area.
  EXPECT_TRUE(page_->DownloadFile().endsWith(".hex"));
  EXPECT_TRUE(QFile::exists(page_->DownloadFile()));
  const std::string response = ReadFile(ResponseFile());
  // The line has to stand alone in the response file, between two line breaks.
  EXPECT_NE(response.find("\n-d 0x30000 -e 0xEFFFF\n"), std::string::npos) << response;
  EXPECT_TRUE(Enabled(update::kPageDownload));
  EXPECT_TRUE(Enabled(update::kPageExportHeader));

  chosen_.push_back(Path("export.h"));
  page_->ExportHeader();
  // The header is asked for with a save chooser, with one C header filter.
  EXPECT_TRUE(chooserSaves_.back());
  EXPECT_EQ(chooserFilters_.back(), QStringList{"Arduino or C/C++ Header (*.h)"});
  // Comment rows as comments, the others as defines aligned on the longest label.
  std::size_t longest = 0;
  for (int i = 0; i < page_->ResultList()->topLevelItemCount(); ++i)
    if (page_->ResultList()->topLevelItem(i)->text(1) != "#")
      longest = std::max<std::size_t>(longest, page_->ResultList()->topLevelItem(i)->text(2).size());
  std::string expected;
  for (int i = 0; i < page_->ResultList()->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = page_->ResultList()->topLevelItem(i);
    const std::string label = item->text(2).toStdString();
    if (item->text(1) == "#")
      expected += "// " + label + "\n";
    else
      expected += "#define " + label + std::string(longest - label.size(), ' ') + " " + item->text(1).toStdString() + "\n";
  }
  // The exported file must match byte for byte.
  EXPECT_EQ(ReadFile(Path("export.h")), expected);
  EXPECT_NE(expected.find("#define SND_Hello"), std::string::npos);

  // A file that cannot be created (its folder is a file) gets the error box.
  chosen_.push_back(Path("export.h/inner.h"));
  page_->ExportHeader();
  ASSERT_EQ(answers_.Shown().size(), 1u);
  EXPECT_EQ(answers_.Shown()[0].caption, "Error");
  // The message starts with this line; what follows it is not checked.
  EXPECT_EQ(answers_.Shown()[0].text.rfind("Could not export to the specified file.\n", 0), 0u);
}

TEST_F(SoundTablePageTest, OldFormatLeavesOutTheAddressesLine) {
  page_->ShowCustomData();
  Import(MakeSoundTable());
  ASSERT_FALSE(page_->DownloadFile().isEmpty());
  // Checking the box rebuilds without an import, so the response file is written again.
  page_->OldFormatBox()->setChecked(true);  // toggling rebuilds
  ASSERT_TRUE(WaitForBuild());
  const std::string response = ReadFile(ResponseFile());
  EXPECT_EQ(response.find("-d "), std::string::npos) << response;
  // In the old format the response file begins with the output option.
  EXPECT_EQ(response.rfind("-o ", 0), 0u);
  EXPECT_NE(response.find("snd.h\"\n\""), std::string::npos) << response;  // header, then the model
  EXPECT_FALSE(page_->DownloadFile().isEmpty());
}

TEST_F(SoundTablePageTest, ChangedProjectAsksBeforeItBuilds) {
  page_->ShowCustomData();
  const QString sound = MakeSoundTable();
  // The project is made newer than its output by one unit of SetTime, so the page sees it as
  // changed after its build.
  ASSERT_TRUE(SetTime(sound, kLongAgo + 1));
  ASSERT_TRUE(SetTime(sound.left(sound.size() - 4) + ".mco", kLongAgo));
  // Cancel on the warning stops the build, so no download file is kept.
  answers_.Queue(kResultCancel);
  Import(sound);
  ASSERT_EQ(answers_.Shown().size(), 1u);
  EXPECT_EQ(answers_.Shown()[0].caption, "Warning");
  EXPECT_EQ(answers_.Shown()[0].text, "Project file has changed after build.\n\nDo you want to continue anyway?");
  EXPECT_EQ(answers_.Shown()[0].buttons, kButtonsOkCancel);
  EXPECT_TRUE(page_->DownloadFile().isEmpty());
  // OK goes on with the outputs as they are.
  page_->Refresh();
  ASSERT_TRUE(WaitForBuild());
  EXPECT_EQ(answers_.Shown().size(), 2u);
  EXPECT_EQ(page_->StatusText(), "Custom data built successfully.");
  EXPECT_FALSE(page_->DownloadFile().isEmpty());
}

TEST_F(SoundTablePageTest, BuilderFailuresShowTheReturnCodeOrTheMissingOutput) {
  page_->ShowCustomData();
  const QString sound = MakeSoundTable();
  // The script prints one error line and exits with 12; that line becomes the status text and 12
  // the return code in the box.
  page_->SetToolsFolder(FakeBuilder("echo 'Error: the data area is full'\nexit 12\n"));
  Import(sound);
  ASSERT_EQ(answers_.Shown().size(), 1u);
  const std::string text = answers_.Shown()[0].text;
  EXPECT_EQ(answers_.Shown()[0].caption, "Error");
  // The box text is checked at its start and its end only.
  EXPECT_EQ(text.rfind("Build failed, see status text on the top for a possible reason.\n", 0), 0u);
  EXPECT_TRUE(text.ends_with("\nThe last process return code was: 12")) << text;
  EXPECT_EQ(page_->StatusText(), "Error: the data area is full");
  EXPECT_TRUE(page_->DownloadFile().isEmpty());
  EXPECT_FALSE(Enabled(update::kPageDownload));

  // A HEX file older than the build does not count as its output.
  page_->SetToolsFolder(FakeBuilder(
      "prefix=$(sed -n 's/^-o //p' \"${1#@}\")\n"
      "echo ':00000001FF' > \"$prefix.hex\"\ntouch -d 2000-01-01 \"$prefix.hex\"\n: > \"$prefix.h\"\nexit 0\n"));
  page_->Refresh();
  ASSERT_TRUE(WaitForBuild());
  // A zero return code alone does not count; the HEX file has to be newer than the build.
  EXPECT_EQ(page_->StatusText(), "Custom data build failed, no output file.");
  ASSERT_EQ(answers_.Shown().size(), 2u);
  EXPECT_EQ(answers_.Shown()[1].text.rfind("Build failed, see status text", 0), 0u);
  EXPECT_TRUE(page_->DownloadFile().isEmpty());

  // A builder that is not there: the system's error, no return code.
  page_->SetToolsFolder(Path("empty"));
  page_->Refresh();
  ASSERT_TRUE(WaitForBuild());
  EXPECT_EQ(page_->StatusText(), "Custom data builder failed or not found.");
  ASSERT_EQ(answers_.Shown().size(), 3u);
  // With the process never started, the box gives the system error instead of a return code.
  EXPECT_NE(answers_.Shown()[2].text.find("\nThe following system error occurred: 0x2\n"), std::string::npos)
      << answers_.Shown()[2].text;
}

TEST_F(SoundTablePageTest, BuiltCustomDataIsDownloadedIntoTheBootLoader) {
  // Must come before ShowCustomData so port_ names the simulator's port when the download asks for
  // it.
  StartBootLoader();
  page_->ShowCustomData();
  Import(MakeSoundTable());
  Import(MakeGrammar());
  const QString image = page_->DownloadFile();
  ASSERT_FALSE(image.isEmpty());
  // Download sets Downloading before it returns, so the disabled controls can be checked at once.
  page_->Download();
  EXPECT_TRUE(page_->Downloading());
  EXPECT_FALSE(Enabled(update::kPageDownload));
  EXPECT_FALSE(Enabled(update::kPageSlowTransfer));
  ASSERT_TRUE(WaitForDownload());
  // On an unexpected box, its text and the whole status history are printed.
  ASSERT_TRUE(answers_.Shown().empty()) << answers_.Shown()[0].text << page_->StatusHistory().join("\n").toStdString();
  EXPECT_TRUE(page_->StatusHistory().contains("Custom data downloaded successfully."));
  EXPECT_TRUE(page_->StatusHistory().contains("Connection..."));
  EXPECT_EQ(page_->HeaderText(), QString("Downloading custom data to \"%1\"...").arg(QString::fromStdString(port_)));
  // A finished download closes the page.
  EXPECT_FALSE(page_->isVisible());
  EXPECT_TRUE(owner_.isEnabled());
  // The flash is compared with the bytes of the HEX file the build produced.
  ExpectFlashHolds(HexBytes(ReadFile(image)));
}

TEST_F(SoundTablePageTest, FirmwareIsCheckedAndDownloadedWithTheBarInOrder) {
  StartBootLoader();
  // 0x6000 bytes written at 0x10000, so the checked flash range is 0x10000 to 0x15FFF.
  const std::vector<std::uint8_t> firmware = Pattern(0x6000, 3);
  const QString file = Path("update.ORNFW");
  WriteFile(file, FirmwareFileText(0x10000, firmware));
  ASSERT_TRUE(ShowFirmware(file));
  EXPECT_TRUE(page_->FirmwareMode());
  EXPECT_EQ(page_->windowTitle(), "Update Firmware");
  EXPECT_EQ(page_->HeaderText(), "Updating firmware");
  EXPECT_EQ(page_->StatusText(), "Set transfer options and download...");
  EXPECT_FALSE(page_->Control(update::kPageImport)->isVisible());
  ASSERT_EQ(page_->ProjectList()->topLevelItemCount(), 1);
  EXPECT_EQ(page_->ProjectList()->topLevelItem(0)->text(1), "UPDATE");
  // The one result row gives the check's outcome and the build text read from the firmware file.
  ASSERT_EQ(ResultRows(), QStringList{"OK Orvani firmware test build"});
  ASSERT_TRUE(Enabled(update::kPageDownload));

  page_->Download();
  ASSERT_TRUE(WaitForDownload());
  ASSERT_TRUE(answers_.Shown().empty()) << answers_.Shown()[0].text << page_->StatusHistory().join("\n").toStdString();
  EXPECT_TRUE(page_->StatusHistory().contains("Firmware downloaded successfully."));
  EXPECT_FALSE(page_->ProgressBar()->isVisible());
  // Erase on 0-100, programming on 100-200, verification on 200-300, in that order.
  const QList<int>& bar = page_->ProgressHistory();
  ASSERT_FALSE(bar.isEmpty());
  int phase = 0;
  std::set<int> phases;
  // Each position is mapped to its phase by position / 100, capped at 2 so 300 stays in
  // verification. Exactly 100 or 200 keeps the phase reached so far, since it ends one range and
  // starts the next. For example 50, 100, 150, 200, 250, 300 gives 0, 0, 1, 1, 2, 2; a 90 after
  // 150 gives 0 below 1 and fails.
  for (int position : bar) {
    ASSERT_GE(position, 0);
    ASSERT_LE(position, 300);
    const int now = std::min(position / 100, 2) ;
    const int range = position == 100 || position == 200 ? phase : now;  // 100% of one is the start of the next
    ASSERT_GE(range, phase) << "bar went back to " << position;
    phase = range;
    phases.insert(range);
  }
  // Every one of the three phases has to appear at least once.
  EXPECT_EQ(phases, (std::set<int>{0, 1, 2}));
  // Leaving the page ends firmware mode.
  EXPECT_FALSE(page_->isVisible());
  EXPECT_FALSE(page_->FirmwareMode());
  EXPECT_EQ(page_->windowTitle(), "Update Custom Data");
  EXPECT_EQ(page_->ProjectList()->topLevelItemCount(), 0);
  std::map<std::uint32_t, std::uint8_t> image;
  // The expected image is the firmware bytes placed from 0x10000 up.
  for (std::size_t i = 0; i < firmware.size(); ++i) image[0x10000 + static_cast<std::uint32_t>(i)] = firmware[i];
  ExpectFlashHolds(image);
}

TEST_F(SoundTablePageTest, DamagedFirmwareCannotBeDownloaded) {
  const QString file = Path("bad.ORNFW");
  // The last argument makes FirmwareFileText write a file the check rejects as an invalid format.
  WriteFile(file, FirmwareFileText(0x10000, Pattern(64, 1), true));
  ASSERT_TRUE(ShowFirmware(file));
  EXPECT_EQ(page_->StatusText(), "Invalid format in firmware file.");
  EXPECT_EQ(ResultRows(), QStringList{"ERR Orvani firmware test build"});
  EXPECT_TRUE(page_->DownloadFile().isEmpty());
  EXPECT_FALSE(Enabled(update::kPageDownload));
  // A second file, written by hand, that the check rejects for its signature and that leaves no
  // result rows.
  WriteFile(file, "# Orvan FW @12\n; x\n");
  ASSERT_TRUE(ShowFirmware(file));
  EXPECT_EQ(page_->StatusText(), "Invalid signature in update file.");
  EXPECT_EQ(page_->ResultList()->topLevelItemCount(), 0);
  page_->reject();
  EXPECT_FALSE(page_->FirmwareMode());
}

TEST_F(SoundTablePageTest, CancelMidDownloadLeavesThePageUsableAndThePortFree) {
  StartBootLoader();
  // A large image with slow transfer, so the download is still running when Cancel comes.
  const std::vector<std::uint8_t> firmware = Pattern(0x40000, 5);
  const QString file = Path("big.ORNFW");
  WriteFile(file, FirmwareFileText(0x00000, firmware));
  ASSERT_TRUE(ShowFirmware(file));
  page_->SlowTransferBox()->setChecked(true);
  page_->Download();
  // Waits for the first progress step, or for the download to end, which the next assertion then
  // reports as a failure.
  ASSERT_TRUE(WaitUntil([this] { return !page_->ProgressHistory().isEmpty() || !page_->Downloading(); }, 60000));
  ASSERT_TRUE(page_->Downloading()) << page_->StatusHistory().join("\n").toStdString();
  // While a download runs, Cancel stops it instead of closing the page.
  page_->reject();
  ASSERT_TRUE(WaitForDownload());
  // No error box; the page stays open with the file ready again.
  EXPECT_TRUE(answers_.Shown().empty()) << answers_.Shown()[0].text;
  EXPECT_TRUE(page_->isVisible());
  EXPECT_EQ(page_->StatusText(), "Operation has been canceled.");
  EXPECT_FALSE(page_->StatusHistory().contains("Firmware downloaded successfully."));
  EXPECT_FALSE(page_->ProgressBar()->isVisible());
  EXPECT_TRUE(Enabled(update::kPageDownload));
  EXPECT_TRUE(Enabled(update::kPageSlowTransfer));
  // The port is free: it opens exclusively at once.
  ASSERT_TRUE(WaitUntil([this] { return !simulator_->IsClientConnected(); }, 10000));
  CSerial serial;
  // Open returns 0 on success, so the port is not held any more.
  EXPECT_EQ(serial.Open(port_), 0u) << port_;
  serial.Close();
  // Cancel now that nothing runs closes the page.
  page_->reject();
  EXPECT_FALSE(page_->isVisible());
  EXPECT_TRUE(owner_.isEnabled());
}

// The page's enable rules in the states the GUI tests reach only briefly.
TEST(SoundTablePageRules, BuildingDownloadingAndFirmwareMode) {
  using namespace update;
  // The idle state has a selected middle row, results and a download file, so every control is on.
  SoundTablePageState idle;
  idle.projectCount = 3;
  idle.selectedProject = 1;
  idle.resultCount = 4;
  idle.downloadFileSet = true;
  // Each case names a state and the exact set of controls that must be enabled; every other
  // control must be off.
  struct Case {
    const char* name;
    SoundTablePageState state;
    std::set<int> enabled;
  };
  // Each other state changes one field of idle, so any difference in the enabled sets comes from
  // that field.
  SoundTablePageState building = idle, downloading = idle, firmware = idle, noFile = idle;
  building.building = true;
  downloading.downloading = true;
  firmware.firmwareMode = true;
  noFile.downloadFileSet = false;
  const Case cases[] = {
      {"idle", idle,
       {kPageImport, kPageRemove, kPageMoveUp, kPageMoveDown, kPageOpenExternally, kPageRefresh, kPageExportHeader,
        kPageOldFormat, kPageSlowTransfer, kPageDownload, kPageCancel}},
      {"building", building, {kPageSlowTransfer, kPageCancel}},
      {"downloading", downloading, {kPageExportHeader, kPageCancel}},
      {"firmware", firmware, {kPageSlowTransfer, kPageDownload, kPageCancel}},
      {"no download file", noFile,
       {kPageImport, kPageRemove, kPageMoveUp, kPageMoveDown, kPageOpenExternally, kPageRefresh, kPageOldFormat,
        kPageSlowTransfer, kPageCancel}},
  };
  const int controls[] = {kPageImport,      kPageRemove,    kPageMoveUp,       kPageMoveDown,
                          kPageOpenExternally, kPageRefresh, kPageExportHeader, kPageOldFormat,
                          kPageSlowTransfer, kPageDownload,  kPageCancel};
  // Every control is checked in every case, on as well as off.
  for (const Case& c : cases)
    for (int control : controls)
      EXPECT_EQ(PageControlEnabled(c.state, control), c.enabled.count(control) == 1) << c.name << " " << control;
}

// The main window's two commands: only while no module holds the port, and they open the page.
TEST(DeskUpdateCommands, EnabledOnlyDisconnectedAndOpenThePage) {
  CDeskFixture desk;
  CMainFrame& frame = desk.Frame();
  // With no module connected both update commands are available.
  for (int id : {kIdUpdateCustomData, kIdUpdateFirmware}) EXPECT_TRUE(frame.Action(id)->isEnabled()) << id;
  EXPECT_EQ(frame.Action(kIdUpdateCustomData)->statusTip(), "Build and download new custom data");
  frame.OnCommand(kIdUpdateCustomData);
  CSoundTableDlg* page = frame.SoundTableDialog();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->isVisible());
  // The page disables the main window while it is open.
  EXPECT_FALSE(frame.isEnabled());
  page->reject();
  EXPECT_TRUE(frame.isEnabled());

  // Update Firmware asks for the file first; no file, no page.
  QStringList filters;
  // The chooser returns an empty string, as if the user cancelled.
  CSoundTableDlg::SetFileChooser([&](bool, const QStringList& shown) {
    filters = shown;
    return QString();
  });
  frame.OnCommand(kIdUpdateFirmware);
  // Reset at once: the lambda captures a local that goes out of scope.
  CSoundTableDlg::SetFileChooser({});
  EXPECT_EQ(filters, QStringList{"Orvani Firmware (*.ORNFW)"});
  EXPECT_FALSE(page->isVisible());

  // Once a module is connected, both commands are disabled, and running them anyway opens no page.
  ASSERT_TRUE(desk.ConnectAndRead());
  for (int id : {kIdUpdateCustomData, kIdUpdateFirmware}) {
    EXPECT_FALSE(frame.Action(id)->isEnabled()) << id;
    frame.OnCommand(id);
  }
  EXPECT_FALSE(page->isVisible());
}

}  // namespace
}  // namespace desk::test
