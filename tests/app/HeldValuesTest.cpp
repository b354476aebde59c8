// Numbers that arrive in layout files, differentials, the settings and the
// print dialog's setup are held to ranges the program can work with, where
// they arrive.

#include "app/ApplicationVersion.h"
#include "app/DifferentialMerge.h"
#include "app/DisplayRanges.h"
#include "app/ProgramSettings.h"
#include "common/XmlNode.h"
#include "features/Divider.h"
#include "features/GradientBoard.h"
#include "features/LevelCrossing.h"
#include "features/Speed.h"
#include "features/Splitter.h"
#include "features/UncoupleCount.h"
#include "library/LibraryLists.h"
#include "platform/core/SettingsStore.h"
#include "tests/app/DifferentialFixture.h"
#include "tests/support/RecordingView.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/UnloadLibrary.h"
#include "trains/Train.h"
#include "ui/PrintSetup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>

namespace
{

// The place of the first node; the Link elements below repeat it as text, x1 and y1 of 20000, so a
// change here has to be made there too or LinkAt finds nothing.
constexpr float X = 20000.0f;
constexpr float Y = 20000.0f;

// Brings a number in by the way it would really arrive and reads back what is held. For a layout,
// Straight builds a small document and LoadedWith swaps one stored number; for a differential,
// Merged applies XML to a new document. LinkAt and FeatureAt then fetch the result from the node
// at X, Y.
class HeldValuesTest : public DifferentialFixture
{
protected:
    // The settings and their store are global, so they go back to their defaults here; otherwise
    // the ranges one test writes would reach the next.
    ~HeldValuesTest() override
    {
        ProgramSettings = ProgramSettingValues{};
        platform::ProgramSettingsStore() = platform::SettingsStore();
    }

    // A straight of two nodes 100 m apart with a link of these settings; the
    // first node carries `feature` when one is given.
    static std::unique_ptr<cTrackDoc> Straight(const TrackLayingSettings& settings,
                                               cFeature* feature = nullptr)
    {
        auto document = NewDocument();
        cNode* first = AddNode(*document, X, Y);
        cNode* second = AddNode(*document, X, Y + 100.0f);
        Lay(*document, first, second, settings);
        if (feature)
            first->AddFeature(feature);
        return document;
    }

    // The document stored, then loaded with `value` written where the one
    // `marker` of its bytes stood.
    template <typename T> std::unique_ptr<cTrackDoc> LoadedWith(cTrackDoc& document, T marker, T value)
    {
        // The marker has to occur once in the whole file, which is why callers use odd numbers
        // such as 7654321, and T has to be the type the file stores, as four bytes would not match
        // an eight-byte double. The replacement is as long as the marker, so nothing after it
        // moves.
        platform::Archive store = platform::Archive::StoreToMemory();
        document.SerializeLayout(store, true);
        std::string bytes = store.Bytes();
        std::string from(sizeof(T), '\0');
        std::string to(sizeof(T), '\0');
        std::memcpy(from.data(), &marker, sizeof(T));
        std::memcpy(to.data(), &value, sizeof(T));
        const std::size_t at = bytes.find(from);
        // These do not use ASSERT, which returns without a value and so cannot stand in a function
        // that returns a document. A marker that is not found is reported and the bytes are loaded
        // unchanged.
        EXPECT_NE(at, std::string::npos);
        EXPECT_EQ(bytes.find(from, at + 1), std::string::npos) << "the marker is not the only one";
        if (at != std::string::npos)
            bytes.replace(at, sizeof(T), to);
        auto loaded = NewDocument();
        platform::Archive load = platform::Archive::LoadFromMemory(bytes);
        EXPECT_TRUE(loaded->SerializeLayout(load, false));
        return loaded;
    }

    static std::unique_ptr<cTrackDoc> Merged(const std::string& elements)
    {
        auto document = NewDocument();
        ApplyDifferential(*document, cXmlNode("<VireonDiff>" + elements + "</VireonDiff>"));
        return document;
    }

    static cLink* LinkAt(cTrackDoc& document)
    {
        cNode* node = document.FindNearestNode(X, Y, 0.5f);
        if (!node)
            return nullptr;
        // A link may be joined to either end of the node, so end 1 is tried when end 0 has none.
        return node->GetLink(0, 0) ? node->GetLink(0, 0) : node->GetLink(1, 0);
    }

