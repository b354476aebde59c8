/*
 * Checks that a compiled model cache becomes a chain of device objects with the right buffers,
 * textures, labels and part records. In the tests but the last, the model is described by
 * SectionSpec and GroupSpec, written by WriteSection, assembled and parsed by Compile, and loaded
 * by the fixture, so the data passes through the cache writer and parser on its way. The fixture
 * points VIREON_HOME at a program folder inside its own, which holds the Textures and Stock
 * folders. Device object counts taken before and after loading show that objects are registered,
 * and removed again after a failure.
 */
#include "render/CachedModel.h"

#include "library/LibraryEntry.h"
#include "library/LibraryIndex.h"
#include "library/ModelCacheFile.h"
#include "tests/render/RecordingDirectX.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/UnloadLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace
{

// `text` is a texture name, or the plate's text when `label` is set. Each triangle has three
// vertices of its own, so a group of 2 has 6 vertices and, if indexed, 6 indices.
struct GroupSpec
{
    std::string text;
    int triangles = 1;
    bool indexed = false;
    bool label = false;
};

// Describes the head or one sub-model. `placements` names the part records written after the
// groups; a name need not match a sub-model.
struct SectionSpec
{
    std::vector<GroupSpec> groups;
    std::vector<std::string> placements;
};

// Writes in the order the parser reads: group count, groups, placement count, placements. The
// vertices of a group must agree with the counts in its header, so both are derived from
// `triangles`.
void WriteSection(cModelCacheWriter& writer, const SectionSpec& section)
{
    writer.WriteInt32(static_cast<std::int32_t>(section.groups.size()));
    for (const GroupSpec& group : section.groups)
    {
        cMeshGroupHeader header;
        header.vertexFormat = model_cache::TexturedFormat;
        header.primitiveCount = group.triangles;
        header.vertexCount = static_cast<std::uint32_t>(3 * group.triangles);
        header.label = group.label ? 1 : 0;
        writer.WriteGroupStart(header, group.text);
        // Stays empty for a group that is not indexed. The list is written all the same, so that
        // indexed and plain groups are laid out alike.
        std::vector<std::uint16_t> indices;
        for (int i = 0; i < 3 * group.triangles; ++i)
        {
            writer.WriteVertex(CompiledVertex::Textured({float(i), 0, 0}, {0, 0, 1}, 0, 0));
            // The indices run 0, 1, 2 and so on, one for each vertex. They are 16 bits wide, so a
            // group must stay within 65536 vertices.
            if (group.indexed)
                indices.push_back(static_cast<std::uint16_t>(i));
        }
        writer.WriteIndices(indices);
    }
    writer.WriteInt32(static_cast<std::int32_t>(section.placements.size()));
    for (const std::string& name : section.placements)
    {
        cPartPlacement placement;
        placement.kind = cPartPlacement::Door;
        placement.SetName(name);
        writer.WritePlacement(placement);
    }
}

// A failed parse is recorded as a failure and yields an empty cache, so the calling test goes on
// without reading an empty optional.
cModelCache Compile(const SectionSpec& main,
                    const std::vector<std::pair<std::string, SectionSpec>>& subModels = {})
{
    cModelCacheWriter writer;
    writer.WriteHeader();
    WriteSection(writer, main);
    for (const auto& [name, section] : subModels)
    {
        writer.WriteSubModelStart(name);
        WriteSection(writer, section);
    }
    writer.WriteEnd();
    std::optional<cModelCache> compiled = ParseModelCache(writer.Bytes());
    EXPECT_TRUE(compiled);
    return compiled.value_or(cModelCache{});
}

class CachedModelTest : public RecordingDirectX
{
protected:
    // The texture test moves a file into this folder, and a rename does not create missing
    // directories.
    CachedModelTest() { std::filesystem::create_directories(folder.Path() / "program" / "Textures"); }

    std::filesystem::path CacheFile() const { return folder.Path() / "Model.VRNS"; }

    std::unique_ptr<xCachedModel> Load(const cModelCache& compiled)
    {
        return xCachedModel::Load(*directX, compiled, CacheFile());
    }

    // The name the object's model texture is held under, empty for none.
    std::string TextureOf(const xObject& object)
    {
        // A negative index stands for no texture, so the cache is not asked for a name.
        return object.GetModelTexture() < 0 ? std::string() : Cache().GetName(object.GetModelTexture());
    }

    // Initialised after the base, from which `folder` comes, and before the constructor's body
    // makes the directories.
    ScopedEnvironment home_{"VIREON_HOME", (folder.Path() / "program").string()};
};

// The first case has no groups, yet still has one part: the root, without buffers. In the second,
// 2, 1 and 3 triangles give index counts of 6, 0 and 9, and three parts plus one sub-object make
// four new device objects.
TEST_F(CachedModelTest, EachGroupBecomesOnePartOfTheChainWithItsOwnBuffersAndTexture)
{
    for (const char* file : {"a.bmp", "b.bmp", "c.bmp", "d.bmp"})
        WriteTexture(file, 0x808080);
    const struct
    {
        const char* name;
        SectionSpec main;
        std::vector<std::pair<std::string, SectionSpec>> subModels;
    } cases[] = {
        {"empty", {}, {}},
        {"three groups",
         {{{"a.bmp", 2, true}, {"b.bmp", 1, false}, {"c.bmp", 3, true}}, {"Door L", "Door R"}},
         {{"Door L", {{{"d.bmp", 1, true}}, {}}}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int objectsBefore = directX->GetObjectCount();
        const std::unique_ptr<xCachedModel> model = Load(Compile(c.main, c.subModels));
        ASSERT_NE(model, nullptr);
        EXPECT_FALSE(model->IsReleased());

        std::vector<const xObject*> chain;
        // The root is itself the first part, so the walk starts with it and ends at the null after
        // the last one.
        for (const xObject* part = &model->GetRoot(); part; part = part->GetNextPart())
            chain.push_back(part);
        ASSERT_EQ(chain.size(), std::max<std::size_t>(1, c.main.groups.size()))
            << "one part per group, the first being the model itself";
        for (std::size_t i = 0; i < c.main.groups.size(); ++i)
        {
            const GroupSpec& group = c.main.groups[i];
            EXPECT_NE(chain[i]->GetVertexBuffer(), nullptr);
            EXPECT_EQ(chain[i]->GetIndexBuffer() != nullptr, group.indexed);
            EXPECT_EQ(chain[i]->GetIndexCount(), group.indexed ? 3 * group.triangles : 0);
            EXPECT_EQ(chain[i]->GetPrimitiveCount(), group.triangles);
            EXPECT_EQ(TextureOf(*chain[i]), group.text);
        }
        if (c.main.groups.empty())
        {
            EXPECT_EQ(model->GetRoot().GetVertexBuffer(), nullptr);
            EXPECT_EQ(model->GetRoot().GetIndexBuffer(), nullptr);
        }
        int objects = static_cast<int>(chain.size());

        std::vector<std::string> placed;
        for (const xCachedModel::Placement& placement : model->GetPlacements())
        {
            placed.push_back(placement.record.name);
            // This holds for Door L too, although a sub-object of that name was loaded; the
            // sub-object is reached by its name through FindSubObject.
            EXPECT_EQ(placement.object, nullptr);
        }
        EXPECT_EQ(placed, c.main.placements);

        ASSERT_EQ(model->GetSubObjects().size(), c.subModels.size());
        for (const auto& [name, section] : c.subModels)
        {
            const xObject* sub = model->FindSubObject(name);
            ASSERT_NE(sub, nullptr);
            EXPECT_EQ(TextureOf(*sub), section.groups.front().text);
            EXPECT_NE(sub->GetVertexBuffer(), nullptr);
            objects += 1;
        }
        // Door R is placed in the second case but has no sub-model, so the lookup gives null and
        // the load still succeeds.
        EXPECT_EQ(model->FindSubObject("Door R"), nullptr);
        EXPECT_EQ(directX->GetObjectCount() - objectsBefore, objects)
            << "every object is in the device's list, so a device that goes lets go of it";
    }
}

// brick.bmp lies beside the cache file, stone.bmp in the Textures folder and here.bmp in the
// current folder alone, so whether a name loads tells where it was looked for.
TEST_F(CachedModelTest, TextureNamesResolveBesideTheCacheThenInTheTexturesFolderNeverTheCurrentFolder)
{
    WriteTexture("brick.bmp", 0xFF0000);
    std::filesystem::rename(WriteTexture("stone.bmp", 0x00FF00),
                            folder.Path() / "program/Textures/stone.bmp");
    std::filesystem::create_directories(folder.Path() / "current");
    std::filesystem::rename(WriteTexture("here.bmp", 0x0000FF), folder.Path() / "current/here.bmp");
    // The current folder belongs to the whole process, so the old one is kept, to be put back for
    // the tests that follow.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path() / "current");

    // Skins/brick.bmp is found and held under its bare file name, while a leading slash stays part
    // of the held name. With %n further on in the name the object is marked for number
    // substitution and holds no texture yet; a %n at the very start does not mark it.
    const struct
    {
        const char* text;
        const char* held; // empty: not found
        bool numbered = false;
    } cases[] = {
        {"brick.bmp", "brick.bmp"},
        {"Skins/brick.bmp", "brick.bmp"},
        {"/brick.bmp", "/brick.bmp"},
        {"stone.bmp", "stone.bmp"},
        {"here.bmp", ""},
        {"..\\current\\here.bmp", ""},
        {"missing.bmp", ""},
        {"loco%n.bmp", "", true},
        {"%nloco.bmp", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const std::unique_ptr<xCachedModel> model = Load(Compile({{{c.text}}, {}}));
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(TextureOf(model->GetRoot()), c.held);
        EXPECT_EQ(model->GetRoot().HasNumberSubstitution(), c.numbered);
    }
    EXPECT_EQ(std::filesystem::current_path(), folder.Path() / "current")
        << "loading leaves the current folder";
    std::filesystem::current_path(previous);
}

TEST_F(CachedModelTest, ALabelGroupTakesItsTextAndLoadsNoTexture)
{
    // A picture of this name exists on purpose: a loader that took the label's text for a texture
    // name would find it and raise the count of loaded textures.
    WriteTexture("sign.bmp", 0xFFFFFF);
    const std::unique_ptr<xCachedModel> model = Load(Compile({{{"sign.bmp", 1, false, true}}, {}}));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetRoot().GetModelTexture(), -1);
    EXPECT_EQ(model->GetRoot().CollectLabelTexts(), "sign.bmp");
    EXPECT_EQ(Cache().CountLoaded(), 0);
}

// A sub-object with a plate of its own keeps its text; one without carries
// the head's, for its boards.
TEST_F(CachedModelTest, ASubObjectsOwnPlateKeepsItsTextAndOneWithoutTakesTheHeads)
{
    const SectionSpec head{{{"<number 1 2 64.2/9.9.9:0>", 1, false, true}}, {}};
    const std::unique_ptr<xCachedModel> model =
        Load(Compile(head, {{"plate", {{{"<route 1 2 64.2/9.9.9:0>", 1, false, true}}, {}}},
                            {"board", {{{"board.bmp"}}, {}}}}));
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->FindSubObject("plate"), nullptr);
    ASSERT_NE(model->FindSubObject("board"), nullptr);
    EXPECT_EQ(model->FindSubObject("plate")->GetLabelText(), "<route 1 2 64.2/9.9.9:0>");
    EXPECT_EQ(model->FindSubObject("board")->GetLabelText(), "<number 1 2 64.2/9.9.9:0>");
}

TEST_F(CachedModelTest, RefusedBuffersFailTheLoadAndLeaveNoObjectsBehind)
{
    Device().refuseBuffers = true;
    const int objectsBefore = directX->GetObjectCount();
    EXPECT_EQ(Load(Compile({{{"", 1, true}, {"", 1, true}}, {}})), nullptr);
    EXPECT_EQ(Load(Compile({}, {{"Door", {{{"", 1, false}}, {}}}})), nullptr)
        << "a sub-object's group fails it too";
    // The count must be back at its start after both failures, so parts made before the refusal
    // have left the device's list again.
    EXPECT_EQ(directX->GetObjectCount(), objectsBefore);
    // Buffers are still being refused at this point, so the success shows that none was required.
    EXPECT_NE(Load(Compile({})), nullptr) << "a model without groups needs no buffers";
}

} // namespace

// The coach file holds nothing but a suspended Body, so its box has to come from the other model.
// GetObject alone leaves the box unset; ResolveBoundingBox supplies it.
TEST_F(CachedModelTest, AVehicleMadeOfAnotherModelTakesItsBoxAndShowsWhileAnEndIsInView)
{
    const std::filesystem::path stock = folder.Path() / "program" / "Stock";
    std::filesystem::create_directories(stock);
    // A body 20 m wide across, and a vehicle that is only that body hung
    // in it.
    std::ofstream(stock / "body.stk") << "name Body\nmetric\nlength 500\n"
                                         "fill -1000 0 0 1000 0 0 1000 0 300 -1000 0 300 200 200 200\n";
    std::ofstream(stock / "coach.stk") << "name Coach\nmetric\nlength 500\nsuspend 0 0 0 Body\n";
    // The index reads the files just written. Each unnamed stream closes at the end of its own
    // statement, so both files are complete by now.
    StockIndex.Load();
    cLibraryEntry* coach = StockIndex.FindModel("Coach");
    ASSERT_NE(coach, nullptr);
    xCachedModelMaker maker(*directX);
    // The root is reached through xCachedModel, hence the cast; its pointer form gives null on a
    // mismatch, which the next check catches.
    auto* drawn = dynamic_cast<xCachedModel*>(coach->GetObject(maker));
    ASSERT_NE(drawn, nullptr);
    ASSERT_FALSE(drawn->GetRoot().HasBoundingBox()) << "no geometry of its own";

    coach->ResolveBoundingBox(maker);
    EXPECT_TRUE(drawn->GetRoot().HasBoundingBox());
    // 20 m ahead and 15 m to the side its middle is out of the picture,
    // its near end not.
    directX->SetCameraPosition(0, 0, 0);
    directX->SetCameraTarget(0, 0, 100);
    // Called after the position and the target are set, so that the projection takes up both.
    directX->UpdateProjection();
    // The body reaches 10 m to either side of its middle, so at x = 15 it spans x = 5 to 25, and
    // the end at 5 is the one in view.
    drawn->GetRoot().SetPosition(15.0, 0.0, 20.0);
    double sx = 0, sy = 0, sz = 0;
    EXPECT_FALSE(directX->WorldToScreen(15.0, 0.0, 20.0, sx, sy, sz));
    EXPECT_TRUE(drawn->GetRoot().IsOnScreen());
    // StockIndex outlives the test, while its objects were made on this fixture's device, so the
    // library is unloaded while that device still exists.
    UnloadLibrary();
}
