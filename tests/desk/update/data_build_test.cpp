// The custom data build: project outputs, the response file, koltapack run
// through the runner with the stand-in vendor tools, and the result list read
// back from the generated header.
#include "desk/update/data_build.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "common/platform/private_temp_folder.h"
#include "desk/update/update_texts.h"
#include "recording_update_view.h"
#include "tests/support/temp_folder.h"
#include "vendor_projects.h"

namespace update {
namespace {

using update_test::CRecordingUpdateView;
using update_test::CVendorProjects;

// koltapack finds the stand-in vendor tools through this variable.
class CVendorEnvironment {
public:
    // The third argument 1 overwrites any value already set; as the fixture's first member this
    // runs before the job and runner exist.
    CVendorEnvironment() { ::setenv("KOLTAPACK_VENDOR_DIR", PACK_STANDIN_VENDOR_DIR, 1); }
};

// Builds vendor-style project outputs in a temp folder and runs the build job with a recording
// view and a real child runner.
class DataBuildTest : public ::testing::Test {
protected:
    int Build(const CDataProjectList& list, bool oldFormat = false, bool continueAnyway = false,
              const std::function<void()>& pump = {}) {
        return job_.Build(list, oldFormat, continueAnyway, view_, runner_, pump);
    }
    // EXPECT rather than ASSERT, so a path that fails to import is reported and the list is still
    // returned without it.
    CDataProjectList List(const std::vector<std::string>& paths) {
        CDataProjectList list;
        for (const std::string& path : paths) EXPECT_EQ(list.Import(path), ImportOutcome::kAdded) << path;
        return list;
    }
    // A stand-in koltapack (a shell script) in a folder of its own.
    std::string FakeBuilder(const std::string& script) {
        // The folder name is always the same, so a second FakeBuilder call overwrites the first
        // script; a test must finish with one job before it makes the next.
        const std::string folder = folder_.File("fakebin");
        update_test::Write(folder + "/koltapack", "#!/bin/sh\n" + script);
        ::chmod((folder + "/koltapack").c_str(), 0755);
        // The folder is returned because CDataBuildJob takes the folder holding koltapack, as with
        // ORVANI_BIN_DIR below.
        return folder;
    }

