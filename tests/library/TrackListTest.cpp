/*
 * Checks track types and the list that holds them. The first tests parse a type from text and look
 * at its names, measures, polygons, texture pairs and cached scenery models. The list tests store
 * one list in a memory archive and load it into another, after which TranslateId must turn the ids
 * of the stored list into those of the current one. The last tests work on files in a temporary
 * folder and check which models and textures a track type reports as used.
 */
#include "library/TrackList.h"

#include "tests/library/LibraryFixture.h"

#include "platform/core/Archive.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Parses the whole text as one type and hands it to the caller, who must keep it for as long as
// its parts are in use.
std::unique_ptr<cTrackType> ReadType(const std::string& text)
{
    auto type = std::make_unique<cTrackType>();
    const char* cursor = text.data();
    type->ReadTrackType(cursor, text.data() + text.size());
    return type;
}

// Collects the linked parts in list order, so that tests can count and index them. The pointers
// are borrowed from the type and must not outlive it.
std::vector<const cModelPart*> PartsOf(const cTrackType& type)
{
    std::vector<const cModelPart*> parts;
    for (const cModelPart* part = type.GetFirstPart(); part != nullptr; part = part->next)
        parts.push_back(part);
    return parts;
}

TEST(TrackTypeTest, TypeFileGivesPolygonsComponentsAndTrackValues)
{
    // The unit changes twice in this text, and a measure uses the unit in force on its line. After
    // metric, gauge 143 is 1.43 m; after imperial, spacing 60 is 60 * 0.03048 = 1.8288 m. The
    // names carry extra blanks, carriage returns and # notes to show what is cut off.
    const std::unique_ptr<cTrackType> read =
        ReadType("name  Wood.3D \r\n"
                 "description Timber sleepers\n"
                 "credit  Drawn by the works\tteam\r\n"
                 "metric\n"
                 "gauge 143\n"
                 "include 150 0 20 lamp post # a comment\n"
                 "SwitchBar  Bar one # note\n"
                 "SwitchToe Toe\nSwitchWingL Wing L\nSwitchWingR Wing R\n"
                 "switchlength 250.5\nswitchgap 12.5\n"
                 "cable\ntrack3d\n"
                 "imperial\n"
                 "<track>\nsleeper Concrete sleeper # shared\nspacing 60\n3d  Wood \n</track>\n");
    const cTrackType& type = *read;
    EXPECT_EQ(type.GetName(), "Wood.3D");
    EXPECT_EQ(type.GetDescription(), "Timber sleepers");
    EXPECT_EQ(type.GetCredit(), "Drawn by the works") << "up to the first control byte";
    // No length is given in the text, so this is the value a type starts with.
    EXPECT_EQ(type.Length(), 1.0f);
    EXPECT_FLOAT_EQ(type.GetGauge(), 1.43f);
    const std::vector<const cModelPart*> parts = PartsOf(type);
    // Only the include line makes a part. The switch and sleeper models are kept by name alone and
    // do not enter the part list.
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0]->kind, cModelPart::Component);
    EXPECT_EQ(parts[0]->name, "lamp post");
    EXPECT_FLOAT_EQ(parts[0]->vertices[0], 1.5f);
    EXPECT_FLOAT_EQ(parts[0]->vertices[1], 0.0f);
    EXPECT_FLOAT_EQ(parts[0]->vertices[2], 0.2f);
    EXPECT_EQ(type.GetSwitchBarName(), "Bar one");
    EXPECT_EQ(type.GetSwitchToeName(), "Toe");
    EXPECT_EQ(type.GetLeftWingRailName(), "Wing L");
    EXPECT_EQ(type.GetRightWingRailName(), "Wing R");
    // Written as 250.5 while metric is in force, so it is divided by 100 like the other lengths.
    EXPECT_FLOAT_EQ(type.GetParam(131, 0.0f), 2.505f);
    EXPECT_FLOAT_EQ(type.GetParam(130, 0.0f), 0.125f);
    EXPECT_EQ(type.GetParam(7, 0.0f), 1.0f);
    EXPECT_EQ(type.rackOrCable, 1);
    EXPECT_TRUE(type.Is3D());
    EXPECT_EQ(type.GetSleeperModelName(), "Concrete sleeper");
    EXPECT_FLOAT_EQ(type.GetSleeperSpacing(), 1.8288f);
    EXPECT_EQ(type.Get3DTrackTypeName(), "Wood");
}

