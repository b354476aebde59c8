#include "app/Cell.h"
#include "app/LayoutGlobals.h"
#include "app/StatusPanes.h"
#include "library/LibraryIndex.h"
#include "network/Link.h"
#include "network/Node.h"
#include "render/LibraryWindow.h"
#include "render/ViewCamera.h"
#include "render/ViewKeys.h"
#include "terrain/SceneryItem.h"
#include "terrain/SceneryTypeTable.h"
#include "tests/render/HeadlessTrackView.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"
#include "trains/EditTrainWindow.h"
#include "trains/Train.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Answers the view from plain fields that a test sets. The view can end a drag or dismiss the
// window, and both calls only leave a mark here, so the object stays usable for checks afterwards.
class StandInLibraryWindow final : public LibraryWindow
{
public:
    std::string chosen;
    bool waiting = false;

    std::string GetChosenModel() const override { return chosen; }
    bool IsWaitingForPlacement() const override { return waiting; }
    void StopWaitingForPlacement() override { waiting = false; }
    void Dismiss() override { dismissed = true; }

    bool dismissed = false;
};

// A library of a powered loco, two coaches, a road car, a unit of them and
// two scenery models; track running north from (1000, 1000) in a 100 m link.
class TrackViewLibraryPlacementTest : public HeadlessTrackView
{
protected:
    TrackViewLibraryPlacementTest()
    {
        folder_.Write("Stock/Set/loco.stk", "name Loco\nmetric\nlength 2000\nmax 60 mph\npower 1000 kw\nloco\n");
        folder_.Write("Stock/Set/coach.stk", "name Coach\nmetric\nlength 2000\n");
        folder_.Write("Stock/Set/car.stk", "name Car\nmetric\nlength 500\nroad\n");
        // The '&' joins the two coaches as a pair, whereas '+' merely couples. Ghost has no file
        // in this library, so the unit holds one name that cannot be found.
        folder_.Write("Stock/Set/unit.stk", "name Unit\nunit Loco+Coach&Coach+Ghost\n");
        folder_.Write("Scenery/Set/hut.stc", "name Hut\n");
        folder_.Write("Scenery/Set/fence.stc", "name Fence\nlinear\n");
        // Loading comes after all the files are written, as models added to the folder later are
        // found only by a rebuild.
        StockIndex.Load();
        SceneryIndex.Load();
        view.SetLibraryWindow(LibraryKind::Stock, &stock_);
        view.SetLibraryWindow(LibraryKind::Scenery, &scenery_);
        start_ = AddNode(1000.0f, 1000.0f);
        end_ = AddNode(1000.0f, 1100.0f);
        link_ = new cLink(&document, TrackLayingSettings{}, start_, end_);
    }
    // Both indexes outlive the fixture, so entries read from this folder are dropped before the
    // next test loads its own.
    ~TrackViewLibraryPlacementTest() override
    {
        for (cLibraryIndex* index : {&StockIndex, &SceneryIndex})
        {
            index->Clear();
            index->ReleaseRetired();
        }
    }

    cNode* AddNode(float x, float y)
    {
        auto* node = new cNode(&document, x, y);
        // Heading 0 points along y, which suits the links here, as they run north.
        node->SetHeading(0.0);
        // Passing true makes the cell when there is none yet; with false the result can be null.
        document.GetCell(x, y, true)->AddNode(node);
        return node;
    }

    // Goes straight to the placement, with no drag or mouse message, at a position in layout
    // coordinates.
    void PlaceStock(const std::string& name, float x, float y)
    {
        stock_.chosen = name;
        view.SetClickPosition(x, y);
        view.PlaceStockFromLibrary(0);
    }

    // Every train off the track and out of the layout.
    void ClearTrains()
    {
        // This needs the trains alive, so it comes before they are deleted.
        for (const auto& train : document.GetTrainList())
            train->UnregisterFromTrack();
        document.DeleteAllTrains();
    }

    // The stock names of the train, head first.
    static std::vector<std::string> Consist(const CTrain* head)
    {
        std::vector<std::string> names;
        for (; head != nullptr; head = head->GetNextVehicle())
            names.push_back(head->GetType());
        return names;
    }

