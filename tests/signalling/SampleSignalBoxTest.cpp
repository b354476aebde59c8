#include "app/ApplicationVersion.h"
#include "app/LayoutGlobals.h"
#include "library/LibraryEntry.h"
#include "library/LibraryIndex.h"
#include "library/LibraryLists.h"
#include "library/OHLEList.h"
#include "library/SignalList.h"
#include "library/TrackList.h"
#include "platform/core/Strings.h"
#include "signalling/LeverFrame.h"
#include "signalling/Signal.h"
#include "terrain/SceneryItem.h"
#include "tests/render/HeadlessTrackView.h"
#include "tests/support/ScopedEnvironment.h"

namespace
{

// The sample layout of the program folder on the headless view, with the
// starter library's models.
class SampleSignalBoxTest : public HeadlessTrackView
{
protected:
    SampleSignalBoxTest()
    {
        // The layout carries this build's number.
        ReadProgramVersion();
        LoadLibraryLists();
    }
    ~SampleSignalBoxTest() override
    {
        view.OpenLeverFrame(nullptr, 0);
        document.OnNewDocument();
        for (cLibraryIndex* index : {&StockIndex, &SceneryIndex})
        {
            index->Clear();
            index->ReleaseRetired();
        }
        OhleTypeList.Clear();
        TrackTypeList.Clear();
        SignalTypeList.Clear();
        ProgramBuild = 0;
    }

    ScopedEnvironment home_{"VIREON_HOME", VIREON_PROGRAM_FOLDER};
};

TEST_F(SampleSignalBoxTest, TheBoxHoldsAFrameWorkingTheSignalsAndPointsAndShowsItInside)
{
    ASSERT_TRUE(document.OpenLayout(VIREON_SAMPLE_LAYOUT)) << ::testing::PrintToString(host.Messages());
    const std::vector<cLeverFrame*> frames = cLeverFrame::FramesOf(document);
    ASSERT_EQ(frames.size(), 1u);
    cLeverFrame& frame = *frames.front();
    const cSceneryItem* box = frame.GetSignalBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(cLeverFrame::IsSignalBoxModel(frame.GetSignalBoxModel()));
    // A right click over the box edits this frame.
    const cSceneryItem* clicked = cLeverFrame::FindSignalBox(document, box->GetX() + 0.5f, box->GetY());
    ASSERT_EQ(clicked, box);
    EXPECT_EQ(cLeverFrame::FrameInBox(*clicked), &frame);

    ASSERT_EQ(frame.GetLeverCount(), 5);
    EXPECT_NE(frame.GetLever(0)->signal, nullptr);
    EXPECT_NE(frame.GetLever(1)->points, nullptr);
    EXPECT_EQ(frame.GetLever(2)->name.rfind("FPL", 0), 0u);
    EXPECT_NE(frame.GetLever(3)->signal, nullptr);
    EXPECT_FALSE(frame.GetLever(4)->IsInUse());
    // Signed off, the signals keep working by themselves.
    EXPECT_FALSE(frame.IsWorking());
    EXPECT_EQ(frame.GetLever(0)->signal->GetLeverFrame(), nullptr);

    // From the operating floor every lever stands in view with its number
    // plate, and the block instrument on its shelf with its name plate.
    view.OpenLeverFrame(&frame, 1);
    view.RenderFrame();
    for (int lever = 0; lever < frame.GetLeverCount(); ++lever)
    {
        SCOPED_TRACE(lever);
        const int plate = frame.GetLever(lever)->labelObject;
        ASSERT_GE(plate, 0);
        // White figures on black.
        EXPECT_EQ(view.GetDevice()->GetTextureCache().GetName(plate),
                  platform::Format("#FF02FF%dffffff000000", lever + 1));
        EXPECT_GE(frame.GetLever(lever)->screenX, 0);
        EXPECT_GE(frame.GetLever(lever)->screenY, 0);
    }
    ASSERT_EQ(frame.GetBlockCount(), 1);
    const cBlockInstrument& block = frame.GetBlocks().front();
    ASSERT_GE(block.labelObject, 0);
    EXPECT_EQ(view.GetDevice()->GetTextureCache().GetName(block.labelObject), "#FF02FFOvalffffff000000");
    EXPECT_GE(block.screenX, 0);
}

} // namespace
