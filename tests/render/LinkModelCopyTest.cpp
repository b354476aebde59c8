#include "library/LibraryIndex.h"
#include "library/OHLEList.h"
#include "library/TrackList.h"
#include "network/Link.h"
#include "network/Node.h"
#include "network/TrackLayingSettings.h"
#include "render/GeometryTask.h"
#include "render/RenderObject.h"
#include "tests/render/HeadlessTrackView.h"
#include "tests/support/ProgramUnderTest.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <filesystem>
#include <set>

namespace
{

// The starter library in a program folder of the test's own, under the
// headless view.
class LinkModelCopyTest : public HeadlessTrackView
{
protected:
    LinkModelCopyTest()
    {
        std::filesystem::copy(
            (std::filesystem::path(VIREON_TEST_DATA) / ".." / ".." / "data").lexically_normal(),
            folder.Path(), std::filesystem::copy_options::recursive);
        TrackTypeList.Load();
        OhleTypeList.Load();
        SceneryIndex.Load();
    }
    ~LinkModelCopyTest() override
    {
        view.StopWorker();
        // As in the program, the layout goes before the lists its links copy
        // models from: a link's pending build still names the model.
        document.ClearLayout();
        SceneryIndex.Clear();
        SceneryIndex.ReleaseRetired();
        OhleTypeList.Clear();
        TrackTypeList.Clear();
    }

    TemporaryFolder folder;
    ScopedEnvironment home{ProgramFolderVariable, folder.Path().string()};
};

} // namespace

TEST_F(LinkModelCopyTest, MastsAndFencePostsAreCopiedFromTheLibraryModels)
{
    TrackLayingSettings settings;
    settings.layParallel = 0;
    settings.autoHand = 0;
    settings.trackTypeId = TrackTypeList.GetIdByName("Timber");
    settings.ohle = 1;
    settings.ohleTypeId = OhleTypeList.GetDefaultId();
    ASSERT_NE(settings.ohleTypeId, 0);
    ASSERT_GT(document.LayLink(20000, 20000, 0, 20000, 20100, 0, settings, false), 0.0f);
    cLink* link = document.FindNearestNode(20000, 20000, 0.5f)->GetLink(0, 0);
    if (link == nullptr)
        link = document.FindNearestNode(20000, 20000, 0.5f)->GetLink(1, 0);
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(link->HasOhle());

    // A frame measures the texture memory the builds wait for.
    view.RenderFrame();
    // The worker would take the geometry tasks looked at below.
    view.StopWorker();
    view.GetLinkBuildQueue().QueueLinkBuild(link);
    view.ProcessLinkBuilds();
    std::set<GeometryKind> kinds;
    for (xObject* object = link->GetRenderState().mainObject.get(); object; object = object->GetNextPart())
    {
        if (const GeometryTask* task = object->GetTask())
            kinds.insert(task->kind);
    }
    EXPECT_TRUE(kinds.contains(GeometryKind::OhleMasts)) << "the masts have the library model to copy";
    EXPECT_TRUE(kinds.contains(GeometryKind::Wires));
    EXPECT_TRUE(kinds.contains(GeometryKind::LinearInclude)) << "the track type's fence posts";
    EXPECT_TRUE(host.Messages().empty()) << ::testing::PrintToString(host.Messages());
}