    TemporaryFolder folder_;
    // Takes its value from folder_, which must therefore be declared first. The indexes look for
    // their files under this folder.
    ScopedEnvironment home_{"VIREON_HOME", folder_.Path().string()};
    StandInLibraryWindow stock_;
    StandInLibraryWindow scenery_;
    cNode* start_;
    cNode* end_;
    cLink* link_;
};

TEST_F(TrackViewLibraryPlacementTest, AUnitOnFreeTrackBecomesOneTrainOfOneUnitWithItsJoinedPairMarked)
{
    PlaceStock("Unit", 1000.0f, 1050.0f);
    ASSERT_EQ(document.GetTrainList().size(), 1u);
    CTrain* head = document.GetTrainList().front().get();
    EXPECT_EQ(Consist(head), (std::vector<std::string>{"Loco", "Coach", "Coach"})) << "the unknown name is skipped";
    CTrain* second = head->GetNextVehicle();
    CTrain* third = second->GetNextVehicle();
    EXPECT_NE(head->GetUnitId(), 0);
    EXPECT_EQ(second->GetUnitId(), head->GetUnitId());
    EXPECT_EQ(third->GetUnitId(), head->GetUnitId());
    // In Loco+Coach&Coach the first gap stays unmarked, and the second is marked on both of the
    // vehicles that meet there.
    EXPECT_FALSE(head->IsAttachedToNext());
    EXPECT_FALSE(second->IsAttachedToPrevious());
    EXPECT_TRUE(second->IsAttachedToNext());
    EXPECT_TRUE(third->IsAttachedToPrevious());
    EXPECT_EQ(view.GetFollowedTrain(), head) << "a powered train is followed";
}

// The starter library's wagon and coaches have no engine: dropped on free
// track, each stands where it is put and the view goes on as it was. A
// layout saved after putting them down, as the tutorial does, opens again
// in the view it was saved with, not chasing one of them.
TEST_F(TrackViewLibraryPlacementTest, TheStarterWagonAndCoachesStandUnfollowedAndTheLayoutReopensInItsView)
{
    std::filesystem::copy(
        (std::filesystem::path(VIREON_TEST_DATA) / ".." / ".." / "data" / "Stock").lexically_normal(),
        folder_.Path() / "Stock", std::filesystem::copy_options::recursive);
    // The constructor loaded the index before these files were copied in, so it has to be read
    // again.
    StockIndex.Rebuild();
    const std::array<const char*, 3> unpowered = {"Open Wagon", "Green Coach", "Maroon Coach"};
    for (std::size_t i = 0; i < unpowered.size(); ++i)
    {
        SCOPED_TRACE(unpowered[i]);
        // Each vehicle gets a link of its own, at x 2000, 2100 and 2200. On a shared link the
        // second would join the first and the count of trains would stay at one.
        const float x = 2000.0f + 100.0f * static_cast<float>(i);
        new cLink(&document, TrackLayingSettings{}, AddNode(x, 1000.0f), AddNode(x, 1100.0f));
        PlaceStock(unpowered[i], x, 1050.0f);
        ASSERT_EQ(document.GetTrainList().size(), i + 1);
        EXPECT_EQ(document.GetTrainList().back()->GetRoute(), "~");
        EXPECT_EQ(view.GetFollowedTrain(), nullptr);
    }

    // Sets the global build number for saving and opening, and resets it on leaving the test, also
    // when an assertion returns early.
    struct RunningBuild
    {
        RunningBuild() { ProgramBuild = HighestProgramBuild; }
        ~RunningBuild() { ProgramBuild = 0; }
    } build;
    const std::filesystem::path saved = folder_.Path() / "Layouts" / "Siding.trk3";
    std::filesystem::create_directories(saved.parent_path());
    ASSERT_TRUE(document.SaveLayout(saved.string()));
    ASSERT_TRUE(document.OpenLayout(saved.string()));
    // The file is opened into the document that saved it, so three trains, not six, show that the
    // old ones were replaced.
    EXPECT_EQ(document.GetTrainList().size(), unpowered.size());
    EXPECT_EQ(view.GetFollowedTrain(), nullptr);
    EXPECT_EQ(view.GetCabViewMode(), ViewCamera::Plan);
}

