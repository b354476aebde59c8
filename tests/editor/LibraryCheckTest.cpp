#include "editor/LibraryCheck.h"
#include "editor/LibraryDeduplication.h"

#include "tests/library/LibraryFixture.h"
#include "tests/support/ResidentMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <fstream>
#include <string>
#include <utime.h>

namespace
{

class LibraryCheckTest : public LibraryFixture
{
protected:
    // A model file last written at noon on 1 June of that year, local time.
    void WriteModel(const std::string& relative, const std::string& text, int year)
    {
        const std::filesystem::path file = folder_.Write(relative, text);
        std::tm local{};
        local.tm_year = year - 1900;
        local.tm_mon = 5;
        local.tm_mday = 1;
        local.tm_hour = 12;
        local.tm_isdst = -1;
        const utimbuf times{std::mktime(&local), std::mktime(&local)};
        ASSERT_EQ(::utime(file.c_str(), &times), 0);
    }

    std::string Check()
    {
        std::string error;
        EXPECT_TRUE(cLibraryCheck(folder_.Path()).Run(Report(), error)) << error;
        return ReadWholeFile(Report());
    }

    std::filesystem::path Report() const { return folder_.Path() / "Library Check.htm"; }

    // The rows of one category, between its heading and the next.
    static std::string Section(const std::string& report, const std::string& category)
    {
        const std::string heading = "<h2>" + category + "</h2>\n</td></tr>\n";
        const std::size_t start = report.find(heading) + heading.size();
        return report.substr(start, report.find("<tr><td colspan", start) - start);
    }
};

const std::string Plain = "<td>";
const std::string Shaded = "<td style=\"background-color: #ccccff\">";
const std::string Red = "<font color=\"red\">";

std::string Row(const std::string& cell, const std::string& a, const std::string& b, const std::string& c)
{
    return "<tr>" + cell + a + "</td>" + cell + b + "</td>" + cell + c + "</td></tr>\n";
}

} // namespace

TEST_F(LibraryCheckTest, ThreeDefinitionsGiveTwoRowsWithTheOlderFileInRed)
{
    WriteModel("Stock/a.stk", "name Tank\n", 2020);
    WriteModel("Stock/b.stk", "Name  Tank // works\n", 2021);
    WriteModel("Stock/c.stk", "NAME Tank\n", 2019);
    // Nothing to map, nothing to say.
    WriteModel("Stock/d.stk", "", 2019);

    auto heading = [](const char* name)
    { return std::string("<tr><td colspan=\"3\"><h2>") + name + "</h2>\n</td></tr>\n"; };
    EXPECT_EQ(Check(), "<h1>Library Check</h1>\n<font face=\"arial narrow\"><table>\n" + heading("Stock") +
                           Row(Plain, "tank", "Stock\\b.stk", Red + "Stock\\a.stk</font>") +
                           Row(Shaded, "tank", Red + "Stock\\c.stk</font>", "Stock\\b.stk") +
                           heading("Scenery") + heading("Signals") + heading("Track") + heading("OHLE") +
                           "</table>\n<font color=\"red\">Red file is <b>older</b></font>\n");
}

TEST_F(LibraryCheckTest, SyntaxTexturesAndComponentsAreListedAfterEachCategory)
{
    WriteModel("Stock/a.stk",
               "name Loco\n"
               "include 0 1.5 0 Tender\n"
               "include 0 0 0 Tree\n"
               "wheel 0 0 0 1 2 [left] Wheelset // pair\n"
               "door 0 0 0 [d3d] !?Cab Door\n"
               "skin \"a/b\n"
               "skin XPLpaint\n"
               "panel \"<red>.bmp\" 1 2\n"
               "skin\n"
               "skin \"here.bmp\"\n"
               "# skin \"comment.bmp\n",
               2020);
    folder_.Write("Stock/here.bmp", "");
    folder_.Write("textures/loco.bmp", "");
    WriteModel("Stock/z.stk", "name Tender\n", 2020);
    WriteModel("Scenery/tree.stc", "name Tree\ninclude 0 0 0 Tender\n", 2020);

    const std::string report = Check();
    const std::string file = "Stock\\a.stk";
    EXPECT_EQ(Section(report, "Stock"),
              Row(Plain, "Syntax", Red + "skin &quot;a/b</font>", Stored("Stock/a.stk")) +
                  Row(Shaded, "Missing Texture", "<font color=\"green\">b.bmp</font>", file) +
                  Row(Plain, "Missing Texture", "<font color=\"green\">&lt;red&gt;.bmp</font>", file) +
                  Row(Shaded, "Missing Component", "<font color=\"blue\">tree</font>", file) +
                  Row(Plain, "Missing Component", "<font color=\"blue\">wheelset</font>", file) +
                  Row(Shaded, "Missing Component", "<font color=\"blue\">cab door</font>", file));
    // Scenery has its own lists: the stock tender is missing there.
    EXPECT_EQ(Section(report, "Scenery"),
              Row(Plain, "Missing Component", "<font color=\"blue\">tender</font>", "Scenery\\tree.stc"));
}

