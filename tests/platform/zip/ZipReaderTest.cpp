/*
 * Builds small archives with ZipWriter and reads them back with ZipReader, covering lookup by
 * name, extraction below a folder, size limits and damaged input. Entries are addressed by their
 * index, which follows the order in which MakeArchive was given them. The refusal tests look at
 * the folders afterwards as well as at the exception, since a refused entry must leave nothing on
 * disk. The damage tests alter the bytes of a finished archive and open the result.
 */
#include "platform/zip/ZipReader.h"
#include "platform/zip/ZipError.h"
#include "platform/zip/ZipWriter.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace platform
{
namespace
{

class ZipReaderTest : public ::testing::Test
{
protected:
    std::filesystem::path MakeArchive(const std::vector<std::pair<std::string, std::string>>& entries)
    {
        const std::filesystem::path archive = folder_.Path() / "test.zip";
        ZipWriter writer(archive);
        for (const auto& [name, bytes] : entries)
            writer.AddBytes(name, bytes, 1700000000);
        // The archive is there to be opened only after Close, so this has to come before the path
        // is returned.
        writer.Close();
        return archive;
    }

    TemporaryFolder folder_;
};

TEST_F(ZipReaderTest, FindIgnoresCaseAndSeparatorKind)
{
    ZipReader reader(
        MakeArchive({{"Textures\\Grass.BMP", "g"}, {"z_36_2.tif", "t"}, {"Z_36_2.TIF", "second"}}));
    EXPECT_EQ(reader.Find("textures/grass.bmp"), 0u);
    EXPECT_EQ(reader.Find("TEXTURES\\GRASS.bmp"), 0u);
    EXPECT_EQ(reader.Find("Z_36_2.tif"), 1u) << "the first match wins";
    // The whole stored path has to match; a file name without its folder finds nothing.
    EXPECT_EQ(reader.Find("grass.bmp"), std::nullopt);
    EXPECT_EQ(reader.Find(""), std::nullopt);
}

TEST_F(ZipReaderTest, ExtractsUnderAFolderCreatingSubfolders)
{
    // Both separators split a name, and empty or "." parts are dropped, so "./d//e.txt" becomes
    // d/e.txt. A trailing separator marks a folder, which is created even though it holds no
    // files.
    ZipReader reader(MakeArchive({{"a\\b/c.txt", "content"}, {"./d//e.txt", "e"}, {"empty folder/", ""}}));
    const std::filesystem::path destination = folder_.Path() / "dest";
    std::filesystem::create_directory(destination);

    EXPECT_EQ(reader.ExtractUnder(0, destination), destination / "a" / "b" / "c.txt");
    EXPECT_EQ(reader.ExtractUnder(1, destination), destination / "d" / "e.txt");
    reader.ExtractUnder(2, destination);
    EXPECT_EQ(ReadWholeFile(destination / "a" / "b" / "c.txt"), "content");
    EXPECT_EQ(FolderContents(destination),
              (std::vector<std::string>{"a", "a/b", "a/b/c.txt", "d", "d/e.txt", "empty folder"}));
}

TEST_F(ZipReaderTest, NamesLeadingOutOfTheFolderAreRefused)
{
    // The names climb out with "..", start at a root, share or drive, or leave no file name at
    // all, as "sub/..", "." and "//" do. Backslashes and drive letters count on every platform,
    // because an archive may come from another one.
    const std::vector<std::string> unsafe = {
        "../evil.txt",
        "..\\evil.txt",
        "/abs.txt",
        "\\abs.txt",
        "\\\\server\\share\\x.txt",
        "C:\\evil.txt",
        "c:evil.txt",
        "sub/../../evil.txt",
        "sub\\..\\..\\evil.txt",
        "sub/..",
        "./../evil.txt",
        ".",
        "//",
    };
    std::vector<std::pair<std::string, std::string>> entries;
    for (const std::string& name : unsafe)
        entries.emplace_back(name, "evil");
    ZipReader reader(MakeArchive(entries));

    const std::filesystem::path destination = folder_.Path() / "dest";
    std::filesystem::create_directory(destination);
    for (std::size_t index = 0; index < reader.Entries().size(); ++index)
    {
        SCOPED_TRACE(reader.Entries()[index].name);
        // Caught by hand and not with EXPECT_THROW, because the message must also name the refused
        // entry.
        try
        {
            reader.ExtractUnder(index, destination);
            ADD_FAILURE() << "extracted";
        }
        catch (const ZipError& error)
        {
            EXPECT_NE(std::strstr(error.what(), reader.Entries()[index].name.c_str()), nullptr)
                << error.what();
        }
    }
    // The listing covers the parent of dest, where "../evil.txt" would have landed, and shows that
    // dest itself stayed empty.
    EXPECT_EQ(FolderContents(folder_.Path()), (std::vector<std::string>{"dest", "test.zip"}));
}

TEST_F(ZipReaderTest, SymbolicLinksInsideTheFolderAreNotFollowed)
{
    // One entry passes through a link in its folder part, the other has a link as its final name.
    // Both names look harmless as text, so only a look at the disk can refuse them.
    ZipReader reader(MakeArchive({{"link/evil.txt", "evil"}, {"file-link", "evil"}}));
    const std::filesystem::path destination = folder_.Path() / "dest";
    const std::filesystem::path outside = folder_.Path() / "outside";
    std::filesystem::create_directory(destination);
    std::filesystem::create_directory(outside);
    std::filesystem::create_directory_symlink(outside, destination / "link");
    WriteWholeFile(outside / "target.txt", "precious");
    std::filesystem::create_symlink(outside / "target.txt", destination / "file-link");

    EXPECT_THROW(reader.ExtractUnder(0, destination), ZipError);
    EXPECT_THROW(reader.ExtractUnder(1, destination), ZipError);
    EXPECT_EQ(FolderContents(outside), std::vector<std::string>{"target.txt"});
    EXPECT_EQ(ReadWholeFile(outside / "target.txt"), "precious");
}

TEST_F(ZipReaderTest, SizeLimitRefusesLargerEntries)
{
    ZipReader reader(MakeArchive({{"data", std::string(1000, 'x')}}));
    // The limit is inclusive: 999 refuses the 1000 bytes and 1000 lets them through. A refused
    // extraction creates no file.
    EXPECT_THROW(reader.Read(0, 999), ZipError);
    EXPECT_THROW(reader.ExtractToFile(0, folder_.Path() / "out", 999), ZipError);
    EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "out"));
    EXPECT_EQ(reader.Read(0, 1000).size(), 1000u);
}

