/*
 * Checks the life of a layout document: its defaults, what it takes over, how clearing lets go of
 * it, and how map positions turn into cells. The tests fill a document, then call ClearLayout or
 * OnNewDocument and look at what is left. Ownership is checked by putting the same element into
 * several lists, counting destructor calls and reading the view's requests. ClearLayout leaves the
 * document without timetable or terrain, so InitNewLayout has to follow before it is used again.
 * The last fixture separates the program's own document, which may touch the stored autosave name
 * and the status bar, from temporary ones.
 */
#include "app/TrackDoc.h"

#include "app/Cell.h"
#include "app/LayoutGlobals.h"
#include "app/OverlayPlan.h"
#include "app/ProgramSettings.h"
#include "app/StatusPanes.h"
#include "features/Feature.h"
#include "library/LibraryIndex.h"
#include "library/TrackList.h"
#include "network/Link.h"
#include "network/Node.h"
#include "platform/core/Clock.h"
#include "platform/core/SettingsStore.h"
#include "signalling/LeverFrame.h"
#include "signalling/Panel.h"
#include "terrain/SceneryItem.h"
#include "terrain/SceneryTypeTable.h"
#include "terrain/Terrain.h"
#include "tests/support/RecordingScript.h"
#include "tests/support/RecordingView.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/TemporaryFolder.h"
#include "trains/Timetable.h"
#include "trains/Train.h"
#include "ui/ToDo.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace
{

// Counts how often features of this kind are freed, so that a test can see
// that the layout frees each exactly once.
class CountedFeature : public cFeature
{
public:
    // Without a document it belongs to no layout, so a test can hand it to just the list it wants
    // to check.
    explicit CountedFeature(cTrackDoc* document = nullptr) : cFeature(document) { typeName_ = "Stop"; }
    ~CountedFeature() override { ++freed; }
    // Shared by all tests in the program, so a test sets it to zero before it counts.
    static inline int freed = 0;
};

// A lever frame that, like a signal on its way out, hands itself to the
// document's removed features from its destructor.
class SelfKeepingLeverFrame : public cLeverFrame
{
public:
    explicit SelfKeepingLeverFrame(cTrackDoc* document) : cLeverFrame(document, 0.0f, 0.0f) {}
    ~SelfKeepingLeverFrame() override
    {
        // Asks before and after handing itself over. Yes to either would leave the document with a
        // pointer to an object that is being destroyed.
        keptWhileFreed = document_->IsRemovedFeature(this);
        document_->KeepRemovedFeature(this);
        keptWhileFreed = keptWhileFreed || document_->IsRemovedFeature(this);
    }
    // Static, because the frame is gone by the time the test reads the result.
    static inline bool keptWhileFreed = false;
};

// Couples two vehicles by setting both links by hand. The caller holds just the head, and the rear
// one is reached through it.
std::unique_ptr<CTrain> TwoVehicleTrain()
{
    auto head = std::make_unique<CTrain>();
    auto* rear = new CTrain;
    head->SetNextVehicle(rear);
    rear->SetPrevVehicle(head.get());
    return head;
}

class TrackDocTest : public ::testing::Test
{
protected:
    // The clock must be in place before a document is made, since a new layout reads it for its
    // last autosave time.
    TrackDocTest() { platform::SetCurrentClock(&clock_); }
    ~TrackDocTest() override
    {
        // The clock is a member and goes with the fixture, so the program's pointer to it is reset
        // first. The settings are global too and would otherwise reach the next test.
        platform::SetCurrentClock(nullptr);
        ProgramSettings = {};
    }

    platform::ManualClock clock_;
};

TEST_F(TrackDocTest, NewLayoutHasItsDefaults)
{
    // Set before the document is made, because a new layout takes its units, its 3D track choice
    // and its double line spacing from here.
    ProgramSettings.Metric = 1;
    ProgramSettings.Track3D = 0;
    ProgramSettings.TrackSpace = 4.25f;
    // In milliseconds: the document keeps whole seconds, so 7,654,321 becomes 7654 in the check
    // below.
    clock_.SetTickCount(7'654'321);
    auto doc = cTrackDoc::MakeTemporary();

    std::uint8_t hour = 0, minute = 0, second = 0;
    doc->GetClockHMS(hour, minute, second);
    EXPECT_EQ(hour, 12);
    EXPECT_EQ(minute, 0);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(doc->GetClockText(), "12:00");
    EXPECT_FLOAT_EQ(doc->GetAccumulatedTime(), 0.0f);
    float x = 0, y = 0;
    doc->GetZeroPoint(x, y);
    EXPECT_EQ(x, 20000.0f);
    EXPECT_EQ(y, 20000.0f);
    doc->GetReferencePoint(x, y);
    EXPECT_EQ(x, 20000.0f);
    EXPECT_EQ(y, 20000.0f);

    EXPECT_EQ(doc->GetDefaultSignalType(), "UK");
    EXPECT_EQ(doc->GetDefaultSpeedSign(), "");
    EXPECT_EQ(doc->GetAwsRampModel(), "AWSRamp");
    EXPECT_EQ(doc->GetAwsRampDistance(), 100.0f);
    EXPECT_EQ(doc->GetRockTextureName(), "Rock.bmp");
    EXPECT_EQ(doc->GetGrassTextureName(), "Grass.bmp");
    EXPECT_EQ(doc->GetSkyTextureName(), "Sky0.jpg");
    EXPECT_EQ(doc->GetShowGroundPlane(), 1);
    EXPECT_EQ(doc->GetGroundPlaneAutoLevel(), 1);
    EXPECT_EQ(doc->GetSeaPlane(), 0);
    EXPECT_EQ(doc->GetTimetableWindow(), 5);
    int start = 0, end = 0;
    doc->GetDaylightHours(start, end);
    EXPECT_EQ(start, 5);
    EXPECT_EQ(end, 20);
    EXPECT_EQ(doc->IsMetric(), 1);
    EXPECT_EQ(doc->Is3DTrack(), 0);
    EXPECT_EQ(doc->GetLastAutosaveSecond(), 7654u);
    EXPECT_EQ(ClockStepSeconds, 1);

    const TrackLayingSettings& track = doc->GetTrackLayingDefaults();
    EXPECT_EQ(track.trackTypeId, 0);
    EXPECT_EQ(track.doubleLineSpacing, 4.25f);
    EXPECT_EQ(track.ohleHeight, 4.5f);
    EXPECT_EQ(track.ohle, 0);
    EXPECT_EQ(track.ohleTypeId, 0);
    EXPECT_EQ(track.postSpacing, 40.0f);
    EXPECT_EQ(track.cutWidth, 3.0f);
    EXPECT_EQ(track.automaticCutting, 1);
    EXPECT_EQ(track.rockCutting, 0);

    const cTrackDoc::CellExtent& extent = doc->GetUsedExtent();
    // The empty extent is turned inside out, with its minimum above its maximum, so the first cell
    // found can set both ends.
    EXPECT_EQ(extent.minX, 40000);
    EXPECT_EQ(extent.maxX, 0);
    ASSERT_NE(doc->GetTimetable(), nullptr);
    EXPECT_EQ(doc->GetTimetable()->GetRouteName(), "");
    EXPECT_EQ(doc->GetTimetable()->GetNext(), nullptr);
    EXPECT_NE(doc->GetTerrain(), nullptr);
    EXPECT_NE(doc->GetSecondTerrain(), nullptr);
    ASSERT_NE(doc->GetSceneryTypeTable(), nullptr);
    EXPECT_EQ(doc->GetSceneryTypeTable()->GetCount(), 0);
    EXPECT_EQ(doc->GetMergeSceneryTypeTable(), nullptr);
    EXPECT_EQ(doc->GetFirstPanel(), nullptr);
    EXPECT_EQ(doc->GetDocumentScript(), nullptr);
    EXPECT_FALSE(doc->IsSuspended());
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(TrackDocTest, NewDocumentBringsAUsedLayoutBackToItsDefaults)
{
    auto doc = cTrackDoc::MakeTemporary();
    doc->SetClock(7, 45, false);
    // Gathers time without counting a second, so there is something to reset. No view is needed
    // for this step.
    doc->AdvanceSimulation(nullptr, 0.75f, false);
    doc->StartRouteReleaseCountdown(120);
    doc->AddPanel(std::make_unique<cPanel>(doc.get(), "Box"));
    doc->SetDocumentScript(std::make_unique<RecordingScript>("Layout"));
    doc->AddTrain(std::make_unique<CTrain>());
    // Uses up an id, so that getting 1 again below shows that the numbering has started over.
    doc->NextTrainId();
    doc->GetToDoList().push_back(std::make_unique<cToDo>(1.0f, 2.0f, "fix", 0));
    doc->SetStoreTerrain(1);
    // A global rather than a member of the document, yet a new layout has to put it back to 1.
    ClockStepSeconds = 10;

    EXPECT_TRUE(doc->OnNewDocument());

    EXPECT_EQ(doc->GetClockText(), "12:00");
    EXPECT_FLOAT_EQ(doc->GetAccumulatedTime(), 0.0f);
    EXPECT_EQ(doc->GetRouteReleaseCountdown(), 0);
    EXPECT_EQ(doc->GetFirstPanel(), nullptr);
    EXPECT_EQ(doc->GetDocumentScript(), nullptr);
    EXPECT_TRUE(doc->GetTrainList().empty());
    EXPECT_EQ(doc->NextTrainId(), 1);
    EXPECT_TRUE(doc->GetToDoList().empty());
    // The one value set above that outlives a new layout.
    EXPECT_EQ(doc->GetStoreTerrain(), 1);
    EXPECT_EQ(ClockStepSeconds, 1);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(TrackDocTest, BrightDaylightOnlyWellInsideTheDaylightHours)
{
    auto doc = cTrackDoc::MakeTemporary();
    for (int hour = 0; hour < 24; ++hour)
    {
        // Half past keeps each sample away from the turn of the hour.
        doc->SetClock(hour, 30, false);
        // The default daylight runs from 5 to 20, and the bright part keeps about two hours clear
        // of both ends: 6:30 is too early, 7:30 and 18:30 are bright, 19:30 is too late.
        EXPECT_EQ(doc->IsBrightDaylight(), hour >= 7 && hour <= 18) << "hour " << hour;
    }
}

TEST_F(TrackDocTest, TrainIdsWrapAfter65535ToZero)
{
    auto doc = cTrackDoc::MakeTemporary();
    std::uint16_t id = 0;
    // The first id is 1, so 65535 calls end at the highest value sixteen bits can hold.
    for (int count = 0; count < 65535; ++count)
        id = doc->NextTrainId();
    EXPECT_EQ(id, 65535);
    // The overflow gives 0, an id that a new layout does not start with.
    EXPECT_EQ(doc->NextTrainId(), 0);
    EXPECT_EQ(doc->NextTrainId(), 1);
}

TEST_F(TrackDocTest, AddingATrainGivesItTheDocumentAndMarksTheLayoutModified)
{
    auto doc = cTrackDoc::MakeTemporary();
    // The train moves into the document's list, and the pointer returned is the one to go on with.
    CTrain* train = doc->AddTrain(TwoVehicleTrain());

    ASSERT_EQ(doc->GetTrainList().size(), 1u);
    EXPECT_EQ(doc->GetTrainList().front().get(), train);
    EXPECT_EQ(train->GetDocument(), doc.get());
    // The document is passed on to the coupled vehicle as well, not just to the head of the train.
    EXPECT_EQ(train->GetNextVehicle()->GetDocument(), doc.get());
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(TrackDocTest, RemovingAnActiveFeatureTakesOutEveryEntry)
{
    auto doc = cTrackDoc::MakeTemporary();
    CountedFeature listedTwice;
    CountedFeature other;
    doc->AddActiveFeature(&listedTwice);
    doc->AddActiveFeature(&other);
    // The active list accepts duplicates, which is why a removal has to look for more than the
    // first match.
    doc->AddActiveFeature(&listedTwice);
    // Clears the mark left by the setup, so that the removal alone can set it again.
    doc->SetModifiedFlag(false);

    EXPECT_EQ(doc->RemoveActiveFeature(&listedTwice), 0);
    EXPECT_EQ(doc->GetActiveFeatureList(), cTrackDoc::FeatureList{&other});
    EXPECT_TRUE(doc->IsModified());

    doc->SetModifiedFlag(false);
    // Nothing is left to remove, and a removal that changes nothing must not mark the layout as
    // modified.
    doc->RemoveActiveFeature(&listedTwice);
    EXPECT_FALSE(doc->IsModified());
    // The features stand on the stack and go before the document does, so the last entry is taken
    // out while it still points to something.
    doc->RemoveActiveFeature(&other);
}

TEST_F(TrackDocTest, DeferredListsTakeEachElementOnce)
{
    auto doc = cTrackDoc::MakeTemporary();
    CountedFeature::freed = 0;
    // Made without a document, so the list of removed features is the only thing that can free it.
    auto* feature = new CountedFeature;
    doc->KeepRemovedFeature(feature);
    doc->KeepRemovedFeature(feature);
    auto* node = new cNode(doc.get(), 15.0f, 25.0f);
    doc->KeepDeletedNode(node);
    doc->KeepDeletedNode(node);
    doc->KeepRemovedTrain(TwoVehicleTrain());

    EXPECT_TRUE(doc->IsRemovedFeature(feature));
    // Forgetting takes the feature off the list without freeing it, so it may be handed over again
    // below.
    doc->ForgetRemovedFeature(feature);
    EXPECT_FALSE(doc->IsRemovedFeature(feature));
    doc->KeepRemovedFeature(feature);

    doc->ClearLayout();
    // Handed over three times in all, but freed once.
    EXPECT_EQ(CountedFeature::freed, 1);
    // The flag is global and must be down again after the clearing, or later deletions would run
    // as if the layout were still being torn down.
    EXPECT_FALSE(BulkDeleteFlag);
}

TEST_F(TrackDocTest, ClearLayoutFreesEveryOwnedElementOnce)
{
    auto doc = cTrackDoc::MakeTemporary();
    RecordingView view;
    doc->AddView(&view);
    CountedFeature::freed = 0;

    doc->AddTrain(TwoVehicleTrain());
    doc->AddTrain(std::make_unique<CTrain>());
    auto* frame = new cLeverFrame(doc.get(), 1.0f, 2.0f);
    doc->AddActiveFeature(frame); // listed twice
    // Now in the active list twice and in the removed list as well, so clearing must recognise one
    // object behind three entries.
    doc->KeepRemovedFeature(frame);
    // Just the head of this chain is handed over; its successor has to be freed along with it.
    auto* removedChain = new CountedFeature;
    removedChain->SetNext(new CountedFeature);
    doc->KeepRemovedFeature(removedChain);
    // Stands on the stack and is entered in the active list alone. Clearing has to drop the entry
    // without freeing the object.
    CountedFeature steppedByItsNode(doc.get());
    doc->AddActiveFeature(&steppedByItsNode);
    auto panels = std::make_unique<cPanel>(doc.get(), "A");
    panels->Append(new cPanel(doc.get(), "B"));
    doc->AddPanel(std::move(panels));
    doc->AddPanel(std::make_unique<cPanel>(doc.get(), "C"));
    doc->SetDocumentScript(std::make_unique<RecordingScript>("Layout"));
    doc->GetOverlayPlans().push_back(std::make_unique<cOverlayPlan>());
    // The last argument asks for the cell to be made if there is none at that place.
    cCell* cell = doc->GetCell(100.0f, 100.0f, true);
    ASSERT_NE(cell, nullptr);
    cell->AddScenery(std::make_unique<cSceneryItem>());
    doc->AddSceneryToRenderList(cell->GetFirstScenery());
    // A second entry for the same item is ignored, so the list checked below holds one.
    doc->AddSceneryToRenderList(cell->GetFirstScenery());
    EXPECT_EQ(doc->GetSceneryRenderList(2).size(), 1u);
    auto* link = new cLink(nullptr);
    doc->KeepRemovedLink(link);
    doc->KeepRemovedLink(link);
    // The visible list only refers to links: the link is freed through the removed list, and this
    // entry must not free it again.
    doc->GetVisibleLinks().push_back(link);

    doc->ClearLayout();

    EXPECT_EQ(view.GetRequests(), (std::vector<std::string>{"ReleaseAll", "StopWorker"}));
    // Exactly the two features of the chain. A third would be the one on the stack.
    EXPECT_EQ(CountedFeature::freed, 2);
    EXPECT_EQ(doc->GetActiveFeatureList(), cTrackDoc::FeatureList{});
    EXPECT_FALSE(doc->IsRemovedFeature(frame));
    EXPECT_TRUE(doc->GetTrainList().empty());
    EXPECT_EQ(doc->GetFirstPanel(), nullptr);
    EXPECT_EQ(doc->GetDocumentScript(), nullptr);
    // Even the parts that a new layout always has are gone, so the document can't be used until
    // InitNewLayout has made them again.
    EXPECT_EQ(doc->GetTimetable(), nullptr);
    EXPECT_EQ(doc->GetSceneryTypeTable(), nullptr);
    EXPECT_EQ(doc->GetTerrain(), nullptr);
    EXPECT_EQ(doc->GetSecondTerrain(), nullptr);
    EXPECT_TRUE(doc->GetOverlayPlans().empty());
    // Position 100 lies in cell 10, since a cell is ten units wide. Looking it up without making
    // it shows that the cell was freed.
    EXPECT_EQ(doc->GetCellByIndex(10, 10, false), nullptr);
    EXPECT_TRUE(doc->GetSceneryRenderList(2).empty());
    EXPECT_TRUE(doc->GetVisibleLinks().empty());
    EXPECT_FALSE(BulkDeleteFlag);

    view.ClearRequests();
    doc->InitNewLayout();
    EXPECT_EQ(view.GetRequests(), std::vector<std::string>{"Init"});
    // The view is destroyed before the document, so it is taken out first.
    doc->RemoveView(&view);
    EXPECT_EQ(doc->GetTrackView(), nullptr);
}

TEST_F(TrackDocTest, LinksOutliveARemovedViewWithoutAskingIt)
{
    auto doc = cTrackDoc::MakeTemporary();
    RecordingView remaining;
    auto removed = std::make_unique<RecordingView>();
    doc->AddView(removed.get());
    doc->AddView(&remaining);
    cNode* nodes[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        const float x = 20000.0f + 100.0f * i;
        nodes[i] = new cNode(doc.get(), x, 20000.0f);
        // Both nodes lie on one line, 100 units apart, and head along it, so a link can be laid
        // between them.
        nodes[i]->SetHeading(std::numbers::pi / 2.0);
        doc->GetCell(x, 20000.0f, true)->AddNode(nodes[i]);
    }
    auto* laid = new cLink(doc.get(), TrackLayingSettings{}, nodes[0], nodes[1]);
    // This link is given its view directly, while the laid one gets its view through the document.
    // Removing a view has to reach both kinds.
    auto* kept = new cLink(removed.get());
    doc->KeepRemovedLink(kept);

    doc->RemoveView(removed.get());
    // Frees the view at once, so a link that still pointed to it would be using freed memory from
    // here on.
    removed.reset();

    EXPECT_EQ(laid->GetView(), &remaining);
    EXPECT_EQ(kept->GetView(), &remaining);
    doc->RemoveView(&remaining);
    // With no view left the link must hold null, not its last view.
    EXPECT_EQ(laid->GetView(), nullptr);
    // Freeing the links asks no view (a freed one would fail under ASan).
    doc->ClearLayout();
    EXPECT_EQ(remaining.GetRequests(), std::vector<std::string>{});
}

TEST_F(TrackDocTest, RebuiltLibraryIndexKeepsItsEntriesUntilTheLayoutIsCleared)
{
    TemporaryFolder folder;
    // Must come before the index is loaded, since it decides in which folder the stock files are
    // looked for.
    ScopedEnvironment home("VIREON_HOME", folder.Path().string());
    folder.Write("Stock/Coach.stk", "name Coach\n");
    StockIndex.Load();
    cTrackDoc doc;
    RecordingView view;
    doc.AddView(&view);
    // Held across the rebuild, the way a train in the layout would hold its model.
    const cLibraryEntry* held = StockIndex.FindModel("Coach");

    view.ClearRequests();
    view.RebuildLibraryIndex(LibraryKind::Stock);
    // The worker is stopped for the rebuild, so that it does not read the index while the entries
    // are exchanged.
    EXPECT_EQ(view.GetRequests(), (std::vector<std::string>{"StopWorker"}));
    // The old entries are set aside rather than freed, which keeps the held pointer good. After
    // the clearing below it must no longer be used.
    EXPECT_EQ(StockIndex.GetRetiredCount(), 1u);
    EXPECT_EQ(held->GetName(), "Coach");

    doc.ClearLayout();
    EXPECT_EQ(StockIndex.GetRetiredCount(), 0u);
    doc.RemoveView(&view);
    // The index is global, so it is emptied before the temporary folder goes.
    StockIndex.Clear();
}

TEST_F(TrackDocTest, TrackTypesLetGoOfTheSceneryModelsARebuildRetired)
{
    TemporaryFolder folder;
    ScopedEnvironment home("VIREON_HOME", folder.Path().string());
    folder.Write("Scenery/Rails.stc", "name Wing\n[end]\nname Block\n[end]\n");
    // The track type names both scenery models, one as its left wing rail and one as its sleeper,
    // so two separate lookups are covered.
    folder.Write("Track/Points.stt", "name Points\nSwitchWingL Wing\n<track>\nsleeper Block\n</track>\n");
    SceneryIndex.Load();
    TrackTypeList.Load();
    cTrackType* type = TrackTypeList.FindByName("Points");
    ASSERT_NE(type, nullptr);
    // Searches the index as it is at the time of the call, so the same finder serves before and
    // after a rebuild.
    const cTrackType::SceneryModelFinder find = [](const std::string& name)
    { return SceneryIndex.FindModel(name); };
    // These first calls let the type look its models up and keep them. Without them there would be
    // no old pointers for the rebuild to leave behind.
    ASSERT_NE(type->GetLeftWingRailModel(find), nullptr);
    ASSERT_NE(type->GetSleeperModel(find), nullptr);
    cTrackDoc doc;
    RecordingView view;
    doc.AddView(&view);

    // "Rebuild Scenery Index", then New: the old entries are freed.
    view.RebuildLibraryIndex(LibraryKind::Scenery);
    doc.ClearLayout();
    ASSERT_EQ(SceneryIndex.GetRetiredCount(), 0u);
    // Compares addresses, not names: the old entry and its successor share a name, and only the
    // current one is still alive.
    EXPECT_EQ(type->GetLeftWingRailModel(find), SceneryIndex.FindModel("Wing"));
    EXPECT_EQ(type->GetSleeperModel(find), SceneryIndex.FindModel("Block"));

    // An index rebuilt past the view: the clearing that frees its old
    // entries takes the types' models with them.
    SceneryIndex.Rebuild();
    doc.ClearLayout();
    EXPECT_EQ(type->GetLeftWingRailModel(find), SceneryIndex.FindModel("Wing"));
    doc.RemoveView(&view);
    // The types go first, so that none is left pointing to entries the next call frees.
    TrackTypeList.Clear();
    SceneryIndex.Clear();
}

TEST_F(TrackDocTest, FeatureKeptWhileTheLayoutIsClearedIsNotKept)
{
    auto doc = cTrackDoc::MakeTemporary();
    // Starts at true, so the test fails if the destructor never runs and sets it.
    SelfKeepingLeverFrame::keptWhileFreed = true;
    // No pointer is kept, because the frame enters itself in the document's active list and is
    // freed from there.
    new SelfKeepingLeverFrame(doc.get());

    doc->ClearLayout();

    EXPECT_FALSE(SelfKeepingLeverFrame::keptWhileFreed);
}

TEST_F(TrackDocTest, NewPanelGoesInFrontOfTheChain)
{
    auto doc = cTrackDoc::MakeTemporary();
    doc->AddPanel(std::make_unique<cPanel>(doc.get(), "First"));
    // Each AddPanel call puts its panel before the present first one, so the newest leads the
    // chain.
    doc->AddPanel(std::make_unique<cPanel>(doc.get(), "Second"));

    ASSERT_NE(doc->GetFirstPanel(), nullptr);
    EXPECT_EQ(doc->GetFirstPanel()->GetName(), "Second");
    ASSERT_NE(doc->GetFirstPanel()->GetNext(), nullptr);
    EXPECT_EQ(doc->GetFirstPanel()->GetNext()->GetName(), "First");
    EXPECT_EQ(doc->GetFirstPanel()->GetNext()->GetNext(), nullptr);
}

TEST_F(TrackDocTest, CellLookupsAtTheEdgesOfTheMap)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float x;
        float y;
        bool found;
        std::uint16_t cellX;
        std::uint16_t cellY;
    };
    // Cells are ten units wide, so 9.99 falls in cell 0 and 10.0 in cell 1. The last index is
    // 65535; 655360 would give 65536, which wraps to 0 in sixteen bits and has to be refused
    // instead. Likewise -0.01 would be cut to 0, and NaN fails any range test written as a
    // comparison that must hold.
    const Case cases[] = {
        {0.0f, 0.0f, true, 0, 0},
        {9.99f, 10.0f, true, 0, 1},
        {655359.9f, 655359.9f, true, 65535, 65535},
        {655360.0f, 10.0f, false, 0, 0},
        {10.0f, 655360.0f, false, 0, 0},
        {-0.01f, 10.0f, false, 0, 0},
        {10.0f, -5.0f, false, 0, 0},
        {nan, 10.0f, false, 0, 0},
        {1e9f, 1e9f, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        // A document of its own for each case, so no cell made by an earlier one can be found.
        auto doc = cTrackDoc::MakeTemporary();
        cCell* cell = doc->GetCell(c.x, c.y, true);
        EXPECT_EQ(cell != nullptr, c.found) << c.x << ", " << c.y;
        if (c.found)
        {
            // Looked up without making it, so it can be found only if the first call created it
            // under exactly these indexes.
            EXPECT_EQ(cell, doc->GetCellByIndex(c.cellX, c.cellY, false)) << c.x << ", " << c.y;
        }
    }
}

TEST_F(TrackDocTest, CellsFoundWidenTheUsedExtentInCellIndices)
{
    auto doc = cTrackDoc::MakeTemporary();
    // A lookup that finds nothing leaves the extent as it was; otherwise reading the map would
    // widen the layout.
    EXPECT_EQ(doc->GetCell(15.0f, 25.0f, false), nullptr);
    EXPECT_EQ(doc->GetUsedExtent().minX, 40000);

    ASSERT_NE(doc->GetCell(15.0f, 25.0f, true), nullptr);
    ASSERT_NE(doc->GetCell(1005.0f, 3.0f, true), nullptr);
    ASSERT_NE(doc->GetCell(15.0f, 25.0f, false), nullptr);

    // The extent counts cells, not map units. The first position gives cell 1, 2 and the second
    // gives cell 100, 0, so x runs from 1 to 100 and y from 0 to 2.
    const cTrackDoc::CellExtent& extent = doc->GetUsedExtent();
    EXPECT_EQ(extent.minX, 1);
    EXPECT_EQ(extent.maxX, 100);
    EXPECT_EQ(extent.minY, 0);
    EXPECT_EQ(extent.maxY, 2);
}

TEST(OverlayPlanTest, EqualOnlyWhenEveryMemberIsEqual)
{
    cOverlayPlan base;
    base.x = 1.0;
    base.y = 2.0;
    base.elevation = 3.0;
    base.bitmapFile = "plan.bmp";
    base.xSize = 4.0;
    base.ySize = 5.0;
    EXPECT_TRUE(base.Equals(base));

    // Each change touches one member of a fresh copy, so a member left out of the comparison shows
    // up by itself. The file name differs in case alone and must still count as different. The
    // terrain level flag is set to 0, which relies on its default being something else. A new
    // member of the plan needs a line here.
    void (*changes[])(cOverlayPlan&) = {
        [](cOverlayPlan& p) { p.x = 1.5; },
        [](cOverlayPlan& p) { p.y = 2.5; },
        [](cOverlayPlan& p) { p.elevation = 3.5; },
        [](cOverlayPlan& p) { p.bitmapFile = "Plan.bmp"; },
        [](cOverlayPlan& p) { p.atTerrainLevel = 0; },
        [](cOverlayPlan& p) { p.xSize = 4.5; },
        [](cOverlayPlan& p) { p.ySize = 5.5; },
    };
    for (auto change : changes)
    {
        cOverlayPlan other = base;
        change(other);
        EXPECT_FALSE(base.Equals(other));
        // Asked from both sides, since equality has to give the same answer either way round.
        EXPECT_FALSE(other.Equals(base));
    }
}

// The program's own document and a temporary one, against a settings file of
// their own.
class TrackDocAutosaveTest : public ::testing::Test
{
protected:
    // The folder is declared before the variable that points to it, so its path exists by now. The
    // settings are opened after that, or they would come from the user's own configuration.
    TrackDocAutosaveTest() : config_("XDG_CONFIG_HOME", configRoot_.Path().string())
    {
        platform::OpenProgramSettings("Vireon");
        platform::ProgramSettingsStore().SetString("autosave", "autosave", "Layouts/Yard.auto.trk3");
    }
    // Puts an empty store in place of the opened one before the members, and with them the folder,
    // are destroyed.
    ~TrackDocAutosaveTest() override { platform::ProgramSettingsStore() = platform::SettingsStore(); }

    static std::string StoredAutosave()
    {
        // Reads the file through a second store, so it sees what was really saved and not what the
        // program's store holds in memory. The fallback text tells a missing key from an empty
        // one.
        return platform::SettingsStore(platform::SettingsStore::FileFor("Vireon"))
            .GetString("autosave", "autosave", "missing");
    }

    TemporaryFolder configRoot_;
    ScopedEnvironment config_;
};

TEST_F(TrackDocAutosaveTest, OnlyTheProgramsDocumentClearsTheAutosaveWhenItGoes)
{
    {
        auto temporary = cTrackDoc::MakeTemporary();
        EXPECT_TRUE(temporary->IsTemporary());
    }
    EXPECT_EQ(StoredAutosave(), "Layouts/Yard.auto.trk3");

    {
        cTrackDoc program;
        EXPECT_FALSE(program.IsTemporary());
    }
    // The key is still there but empty: the name has been cleared, not removed.
    EXPECT_EQ(StoredAutosave(), "");
}

TEST_F(TrackDocAutosaveTest, ANewLayoutLeavesNoTrainValuesInTheStatusBar)
{
    platform::ScriptedHost host;
    const int pane = StatusPane::IndexOf(StatusPane::TrainValuesId);
    cTrackDoc program;
    program.OnNewDocument();
    // The followed train's speed stands in the bar until the layout goes.
    CTrain* train = program.AddTrain(std::make_unique<CTrain>());
    // Any speed other than zero will do; it just has to give the pane a text.
    train->SetSpeed(6.7f);
    train->ShowSpeedReadout();
    // Makes sure there is a text to lose, or the last check would pass without anything having
    // been cleared.
    ASSERT_NE(host.StatusTexts(pane).back(), "");

    // A layout read beside the program's own leaves the bar alone.
    cTrackDoc::MakeTemporary()->OnNewDocument();
    // The status bar belongs to the whole program, so a temporary document must not clear what the
    // program's own one shows there.
    EXPECT_NE(host.StatusTexts(pane).back(), "");

    program.OnNewDocument();
    EXPECT_EQ(host.StatusTexts(pane).back(), "");
}

} // namespace