// A door line names its model after its own figures and side words, as
// the model compiler reads it; only models the library lacks are listed.
TEST_F(LibraryCheckTest, DoorLinesNameTheirModelAfterTheirFigures)
{
    WriteModel("Stock/coach.stk",
               "name Coach\n"
               "door -144 199 105 6 -90 left Coach Door\n"
               "door 144 1661 105 6 90 right Far Door\n"
               "doorset 10 0 0 auto Leaf\n"
               "doorh -10 0 0 90 left Hinge\n"
               "door 0 0 0 Plain Door\n",
               2020);
    WriteModel("Stock/door.stk", "name Coach Door\ncomponent\n", 2020);

    const std::string file = "Stock\\coach.stk";
    const auto missing = [](const std::string& name) { return "<font color=\"blue\">" + name + "</font>"; };
    EXPECT_EQ(Section(Check(), "Stock"), Row(Plain, "Missing Component", missing("far door"), file) +
                                             Row(Shaded, "Missing Component", missing("leaf"), file) +
                                             Row(Plain, "Missing Component", missing("hinge"), file) +
                                             Row(Shaded, "Missing Component", missing("plain door"), file));
}

// A track type's included models are scenery, where the program finds
// them; the other categories keep to their own names.
TEST_F(LibraryCheckTest, TrackTypesFindTheirComponentsAmongTheScenery)
{
    WriteModel("Scenery/post.stc", "name Fence Post\n", 2020);
    WriteModel("Stock/wagon.stk", "name Wagon\ninclude 0 0 0 Fence Post\n", 2020);
    WriteModel("Track/timber.stt", "name Timber\ninclude 350 300 0 Fence Post\ninclude 0 0 0 Gate\n", 2020);

    const std::string report = Check();
    EXPECT_EQ(Section(report, "Stock"),
              Row(Plain, "Missing Component", "<font color=\"blue\">fence post</font>", "Stock\\wagon.stk"));
    EXPECT_EQ(Section(report, "Track"),
              Row(Shaded, "Missing Component", "<font color=\"blue\">gate</font>", "Track\\timber.stt"));
}

// A model file far larger than its lines: 256 MiB, almost all of it a hole
// of zeros that takes no disk. The check reaches the definition at its end
// while its memory grows by a small part of the file's size.
TEST_F(LibraryCheckTest, AHugeModelFileIsCheckedInPieces)
{
    constexpr std::uintmax_t Size = std::uintmax_t{256} << 20;
    const std::filesystem::path huge = folder_.Write("Stock/huge.stk", "name Head\n");
    std::filesystem::resize_file(huge, Size);
    std::ofstream(huge, std::ios::binary | std::ios::app) << "\nname Tail\n";
    WriteModel("Stock/tail.stk", "name Tail\n", 2020);

    ASSERT_TRUE(ResetPeakResidentMemory());
    const long residentBefore = StatusKilobytes("VmRSS:");
    const std::string report = Check();
    const long growth = PeakResidentKilobytes() - residentBefore;

    EXPECT_NE(Section(report, "Stock").find("<td>tail</td>"), std::string::npos) << report;
    EXPECT_LT(growth, static_cast<long>(Size / 1024 / 16)) << "peak growth in KB";
}

// One model file of a single long line, as the reproducer's generator writes
// it: a comment and a name line of 64 MiB. Only a line's start is looked at,
// so neither is held whole; the model after it is still found.
TEST_F(LibraryCheckTest, OneLongModelLineIsNotHeldWhole)
{
    constexpr std::size_t Mib = 64;
    for (const char* start : {"// ", "name "})
    {
        SCOPED_TRACE(start);
        {
            std::ofstream out(folder_.Write("Stock/long.stk", ""), std::ios::binary);
            out << "name first\n" << start;
            const std::string chunk(std::size_t{1} << 20, 'x');
            for (std::size_t n = 0; n < Mib; ++n)
                out << chunk;
            out << "\nname last\n";
        }
        // Defined twice, so that the report names it.
        WriteModel("Stock/again.stk", "name last\n", 2020);
        ASSERT_TRUE(ResetPeakResidentMemory());
        const long residentBefore = StatusKilobytes("VmRSS:");
        const std::string report = Check();
        const long growth = PeakResidentKilobytes() - residentBefore;

        EXPECT_NE(report.find("<td>last</td>"), std::string::npos) << report.substr(0, 2000);
        EXPECT_LT(growth, static_cast<long>(Mib * 1024 / 8)) << "peak growth in KB";
    }
}

// The starter library as the program ships it (the program folder, with the
// textures the build draws) passes its own check without a row.
TEST(StarterLibraryCheck, FindsNothingToReport)
{
    const TemporaryFolder out;
    cLibraryCheck check(VIREON_PROGRAM_FOLDER);
    std::string error;
    ASSERT_TRUE(check.Run(out.Path() / "Library Check.htm", error)) << error;
    EXPECT_EQ(check.GetReport().find("<tr><td>"), std::string::npos) << check.GetReport();
}