// Byte offsets of every local (PK\3\4) or central (PK\1\2) header in the file.
std::vector<std::size_t> HeaderOffsets(const std::string& zip, const char* signature)
{
    // The length of 4 is passed to find so that exactly the signature bytes are compared, whatever
    // they contain.
    std::vector<std::size_t> found;
    for (std::size_t at = zip.find(signature, 0, 4); at != std::string::npos;
         at = zip.find(signature, at + 1, 4))
        found.push_back(at);
    return found;
}

TEST_F(ZipReaderTest, EntryDeclaringFewerBytesThanItHoldsFails)
{
    const std::filesystem::path archive = MakeArchive({{"data", std::string(5000, 'y')}});
    std::string zip = ReadWholeFile(archive);
    // Shrink the uncompressed size in both headers so that they still agree.
    const std::uint32_t declared = 4000;
    // The uncompressed size lies 22 bytes into a local header and 24 into a central one, 4 bytes
    // each.
    for (std::size_t at : HeaderOffsets(zip, "PK\x03\x04"))
        std::memcpy(&zip[at + 22], &declared, 4);
    for (std::size_t at : HeaderOffsets(zip, "PK\x01\x02"))
        std::memcpy(&zip[at + 24], &declared, 4);
    WriteWholeFile(archive, zip);

    ZipReader reader(archive);
    ASSERT_EQ(reader.Entries()[0].size, 4000u);
    // Opening succeeds because the headers agree. Only inflating shows more than the declared 4000
    // bytes, so the check has to happen while reading.
    EXPECT_THROW(reader.Read(0), ZipError);
}

TEST_F(ZipReaderTest, TruncatedOrDamagedArchivesGiveErrors)
{
    const std::string content(20000, 'z');
    // The second entry stays intact throughout and later shows that damage to one entry does not
    // spread.
    const std::string zip = ReadWholeFile(MakeArchive({{"first", content}, {"second", "short"}}));
    const std::filesystem::path damaged = folder_.Path() / "damaged.zip";

    // Cut in the entries, in the central directory, and before the end record.
    for (std::size_t length :
         {std::size_t{0}, std::size_t{10}, zip.size() / 2, zip.size() - 30, zip.size() - 22})
    {
        // An end record without a comment is 22 bytes long, so the last length removes exactly
        // that record, and the one before it also takes 8 bytes of the directory.
        SCOPED_TRACE(length);
        WriteWholeFile(damaged, zip.substr(0, length));
        EXPECT_THROW(ZipReader{damaged}, ZipError);
    }

    // A flipped byte in the deflated data: the directory is fine, the data is not.
    std::string flipped = zip;
    // Counted from the first local header: 30 fixed bytes, 5 for the name "first", then 2 more
    // into the data.
    flipped[HeaderOffsets(zip, "PK\x03\x04")[0] + 30 + 5 + 2] ^= 0x55;
    WriteWholeFile(damaged, flipped);
    ZipReader reader(damaged);
    EXPECT_THROW(reader.Read(0), ZipError);
    const std::filesystem::path target = folder_.Path() / "target.txt";
    WriteWholeFile(target, "old contents");
    EXPECT_THROW(reader.ExtractToFile(0, target), ZipError);
    EXPECT_EQ(ReadWholeFile(target), "old contents") << "a failed extraction leaves the old file";
    // The exact listing also shows that the failed extraction left no temporary file behind.
    EXPECT_EQ(FolderContents(folder_.Path()),
              (std::vector<std::string>{"damaged.zip", "target.txt", "test.zip"}));
    EXPECT_EQ(reader.Read(1), "short") << "other entries stay readable";

    EXPECT_THROW(ZipReader{folder_.Path() / "missing.zip"}, ZipError);
    // Two entries make 1 the last valid index, so 2 must give an error.
    EXPECT_THROW(reader.Read(2), ZipError);
}

} // namespace
} // namespace platform
