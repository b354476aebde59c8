/*
 * Writes archives with ZipWriter and checks them through ZipReader, so both sides have to agree on
 * names, sizes, times and bytes. Nothing appears under the archive's name until Close, so each
 * test closes the writer before it opens a reader; one leaves Close out on purpose. Expected times
 * are built with LocalTime, because DOS times in a zip are local and carry no time zone.
 */
#include "platform/zip/ZipWriter.h"
#include "platform/zip/ZipError.h"
#include "platform/zip/ZipReader.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace platform
{
namespace
{

// Takes the year and month as people write them; tm counts years from 1900 and months from 0. A
// tm_isdst of -1 lets mktime work out whether daylight saving time applies on that date.
std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

// Enough varied text to take several blocks both ways.
std::string SampleText(std::size_t size)
{
    std::string text;
    // The numbers jump about (0, 7919, 15838 and so on, modulo 100003), so the lines differ but
    // still compress well. The last line is cut to reach the exact size.
    for (unsigned i = 0; text.size() < size; ++i)
        text += "line " + std::to_string(i * 7919 % 100003) + "\r\n";
    text.resize(size);
    return text;
}

class ZipWriterTest : public ::testing::Test
{
protected:
    TemporaryFolder folder_;
};

TEST_F(ZipWriterTest, RoundTripKeepsNamesSizesTimesAndBytes)
{
    // An odd second on purpose: it is stored as 56, one less. The second time is even and comes
    // back unchanged.
    const std::time_t firstTime = LocalTime(2021, 6, 15, 12, 34, 57);
    const std::time_t secondTime = LocalTime(2003, 1, 2, 3, 4, 6);
    const std::string first = SampleText(300000);
    // The length is given because the text holds a nul: 2 high bytes, 6 for " bytes", the nul and
    // 10 more make 19. Without it the string would end after 8.
    const std::string second("\x80\xE9 bytes\0with a nul", 19);
    WriteWholeFile(folder_.Path() / "second.bin", second);
    const std::filesystem::path archive = folder_.Path() / "test.zip";

    ZipWriter writer(archive);
    writer.AddBytes("Data\\First.TXT", first, firstTime);
    // The time passed here is stored in place of the file's own, which is the moment it was
    // written above.
    writer.AddFile("second.bin", folder_.Path() / "second.bin", secondTime);
    writer.Close();

    ZipReader reader(archive);
    ASSERT_EQ(reader.Entries().size(), 2u);
    EXPECT_EQ(reader.Entries()[0].name, "Data\\First.TXT");
    EXPECT_EQ(reader.Entries()[0].size, first.size());
    EXPECT_EQ(reader.Entries()[0].modified, firstTime - 1); // DOS times count in steps of two seconds
    EXPECT_EQ(reader.Entries()[1].name, "second.bin");
    EXPECT_EQ(reader.Entries()[1].size, second.size());
    EXPECT_EQ(reader.Entries()[1].modified, secondTime);
    EXPECT_EQ(reader.Read(0), first);
    EXPECT_EQ(reader.Read(1), second);
    EXPECT_LT(std::filesystem::file_size(archive), first.size() / 2) << "entries are deflated";

    const std::filesystem::path extracted = folder_.Path() / "out.txt";
    reader.ExtractToFile(0, extracted);
    EXPECT_EQ(ReadWholeFile(extracted), first);
    struct stat status = {};
    ASSERT_EQ(::stat(extracted.c_str(), &status), 0);
    EXPECT_EQ(status.st_mtime, firstTime - 1) << "extraction gives the file the stored time";
}

TEST_F(ZipWriterTest, TimesOutsideTheDosRangeAreClamped)
{
    const std::filesystem::path archive = folder_.Path() / "times.zip";
    const std::filesystem::path source = folder_.Path() / "source.txt";
    WriteWholeFile(source, "x");

    ZipWriter writer(archive);
    // DOS dates keep the year in 7 bits counted from 1980, so they end with 2107, and the last
    // even second is 58. Times outside that range move to the nearest end; time 0 falls around the
    // start of 1970 and becomes 1980.
    writer.AddBytes("old", "x", LocalTime(1975, 5, 5, 5, 5, 5));
    writer.AddBytes("epoch", "x", 0);
    writer.AddBytes("far", "x", LocalTime(2150, 1, 1, 0, 0, 0));
    // Without a time argument the entry takes the file's modification time. It may come back one
    // second earlier, since odd seconds are rounded down.
    writer.AddFile("own time", source);
    writer.Close();

    ZipReader reader(archive);
    ASSERT_EQ(reader.Entries().size(), 4u);
    EXPECT_EQ(reader.Entries()[0].modified, LocalTime(1980, 1, 1, 0, 0, 0));
    EXPECT_EQ(reader.Entries()[1].modified, LocalTime(1980, 1, 1, 0, 0, 0));
    EXPECT_EQ(reader.Entries()[2].modified, LocalTime(2107, 12, 31, 23, 59, 58));
    struct stat status = {};
    ASSERT_EQ(::stat(source.c_str(), &status), 0);
    EXPECT_LE(status.st_mtime - reader.Entries()[3].modified, 1);
    EXPECT_GE(status.st_mtime - reader.Entries()[3].modified, 0);
}

TEST_F(ZipWriterTest, ArchiveAppearsOnlyWhenClosed)
{
    const std::filesystem::path archive = folder_.Path() / "test.zip";
    {
        ZipWriter writer(archive);
        writer.AddBytes("old.txt", "old", 0);
        writer.Close();
    }
    {
        // Opening a writer on an existing archive must not empty it, since only Close may replace
        // it.
        ZipWriter writer(archive);
        writer.AddBytes("new.txt", "new", 0);
        // Destroyed without Close: the earlier archive must survive untouched.
    }
    ZipReader reader(archive);
    ASSERT_EQ(reader.Entries().size(), 1u);
    EXPECT_EQ(reader.Entries()[0].name, "old.txt");
    EXPECT_EQ(FolderContents(folder_.Path()), std::vector<std::string>{"test.zip"})
        << "no temporary file is left";
}

TEST_F(ZipWriterTest, UnreadableSourceIsRefusedAndTheArchiveStaysUsable)
{
    const std::filesystem::path archive = folder_.Path() / "test.zip";
    ZipWriter writer(archive);
    // Each refusal throws but leaves the writer able to take further entries. The count of one
    // below shows that no half-made entry stayed behind.
    EXPECT_THROW(writer.AddFile("missing", folder_.Path() / "missing.txt"), ZipError);
    EXPECT_THROW(writer.AddFile("folder", folder_.Path()), ZipError);
    EXPECT_THROW(writer.AddBytes("", "x", 0), ZipError);
    writer.AddBytes("kept.txt", "kept", 0);
    writer.Close();

    ZipReader reader(archive);
    ASSERT_EQ(reader.Entries().size(), 1u);
    EXPECT_EQ(reader.Read(0), "kept");
}

TEST_F(ZipWriterTest, EmptyArchiveListsNothing)
{
    ZipWriter writer(folder_.Path() / "empty.zip");
    // Close without entries still has to produce a valid archive that a reader can open.
    writer.Close();
    EXPECT_TRUE(ZipReader(folder_.Path() / "empty.zip").Entries().empty());
}

TEST_F(ZipWriterTest, ArchiveInAMissingFolderFails)
{
    // The constructor itself throws, so a bad destination shows before any entry is compressed.
    EXPECT_THROW(ZipWriter(folder_.Path() / "no such folder" / "test.zip"), ZipError);
}

} // namespace
} // namespace platform