TEST_F(TrackViewLibraryPlacementTest, StockOnATrainsLinkJoinsItsTailAndTheFollowedTrainStays)
{
    // A second, separate link lets the second loco form a train of its own, which then takes over
    // as the followed one.
    cNode* far = AddNode(2000.0f, 1000.0f);
    new cLink(&document, TrackLayingSettings{}, far, AddNode(2000.0f, 1100.0f));
    PlaceStock("Loco", 1000.0f, 1050.0f);
    PlaceStock("Loco", 2000.0f, 1050.0f);
    ASSERT_EQ(document.GetTrainList().size(), 2u);
    CTrain* first = document.GetTrainList()[0].get();
    CTrain* second = document.GetTrainList()[1].get();
    ASSERT_EQ(view.GetFollowedTrain(), second);

    // The click is 20 m from where the loco was put, yet the coach is coupled: sharing the link is
    // enough, and it need not touch the train.
    PlaceStock("Coach", 1000.0f, 1030.0f);
    EXPECT_EQ(document.GetTrainList().size(), 2u);
    EXPECT_EQ(Consist(first), (std::vector<std::string>{"Loco", "Coach"}));
    EXPECT_EQ(view.GetFollowedTrain(), second);
}

TEST_F(TrackViewLibraryPlacementTest, StockCoupledOnRefreshesTheTrainsEditWindow)
{
    int refreshes = 0;
    // Counts only the readouts, since those are what coupling a vehicle must bring up to date; the
    // other calls do nothing.
    class CountingEditWindow final : public EditTrainWindow
    {
    public:
        explicit CountingEditWindow(int& refreshes) : refreshes_(refreshes) {}
        void ShowFields(const EditTrainFields&) override {}
        EditTrainFields ReadFields() override { return {}; }
        void ShowReadouts(const EditTrainReadouts&) override { ++refreshes_; }
        void ShowRoute(const std::string&) override {}
        void SetTrain(CTrain&) override {}
        void BringForward() override {}

    private:
        int& refreshes_;
    };
    SetEditTrainWindowMaker([&refreshes](CTrain&) { return std::make_unique<CountingEditWindow>(refreshes); });
    PlaceStock("Loco", 1000.0f, 1050.0f);
    ASSERT_EQ(document.GetTrainList().size(), 1u);
    document.GetTrainList()[0]->OpenEditDialog();
    // Opening the window may already show readouts, so the count is taken afterwards and only a
    // further rise proves the refresh.
    const int opened = refreshes;
    PlaceStock("Coach", 1000.0f, 1030.0f);
    EXPECT_GT(refreshes, opened);
    // The maker refers to the local counter, so it is withdrawn before that counter goes out of
    // scope.
    SetEditTrainWindowMaker({});
}

TEST_F(TrackViewLibraryPlacementTest, AwayFromTrackEachVehicleBeepsAndNoTrainIsMade)
{
    PlaceStock("Unit", 5000.0f, 5000.0f);
    // One beep each for the loco and the two coaches; the unknown Ghost is skipped without one.
    EXPECT_EQ(host.Beeps(), 3);
    EXPECT_TRUE(document.GetTrainList().empty());
    const std::vector<std::string> status = host.StatusTexts(StatusPane::IndexOf(StatusPane::MessageId));
    ASSERT_FALSE(status.empty());
    EXPECT_EQ(status.back(), "Drop the stock onto a track");

    // Two metres beside the track is beside it too.
    PlaceStock("Coach", 1002.0f, 1050.0f);
    EXPECT_TRUE(document.GetTrainList().empty());

    // Dropped onto the track, the vehicle stands and the hint goes.
    PlaceStock("Coach", 1000.0f, 1050.0f);
    EXPECT_EQ(document.GetTrainList().size(), 1u);
    EXPECT_EQ(host.StatusTexts(StatusPane::IndexOf(StatusPane::MessageId)).back(), "");
}