TEST(TrackTypeTest, PolygonLinesKeepOrDropByTheirAngle)
{
    struct Case
    {
        std::string text;
        // Number of polygons that must remain after parsing; 0 means the line was dropped.
        std::size_t kept;
        // Corners a kept polygon has filled, counted from the first.
        int corners;
    };
    // The same twelve numbers are used throughout, so only the angle mark or the keyword decides
    // the result. The mark >5 drops the polygon and <5 keeps it. After track2 the line still gives
    // one polygon, and the numbers from the seventh on do not become corners.
    const std::vector<Case> cases = {
        {"rail 1 2 3 4 5 6 7 8 9 10 11 12 >5\n", 0, 0},
        {"rail 1 2 3 4 5 6 7 8 9 10 11 12 <5\n", 1, 4},
        {"fill 1 2 3 4 5 6 7 8 9 10 11 12\nsleeper 1 2 3 4 5 6 7 8 9 10 11 12\n", 2, 4},
        // track2: two corners a line.
        {"track2\nrail 1 2 3 4 5 6 7 8 9 10 11 12\n", 1, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const std::unique_ptr<cTrackType> type = ReadType(c.text);
        const std::vector<const cModelPart*> parts = PartsOf(*type);
        ASSERT_EQ(parts.size(), c.kept);
        // A dropped polygon leaves the list empty, so there is no first part to look at.
        if (c.kept == 0)
            continue;
        // The last expected corner must hold a number from the text. All twelve are nonzero, so a
        // zero here would mean that the corner was never filled.
        const float* corner = parts[0]->Corner(c.corners - 1);
        EXPECT_NE(corner[0], 0.0f);
        if (c.corners < 4)
        {
            // With two corners a line, the third stays at zero. Had it been read, its first number
            // would come from the 7.
            EXPECT_EQ(parts[0]->Corner(2)[0], 0.0f);
        }
    }
}

// The polygon reader stores v as 1 - v; a track type's polygons turn the
// first pair back, so it reads as written, and leave the other pairs turned.
TEST(TrackTypeTest, APolygonsFirstTexturePairKeepsItsVAsWritten)
{
    struct Case
    {
        std::string text;
        std::array<float, 8> coordinates;
    };
    // In the first case the pairs are (0.5, 0.25), (1, 0.75), (1, 1) and (0, 0). The first keeps
    // 0.25, the others become 1 - 0.75 = 0.25, 1 - 1 = 0 and 1 - 0 = 1. With track2 the three
    // unused pairs stay at zero and are not turned into 1.
    const std::vector<Case> cases = {
        {"fill 1 2 3 4 5 6 7 8 9 10 11 12 @ 0.5 0.25 1 0.75 1 1 0 0\n", {0.5f, 0.25f, 1, 0.25f, 1, 0, 0, 1}},
        {"sleeper 1 2 3 4 5 6 7 8 9 10 11 12 @ 0 0.1 1 0.1 1 0.9 0 0.9\n",
         {0, 0.1f, 1, 0.9f, 1, 0.1f, 0, 0.1f}},
        // track2: one pair only.
        {"track2\nrail 1 2 3 4 5 6 @ 0.5 0.25\n", {0.5f, 0.25f, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const std::unique_ptr<cTrackType> type = ReadType(c.text);
        const std::vector<const cModelPart*> parts = PartsOf(*type);
        ASSERT_EQ(parts.size(), 1u);
        ASSERT_TRUE(parts[0]->textureCoordinates);
        // Compared with a float tolerance because turning a value twice, as 1 - (1 - 0.1), need
        // not give back exactly the same bits.
        for (std::size_t i = 0; i < 8; ++i)
            EXPECT_FLOAT_EQ((*parts[0]->textureCoordinates)[i], c.coordinates[i]) << i;
    }
    // Without coordinates there is nothing to turn.
    EXPECT_FALSE(PartsOf(*ReadType("fill 1 2 3 4 5 6 7 8 9 10 11 12\n"))[0]->textureCoordinates);
}

TEST(TrackTypeTest, SceneryModelsAreKeptOnceFoundAndAskedAgainWhileMissing)
{
    const std::unique_ptr<cTrackType> read = ReadType("SwitchWingL Wing\n<track>\nsleeper Block\n</track>\n");
    cTrackType& type = *read;
    // Lives on the stack, so the type may only borrow the model it is given and must never delete
    // it.
    cLibraryEntry wing;
    int asked = 0;
    bool present = false;
    // Counts every question and finds the wing only once present is set. Both variables are
    // captured by reference, so the test can let the model appear between two calls.
    const cTrackType::SceneryModelFinder find = [&](const std::string& name) -> cLibraryEntry*
    {
        ++asked;
        return present && name == "Wing" ? &wing : nullptr;
    };
    EXPECT_EQ(type.GetLeftWingRailModel(find), nullptr);
    present = true;
    EXPECT_EQ(type.GetLeftWingRailModel(find), &wing);
    EXPECT_EQ(type.GetLeftWingRailModel(find), &wing);
    // Three calls but two questions: the first found nothing and was not remembered, the second
    // found the wing, and the third was answered from the kept pointer.
    EXPECT_EQ(asked, 2);
    // No name, no question.
    EXPECT_EQ(type.GetRightWingRailModel(find), nullptr);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(type.GetSleeperModel(find), nullptr);
    // The sleeper has a name, so it is looked up, even though the finder knows no Block.
    EXPECT_EQ(asked, 3);
    // A type that names no other type for 3D stands for itself.
    EXPECT_EQ(type.Get3DTrackType(), &type);
}

TEST(TrackListTest, IdsOfASavedLayoutTranslateToThisRunsTypes)
{
    // The library the layout was saved with.
    cTrackList saved;
    saved.AddFolder("\\Track");
    const std::int32_t concrete = saved.AddType("Concrete");
    const std::int32_t wood = saved.AddType("Wood.3D");
    const std::int32_t gone = saved.AddType("Gone");
    // The default is stored along with the table, so it has to be translated on loading as well.
    saved.SetDefaultId(wood);
    platform::Archive out = platform::Archive::StoreToMemory();
    // Serialize works both ways: the archive decides whether the list is written or read.
    saved.Serialize(out);

    // The library now: other ids, a letter case changed, a type gone.
    cTrackList current;
    current.AddFolder("\\Track");
    // Ids are handed out in order of adding, so Concrete moves from first to third place and
    // cannot match its stored id by chance.
    current.AddType("Added");
    const std::int32_t woodNow = current.AddType("wood");
    const std::int32_t concreteNow = current.AddType("Concrete");
    current.AddFolder("-");
    platform::Archive in = platform::Archive::LoadFromMemory(out.Bytes());
    current.Serialize(in);

    // Reading must consume exactly what was written, or whatever follows the table in a layout
    // would be read from the wrong place.
    EXPECT_EQ(in.BytesLeft(), 0u);
    // Concrete is matched by its full name, while Wood.3D finds wood although case and ending
    // differ. A type that is no longer there gives 0, and 0 and negative ids pass through
    // unchanged.
    EXPECT_EQ(current.TranslateId(concrete), concreteNow);
    EXPECT_EQ(current.TranslateId(wood), woodNow);
    EXPECT_EQ(current.TranslateId(gone), 0);
    EXPECT_EQ(current.TranslateId(0), 0);
    EXPECT_EQ(current.TranslateId(-2), -2);
    EXPECT_EQ(current.GetDefaultId(), woodNow);
    // Id 0 stands for the default type, so it gives the name of the translated default.
    EXPECT_EQ(current.GetNameById(0), "wood");
}

TEST(TrackListTest, TypesMarkedThreeDFindTheirLinksAgain)
{
    cTrackList saved;
    const std::int32_t concrete = saved.AddType("Concrete.3D");
    const std::int32_t other = saved.AddType("Other");
    platform::Archive out = platform::Archive::StoreToMemory();
    saved.Serialize(out);
    // Stored without the mark.
    EXPECT_NE(out.Bytes().find("Concrete"), std::string::npos);
    // The ending is left out of the stored name. That lets a layout saved with Other find a type
    // now called Other.3D, as well as one that had the ending before.
    EXPECT_EQ(out.Bytes().find(".3D"), std::string::npos);

    cTrackList current;
    const std::int32_t otherNow = current.AddType("Other.3D");
    const std::int32_t concreteNow = current.AddType("concrete.3D");
    platform::Archive in = platform::Archive::LoadFromMemory(out.Bytes());
    current.Serialize(in);
    EXPECT_EQ(current.TranslateId(concrete), concreteNow);
    EXPECT_EQ(current.TranslateId(other), otherNow);
}

TEST(TrackListTest, LayoutWithoutDefaultTakesConcrete)
{
    cTrackList saved;
    platform::Archive out = platform::Archive::StoreToMemory();
    saved.Serialize(out);
    // The length of 8 must be given, because a string built from the literal alone would end at
    // its first zero byte.
    EXPECT_EQ(out.Bytes(), std::string("\0\0\0\0\xFF\xFF\xFF\xFF", 8));

    cTrackList current;
    current.AddType("Wood");
    const std::int32_t concrete = current.AddType("Concrete");
    platform::Archive in = platform::Archive::LoadFromMemory(out.Bytes());
    current.Serialize(in);
    // Wood was added first, so the choice follows the name Concrete and not the position in the
    // list.
    EXPECT_EQ(current.GetDefaultId(), concrete);
}

} // namespace

// Supplies the temporary folder, the scenery index and the host; it adds nothing of its own.
class TrackTypePackageTest : public LibraryFixture
{
};

TEST_F(TrackTypePackageTest, PointModelsAreListedOnceWithWhatTheyUse)
{
    // Both models share one file. Bolt is reached twice, through the include in Bar and as the
    // sleeper, and both models use the skin Steel, so each result must be free of repeats.
    folder_.Write("Scenery/bar.stc", "name Bar\nskin \"Steel\"\ninclude 0 0 0 Bolt\n[end]\n"
                                     "name Bolt\nskin \"Steel\"\n[end]\n");
    folder_.Write("Textures/steel.bmp", "S");
    const std::string bar = Stored("Scenery/bar.stc");
    ASSERT_TRUE(SceneryIndex.ReadIndexText("Bar\t" + bar + "\nBolt\t" + bar + "\n"));
    // Bar is named for two purposes, and Missing is not in the index. The expected list holds Bar
    // once and leaves Missing out.
    const std::unique_ptr<cTrackType> type =
        ReadType("name Points\nSwitchBar Bar\nSwitchToe Bar\nSwitchWingL Missing\n"
                 "<track>\nsleeper Bolt\n</track>\n");

    std::string models;
    std::string textures;
    type->ListUsedModels(models, textures);
    // Entries are separated by a carriage return and newline placed in front of the next one, so
    // the list does not end with a line break.
    EXPECT_EQ(models, "Bar\t" + bar + "\r\nBolt\t\\Scenery\\bar.stc");
    // Textures are given as full paths on disk, unlike the models, and each path ends with a
    // newline.
    EXPECT_EQ(textures, (folder_.Path() / "Textures/steel.bmp").string() + "\n");
}

TEST_F(TrackTypePackageTest, ModelsIncludedAlongTheTrackAreListed)
{
    folder_.Write("Scenery/post.stc", "name Fence Post\nskin \"Wood\"\n[end]\n");
    folder_.Write("Textures/wood.bmp", "W");
    ASSERT_TRUE(SceneryIndex.ReadIndexText("Fence Post\t" + Stored("Scenery/post.stc") + "\n"));
    const std::unique_ptr<cTrackType> type = ReadType("name Timber\ninclude 350 300 0 Fence Post\n");

    std::string models;
    std::string textures;
    type->ListUsedModels(models, textures);
    // A model that comes from an include line is written with its line break in front even when it
    // is the first in the list.
    EXPECT_EQ(models, "\r\nFence Post\t\\Scenery\\post.stc");
    EXPECT_EQ(textures, (folder_.Path() / "Textures/wood.bmp").string() + "\n");
    EXPECT_TRUE(host_.Messages().empty());
}