    template <typename Kind> static Kind* FeatureAt(cTrackDoc& document)
    {
        cNode* node = document.FindNearestNode(X, Y, 0.5f);
        for (cFeature* feature = node ? node->GetFirstFeature() : nullptr; feature;
             feature = feature->GetNext())
        {
            if (auto* kind = dynamic_cast<Kind*>(feature))
                return kind;
        }
        return nullptr;
    }
};

TEST_F(HeldValuesTest, NumbersFromOutsideAreHeldWhereTheyArrive)
{
    // The lowest value has no positive counterpart in 32 bits: negating -2147483648 overflows, so
    // a count has to be held before its sign is turned.
    constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t highest = std::numeric_limits<std::int32_t>::max();
    const auto overheadLine = []
    {
        TrackLayingSettings settings;
        settings.ohle = 1;
        settings.postSpacing = 37.125f;
        settings.cutWidth = 2.625f;
        return settings;
    }();
    struct Case
    {
        const char* name;
        std::function<void()> check;
    };
    // A failed ASSERT in a check returns from that lambda alone, so the cases after it still run.
    const Case cases[] = {
        {"overhead line posts a millimetre apart in a layout",
         [&]
         {
             // The straight is a temporary that lives to the end of this statement, long enough to
             // be stored. At 0.001 m its 100 m would take 100 000 posts.
             auto loaded = LoadedWith(*Straight(overheadLine), 37.125f, 0.001f);
             ASSERT_NE(LinkAt(*loaded), nullptr);
             EXPECT_EQ(LinkAt(*loaded)->GetPostSpacing(), cLink::ClosestPostSpacing);
         }},
        {"overhead line posts 1e-30 apart in a differential",
         [&]
         {
             auto merged =
                 Merged("<Link x1=\"20000\" y1=\"20000\" x2=\"20000\" y2=\"20100\"><space>1e-30</space>"
                        "<ohle>1</ohle></Link>");
             ASSERT_NE(LinkAt(*merged), nullptr);
             EXPECT_EQ(LinkAt(*merged)->GetPostSpacing(), cLink::ClosestPostSpacing);
         }},
        {"a cutting just wider than nothing in a layout",
         [&]
         {
             auto loaded = LoadedWith(*Straight(overheadLine), 2.625f, 1e-30f);
             ASSERT_NE(LinkAt(*loaded), nullptr);
             EXPECT_EQ(LinkAt(*loaded)->GetCutWidth(), cLink::NarrowestCutWidth);
         }},
        {"a cutting 1e30 wide in a differential",
         [&]
         {
             auto merged = Merged(
                 "<Link x1=\"20000\" y1=\"20000\" x2=\"20000\" y2=\"20100\"><width>1e30</width></Link>");
             ASSERT_NE(LinkAt(*merged), nullptr);
             EXPECT_EQ(LinkAt(*merged)->GetCutWidth(), cLink::WidestHeldCutWidth);
             // The widest cutting the program allows has to fit under the held limit, or loading
             // could narrow it.
             EXPECT_LE(cLink::WidestCutWidth(), cLink::WidestHeldCutWidth);
         }},
        {"a divider uncoupling at the lowest count in a layout",
         [&]
         {
             auto* divider = new cDivider(nullptr, X, Y);
             divider->SetUncoupleAt(7654321);
             auto loaded = LoadedWith(*Straight({}, divider), std::int32_t{7654321}, lowest);
             ASSERT_NE(FeatureAt<cDivider>(*loaded), nullptr);
             EXPECT_EQ(FeatureAt<cDivider>(*loaded)->GetUncoupleAt(), -MostVehiclesCounted);
         }},
        {"a splitter uncoupling at the highest count in a layout",
         [&]
         {
             auto* splitter = new cSplitter(nullptr, X, Y);
             splitter->SetUncoupleAt(7654321);
             auto loaded = LoadedWith(*Straight({}, splitter), std::int32_t{7654321}, highest);
             ASSERT_NE(FeatureAt<cSplitter>(*loaded), nullptr);
             EXPECT_EQ(FeatureAt<cSplitter>(*loaded)->GetUncoupleAt(), MostVehiclesCounted);
         }},
        {"a level crossing watching 1e9 m of track in a layout",
         [&]
         {
             auto* crossing = new cLevelCrossing(nullptr, X, Y);
             crossing->SetApproachDistance(4321.5f);
             auto loaded = LoadedWith(*Straight({}, crossing), 4321.5f, 1e9f);
             ASSERT_NE(FeatureAt<cLevelCrossing>(*loaded), nullptr);
             EXPECT_EQ(FeatureAt<cLevelCrossing>(*loaded)->GetApproachDistance(),
                       cLevelCrossing::MostApproachDistance);
         }},
        {"speed limits past any speed and below nothing in a layout",
         [&]
         {
             // NaN is neither above nor below a bound, so comparisons alone can let it pass; here
             // it has to end as 0, as does -7, while 1e300 becomes MostLimit.
             for (const double limit : {1e300, -7.0, std::numeric_limits<double>::quiet_NaN()})
             {
                 auto* speed = new cSpeed(nullptr);
                 // Written without f: this limit is stored as a double, and the marker's bytes
                 // have to be those of one.
                 speed->SetLimit(123.375);
                 auto loaded = LoadedWith(*Straight({}, speed), 123.375, limit);
                 ASSERT_NE(FeatureAt<cSpeed>(*loaded), nullptr);
                 EXPECT_EQ(FeatureAt<cSpeed>(*loaded)->GetLimit(), limit > 0.0 ? cSpeed::MostLimit : 0.0)
                     << limit;
             }
         }},
        {"link speed limits past any speed and below nothing in a differential",
         [&]
         {
             for (const char* limit : {"1e30", "-7"})
             {
                 auto merged = Merged(std::string("<Link x1=\"20000\" y1=\"20000\" x2=\"20000\" y2=\"20100\">"
                                                  "<speed>") +
                                      limit + "</speed></Link>");
                 ASSERT_NE(LinkAt(*merged), nullptr);
                 EXPECT_EQ(LinkAt(*merged)->GetLimit(), limit[0] == '-' ? 0.0f : cLink::MostSpeedLimit) << limit;
             }
         }},
        {"drawing ranges of 327 680 m and below nothing in a layout",
         [&]
         {
             auto document = Straight({});
             DisplayRangesInForce.metres[DisplayRanges::Track] = 7654321;
             // The ranges are global and travel with the layout, so the loaded document is dropped
             // and the global is read. This load also replaces the first marker, which leaves
             // 7654321 unique when Steam takes it.
             LoadedWith(*document, std::int32_t{7654321}, std::int32_t{327680});
             EXPECT_EQ(DisplayRangesInForce.metres[DisplayRanges::Track], MostDisplayRange);
             DisplayRangesInForce.metres[DisplayRanges::Steam] = 7654321;
             LoadedWith(*document, std::int32_t{7654321}, std::int32_t{-5});
             EXPECT_EQ(DisplayRangesInForce.metres[DisplayRanges::Steam], 0);
         }},
        {"drawing ranges in the settings that a hundredfold takes past an int",
         [&]
         {
             // Times a hundred this is 3 000 000 000, more than the 2 147 483 647 an int holds, so
             // the product cannot be formed in an int before the range is held.
             platform::ProgramSettingsStore().SetInt("D3D", "TrackRange", 30000000);
             platform::ProgramSettingsStore().SetInt("D3D", "Steam", -5);
             LoadSettings();
             EXPECT_EQ(ProgramSettings.TrackRange, MostDisplayRange);
             EXPECT_EQ(ProgramSettings.Steam, 0);
         }},
        {"a gradient of one in ten thousand million from the heights of a layout",
         [&]
         {
             auto* board = new cGradientBoard(nullptr);
             GradientPage page = board->OpenPage();
             page.signType = "Post_";
             board->ClosePage(page, true);
             auto document = Straight({}, board);
             // A rise of 1e-8 m over 100 m is one in 10 000 000 000, beyond an int, so the ratio
             // is held at its highest; per mille it is 0.0000001, which comes out as 0.
             document->FindNearestNode(X, Y + 100.0f, 0.5f)->SetZ(1e-8f);
             // Marker and value are the same, so the bytes stay as they are; the call only proves
             // that the height was stored once and reloads it.
             auto loaded = LoadedWith(*document, 1e-8f, 1e-8f);
             auto* loadedBoard = FeatureAt<cGradientBoard>(*loaded);
             ASSERT_NE(loadedBoard, nullptr);
             cNode& node = *loaded->FindNearestNode(X, Y, 0.5f);
             loadedBoard->WorkOutModelName(node);
             // Figures are kept per end of the node, so those of the end with the link are read.
             const int end = node.GetLink(0, 0) ? 0 : 1;
             EXPECT_EQ(loadedBoard->GetFigures(end).ratio, highest);
             EXPECT_EQ(loadedBoard->GetFigures(end).perMille, 0);
         }},
        {"page counts typed past the most",
         [&]
         {
             PrintSetup setup;
             setup.XMax = 100;
             setup.YMax = 100;
             // The counts have to be held one by one before they are multiplied: 2 147 483 647
             // times 100 000 would not fit an int.
             setup.PagesAcross = highest;
             setup.PagesDown = 100000;
             EXPECT_EQ(BeginPrinting(setup, 20000, 20000),
                       PrintSetup::MostPagesEachWay * PrintSetup::MostPagesEachWay);
             EXPECT_EQ(PagesDownFor(1, 655360, PrintSetup::MostPagesEachWay), PrintSetup::MostPagesEachWay);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.check();
    }
}

// Layouts of the starter library whose train runs onto a divider, or a
// splitter from the rear, that uncouples at the lowest count a file can hold.
class UncoupleCountRunTest : public ::testing::Test
{
protected:
    // The home folder and the host are members, so they are in place before this body loads the
    // lists.
    UncoupleCountRunTest()
    {
        ReadProgramVersion();
        LoadLibraryLists();
    }
    // Runs before the members are destroyed, so the library is unloaded while the home folder is
    // still set.
    ~UncoupleCountRunTest() override
    {
        UnloadLibrary();
        ProgramBuild = 0;
    }

    template <typename Kind> static Kind* FirstOfKind(cTrackDoc& document)
    {
        Kind* found = nullptr;
        // The callback returns true as long as nothing is found, to ask for the next cell, and the
        // loops test found so that a later feature cannot replace the first.
        document.GetMap().ForEachCell(
            [&found](cCell& cell, std::uint16_t, std::uint16_t)
            {
                for (cNode* node = cell.GetFirstNode(); node && !found; node = node->GetNextInCell())
                {
                    for (cFeature* feature = node->GetFirstFeature(); feature && !found;
                         feature = feature->GetNext())
                        found = dynamic_cast<Kind*>(feature);
                }
                return found == nullptr;
            });
        return found;
    }

    template <typename Kind> void RunPast(const char* file)
    {
        SCOPED_TRACE(file);
        auto document = cTrackDoc::MakeTemporary();
        ASSERT_TRUE(
            document->OpenLayout((std::filesystem::path(VIREON_TEST_DATA) / "reproducers" / file).string()));
        Kind* feature = FirstOfKind<Kind>(*document);
        ASSERT_NE(feature, nullptr);
        // The file's count has to arrive held already, or the run below would test something else.
        EXPECT_EQ(feature->GetUncoupleAt(), -MostVehiclesCounted);
        float featureX = 0.0f;
        float featureY = 0.0f;
        feature->GetPosition(featureX, featureY);
        RecordingView view;
        document->AddView(&view);
        // Sixty steps of one second give the train time to reach the feature; the position check
        // at the end shows that it did.
        for (int second = 0; second < 60; ++second)
            document->AdvanceSimulation(&view, 1.0f, false);
        document->RemoveView(&view);
        // No train is as long as the count: the train runs on whole.
        ASSERT_EQ(document->GetTrainList().size(), 1u);
        float x = 0.0f;
        float y = 0.0f;
        document->GetTrainList().front()->GetPosition(x, y);
        EXPECT_GT(y, featureY) << "the train never reached the feature";
    }

    ScopedEnvironment home_{"VIREON_HOME", VIREON_PROGRAM_FOLDER};
    platform::ScriptedHost host_;
};

TEST_F(UncoupleCountRunTest, ATrainRunsOnWholePastACountNoTrainHas)
{
    RunPast<cDivider>("layout_run-divider-uncouple-count-int-min-negated-with-undefined-behaviour.trk3");
    // A failed ASSERT in the divider's run leaves only that call, so this one still runs.
    RunPast<cSplitter>(
        "layout_run-splitter-from-rear-uncouple-count-int-min-negated-with-undefined-behaviour.trk3");
}

} // namespace