TEST_F(TrackViewLibraryPlacementTest, AVehicleStandsAtTheClickMeasuredFromTheFarHalfsNode)
{
    // Pairs a click with the node the distance is measured from. At y 1060 the start is farther,
    // at 60 m; at y 1020 the end is farther, at 80 m.
    struct Case
    {
        float y;
        const cNode* reference;
        float distance;
    };
    // The nearest point is found by walking the curve, so the distances are
    // as exact as its steps.
    for (const Case& c : {Case{1060.0f, start_, 60.0f}, Case{1020.0f, end_, 80.0f}})
    {
        // A coach left from the previous case would take the new one onto its tail, and the
        // position of the front train would be the old one.
        ClearTrains();
        PlaceStock("Coach", 1000.0f, c.y);
        ASSERT_EQ(document.GetTrainList().size(), 1u) << c.y;
        const CTrain& coach = *document.GetTrainList().front();
        // The coordinates are those of the reference node, not of the spot where the coach stands;
        // the track distance supplies the rest.
        EXPECT_EQ(coach.GetX(), c.reference->GetX()) << c.y;
        EXPECT_EQ(coach.GetY(), c.reference->GetY()) << c.y;
        EXPECT_NEAR(coach.GetTrackDistance(), c.distance, 1.5f) << c.y;
    }
}

TEST_F(TrackViewLibraryPlacementTest, UnpoweredStockRunsNowhereAndRoadVehiclesLeaveTheRoster)
{
    PlaceStock("Coach", 1000.0f, 1050.0f);
    ASSERT_EQ(document.GetTrainList().size(), 1u);
    const CTrain& coach = *document.GetTrainList().front();
    EXPECT_EQ(coach.GetRoute(), "~");
    EXPECT_EQ(view.GetFollowedTrain(), nullptr);
    EXPECT_TRUE(coach.IsShownInRoster());

    // The car must land on an empty link, or it would be coupled to the coach and not be a train
    // of its own.
    ClearTrains();
    PlaceStock("Car", 1000.0f, 1050.0f);
    ASSERT_EQ(document.GetTrainList().size(), 1u);
    EXPECT_FALSE(document.GetTrainList().front()->IsShownInRoster());
}

TEST_F(TrackViewLibraryPlacementTest, AReleaseEndsAPendingDragFromALibraryWindowInsteadOfTheTool)
{
    view.SetViewCentre(1000.0f, 1050.0f, 0.0f);
    view.SetCameraMode(vk::Up, 0, 10);
    int sx = 0, sy = 0;
    // The mouse handler takes screen positions, so the track point is converted first, which
    // requires it to be in view.
    ASSERT_TRUE(view.WorldToScreen(1000.0f, 1050.0f, 0.0f, sx, sy));
    stock_.chosen = "Coach";
    view.OnLButtonUp(sx, sy);
    EXPECT_TRUE(document.GetTrainList().empty()) << "no drag was pending";

    stock_.waiting = true;
    view.OnLButtonUp(sx, sy);
    EXPECT_EQ(document.GetTrainList().size(), 1u);
    // The view ends the wait itself, so a further release would not place a second coach.
    EXPECT_FALSE(stock_.waiting);
}

TEST_F(TrackViewLibraryPlacementTest, SceneryGoesOnTheLinkOnTheNodeOrOnTheGround)
{
    // A linear model where no link passes is refused.
    scenery_.chosen = "Fence";
    view.SetClickPosition(1500.0f, 1500.0f);
    view.PlaceSceneryAtCursor();
    EXPECT_EQ(host.Beeps(), 1);
    // The refusal leaves no trace: not even an empty cell is made for the spot.
    EXPECT_EQ(document.GetCell(1500.0f, 1500.0f, false), nullptr);
    view.SetClickPosition(1000.2f, 1050.0f);
    view.PlaceSceneryAtCursor();
    ASSERT_NE(link_->GetFirstScenery(), nullptr);
    EXPECT_EQ(link_->GetFirstScenery()->GetTypeName(document), "Fence");

    // Near a node a model stands on it with its heading; a node without
    // features gives no half turn.
    end_->SetHeading(1.0);
    end_->SetZ(4.0f);
    scenery_.chosen = "Hut";
    // This is about 1.4 m from the end node at (1000, 1100). The hut takes over the node's
    // position, height and heading, and so is found in the node's cell.
    view.SetClickPosition(1001.0f, 1101.0f);
    view.PlaceSceneryAtCursor();
    const cSceneryItem* onNode = document.GetCell(1000.0f, 1100.0f, false)->GetFirstScenery();
    ASSERT_NE(onNode, nullptr);
    EXPECT_FLOAT_EQ(onNode->GetX(), 1000.0f);
    EXPECT_FLOAT_EQ(onNode->GetY(), 1100.0f);
    EXPECT_FLOAT_EQ(onNode->GetZ(), 4.0f);
    EXPECT_FLOAT_EQ(onNode->GetAngle(), 1.0f);

    view.SetClickPosition(1505.0f, 1505.0f);
    view.PlaceSceneryAtCursor();
    const cSceneryItem* open = document.GetCell(1505.0f, 1505.0f, false)->GetFirstScenery();
    ASSERT_NE(open, nullptr);
    EXPECT_FLOAT_EQ(open->GetX(), 1505.0f);
    EXPECT_FLOAT_EQ(open->GetZ(), 0.0f);
    EXPECT_FLOAT_EQ(open->GetAngle(), 0.0f);
    // Still the single beep from the refused fence; the three later placements were silent.
    EXPECT_EQ(host.Beeps(), 1);
    EXPECT_EQ(window.focusTaken, 4) << "the keys go back to the view, refused or placed";
}