    CVendorEnvironment environment_;
    CTempFolder folder_;
    CVendorProjects projects_{folder_.Path()};
    CRecordingUpdateView view_;
    platform::CChildRunner runner_;
    CDataBuildJob job_{ORVANI_BIN_DIR};
};

TEST_F(DataBuildTest, BuildsEveryKindOfProjectAndReadsTheResultBack) {
    const std::string sounds = projects_.SoundTable("chimes", {"Ding", "Dong"});
    // The vendor tool spells the outputs in lower case; the project name is
    // kept in upper case.
    const std::string single = projects_.SingleGrammar("robot");
    const std::string combined = projects_.Combined("house", {"kitchen", "garden"});
    const CDataProjectList list = List({sounds, single, combined});
    // On failure the message shows both the last status and the job's error code.
    ASSERT_EQ(Build(list), kBuildSucceeded) << view_.LastStatus() << " / " << job_.LastError();
    EXPECT_EQ(view_.LastStatus(), kTextBuildSucceeded);
    EXPECT_EQ(view_.headers.back(), kTextBuildingHeader);
    // The first header names the first project in the list, in upper case.
    EXPECT_EQ(view_.headers.front(), "Processing project \"CHIMES\"...");
    EXPECT_TRUE(view_.Showed(kTextRunningSoundTable) && view_.Showed(kTextRunningSingleGrammar) &&
                view_.Showed(kTextRunningCombinedGrammar));

    const std::vector<ResultRow> rows = job_.Rows();
    // At least the table header and its two sounds must exist before the rows are indexed below.
    ASSERT_GE(rows.size(), 4u);
    EXPECT_EQ(rows[0].icon, kIconSoundTable);
    EXPECT_EQ(rows[0].index, "#");
    EXPECT_EQ(rows[0].label, "SoundTable: SNDTBL_chimes");
    EXPECT_EQ(rows[1].icon, kIconSound);
    EXPECT_EQ(rows[1].label, "SND_Ding");
    EXPECT_EQ(rows[1].index, "0");
    EXPECT_EQ(rows[2].label, "SND_Dong");
    std::vector<std::string> grammars, words;
    for (const ResultRow& row : rows) {
        if (row.icon == kIconCombinedGrammar) grammars.push_back(row.label);
        if (row.icon == kIconSingleGrammar) words.push_back(row.label);
    }
    // Headers in project order: robot, then the combined project's grammars.
    EXPECT_EQ(grammars, (std::vector<std::string>{"Grammar: trig_robot", "Grammar: comm_robot", "Grammar: trig_kitchen",
                                                  "Grammar: comm_kitchen", "Grammar: trig_garden",
                                                  "Grammar: comm_garden"}));
    // Nine word rows come from the grammars of both grammar projects.
    EXPECT_EQ(words.size(), 9u);

    // The response file koltapack got, beside its outputs.
    const std::string prefix = job_.DownloadFile().substr(0, job_.DownloadFile().size() - 4);
    std::string response;
    ASSERT_TRUE(platform::ReadWholeFile(prefix + ".rsp", response));
    const std::string f = folder_.Path() + "/";
    // Layout: the -o line, then the range line, then every .h output, then every .mco output, each
    // quoted, in project order; the combined project's network follows the single grammar's
    // network.
    EXPECT_EQ(response, "-o " + prefix + "\n-d 0x30000 -e 0xEFFFF\n\"" + f + "chimes.h\"\n\"" + f +
                            "trig_rscApp_robot.h\"\n\"" + f + "comm_rscApp_robot.h\"\n\"" + f +
                            "trig_rscApp_kitchen.h\"\n\"" + f + "comm_rscApp_kitchen.h\"\n\"" + f +
                            "trig_rscApp_garden.h\"\n\"" + f + "comm_rscApp_garden.h\"\n\"" + f + "chimes.mco\"\n\"" +
                            f + "trig_rscGram_robot.mco\"\n\"" + f + "comm_rscGram_robot.mco\"\n\"" + f +
                            "rscNet_robot.mco\"\n\"" + f + "rscNet_house.mco\"\n\"" + f +
                            "trig_rscGram_kitchen.mco\"\n\"" + f + "comm_rscGram_kitchen.mco\"\n\"" + f +
                            "trig_rscGram_garden.mco\"\n\"" + f + "comm_rscGram_garden.mco\"\n");

    // The build's files go with the next build and with the job.
    const std::string folder = std::filesystem::path(prefix).parent_path();
    // A rebuild must delete the previous build's folder before giving a new download file.
    ASSERT_EQ(Build(list, /*oldFormat=*/true), kBuildSucceeded) << view_.LastStatus();
    EXPECT_FALSE(std::filesystem::exists(folder));
    std::string oldFormat;
    const std::string next = job_.DownloadFile();
    ASSERT_TRUE(platform::ReadWholeFile(next.substr(0, next.size() - 4) + ".rsp", oldFormat));
    // An old-format response file has no range line.
    EXPECT_EQ(oldFormat.find("-d "), std::string::npos);
    job_.Clear();
    // Clear deletes the current download file too.
    EXPECT_FALSE(std::filesystem::exists(next));
}

TEST_F(DataBuildTest, ResponseFileText) {
    BuildInputs inputs{{"/p/snd.h"}, {"/p/snd.mco"}};
    EXPECT_EQ(BuildResponseText("/tmp/b/snd", false, inputs),
              "-o /tmp/b/snd\n-d 0x30000 -e 0xEFFFF\n\"/p/snd.h\"\n\"/p/snd.mco\"\n");
    // The old format drops only the range line; the inputs are quoted in both formats.
    EXPECT_EQ(BuildResponseText("/tmp/b/snd", true, inputs), "-o /tmp/b/snd\n\"/p/snd.h\"\n\"/p/snd.mco\"\n");
    // koltapack splits unquoted tokens at blanks.
    EXPECT_EQ(BuildResponseText("/tmp/my dir/snd", true, {}), "-o \"/tmp/my dir/snd\"\n");
}

TEST_F(DataBuildTest, OneGrammarIsEnoughNoneFails) {
    // A project with only the trigger grammar still builds, but the view shows the note that there
    // is no command grammar.
    const CDataProjectList triggerOnly = List({projects_.SingleGrammar("solo", true, false)});
    ASSERT_EQ(Build(triggerOnly), kBuildSucceeded) << view_.LastStatus();
    EXPECT_TRUE(view_.Showed(kTextNoCommandGrammar));

    const CDataProjectList none = List({projects_.SingleGrammar("empty", false, false)});
    // A project with neither grammar fails and leaves no download file and no rows.
    EXPECT_EQ(Build(none), kBuildFailed);
    EXPECT_EQ(view_.LastStatus(), kTextNoGrammarData);
    EXPECT_TRUE(job_.DownloadFile().empty());
    EXPECT_TRUE(job_.Rows().empty());
}

TEST_F(DataBuildTest, MissingOutputsFailWithTheirText) {
    const std::string sounds = projects_.SoundTable("tones", {"A"});
    // Each project below has one output removed, so each case below reaches a different failure
    // text.
    std::filesystem::remove(projects_.File("tones.mco"));
    const std::string noModel = projects_.SingleGrammar("nomodel", true, true, false);
    const std::string combined = projects_.Combined("combo", {"part"});
    std::filesystem::remove(projects_.File("rscNet_combo.mco"));
    const std::string grammarless = projects_.Combined("bare", {"ghost"});
    for (const char* name : {"trig_rscApp_ghost.h", "comm_rscGram_ghost.mco"})
        std::filesystem::remove(projects_.File(name));

    const struct {
        std::string project;
        const char* status;
    } cases[] = {
        {projects_.File("absent.qxp"), kTextNoProjectFile},
        {projects_.File("absent.rsc"), kTextNoProjectFile},
        {projects_.File("absent.amc"), kTextNoProjectFile},
        {sounds, kTextNoSoundTableData},
        {noModel, kTextNoAcousticModel},
        {combined, kTextNoCombinedModel},
        {grammarless, kTextNoGrammarData},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Build(List({c.project})), kBuildFailed) << c.project;
        EXPECT_EQ(view_.LastStatus(), c.status) << c.project;
        // None of these failures carries a system error, so the failure text is the base text
        // alone.
        EXPECT_EQ(BuildFailureText(job_.LastError()), kTextBuildFailed) << "no system error to add";
    }
}

TEST_F(DataBuildTest, AProjectChangedAfterItsBuildNeedsConfirmation) {
    const std::string sounds = projects_.SoundTable("late", {"A"});
    // The project file is made newer than its output by 5, so the build treats it as changed after
    // it was built.
    update_test::StampRelativeTo(sounds, projects_.File("late.mco"), 5);
    const std::string combined = projects_.Combined("mix", {"one"});
    // The same check also applies to a grammar output of a combined project that is older than the
    // project.
    update_test::StampRelativeTo(projects_.File("comm_rscGram_one.mco"), combined, -5);
    for (const std::string& project : {sounds, combined}) {
        const CDataProjectList list = List({project});
        EXPECT_EQ(Build(list), kBuildChanged) << project;
        EXPECT_EQ(view_.LastStatus(), kTextProjectChanged);
        EXPECT_TRUE(job_.DownloadFile().empty());
        // With continueAnyway the same list builds despite the change.
        EXPECT_EQ(Build(list, false, /*continueAnyway=*/true), kBuildSucceeded) << view_.LastStatus();
    }
}

TEST_F(DataBuildTest, BuilderFailuresAndItsOutputs) {
    // 29 grammar networks: koltapack refuses with its error 12.
    std::string networks;
    // 29 network declarations in the sound table's header exceed koltapack's limit of 28.
    for (int i = 0; i < 29; ++i) networks += "extern far cdata nn_comm_g" + std::to_string(i) + ";\n";
    const CDataProjectList tooMany = List({projects_.SoundTable("big", {"A"}, networks)});
    EXPECT_EQ(Build(tooMany), kBuildFailed);
    EXPECT_EQ(view_.LastStatus(), "Error: too many grammars (29 > 28)");
    // The error code is the process return code 12 with the high bit set, 0x80000000 | 12, and the
    // failure text ends by naming that 12.
    EXPECT_EQ(job_.LastError(), 0x8000000Cu);
    const std::string text = BuildFailureText(job_.LastError());
    EXPECT_EQ(text.substr(text.rfind('\n') + 1), "The last process return code was: 12");

    const CDataProjectList list = List({projects_.SoundTable("fine", {"A"})});
    // A builder that "succeeds" but leaves only an old HEX file.
    CDataBuildJob stale(FakeBuilder(
        "prefix=$(sed -n 's/^-o //p' \"${1#@}\")\n"
        "echo ':00000001FF' > \"$prefix.hex\"\ntouch -d '2001-01-01' \"$prefix.hex\"\n"));
    EXPECT_EQ(stale.Build(list, false, false, view_, runner_), kBuildFailed);
    EXPECT_EQ(view_.LastStatus(), kTextNoOutputFile);

    // No builder at all: the system error goes into the box.
    CDataBuildJob missing(folder_.File("nowhere"));
    EXPECT_EQ(missing.Build(list, false, false, view_, runner_), kBuildFailed);
    EXPECT_EQ(view_.LastStatus(), kTextBuilderNotFound);
    EXPECT_EQ(missing.LastError(), platform::kErrorFileNotFound);
    // Unlike the earlier failures, this text adds the system error's code in hex and its message.
    EXPECT_EQ(BuildFailureText(missing.LastError()),
              std::string(kTextBuildFailed) +
                  "\nThe following system error occurred: 0x2\nThe system cannot find the file specified.");

    // Cancel while the builder runs: the build ends with 1223.
    CDataBuildJob hanging(FakeBuilder("exec sleep 600\n"));
    int pumps = 0;
    EXPECT_EQ(hanging.Build(list, false, false, view_, runner_, [&] {
        // The pump is called while the job waits for the builder; the third call cancels.
        if (++pumps == 3) runner_.Cancel();
    }),
              kBuildFailed);
    EXPECT_EQ(hanging.LastError(), platform::kErrorCancelled);
    EXPECT_EQ(view_.LastStatus(), kTextCanceled);
}

TEST_F(DataBuildTest, EmptyListClearsTheResult) {
    ASSERT_EQ(Build(List({projects_.SoundTable("s", {"A"})})), kBuildSucceeded);
    // Resetting the view means the checks below see only what the empty build reports.
    view_ = {};
    // An empty list succeeds, drops the earlier rows and download file, and shows nothing.
    EXPECT_EQ(Build(CDataProjectList()), kBuildSucceeded);
    EXPECT_TRUE(job_.Rows().empty());
    EXPECT_TRUE(job_.DownloadFile().empty());
    EXPECT_TRUE(view_.statuses.empty() && view_.headers.empty());
}

// Only the SoundTable and Grammar comments become headers; defines whose names carry a sound or
// word prefix become rows, while other comments, other names and defines with no value are
// dropped.
TEST(ProcessedHeaderTest, RowsAndExport) {
    const std::string header =
        "\n// SoundTable: SNDTBL_demo\n#define SND_Hello 0\n#define SND_Goodbye\t12\n\n"
        "  // Grammar: trig_go  \n#define WS4_ROBOT2                          1\n"
        "// other comment\n#define OTHER 3\n#define SND_alone\n#define\n#define  \n"
        "#define WS5_X  (7)\r\n";
    const std::vector<ResultRow> rows = ParseProcessedHeader(header);
    // Surrounding blanks and the trailing \r are trimmed, and the value "(7)" is kept as written.
    const std::vector<std::tuple<int, std::string, std::string>> expected = {
        {kIconSoundTable, "#", "SoundTable: SNDTBL_demo"},
        {kIconSound, "0", "SND_Hello"},
        {kIconSound, "12", "SND_Goodbye"},
        {kIconCombinedGrammar, "#", "Grammar: trig_go"},
        {kIconSingleGrammar, "1", "WS4_ROBOT2"},
        {kIconSingleGrammar, "(7)", "WS5_X"},
    };
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(std::tie(rows[i].icon, rows[i].index, rows[i].label), expected[i]) << i;

    // Values are aligned after the longest name: SND_Goodbye has 11 characters and pads to 12, so
    // SND_Hello (9) gets 3 spaces; no blank lines are written.
    EXPECT_EQ(ExportHeaderText(rows),
              "// SoundTable: SNDTBL_demo\n"
              "#define SND_Hello   0\n"
              "#define SND_Goodbye 12\n"
              "// Grammar: trig_go\n"
              "#define WS4_ROBOT2  1\n"
              "#define WS5_X       (7)\n");

    // A path below a file under /proc cannot be created, so the export returns false.
    EXPECT_FALSE(ExportHeader("/proc/version/x.h", rows));
    // This failure text has no hex code after the colon, only the error's message.
    EXPECT_EQ(ExportFailureText(platform::kErrorAccessDenied),
              std::string(kTextExportFailed) + "\nThe following system error occurred:\nAccess is denied.");
}

}  // namespace
}  // namespace update
