#include "app/LayoutPackage.h"

#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "library/LibraryPaths.h"
#include "network/Link.h"
#include "network/Node.h"
#include "signalling/LeverFrame.h"
#include "signalling/Panel.h"
#include "signalling/Signal.h"
#include "terrain/Terrain.h"
#include "tests/app/PackageFixture.h"
#include "trains/Train.h"

#include <gtest/gtest.h>

namespace
{

class LayoutPackageTest : public PackageFixture
{
protected:
    cNode* AddNode(float x, float y)
    {
        auto* node = new cNode(document_.get(), x, y);
        node->SetHeading(0.0);
        document_->GetCell(x, y, true)->AddNode(node);
        return node;
    }

    CTrain* Couple(CTrain* last, const std::string& stock)
    {
        auto* vehicle = new CTrain(document_.get(), stock, 1000.0f, 1000.0f, 20.0f);
        last->SetNextVehicle(vehicle);
        vehicle->SetPrevVehicle(last);
        return vehicle;
    }

    std::unique_ptr<cTrackDoc> document_ = cTrackDoc::MakeTemporary();
};

TEST_F(LayoutPackageTest, PacksWhatTheLayoutUsesUnderBareNames)
{
    WriteProgramFile("Stock/Locomotives/Loco.stk", "name Loco\n[end]\n");
    WriteProgramFile("Track/Timber.stt", "name Timber\nskin \"4/track.bmp\"\ninclude 350 300 0 Fence Post\n");
    WriteProgramFile("Scenery/Railway/Fence Post.stc", "name Fence Post\nskin \"Wood\"\n[end]\n");
    WriteProgramFile("Textures/track.bmp", "T");
    WriteProgramFile("Textures/wood.bmp", "W");
    WriteProgramFile("signals/Home.sig", "name Home\n");
    LoadLibrary();

    TrackLayingSettings timber;
    timber.trackTypeId = TrackTypeList.GetIdByName("Timber");
    new cLink(document_.get(), timber, AddNode(1000.0f, 1000.0f), AddNode(1000.0f, 1050.0f));
    // Two vehicles of one type list it once; a type the library lacks
    // gives its name alone.
    CTrain* train =
        document_->AddTrain(std::make_unique<CTrain>(document_.get(), "Loco", 1000.0f, 1000.0f, 20.0f));
    Couple(Couple(train, "Loco"), "Ghost");
    // Signals of one type list it once.
    for (float y : {1000.0f, 1050.0f})
        (new cSignal(document_.get(), 1000.0f, y))->SetTypeByName("Home");
    // The overlay of a signal box's panel lies beside the layout, whatever
    // folder the panel names.
    auto* leverFrame = new cLeverFrame(document_.get(), 1000.0f, 1000.0f);
    leverFrame->SetPanelName("Box");
    auto panel = std::make_unique<cPanel>(document_.get(), "Box");
    panel->SetOverlayBitmap("C:\\Panels\\Box.bmp");
    document_->AddPanel(std::move(panel));

    const PackageLists lists = ListLayoutItems(*document_);
    EXPECT_EQ(lists[PackageCategory::Stock], "\r\nLoco\t\\Stock\\Locomotives\\Loco.stk\r\nGhost\t");

    const std::filesystem::path layout = elsewhere_.Write("Layouts/My Line.trk3", "layout");
    elsewhere_.Write("Layouts/Box.bmp", "B");
    const std::filesystem::path package = elsewhere_.Path() / "Layouts/My Line.TRP";
    EXPECT_TRUE(WritePackage(layout.string(), lists, package).empty());

    const std::map<std::string, std::string> items = PackageItems(package);
    EXPECT_EQ(items.at("My Line.trk3"), "layout");
    EXPECT_EQ(items.at("fence post.stc"), "name Fence Post\nskin \"Wood\"\n[end]\n");
    EXPECT_EQ(items.at("wood.bmp"), "W");
    EXPECT_EQ(items.at("box.bmp"), "B");
    EXPECT_EQ(items.at("home.sig"), "name Home\n");
    EXPECT_EQ(items.size(), 9u);
    EXPECT_EQ(items.at("package.lst"),
              "1\r\n" + StoredPathText(layout) +
                  "\r\nStock\r\n\\stock\\locomotives\\loco.stk\r\n"
                  "###\r\nScenery\r\n\\scenery\\railway\\fence post.stc\r\n"
                  "###\r\nSignal\r\n\\signals\\home.sig\r\n"
                  "###\r\nTrack\r\n\\track\\timber.stt\r\n"
                  "###\r\nOHLE\r\n"
                  "###\r\nTexture\r\n<document>/box.bmp\r\n\\textures\\track.bmp\r\n\\textures\\wood.bmp\r\n"
                  "###\r\nScripts\r\n###\r\nSounds\r\n");
}

TEST_F(LayoutPackageTest, FilesBesideTheLayoutGoInAndUnreadableOnesAreReported)
{
    WriteProgramFile("Scripts/Run.txt", "script");
    const std::filesystem::path layout = elsewhere_.Write("Layouts/Line.trk3", "layout");
    elsewhere_.Write("Layouts/Panel.bmp", "P");
    elsewhere_.Write("Far.bmp", "F");
    PackageLists lists;
    lists[PackageCategory::Textures] = "<DOCUMENT>/Panel.bmp\r\n\\textures\\gone.bmp\r\n" +
                                       (elsewhere_.Path() / "Far.bmp").string() + "\r\n";
    lists[PackageCategory::Scripts] = "\r\n" + Stored("Scripts/Run.txt");
    const std::filesystem::path package = elsewhere_.Path() / "Line.TRP";

    const std::vector<std::string> unpacked = WritePackage(layout.string(), lists, package);

    const std::string far = platform::ToLower(StoredPathText(elsewhere_.Path() / "Far.bmp"));
    EXPECT_EQ(unpacked, (std::vector<std::string>{"\\textures\\gone.bmp", far}));
    const std::map<std::string, std::string> items = PackageItems(package);
    EXPECT_EQ(items.at("panel.bmp"), "P");
    EXPECT_EQ(items.at("run.txt"), "script");
    EXPECT_EQ(items.count("gone.bmp") + items.count("far.bmp"), 0u);
    EXPECT_NE(items.at("package.lst").find("Texture\r\n<document>/panel.bmp\r\n\\textures\\gone.bmp\r\n"),
              std::string::npos);
}

TEST_F(LayoutPackageTest, GroundTexturesFollowThePanelOverlaysAndStayInTheProgramFolder)
{
    WriteProgramFile("Textures/mud.bmp", "M");
    document_->NewTerrain();
    cTerrain& terrain = *document_->GetTerrain();
    terrain.AddPoint(1000.0f, 1000.0f, 0.0f, cTerrain::UserPoint, "", 0);
    terrain.PaintTexture(1000.0f, 1000.0f, "Mud.bmp", 1.0f);
    terrain.PaintTexture(1000.0f, 1000.0f, "..\\..\\secret.txt", 1.0f);
    terrain.PaintTexture(1000.0f, 1000.0f, "Mud.bmp", 1.0f);

    const PackageLists lists = ListLayoutItems(*document_);
    const std::string folder = StoredProgramFolder();
    EXPECT_EQ(lists[PackageCategory::Textures],
              folder + "\\textures\\Mud.bmp\r\n" + folder + "\\textures\\..\\..\\secret.txt\r\n");

    const std::filesystem::path layout = elsewhere_.Write("Layouts/Line.trk3", "layout");
    const std::filesystem::path package = elsewhere_.Path() / "Line.TRP";
    const std::vector<std::string> unpacked = WritePackage(layout.string(), lists, package);
    EXPECT_EQ(unpacked, std::vector<std::string>{"\\textures\\..\\..\\secret.txt"});
    const std::map<std::string, std::string> items = PackageItems(package);
    EXPECT_EQ(items.at("mud.bmp"), "M");
    EXPECT_EQ(items.count("secret.txt"), 0u);
}

TEST_F(LayoutPackageTest, EntriesAreLowerCaseAndRelativeToTheProgramFolder)
{
    const std::string outside = StoredPathText(folder_.Path().string() + "2/X.bmp");
    // A program folder copied from elsewhere: its index names the original.
    WriteProgramFile("Stock/A/Copied.stk", "name Copied\n");
    const std::string original = StoredPathText(folder_.Path().string() + "2/Stock/A/Copied.stk");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Copied\t" + original, "\\stock\\a\\copied.stk"},
        {Stored("Stock/A/Loco.stk"), "\\stock\\a\\loco.stk"},
        {"Loco\t" + Stored("Stock/A/Loco.stk"), "\\stock\\a\\loco.stk"},
        {"  " + (programFolder_ / "Textures/Steel.BMP").string() + "\r", "\\textures\\steel.bmp"},
        {"<DOCUMENT>/Panel.bmp", "<document>/panel.bmp"},
        {"\\Other\\Loco.stk", "\\other\\loco.stk"},
        {outside, platform::ToLower(outside)},
        {"Ghost\t", ""},
        {" \t ", ""},
    };
    for (const auto& [line, entry] : cases)
        EXPECT_EQ(PackageEntryOf(line, programFolder_), entry) << line;
}

TEST(LayoutPackageNameTest, TheExtensionBecomesTrp)
{
    EXPECT_EQ(PackageFileName("/layouts/My Line.trk3"), "/layouts/My Line.TRP");
    EXPECT_EQ(PackageFileName("/lay.outs/Plain"), "/lay.outs/Plain.TRP");
}

} // namespace