TEST_F(TrackViewLibraryPlacementTest, EditCellOpensTheNodesEditorElseTheLinks)
{
    view.SetClickPosition(1000.5f, 1000.5f);
    EXPECT_TRUE(view.HasNodeAtClick());
    // The handler is given 0, 0 and works from the click position set beforehand.
    view.OnLButtonDblClk(0, 0);
    EXPECT_EQ(window.editedNode, start_);
    EXPECT_EQ(window.editedLink, nullptr);

    // The window keeps the last node it was asked to edit, so it is cleared to show that the
    // second double click opens only the link.
    window.editedNode = nullptr;
    view.SetClickPosition(1000.0f, 1050.0f);
    EXPECT_FALSE(view.HasNodeAtClick());
    view.OnLButtonDblClk(0, 0);
    EXPECT_EQ(window.editedNode, nullptr);
    EXPECT_EQ(window.editedLink, link_);
}

TEST_F(TrackViewLibraryPlacementTest, ADoubleClickAwayFromTrackSetsTheHeightOfTheItemWithinOne)
{
    // A lone node 4 m high stands 1.5 m from the item, too far from the
    // clicks for its own editor.
    cNode* lone = AddNode(1498.5f, 1500.0f);
    lone->SetZ(4.0f);
    auto item = std::make_unique<cSceneryItem>(&document, 0);
    // The cell takes ownership in the next statement, so the address is saved before the move.
    cSceneryItem* hut = item.get();
    document.GetCell(1500.0f, 1500.0f, true)->AddScenery(std::move(item));
    const std::array<float, 3> eye = view.GetCamera().eye;

    // The first click is 1.5 m from the item and changes nothing. The second is 0.9 m away, so the
    // item drops from 9 to the 4 m of the lone node. The height is reset on each pass.
    for (const auto& [x, edited] : {std::pair{1501.5f, false}, {1500.9f, true}})
    {
        SCOPED_TRACE(x);
        hut->SetPosition(1500.0f, 1500.0f, 9.0f);
        view.SetClickPosition(x, 1500.0f);
        view.OnLButtonDblClk(0, 0);
        EXPECT_FLOAT_EQ(hut->GetZ(), edited ? 4.0f : 9.0f);
        EXPECT_EQ(window.editedNode, nullptr);
        EXPECT_EQ(window.editedLink, nullptr);
        EXPECT_EQ(view.GetCamera().eye, eye);
    }
}

