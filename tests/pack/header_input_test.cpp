/*
 * Tests ReadHeaderText, which parses one header stream into a CDataSource, and ReadInputs, which
 * takes a list of paths, sorts them into headers and model files, and reads each header from disk.
 * Every failure is a CPackError carrying a code and a message that names the offending path as
 * given. File-level cases run in a CTempFolder so real opening, missing files and directories can
 * be exercised.
 */
#include "pack/header_input.h"

#include <gtest/gtest.h>

#include <sstream>

#include "pack/pack_error.h"
#include "pack_test_support.h"

namespace pack {
namespace {

using pack_test::CTempFolder;
using pack_test::WriteText;

// Every malformed line must throw kErrInvalidInputData with the path in the message. Leading
// whitespace is allowed, as the next test shows, so the last case fails because it names trig_x
// while comm_x is current.
TEST(PackHeaderInputTest, MalformedLinesAreErrorTenNamingTheFile) {
    const char* cases[] = {
        "#define SND_Hello 0\n",                                                 // no sound table yet
        "extern far cdata gsearch_word_x;\n",                                    // neither comm_ nor trig_
        "#define G_comm_x_HELLO (1)\n",                                          // no current grammar
        "extern far cdata gsearch_comm_x;\n#define G_comm_y_HELLO (1)\n",        // another grammar
        "extern far cdata gsearch_comm_x;\n#define G_comm_x\n",                  // no word after the name
        "extern far cdata gsearch_comm_x;\n #define G_trig_x_A (1)\n",
    };
    // Each case gets a fresh source so no grammar or sound table state carries over.
    for (const char* header : cases) {
        CDataSource source;
        std::istringstream text(header);
        try {
            ReadHeaderText(text, "dir/in.h", source);
            ADD_FAILURE() << "no error for " << header;
        } catch (const CPackError& error) {
            EXPECT_EQ(error.code(), kErrInvalidInputData) << header;
            EXPECT_STREQ(error.what(), "Error: invalid data in input file (dir/in.h)\n");
        }
    }
}

// A byte order mark, surrounding whitespace, CR line ends and extra semicolons are tolerated.
// Lines that do not match the exact prefixes, such as a doubled space, a comment or an unknown
// symbol, are skipped without error. SND_ values are copied as written, unlike grammar words.
TEST(PackHeaderInputTest, ReadsDeclarationsAndIgnoresOtherLines) {
    CDataSource source;
    std::istringstream text(
        "\xEF\xBB\xBF  extern far cdata SNDTBL_Snd ; \t\r\n"
        "\t#define SND_One 1  \r\n"
        "extern far cdata other_symbol;\n"
        "extern  far cdata nn_comm_z;\n"          // not the exact prefix: ignored
        "#define Gx_whatever 1\n"
        "// extern far cdata nn_comm_y;\n"
        "extern far cdata nn_comm_x;;;\n");
    ReadHeaderText(text, "a.h", source);
    EXPECT_TRUE(source.HasSoundTable());
    EXPECT_EQ(source.GrammarCount(), 1);
    EXPECT_EQ(source.HeaderText(), "\n// SoundTable: SNDTBL_Snd\n#define SND_One 1\n");
}

// Each case runs ReadInputs on a fresh source. Extensions match without regard to case (.H, .MCO),
// and model files need not exist. An empty header is accepted but adds nothing. Grammar state does
// not carry from one file into the next.
TEST(PackReadInputsTest, ClassifiesInputsAndKeepsStatePerFile) {
    CTempFolder folder;
    WriteText(folder / "Sounds.H", "extern far cdata SNDTBL_s;\nextern far cdata gsearch_comm_x;\n");
    WriteText(folder / "empty.h", "");
    // The grammar declared in Sounds.H is not current in the next file.
    WriteText(folder / "second.h", "#define G_comm_x_HELLO (1)\n");
    WriteText(folder / "sound_define.h", "#define SND_A 1\n");

    struct Case {
        std::vector<std::string> files;
        int code;
        std::string message;
    };
    const std::string f = folder.path() + "/";
    // Both a header with content and a model file are needed, or the result is kErrInputsMissing.
    // A path with a trailing slash has no usable extension and is therefore an unsupported type.
    const Case cases[] = {
        {{f + "Sounds.H", f + "empty.h", "data.MCO"}, 0, ""},
        {{f + "Sounds.H", "data.mco", f + "notes.txt"}, kErrUnsupportedInputType,
         "Error: unsupported input file type (" + f + "notes.txt)\n"},
        {{f + "Sounds.H", f + "missing.h", "a.mco"}, kErrCannotOpenInput, "Error: cannot open input file (" + f + "missing.h)\n"},
        {{f + "Sounds.H", f + "second.h", "a.mco"}, kErrInvalidInputData, "Error: invalid data in input file (" + f + "second.h)\n"},
        {{f + "Sounds.H", f + "sound_define.h", "a.mco"}, kErrInvalidInputData,
         "Error: invalid data in input file (" + f + "sound_define.h)\n"},
        {{f + "Sounds.H"}, kErrInputsMissing, "Error: input files missing or empty\n"},
        {{f + "empty.h", "a.mco"}, kErrInputsMissing, "Error: input files missing or empty\n"},
        {{f, "a.mco"}, kErrUnsupportedInputType, "Error: unsupported input file type (" + f + ")\n"},
    };
    for (const Case& c : cases) {
        CDataSource source;
        int code = 0;
        std::string message;
        try {
            ReadInputs(c.files, source);
        } catch (const CPackError& error) {
            code = error.code();
            message = error.what();
        }
        EXPECT_EQ(code, c.code) << c.files[1];
        EXPECT_EQ(message, c.message);
    }
}

// The name passes the .h check, so the failure comes from opening it and not from its type.
TEST(PackReadInputsTest, DirectoryNamedLikeAHeaderCannotBeOpened) {
    CTempFolder folder;
    std::filesystem::create_directory(folder / "dir.h");
    CDataSource source;
    try {
        ReadInputs({folder / "dir.h", "a.mco"}, source);
        FAIL();
    } catch (const CPackError& error) {
        EXPECT_EQ(error.code(), kErrCannotOpenInput);
    }
}

// Networks are counted while the file is read, so 29 nn_ lines fail without any gsearch_ lines or
// defines.
TEST(PackReadInputsTest, MoreThanTwentyEightNetworksIsErrorTwelve) {
    CTempFolder folder;
    std::string header;
    for (int i = 0; i < 29; ++i) header += "extern far cdata nn_comm_" + std::to_string(i) + ";\n";
    WriteText(folder / "many.h", header);
    CDataSource source;
    try {
        ReadInputs({folder / "many.h", "a.mco"}, source);
        FAIL();
    } catch (const CPackError& error) {
        EXPECT_EQ(error.code(), kErrTooManyGrammars);
        EXPECT_STREQ(error.what(), "Error: too many grammars (29 > 28)\n");
    }
}

}  // namespace
}  // namespace pack