TEST(TakeTokenTest, TakesUpToTheFirstSeparator)
{
    struct Case
    {
        std::string text;
        bool dots;
        std::string token;
        std::string rest;
    };
    const Case cases[] = {
        {"1.5 2 x", true, "1.5", "2 x"},
        {"1.5 2 x", false, "1.", "5 2 x"},
        {"a/b:c", true, "a/", "b:c"},
        {"last", true, "last", ""},
    };
    for (const Case& c : cases)
    {
        std::string text = c.text;
        // The separator itself goes with the token; the token is trimmed.
        const std::string token = TakeToken(text, c.dots);
        EXPECT_EQ(token, c.token) << c.text;
        EXPECT_EQ(text, c.rest) << c.text;
    }
}

TEST_F(LibraryCheckTest, DeduplicationMovesOlderDefinitionsWithTheirCommentsToTheLog)
{
    WriteModel("Stock/new.stk", "name Tank\n[end]\n", 2021);
    WriteModel("Stock/old.stk",
               "name Loco\r\n  length 10  \r\n[END]\r\n# the old tank\r\n// kept for years\r\nname "
               "Tank\r\nlength 8\r\n"
               "[end]\r\nname After\r\n[end]\r\n",
               2019);
    WriteModel("Stock/pair.stk", "name Pair\nlength 1\n[end]\nname Pair\nlength 2\n[end]\n", 2020);
    WriteModel("Stock/syntax.stk", "name Odd\nskin \"x\n", 2020);
    const std::string report = Check();

    std::string error;
    ASSERT_TRUE(DeduplicateLibrary(folder_.Path(), report, error)) << error;
    EXPECT_EQ(ReadWholeFile(folder_.Path() / "Stock/new.stk"), "name Tank\n[end]\n");
    EXPECT_EQ(ReadWholeFile(folder_.Path() / "Stock/old.stk"),
              "name Loco\nlength 10\n[END]\nname After\n[end]\n\n## removed: tank ##\n\n");
    EXPECT_EQ(ReadWholeFile(folder_.Path() / "Stock/old.bak"),
              "# the old tank\n// kept for years\nname Tank\nlength 8\n[end]\n");
    // One file defining a name twice loses the second definition.
    EXPECT_EQ(ReadWholeFile(folder_.Path() / "Stock/pair.stk"),
              "name Pair\nlength 1\n[end]\n\n## removed: pair ##\n\n");
    EXPECT_EQ(ReadWholeFile(folder_.Path() / "Stock/pair.bak"), "name Pair\nlength 2\n[end]\n");
    // Syntax rows and the legend are no duplicates.
    EXPECT_EQ(ReadWholeFile(folder_.Path() / "Stock/syntax.stk"), "name Odd\nskin \"x\n");

    // The same report again finds nothing left to remove.
    ASSERT_TRUE(DeduplicateLibrary(folder_.Path(), report, error)) << error;
    EXPECT_EQ(ReadWholeFile(folder_.Path() / "Stock/pair.bak"), "name Pair\nlength 2\n[end]\n");
}

TEST_F(LibraryCheckTest, DeduplicationOpensNothingOutsideTheLibrary)
{
    TemporaryFolder outside;
    const std::filesystem::path victim = outside.Write("victim.stk", "name Tank\n[end]\n");
    const std::string relative = StoredPathText(victim.lexically_relative(folder_.Path()));

    std::string error;
    EXPECT_FALSE(DeduplicateLibrary(folder_.Path(),
                                    Row(Plain, "tank", Red + relative + "</font>", "Stock\\a.stk"), error));
    EXPECT_EQ(error, "Can't open file " + relative);
    EXPECT_EQ(ReadWholeFile(victim), "name Tank\n[end]\n");
    EXPECT_FALSE(std::filesystem::exists(outside.Path() / "victim.bak"));
}

TEST_F(LibraryCheckTest, DeduplicationRewritesNothingThroughAFolderLink)
{
    // The reproducer's files, split at byte 1: the sixth defines one model
    // twice and lies in a folder outside, linked into the library.
    const std::string files = ReadWholeFile(std::filesystem::path(VIREON_TEST_DATA) / "reproducers" /
                                            "library_check-dedup-rewrites-file-through-folder-link.txt");
    const std::string shared = files.substr(files.find_last_of('\x01') + 1);
    TemporaryFolder outside;
    const std::filesystem::path victim = outside.Write("f.stk", shared);
    std::filesystem::create_directories(folder_.Path() / "Stock");
    std::filesystem::create_directory_symlink(outside.Path(), folder_.Path() / "Stock" / "shared");
    const std::string report = Check();
    ASSERT_NE(report.find("Stock\\shared\\f.stk"), std::string::npos);

    std::string error;
    EXPECT_FALSE(DeduplicateLibrary(folder_.Path(), report, error));
    EXPECT_EQ(error, "Can't open file Stock\\shared\\f.stk");
    EXPECT_EQ(ReadWholeFile(victim), shared);
    EXPECT_FALSE(std::filesystem::exists(outside.Path() / "f.bak"));
}