TEST_F(TrackViewLibraryPlacementTest, RebuildingAnIndexClosesItsWindowAndScenerySeeksItsModelAgain)
{
    scenery_.chosen = "Hut";
    view.SetClickPosition(1500.0f, 1500.0f);
    view.PlaceSceneryAtCursor();
    cSceneryItem* hut = document.GetCell(1500.0f, 1500.0f, false)->GetFirstScenery();
    ASSERT_NE(hut, nullptr);
    // This first lookup makes the item remember its model, without which the check after the
    // rebuild would prove nothing.
    ASSERT_NE(hut->GetModel(document.GetSceneryTypeTable()), nullptr);

    view.RebuildSceneryIndex();
    EXPECT_TRUE(scenery_.dismissed);
    EXPECT_FALSE(stock_.dismissed);
    EXPECT_EQ(view.GetLibraryWindow(LibraryKind::Scenery), nullptr);
    EXPECT_EQ(view.GetLibraryWindow(LibraryKind::Stock), &stock_);
    // Without a table the item cannot search by name, so it returns only what it still remembers.
    EXPECT_EQ(hut->GetModel(nullptr), nullptr) << "the old index's model is let go";
    EXPECT_EQ(hut->GetModel(document.GetSceneryTypeTable()), SceneryIndex.FindModel("Hut"));

    view.RebuildStockIndex();
    EXPECT_TRUE(stock_.dismissed);
    EXPECT_EQ(view.GetLibraryWindow(LibraryKind::Stock), nullptr);
    EXPECT_EQ(host.Beeps(), 2);
}

// Reload Definitions reads every stock model again when next used; a view
// that goes lets go of the library's drawings of its models.
TEST_F(TrackViewLibraryPlacementTest, ReloadingAndClosingTheViewLetTheLibrarysModelsGo)
{
    // Raises its flag on destruction, which tells the test exactly when the library gives a
    // drawing up.
    struct Drawing final : cModelObject
    {
        explicit Drawing(bool& gone) : gone(gone) {}
        ~Drawing() override { gone = true; }
        bool IsReleased() const override { return false; }
        bool HasBoundingBox() const override { return false; }
        bool ComputeBoundingBox() override { return false; }
        void CopyBoundingBox(const cModelObject&) override {}
        bool& gone;
    };
    struct Maker final : cModelObjectMaker
    {
        std::unique_ptr<cModelObject> MakeFromCache(const cModelCache&, const std::filesystem::path&) override
        {
            // A deque keeps references to its elements valid as it grows at the end, so every
            // drawing can hold on to its own flag. They are numbered in order of making: the loco
            // is 0 and the hut 1.
            return std::make_unique<Drawing>(gone.emplace_back(false));
        }
        std::deque<bool> gone;
    };
    // The drawings write to the maker's flags as they are destroyed, so they must all be gone
    // before it is.
    Maker maker;
    cLibraryEntry* loco = StockIndex.FindModel("Loco");
    cLibraryEntry* hut = SceneryIndex.FindModel("Hut");
    ASSERT_NE(loco, nullptr);
    ASSERT_NE(hut, nullptr);
    for (cLibraryEntry* entry : {loco, hut})
    {
        // The drawing is made from the compiled cache, so compiling comes first.
        entry->CompileModelCache();
        ASSERT_NE(entry->GetObject(maker), nullptr);
    }
    loco->LoadModelFile();
    ASSERT_TRUE(loco->IsLoaded());

    view.ReloadDefinitions();
    EXPECT_FALSE(loco->IsLoaded());
    EXPECT_TRUE(maker.gone[0]) << "the stock model is drawn anew";
    EXPECT_FALSE(maker.gone[1]) << "scenery is left as it is";

    // Gives the loco a new drawing, number 2, so that both libraries hold one when the view
    // closes.
    ASSERT_NE(loco->GetObject(maker), nullptr);
    {
        // A second view on the same document exists only to be destroyed at the end of the block;
        // the fixture's own view stays open.
        CTrackView closing(&document, &factory);
    }
    EXPECT_TRUE(maker.gone[1]);
    EXPECT_TRUE(maker.gone[2]);
}

TEST_F(TrackViewLibraryPlacementTest, AFollowedTrainThatLeavesTheLayoutIsFollowedNoMore)
{
    PlaceStock("Loco", 1000.0f, 1050.0f);
    ASSERT_EQ(document.GetTrainList().size(), 1u);
    CTrain* train = document.GetTrainList().front().get();
    ASSERT_EQ(view.GetFollowedTrain(), train);
    // A change that keeps the train in the layout keeps it followed.
    train->NotifyViews();
    EXPECT_EQ(view.GetFollowedTrain(), train);
    // From here on the train is no longer looked at; only the view's pointer is compared with
    // null.
    document.RemoveTrain(train);
    EXPECT_EQ(view.GetFollowedTrain(), nullptr);
}

} // namespace
