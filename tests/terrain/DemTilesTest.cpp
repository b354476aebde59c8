/*
 * Downloads elevation tiles from a local HTTP server and checks what is left in the DEM folder
 * afterwards. The archives are written once for the suite and served from one temporary folder,
 * while each test downloads into a fresh folder of its own. Success must leave just the image;
 * failure must leave the earlier tile untouched and give a reason.
 */
#include "terrain/DemTiles.h"

#include "platform/zip/ZipWriter.h"
#include "tests/platform/net/LocalHttpServer.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace
{

// The path below the server's root under which DownloadDemTile looks for archives. Archives put
// elsewhere would be answered with 404.
constexpr const char* ServedPath = "SRT-ZIP/srtm_V41/SRTM_Data_GeoTiff/";

// Read as binary so that image bytes compare exactly. A file that cannot be opened gives an empty
// string, which then fails the comparison.
std::string Contents(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The server holds the tile (36, 2) with its image and a stray member, and
// the tile (36, 3) without its image; (36, 4) is not there.
class DemTilesTest : public ::testing::Test
{
protected:
    // The proxy exception keeps requests to the loopback address from going through a proxy set in
    // the environment. Both archives are closed before the server starts, so it serves finished
    // files.
    static void SetUpTestSuite()
    {
        ::setenv("no_proxy", "127.0.0.1", 1);
        served_ = std::make_unique<TemporaryFolder>();
        std::filesystem::create_directories(served_->Path() / ServedPath);
        {
            platform::ZipWriter zip(served_->Path() / ServedPath / "srtm_36_02.zip");
            // The member's name differs in case from Z_36_2.tif: the image must be found all the
            // same and saved under the expected spelling.
            zip.AddBytes("z_36_2.TIF", Image(), 0);
            // Unpacked by its name, this member would land beside the DEM folder instead of in it.
            zip.AddBytes("../escape.tif", "elsewhere", 0);
            zip.Close();
        }
        {
            platform::ZipWriter zip(served_->Path() / ServedPath / "srtm_36_03.zip");
            zip.AddBytes("readme.txt", "no image here", 0);
            zip.Close();
        }
        server_ = std::make_unique<platform::test::LocalHttpServer>(served_->Path());
    }
    static void TearDownTestSuite()
    {
        // The server goes first, as it serves from the folder that is removed next.
        server_.reset();
        served_.reset();
    }
    void SetUp() override { ASSERT_TRUE(server_->Running()) << "python3 -m http.server did not start"; }

    static std::string Image()
    {
        // The bytes vary with their position but are the same at each call, so a download can be
        // compared with a newly made image. Byte 1, for example, is 239.
        std::string bytes(200'000, '\0');
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(i * 2654435761u >> 11);
        return bytes;
    }
    std::filesystem::path Dem() const { return downloads_.Path() / "DEM"; }
    std::vector<std::string> Listing() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Dem()))
            names.push_back(entry.path().filename().string());
        // A directory is listed in no particular order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }

    static inline std::unique_ptr<TemporaryFolder> served_;
    static inline std::unique_ptr<platform::test::LocalHttpServer> server_;
    TemporaryFolder downloads_;
};

TEST_F(DemTilesTest, TheTilesImageLandsInTheDemFolderUnderItsOwnNameWithProgressToTheLastByte)
{
    std::uint64_t lastDone = 0;
    std::uint64_t lastTotal = 0;
    // The DEM folder does not exist yet, so the download has to create it.
    const DemDownloadResult result = DownloadDemTile(server_->Url("/"), {36, 2}, Dem(),
                                                     [&](std::uint64_t done, std::uint64_t total)
                                                     {
                                                         lastDone = done;
                                                         lastTotal = total;
                                                     });
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.image, Dem() / "Z_36_2.tif");
    EXPECT_EQ(Contents(result.image), Image());
    // Progress counts the archive as transferred, not the 200,000 bytes of the image inside it.
    const auto archiveSize = std::filesystem::file_size(served_->Path() / ServedPath / "srtm_36_02.zip");
    EXPECT_EQ(lastDone, archiveSize);
    EXPECT_EQ(lastTotal, archiveSize);
    EXPECT_EQ(Listing(), std::vector<std::string>{"Z_36_2.tif"}) << "only the image, no archive left";
    EXPECT_FALSE(std::filesystem::exists(downloads_.Path() / "escape.tif"));
}

TEST_F(DemTilesTest, AFailedDownloadSaysWhatFailedAndKeepsTheOldTile)
{
    struct Case
    {
        std::string server;
        DemTile tile;
        std::string reason;
    };
    // The cases fail at different stages: before a usable address is known, on the server's
    // answer, and after an archive has arrived that lacks the image.
    const std::vector<Case> cases = {
        {"", {36, 4}, "No elevation tile server is set"},
        {"ftp://127.0.0.1/", {36, 4}, "http:// or https://"},
        {server_->Url(""), {36, 4}, "answered 404"},
        {server_->Url(""), {36, 3}, "holds no Z_36_3.tif"},
    };
    for (const Case& c : cases)
    {
        std::filesystem::create_directories(Dem());
        // The old tile has the very name the download would write, so overwriting or deleting it
        // too early would show.
        const auto old = downloads_.Write("DEM/" + DemImageName(c.tile), "the old tile");
        const DemDownloadResult result = DownloadDemTile(c.server, c.tile, Dem());
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
        EXPECT_EQ(Contents(old), "the old tile");
        EXPECT_EQ(Listing(), std::vector<std::string>{DemImageName(c.tile)}) << "no temporary file left";
        // Both tiles share one folder across the loop, so the old file must go before the next
        // case lists it.
        std::filesystem::remove(old);
    }
}

} // namespace
