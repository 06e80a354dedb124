// Cutting a child's output into posted lines, read by read.
#include "common/platform/line_cutter.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using Lines = std::vector<std::string>;

// Feeds the reads in order, then ends the output.
Lines Cut(const std::vector<std::string>& reads) {
    CLineCutter cutter;
    Lines lines;
    for (const std::string& read : reads)
        for (std::string& line : cutter.Feed(read)) lines.push_back(std::move(line));
    if (std::optional<std::string> last = cutter.Finish()) lines.push_back(*last);
    return lines;
}

TEST(LineCutterTest, CutsLinesAsTheReaderPostsThem) {
    const struct {
        const char* what;
        std::vector<std::string> reads;
        Lines lines;
    } cases[] = {
        {"LF and CR LF end ordinary lines", {"one\ntwo\r\nthree\n"}, {"one", "two", "three"}},
        {"empty lines stay", {"\n\r\nx\n"}, {"", "", "x"}},
        {"output without a final line end", {"done\nlast"}, {"done", "last"}},
        {"a line split over reads", {"he", "llo\nwor", "ld"}, {"hello", "world"}},
        {"CR LF split across two reads", {"abc\r", "\ndef\n"}, {"abc", "def"}},
        {"CR alone in a read, then LF", {"abc", "\r", "\n"}, {"abc"}},
        {"progress overwrites get the CR prefix",
         {"\rErase 0 : 50%\rErase 1 : 100%\nFound 3 blocks\n"},
         {"", "\rErase 0 : 50%", "\rErase 1 : 100%", "Found 3 blocks"}},
        {"overwrites without any line end", {"\rA", "\rB", "\rC"}, {"", "\rA", "\rB", "\rC"}},
        {"an overwrite line is cut once the next byte shows it is no CR LF", {"a\r", "b\n"}, {"a", "\rb"}},
        {"a lone CR at the very end", {"tail\r"}, {"tail"}},
        {"the loader's fragments", {"\rProgram block 00000 ", ": 0%", "\rProgram block 00100 ", ": 50%", "\n"},
         {"", "\rProgram block 00000 : 0%", "\rProgram block 00100 : 50%"}},
        {"nothing at all", {}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Cut(c.reads), c.lines) << c.what;
}

// Every split of the same output gives the same lines: the cut does not
// depend on how the pipe happened to deliver the bytes.
TEST(LineCutterTest, ResultDoesNotDependOnReadBoundaries) {
    const std::string output = "a\r\nb\rc\r\rd\n\re\r\n\rf";
    const Lines whole = Cut({output});
    for (std::size_t first = 0; first <= output.size(); ++first)
        for (std::size_t second = first; second <= output.size(); ++second)
            EXPECT_EQ(Cut({output.substr(0, first), output.substr(first, second - first), output.substr(second)}), whole)
                << first << "," << second;
    EXPECT_EQ(whole, (Lines{"a", "b", "\rc", "\r", "\rd", "", "\re", "", "\rf"}));
}

// A child that never ends its line gets it posted in pieces; what follows
// the pieces is cut as usual.
TEST(LineCutterTest, AnEndlessLineIsPostedInPieces) {
    const std::size_t max = CLineCutter::kMaxLineLength;
    CLineCutter cutter;
    Lines lines;
    for (int read = 0; read < 40; ++read)
        for (std::string& line : cutter.Feed(std::string(max / 16, 'x'))) lines.push_back(std::move(line));
    EXPECT_LE(cutter.Pending().size(), max);
    for (std::string& line : cutter.Feed("y\nnext\n")) lines.push_back(std::move(line));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], std::string(max, 'x'));
    EXPECT_EQ(lines[1], std::string(max, 'x'));
    EXPECT_EQ(lines[2], std::string(max / 2, 'x') + "y");
    EXPECT_EQ(lines[3], "next");
    // A line of exactly the bound is one line.
    EXPECT_EQ(Cut({std::string(max, 'z') + "\n"}), Lines{std::string(max, 'z')});
}

}  // namespace
}  // namespace platform
