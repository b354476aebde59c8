/*
 * Checks how a layout document loads and stores its file: the bytes of many format versions, what
 * a refused, damaged or merged file leaves behind, and what the host, the view and the scripts get
 * to see. A typical test builds a file with LayoutBytes, reads it through Load() or from disk,
 * then looks at doc_ or compares what Store() returns. Several tests build track in doc_, store it
 * and read it into a new temporary document, so that nothing of the first can pass for loaded
 * data. The merge and save flags and the type lists are global, so the fixture's destructor resets
 * them.
 */
#include "app/LayoutFile.h"

#include "app/Cell.h"
#include "app/DisplayRanges.h"
#include "app/LayoutGlobals.h"
#include "app/OverlayPlan.h"
#include "app/ProgramSettings.h"
#include "app/TrackDoc.h"
#include "features/Feature.h"
#include "features/Stop.h"
#include "library/OHLEList.h"
#include "library/TrackList.h"
#include "network/Link.h"
#include "network/Node.h"
#include "platform/core/Archive.h"
#include "platform/core/Clock.h"
#include "script/Script.h"
#include "signalling/LeverFrame.h"
#include "signalling/Panel.h"
#include "signalling/PointIndicator.h"
#include "signalling/Signal.h"
#include "terrain/SceneryItem.h"
#include "terrain/Terrain.h"
#include "terrain/TreeItem.h"
#include "tests/app/LayoutBytes.h"
#include "tests/app/ProgramSandbox.h"
#include "tests/support/RecordingScript.h"
#include "tests/support/RecordingView.h"
#include "tests/support/UnloadLibrary.h"
#include "trains/Timetable.h"
#include "trains/Train.h"
#include "ui/ToDo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iterator>
#include <limits>
#include <numbers>
#include <thread>
#include <utility>

namespace
{

// GoogleTest makes a new fixture for each test, so doc_ starts as a fresh temporary document. The
// base class is built before doc_ and destroyed after it, so the sandbox outlasts the document.
class LayoutFileTest : public ProgramSandbox
{
protected:
    ~LayoutFileTest() override
    {
        // The document goes first, while the type lists its links refer to are still filled. Left
        // to the member's own destruction, it would go after this body, with the lists already
        // empty. The flags and lists are global and would otherwise carry over into the next test.
        doc_.reset();
        MergingLayout = false;
        SaveFixedOnly = false;
        TrackTypeList.Clear();
        OhleTypeList.Clear();
    }

    // Loads through memory and answers the bytes left unread.
    std::uint64_t Load(const std::string& bytes)
    {
        platform::Archive archive = platform::Archive::LoadFromMemory(bytes);
        // When the bytes run out, the ArchiveError passes through here and loaded_ keeps its
        // earlier value, so it tells something only after a load that returned.
        loaded_ = doc_->SerializeLayout(archive, false);
        // 0 means the loader took exactly what the writer made. A field read in the wrong width or
        // behind the wrong gate tends to show up here, even if the values before it are right.
        return archive.BytesLeft();
    }

    // Stores doc_ as it stands at the call, and SaveFixedOnly applies. The call can change the
    // document: after a merge it drops the merged file's scenery type table.
    std::string Store()
    {
        platform::Archive archive = platform::Archive::StoreToMemory();
        doc_->SerializeLayout(archive, true);
        return archive.Bytes();
    }

    // The layout of LayoutBytes with three nodes, two links with every
    // setting (of types "Wood" and "Catenary") and a stop, as stored.
    std::string StoreNetwork()
    {
        // Type ids count from 1 in the order of adding, so "Wood" and "Catenary" both become 2,
        // the ids in networkSettings_. The types have to be listed before the links are made and
        // stored.
        TrackTypeList.AddType("Concrete");
        TrackTypeList.AddType("Wood");
        OhleTypeList.AddType("--none--");
        OhleTypeList.AddType("Catenary");
        LayoutBytes file;
        file.readme.clear();
        EXPECT_EQ(Load(file.Bytes()), 0u);
        std::vector<cNode*> nodes;
        // The loop deduces its element type from the first element alone, so that one has to name
        // std::pair.
        for (const auto& [x, y] : {std::pair{20000.0f, 20000.0f}, {20100.0f, 20000.0f}, {20200.0f, 20050.0f}})
        {
            nodes.push_back(new cNode(doc_.get(), x, y));
            nodes.back()->SetHeading(std::numbers::pi / 2.0);
            // The node is handed to its cell, which the true asks for even if the map has none
            // there yet. The vector keeps plain pointers, used only to build the links.
            doc_->GetCell(x, y, true)->AddNode(nodes.back());
        }
        // The pointer is not kept: the link enters itself in the network through the document and
        // nodes it is given.
        new cLink(doc_.get(), networkSettings_, nodes[0], nodes[1]);
        new cLink(doc_.get(), networkSettings_, nodes[1], nodes[2]);
        nodes[1]->AddFeature(new cStop(doc_.get(), nodes[1]->GetX(), nodes[1]->GetY()));
        return Store();
    }

    int CountTrees()
    {
        int trees = 0;
        doc_->GetMap().ForEachCell(
            [&trees](cCell& cell, std::uint16_t, std::uint16_t)
            {
                for (cTreeItem* tree = cell.GetFirstTree(); tree; tree = tree->GetNext())
                    ++trees;
                // Returning true carries the walk on to the next cell, so the count covers the
                // whole map.
                return true;
            });
        return trees;
    }

    std::string LabelAt(std::uint16_t x, std::uint16_t y)
    {
        // The false keeps the lookup from making a cell, so an untouched place gives null. That
        // case reads as an empty label, the same as a cell without one.
        const cCell* cell = doc_->GetCellByIndex(x, y, false);
        return cell ? cell->GetLabel() : std::string();
    }

    int CountLeverFrames()
    {
        const auto& features = doc_->GetActiveFeatureList();
        return static_cast<int>(std::count_if(features.begin(), features.end(),
                                              [](cFeature* feature)
                                              { return feature->IsType("leverframe"); }));
    }

    bool StatusShown(const std::string& text) const
    {
        // Searches the texts recorded for the pane since the last host_.Clear(), not only the one
        // shown now. Clear the host first to tie a text to one particular step.
        const std::vector<std::string> texts = host_.StatusTexts(0);
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    std::unique_ptr<cTrackDoc> doc_ = cTrackDoc::MakeTemporary();
    bool loaded_ = false;
    // Ids 2 and 2 mean the second entry of each type list, so a test that uses these settings
    // unchanged has to fill both lists first.
    const TrackLayingSettings networkSettings_ = []
    {
        TrackLayingSettings settings;
        settings.trackTypeId = 2;
        settings.ohle = 1;
        settings.ohleTypeId = 2;
        settings.postSpacing = 45.0f;
        settings.cutWidth = 2.75f;
        settings.speedLimit = 60.0f;
        settings.smoke = 1;
        settings.dark = 40;
        settings.lit = 20;
        return settings;
    }();
};

TEST_F(LayoutFileTest, StoresWhatItLoadedByteForByte)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        void (*adjust)(LayoutBytes&);
    };
    const Case cases[] = {
        {"every field", [](LayoutBytes&) {}},
        {"external to-do list", [](LayoutBytes& file) { file.externalToDoList = true; }},
        {"no overlay plan", [](LayoutBytes& file) { file.plans.clear(); }},
        {"panel labels", [](LayoutBytes& file) { file.panelLabels = 2; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LayoutBytes file;
        c.adjust(file);
        const std::string bytes = file.Bytes();

        EXPECT_EQ(Load(bytes), 0u);
        EXPECT_TRUE(loaded_);
        // The four cases share one document, so each load also has to drop the case before it. A
        // plan left over from an earlier case would show up in "no overlay plan".
        const std::string stored = Store();
        EXPECT_EQ(stored, bytes);
        ASSERT_GE(stored.size(), 6u);
        // The bytes are build 500 (0x1F4) in 32 bits and version 132 (0x84) in 16 bits, low byte
        // first. The length 6 has to be given, because a string made from the literal alone would
        // stop at its first zero byte.
        EXPECT_EQ(stored.substr(0, 6), std::string("\xF4\x01\x00\x00\x84\x00", 6));
    }
}

TEST_F(LayoutFileTest, ARichLayoutSavesTheSameBytesAfterEveryLoad)
{
    // Both second entries get id 2, to which networkSettings_ refers.
    TrackTypeList.AddType("Concrete");
    TrackTypeList.AddType("Wood");
    OhleTypeList.AddType("--none--");
    OhleTypeList.AddType("Catenary");
    LayoutBytes file;
    file.scriptText = "Init()\r\n{\r\nint n;\r\n}\r\nOnTimer()\r\n{\r\nn++;\r\n}\r\n";
    ASSERT_EQ(Load(file.Bytes()), 0u);
    std::vector<cNode*> nodes;
    for (const float x : {20000.0f, 20100.0f, 20200.0f})
    {
        nodes.push_back(new cNode(doc_.get(), x, 20000.0f));
        nodes.back()->SetHeading(std::numbers::pi / 2.0);
        doc_->GetCell(x, 20000.0f, true)->AddNode(nodes.back());
    }
    new cLink(doc_.get(), networkSettings_, nodes[0], nodes[1]);
    new cLink(doc_.get(), networkSettings_, nodes[1], nodes[2]);
    // Several features on one node, a signal with a script of its own among
    // them.
    nodes[1]->AddFeature(new cStop(doc_.get(), nodes[1]->GetX(), nodes[1]->GetY()));
    // The signal is not passed to AddFeature, since its constructor already places it on the node.
    // The stop added after it gives the node three features, so their order is put to the test
    // too.
    auto* signal = new cSignal(doc_.get(), nodes[1]->GetX(), nodes[1]->GetY());
    signal->SetOwnScript("OnTimer()\r\n{\r\ndebug.print(\"a long enough line of script\");\r\n}\r\n");
    // A signal puts itself on the node it stands at.
    ASSERT_EQ(nodes[1]->GetFirstFeature(), signal);
    nodes[1]->AddFeature(new cStop(doc_.get(), nodes[1]->GetX(), nodes[1]->GetY()));
    // Terrain in the full form with its triangles.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            doc_->AddTerrainPoint(20000.0f + 40.0f * i, 20000.0f + 40.0f * j, float(i * j));
    // The triangles have to exist before the store, as the full form writes them along with the
    // points.
    doc_->GetTerrain()->Triangulate(false);
    doc_->GetTerrain()->SetStoreFull(1);
    // User points alone on the second surface.
    doc_->GetSecondTerrain()->AddPoint(20010.0f, 20010.0f, 2.0f, 0, "", 0);
    doc_->GetSecondTerrain()->AddPoint(20050.0f, 20010.0f, 3.0f, 0, "", 0);
    // A panel over the line with a script of its own, a lever frame, an
    // ordinary scenery item and a train.
    auto panel = std::make_unique<cPanel>(doc_.get(), "Box", 0);
    // The area spans all three nodes at y 20000, so the panel gets elements; the check for a
    // non-empty Elements() at the end relies on that.
    panel->BuildFromArea(19990.0f, 19990.0f, 20210.0f, 20010.0f);
    panel->LoadScript("Init()\r\n{\r\nint lamps;\r\n}\r\n");
    doc_->AddPanel(std::move(panel));
    (new cLeverFrame(doc_.get(), 20100.0f, 20020.0f))->SetPanelName("Box");
    auto shed = std::make_unique<cSceneryItem>(1);
    shed->SetPosition(20150.0f, 20030.0f, 0.5f);
    shed->SetAngle(0.25f);
    doc_->GetCell(20150.0f, 20030.0f, true)->AddScenery(std::move(shed));
    doc_->AddTrain(std::make_unique<CTrain>(doc_.get(), "Loco", 20000.0f, 20000.0f, 20.0f));
    // Several trees in one cell.
    for (const std::uint8_t kind : {2, 3, 5, 7})
    {
        auto tree = std::make_unique<cTreeItem>(kind);
        tree->SetPosition(20001.0f + kind, 20005.0f, 0.0f);
        doc_->GetCell(20001.0f + kind, 20005.0f, true)->AddTree(std::move(tree));
    }

    // Two rounds are needed. A list that each load turned round would differ in the second store
    // but match the first again in the third, so both are compared.
    const std::string first = Store();
    ASSERT_EQ(Load(first), 0u);
    const std::string second = Store();
    ASSERT_EQ(Load(second), 0u);
    const std::string third = Store();

    EXPECT_EQ(second, first);
    EXPECT_EQ(third, first);
    EXPECT_EQ(doc_->GetTerrain()->GetStoreFull(), 1);
    // Each part came back, not only its absence.
    EXPECT_EQ(doc_->GetSecondTerrain()->GetPointCount(), 2u);
    ASSERT_NE(doc_->GetFirstPanel(), nullptr);
    EXPECT_FALSE(doc_->GetFirstPanel()->Elements().empty());
    EXPECT_EQ(doc_->GetFirstPanel()->GetScriptText(), "Init()\r\n{\r\nint lamps;\r\n}\r\n");
    EXPECT_EQ(doc_->GetTrainList().size(), 1u);
    // The frame made above was never passed to a list by the test; it entered itself in the
    // document, and after two loads it still counts beside the file's own.
    EXPECT_EQ(CountLeverFrames(), 2); // the file's and this one
}

// A train read from a file has its stock's script and its own from the first
// step on.
TEST_F(LayoutFileTest, LoadedTrainsRunTheirScripts)
{
    // The trains point at the library's models: they go first.
    const struct Unload
    {
        // A reference, so it clears whichever document doc_ holds at the end, including the new
        // one made halfway. As a destructor it also runs when an ASSERT leaves the test early.
        std::unique_ptr<cTrackDoc>& document;
        ~Unload()
        {
            document.reset();
            UnloadLibrary();
        }
    } unload{doc_};
    folder_.Write("program/Stock/timed.stk", "name Timed\n<script>\nInit()\n{\nint seconds;\nint frames;\n}\n"
                                             "OnTimer()\n{\nseconds = seconds + 1;\n}\n</script>\n");
    // The stock file has to be on disk before the index is loaded, and the index has to know
    // "Timed" before a train of that name is made.
    StockIndex.Load();
    // On the network's first node.
    StoreNetwork();
    // The train's own script uses "frames", which only the stock's Init() declares. It can work
    // after the load only if both scripts end up in one set of variables.
    doc_->AddTrain(std::make_unique<CTrain>(doc_.get(), "Timed", 20000.0f, 20000.0f, 20.0f))
        ->ReplaceScript("OnFrame()\n{\nframes = frames + 1;\n}\n");
    const std::string stored = Store();

    doc_ = cTrackDoc::MakeTemporary();
    ASSERT_EQ(Load(stored), 0u);
    ASSERT_EQ(doc_->GetTrainList().size(), 1u);
    auto* script = dynamic_cast<cScript*>(doc_->GetTrainList().front()->GetScript());
    ASSERT_NE(script, nullptr);
    RecordingView view;
    doc_->AddView(&view);
    // One step of 3.5 seconds: the timer handler is due at three whole seconds, so "seconds"
    // reaches 3, while the frame handler runs once for the step.
    doc_->AdvanceSimulation(&view, 3.5f, false);
    // The view is a local and is destroyed before the document, so the document has to let go of
    // it here.
    doc_->RemoveView(&view);

    EXPECT_EQ(script->Values()[script->FindVariable("seconds")].integer, 3);
    EXPECT_EQ(script->Values()[script->FindVariable("frames")].integer, 1);
}

// A train that waited at a node of several signals waits again at the first
// of them; the point indicator before them holds no train.
TEST_F(LayoutFileTest, ALoadedTrainWaitsAgainAtTheFirstSignalOfItsNode)
{
    StoreNetwork();
    // Signals and indicator place themselves on the node at these coordinates. The indicator made
    // last ends up first in the feature list, which is checked after the load.
    for (int signals = 0; signals < 2; ++signals)
        new cSignal(doc_.get(), 20100.0f, 20000.0f);
    new cPointIndicator(doc_.get(), 20100.0f, 20000.0f);
    // Looks the node up through doc_ at each call, so the same lambda serves the document that was
    // stored and the one loaded later.
    const auto signalsOfTheNode = [this]
    {
        std::vector<cFeature*> signals;
        for (cFeature* feature = doc_->FindNearestNode(20100.0f, 20000.0f, 2.0f)->GetFirstFeature(); feature;
             feature = feature->GetNext())
        {
            if (feature->IsType("signal"))
                signals.push_back(feature);
        }
        return signals;
    };
    ASSERT_EQ(signalsOfTheNode().size(), 2u);
    // The train waits at the last signal, while the check after the load expects the first. Only
    // with two signals can the two be told apart.
    doc_->AddTrain(std::make_unique<CTrain>(doc_.get(), "Loco", 20000.0f, 20000.0f, 20.0f))
        ->SetWaitSignal(signalsOfTheNode().back());
    const std::string stored = Store();

    doc_ = cTrackDoc::MakeTemporary();
    RecordingView view;
    doc_->AddView(&view);
    ASSERT_EQ(Load(stored), 0u);
    doc_->RemoveView(&view);

    const std::vector<cFeature*> signals = signalsOfTheNode();
    ASSERT_EQ(signals.size(), 2u);
    ASSERT_TRUE(doc_->FindNearestNode(20100.0f, 20000.0f, 2.0f)->GetFirstFeature()->IsType("pointind"));
    ASSERT_EQ(doc_->GetTrainList().size(), 1u);
    EXPECT_EQ(doc_->GetTrainList().front()->GetWaitSignal(), signals.front());
}

TEST_F(LayoutFileTest, NetworkComesBackAsItWasStored)
{
    const std::string stored = StoreNetwork();

    doc_ = cTrackDoc::MakeTemporary();
    ASSERT_EQ(Load(stored), 0u);

    // Equal bytes cover the whole file; the checks that follow show that the network is really
    // there and was not lost in both stores alike.
    EXPECT_EQ(Store(), stored);
    EXPECT_EQ(doc_->GetMap().CountNodes(), 3);
    cNode* middle = doc_->FindNearestNode(20100.0f, 20000.0f, 0.5f);
    ASSERT_NE(middle, nullptr);
    ASSERT_NE(middle->GetFirstFeature(), nullptr);
    EXPECT_EQ(middle->GetFirstFeature()->GetTypeName(), "Stop");
    cLink* link = middle->LinkToward(20200.0f, 20050.0f);
    ASSERT_NE(link, nullptr);
    TrackLayingSettings loaded;
    link->GetSettings(loaded);
    EXPECT_EQ(loaded.trackTypeId, networkSettings_.trackTypeId);
    EXPECT_EQ(loaded.ohleTypeId, networkSettings_.ohleTypeId);
    EXPECT_EQ(loaded.cutWidth, networkSettings_.cutWidth);
    EXPECT_EQ(loaded.dark, networkSettings_.dark);
}

TEST_F(LayoutFileTest, OpenedLayoutKnowsEachNodesDistanceFromItsZeroPoint)
{
    StoreNetwork();
    // Moves the zero point onto the middle node before the store, so both outer nodes are exactly
    // one link away from it.
    doc_->SetZeroPoint(20100.0f, 20000.0f);
    const std::string stored = Store();

    doc_ = cTrackDoc::MakeTemporary();
    ASSERT_EQ(Load(stored), 0u);

    const cNode* zero = doc_->FindNearestNode(20100.0f, 20000.0f, 0.5f);
    const cNode* west = doc_->FindNearestNode(20000.0f, 20000.0f, 0.5f);
    const cNode* east = doc_->FindNearestNode(20200.0f, 20050.0f, 0.5f);
    ASSERT_TRUE(zero && west && east);
    EXPECT_EQ(zero->GetDistanceFromZero(), 0.0f);
    // The expected distance is the length of the link itself, not 100 or a straight line between
    // the nodes, so it holds for a curved link as well.
    EXPECT_FLOAT_EQ(west->GetDistanceFromZero(), zero->LinkToward(20000.0f, 20000.0f)->GetLength());
    EXPECT_FLOAT_EQ(east->GetDistanceFromZero(), zero->LinkToward(20200.0f, 20050.0f)->GetLength());
}

TEST_F(LayoutFileTest, LinksKeepTheirOverheadLineTypeWhenTheLibraryListsItElsewhere)
{
    const auto writeType = [this](const std::string& file, const std::string& name)
    {
        std::filesystem::create_directories(programFolder_ / "OHLE");
        WriteWholeFile(programFolder_ / "OHLE" / file, "name " + name + "\n");
    };
    // The names b.stc and c.stc leave room for a.stc, which the test adds later so that it is
    // listed ahead of both.
    writeType("b.stc", "Catenary");
    writeType("c.stc", "Tram");
    OhleTypeList.Load();
    TrackTypeList.AddType("Concrete");
    LayoutBytes file;
    file.readme.clear();
    ASSERT_EQ(Load(file.Bytes()), 0u);
    std::vector<cNode*> nodes;
    for (const float x : {20000.0f, 20100.0f, 20200.0f})
    {
        nodes.push_back(new cNode(doc_.get(), x, 20000.0f));
        nodes.back()->SetHeading(std::numbers::pi / 2.0);
        doc_->GetCell(x, 20000.0f, true)->AddNode(nodes.back());
    }
    TrackLayingSettings settings = networkSettings_;
    settings.ohleTypeId = OhleTypeList.GetIdByName("Tram");
    new cLink(doc_.get(), settings, nodes[0], nodes[1]);
    // The same settings object serves both links: the first was made with "Tram" before the id is
    // changed here for the second.
    settings.ohleTypeId = OhleTypeList.GetIdByName("--none--");
    new cLink(doc_.get(), settings, nodes[1], nodes[2]);
    const std::string stored = Store();

    // A type listed before both shifts their ids.
    writeType("a.stc", "Added");
    OhleTypeList.Load();
    ASSERT_NE(OhleTypeList.GetIdByName("Tram"), settings.ohleTypeId);
    doc_ = cTrackDoc::MakeTemporary();
    ASSERT_EQ(Load(stored), 0u);
    // Turns the loaded id back into a name through the list as it is now. The stored ids mean
    // nothing there any more, so only names can be compared.
    const auto ohleName = [this](float x, float toward)
    {
        TrackLayingSettings loaded;
        doc_->FindNearestNode(x, 20000.0f, 0.5f)->LinkToward(toward, 20000.0f)->GetSettings(loaded);
        return OhleTypeList.GetNameById(loaded.ohleTypeId);
    };
    EXPECT_EQ(ohleName(20000.0f, 20100.0f), "Tram");
    EXPECT_EQ(ohleName(20100.0f, 20200.0f), "--none--");
}

TEST_F(LayoutFileTest, LinksKeepTheirTrackTypeWhenTheLibraryNumbersItOtherwise)
{
    // Concrete is 3 and T (a type drawn in 3D) 4 when the layout is stored.
    const auto listTypes = [](std::vector<std::string> names)
    {
        TrackTypeList.Clear();
        for (const std::string& name : names)
            TrackTypeList.AddType(name);
    };
    listTypes({"A", "B", "Concrete", "T.3D"});
    OhleTypeList.AddType("--none--");
    LayoutBytes file;
    file.readme.clear();
    ASSERT_EQ(Load(file.Bytes()), 0u);
    std::vector<cNode*> nodes;
    for (const float x : {20000.0f, 20100.0f, 20200.0f, 20300.0f})
    {
        nodes.push_back(new cNode(doc_.get(), x, 20000.0f));
        nodes.back()->SetHeading(std::numbers::pi / 2.0);
        doc_->GetCell(x, 20000.0f, true)->AddNode(nodes.back());
    }
    const std::vector<std::int32_t> storedIds = {3, 4, 0};
    for (std::size_t i = 0; i < storedIds.size(); ++i)
    {
        // A copy for each link, so that only the track type differs. Link i joins nodes i and i +
        // 1, which is why three ids need four nodes.
        TrackLayingSettings settings = networkSettings_;
        settings.trackTypeId = storedIds[i];
        new cLink(doc_.get(), settings, nodes[i], nodes[i + 1]);
    }
    const std::string stored = Store();

    // Now they are 4 and 3.
    listTypes({"A", "B", "T.3D", "Concrete"});
    doc_ = cTrackDoc::MakeTemporary();
    ASSERT_EQ(Load(stored), 0u);
    std::vector<std::int32_t> loadedIds;
    for (const float x : {20000.0f, 20100.0f, 20200.0f})
    {
        TrackLayingSettings loaded;
        doc_->FindNearestNode(x, 20000.0f, 0.5f)->LinkToward(x + 100.0f, 20000.0f)->GetSettings(loaded);
        loadedIds.push_back(loaded.trackTypeId);
    }
    // A stored id of 0 means the default type and stays as it is.
    EXPECT_EQ(loadedIds, (std::vector<std::int32_t>{4, 3, 0}));
}

TEST_F(LayoutFileTest, ReadsEachFormatThroughItsVersionGates)
{
    // Supplies the expected value where an old file has no field for a setting, as with the line
    // spacing and the terrain range.
    const ProgramSettingValues defaults;
    // Neighbouring numbers put a version on either side of a gate: 119 still has the loose scenery
    // list, 120 has the tree section. A gate that is off by one leaves bytes over, runs out of
    // them or yields a wrong value below.
    for (int v : {29, 38, 39, 40, 41, 100, 101, 113, 114, 115, 118, 119, 120, 121, 122, 127, 128, 130, 131})
    {
        SCOPED_TRACE(v);
        LayoutBytes file;
        file.version = v;
        ASSERT_EQ(Load(file.Bytes()), 0u);

        EXPECT_EQ(LayoutFileVersion, v);
        EXPECT_EQ(doc_->GetReadme(), v >= LayoutVersion::Readme ? file.readme : "");
        EXPECT_EQ(doc_->GetDefaultSignalType(), file.signalType);
        EXPECT_EQ(doc_->GetDefaultSpeedSign(), v >= LayoutVersion::SignBoards ? file.speedSign : "");
        EXPECT_EQ(doc_->GetAwsRampModel(), v >= LayoutVersion::AwsRampModel ? file.awsModel : "AWSRamp");
        EXPECT_EQ(doc_->GetSeaPlaneLevel(), file.seaLevel);
        // The file's number is 7 in the older form, yet 1 is expected, so the loader must reduce
        // any non-zero number to a flag.
        EXPECT_EQ(doc_->IsMetric(), v >= LayoutVersion::MetricFlag ? 1 : 0);
        int sunrise = 0;
        int sunset = 0;
        doc_->GetDaylightHours(sunrise, sunset);
        EXPECT_EQ(sunrise, v >= LayoutVersion::Daylight ? file.sunrise : 5);
        EXPECT_EQ(doc_->GetTimetableWindow(), v >= LayoutVersion::TimetableWindow ? file.timetableWindow : 5);
        EXPECT_EQ(doc_->GetRockTextureName(),
                  v >= LayoutVersion::TrackLayingDefaults ? file.rockTexture : "Rock.bmp");
        EXPECT_EQ(doc_->GetSkyTextureName(), v >= LayoutVersion::SkyTexture ? file.skyTexture : "Sky0.jpg");
        EXPECT_EQ(doc_->GetTrackLayingDefaults().doubleLineSpacing,
                  v >= LayoutVersion::TrackLayingDefaults ? file.lineSpacing : defaults.TrackSpace);
        EXPECT_EQ(DisplayRangesInForce.metres[DisplayRanges::Terrain],
                  v >= LayoutVersion::DisplayRanges ? file.ranges[0] : defaults.Terrain);
        EXPECT_EQ(LabelAt(file.labelCellX, file.labelCellY), file.label);
        const bool looseScenery = v >= LayoutVersion::LooseSceneryTrees && v < LayoutVersion::TreeSection;
        // The loose list gives 3 trees with the top bit set and 1 from an item record with the
        // tree flag, so 4. The shed is scenery and does not count.
        EXPECT_EQ(CountTrees(), looseScenery ? 4 : v >= LayoutVersion::TreeSection ? 3 : 0);
        if (looseScenery)
        {
            // The other loose items come from their item records.
            const LayoutBytes::LooseItem& shed = file.looseItems[0];
            const cSceneryItem* item = doc_->GetCell(shed.x, shed.y, false)->GetFirstScenery();
            ASSERT_NE(item, nullptr);
            // The shed is the only scenery in its cell; a second item would mean that the tree
            // record was also taken for scenery.
            EXPECT_EQ(item->GetNext(), nullptr);
            EXPECT_EQ(item->GetTypeId(), shed.type);
            EXPECT_EQ(item->GetZ(), shed.z);
            EXPECT_EQ(item->GetAngle(), shed.angle);
            const LayoutBytes::LooseItem& treeItem = file.looseItems[1];
            const cTreeItem* tree = doc_->GetCell(treeItem.x, treeItem.y, false)->GetFirstTree();
            ASSERT_NE(tree, nullptr);
            EXPECT_EQ(tree->GetKind(), treeItem.type);
            EXPECT_FLOAT_EQ(tree->GetWidth(), treeItem.p1);
            EXPECT_FLOAT_EQ(tree->GetHeight(), treeItem.p2);
        }
        if (v >= LayoutVersion::LooseSceneryTrees)
        {
            // Both forms keep each tree's kind and size: 5 wide, 8 high.
            const cTreeItem* tree = doc_->GetCell(file.trees[0].x, file.trees[0].y, false)->GetFirstTree();
            ASSERT_NE(tree, nullptr);
            EXPECT_EQ(tree->GetKind(), file.trees[0].kind);
            EXPECT_FLOAT_EQ(tree->GetWidth(), 5.0f);
            EXPECT_FLOAT_EQ(tree->GetHeight(), 8.0f);
        }
        float x = 0.0f;
        float y = 0.0f;
        doc_->GetZeroPoint(x, y);
        EXPECT_EQ(x, v >= LayoutVersion::ZeroPoint ? file.zeroX : 20000.0f);
        ASSERT_NE(doc_->GetTimetable()->GetNext(), nullptr);
        // Entries keep the file's order, so the second one is "Down". This also fails if route
        // name and text are swapped, as the file has the text first.
        EXPECT_EQ(doc_->GetTimetable()->GetNext()->GetRouteName(), "Down");
        ASSERT_NE(doc_->GetFirstPanel(), nullptr);
        EXPECT_EQ(doc_->GetFirstPanel()->GetOverlayBitmap(),
                  v >= LayoutVersion::PanelOverlayBitmap ? "panel.bmp" : "");
        EXPECT_EQ(doc_->GetToDoList().size(), v >= LayoutVersion::ToDoList ? 1u : 0u);
        EXPECT_EQ(CountLeverFrames(), v >= LayoutVersion::LeverFrames ? 1 : 0);
        EXPECT_EQ(doc_->GetDutyDiagrams(), v >= LayoutVersion::DutyDiagrams ? file.dutyDiagrams : "");
        EXPECT_EQ(doc_->GetReferenceLayoutPath(),
                  v >= LayoutVersion::ReferenceLayout ? file.referenceLayout : "");
        EXPECT_EQ(doc_->GetOverlayPlans().size(), v >= LayoutVersion::OverlayPlanList ? 2u
                                                  : v >= LayoutVersion::OverlayPlan   ? 1u
                                                                                      : 0u);
        EXPECT_EQ(doc_->GetCurrentOverlay(), v >= LayoutVersion::OverlayPlanList ? file.currentPlan : 0);
    }
}

TEST_F(LayoutFileTest, DoubleLineSpacingNoToolCanStepAlongKeepsTheOneInForce)
{
    // Taken before any file is loaded; each case then starts from a new document, so a spacing
    // accepted in one case cannot pass for the one in force in the next.
    const float inForce = doc_->GetTrackLayingDefaults().doubleLineSpacing;
    // Accepted spacings run from 0.1 to 100, both ends included. NaN has a case of its own because
    // it compares false with every bound, so a test for "too small or too large" alone would let
    // it through.
    const std::pair<float, float> cases[] = {
        {0.000001f, inForce},
        {0.0f, inForce},
        {-4.0f, inForce},
        {100.5f, inForce},
        {std::numeric_limits<float>::quiet_NaN(), inForce},
        {0.1f, 0.1f},
        {100.0f, 100.0f},
    };
    for (const auto& [stored, loaded] : cases)
    {
        SCOPED_TRACE(stored);
        LayoutBytes file;
        file.lineSpacing = stored;
        doc_ = cTrackDoc::MakeTemporary();
        ASSERT_EQ(Load(file.Bytes()), 0u);
        EXPECT_EQ(doc_->GetTrackLayingDefaults().doubleLineSpacing, loaded);
    }
}

TEST_F(LayoutFileTest, ReportsTheTreesOfEveryStoreAndLoad)
{
    ASSERT_EQ(Load(LayoutBytes().Bytes()), 0u);
    EXPECT_TRUE(StatusShown("3 trees"));
    // Without this, the text from the load would satisfy the check after the store.
    host_.Clear();
    Store();
    EXPECT_TRUE(StatusShown("3 trees"));
}

// The progress window names the file by its name and its lines by its
// path; an autosave is read without it, whatever folder a layout is in.
TEST_F(LayoutFileTest, TheProgressWindowIsTitledWithTheNameOfTheFileLoaded)
{
    // The third case has ".auto" in its folder but not at the end of its file name, so it must
    // still be titled: only the file's own name decides.
    const struct
    {
        const char* name;
        bool titled;
    } cases[] = {{"Line.trk3", true}, {"Line.trk3.auto", false}, {"Saved.auto/Line.trk3", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::create_directories(folder_.Path() / "Saved.auto");
        const std::string path = folder_.Write(c.name, LayoutBytes().Bytes()).string();
        host_.Clear();

        ASSERT_TRUE(doc_->LoadFromFile(path));

        EXPECT_EQ(host_.ProgressTitle(), c.titled ? "Load layout: Line.trk3" : "");
        const std::vector<std::string> lines = host_.ProgressLines();
        // The line with the path is expected in all three cases, the autosave included; only the
        // title differs.
        EXPECT_NE(std::find(lines.begin(), lines.end(), "Loading:\r\n  " + path), lines.end());
    }
}

TEST_F(LayoutFileTest, FixedObjectsAreStoredWithoutTrains)
{
    const std::string bytes = LayoutBytes().Bytes();
    ASSERT_EQ(Load(bytes), 0u);
    // The train is in the document but must not reach the file. The bytes stay equal because
    // LayoutBytes writes a train count of 0 by default.
    doc_->AddTrain(std::make_unique<CTrain>());
    SaveFixedOnly = true;
    EXPECT_EQ(Store(), bytes);
}

TEST_F(LayoutFileTest, DifferentialFileIsOfferedForMergingNeverRead)
{
    const std::string layout = folder_.Write("layout.trk3", LayoutBytes().Bytes()).string();
    for (const char* name : {"changes.trkd", "CHANGES.TRKD"})
    {
        // Both answers are tried, since neither may replace the open layout: the call returns
        // false and path, readme and the other file stay as they were.
        for (platform::MessageAnswer answer : {platform::MessageAnswer::Yes, platform::MessageAnswer::No})
        {
            SCOPED_TRACE(name);
            ASSERT_TRUE(doc_->OpenLayout(layout));
            const std::string delta = folder_.Write(name, "not a layout").string();
            // The question has to be announced before the call that raises it, together with the
            // answer to give.
            host_.ExpectMessage(
                "File is a differential file.  Do you want to merge the file with the current layout?",
                answer);

            EXPECT_FALSE(doc_->OpenLayout(delta));
            EXPECT_EQ(doc_->GetPathName(), layout);
            EXPECT_EQ(doc_->GetReadme(), LayoutBytes().readme);
            EXPECT_EQ(ReadWholeFile(delta), "not a layout");
        }
    }
}

TEST_F(LayoutFileTest, FileOfNewerBuildIsRefusedAfterShowingItsReadme)
{
    const std::string layout = folder_.Write("layout.trk3", LayoutBytes().Bytes()).string();
    LayoutBytes newer;
    // One above the running build is enough to be refused, and 501 is the number the message has
    // to name.
    newer.build = 501;
    newer.readme = "<p>Newer</p>";
    const std::string newerPath = folder_.Write("newer.trk3", newer.Bytes()).string();
    ASSERT_TRUE(doc_->OpenLayout(layout));
    doc_->SetModifiedFlag();
    // Opening the first layout already wrote this file. With it gone, whatever is found there at
    // the end comes from the newer layout.
    std::filesystem::remove(programFolder_ / "readme.htm");
    host_.Clear();
    std::vector<std::string> shown;
    SetReadmeViewer([&shown](const std::string& text, const std::filesystem::path&)
                    { shown.push_back(text); });

    EXPECT_FALSE(doc_->OpenLayout(newerPath));
    // The viewer holds a reference to the local vector, so it must be taken out before the test
    // returns.
    SetReadmeViewer({});

    EXPECT_EQ(host_.LastMessage().text, "This layout requires program build 501 or later.");
    EXPECT_EQ(doc_->GetPathName(), "");
    EXPECT_FALSE(doc_->IsModified());
    EXPECT_FALSE(doc_->IsSuspended());
    EXPECT_FALSE(host_.ProgressShown());
    // The newer readme was shown and written to disk, but the document does not keep it, nor
    // anything of the layout that was open before.
    EXPECT_EQ(doc_->GetReadme(), "");
    EXPECT_EQ(LabelAt(newer.labelCellX, newer.labelCellY), "");
    EXPECT_EQ(shown, std::vector<std::string>{newer.readme});
    EXPECT_EQ(ReadWholeFile(programFolder_ / "readme.htm"), newer.readme);
}

TEST_F(LayoutFileTest, BuildNoProgramHasReadsAsDamagedNotAsNewer)
{
    const std::string layout = folder_.Write("layout.trk3", LayoutBytes().Bytes()).string();
    std::string randomBytes = "\xA8\xD3\xA5\x7E\x12\x9C";
    randomBytes.resize(64, '\xE5');
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    LayoutBytes zero;
    zero.build = 0;
    LayoutBytes tooHigh;
    // The build alone decides here: 501 counts as a newer program, while a number above
    // HighestProgramBuild, zero or a negative one counts as no build at all.
    tooHigh.build = HighestProgramBuild + 1;
    LayoutBytes negative;
    negative.build = -7;
    const Case cases[] = {
        {"x.trk3", randomBytes},
        {"zero.trk3", zero.Bytes()},
        {"high.trk3", tooHigh.Bytes()},
        {"negative.trk3", negative.Bytes()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(doc_->OpenLayout(layout));
        const std::string path = folder_.Write(c.name, c.bytes).string();
        // Drops what opening the good layout recorded, so that exactly one message must come from
        // the damaged file.
        host_.Clear();

        EXPECT_FALSE(doc_->OpenLayout(path));

        const std::vector<std::string> shown = host_.Messages();
        ASSERT_EQ(shown.size(), 1u);
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the message begins with the text. The rest of it has to name the file.
        EXPECT_EQ(
            shown[0].rfind("The file is not a layout or is damaged, so a new layout has been started.", 0),
            0u);
        EXPECT_NE(shown[0].find(c.name), std::string::npos);
        EXPECT_EQ(doc_->GetPathName(), "");
    }
}

// A layout that breaks off part way leaves the status bar's message pane
// at its idle text, not at the part it was reading.
TEST_F(LayoutFileTest, AnOpenThatFailsPartWayLeavesTheStatusBarIdle)
{
    const std::string whole = LayoutBytes().Bytes();
    // Cutting at three quarters lets the load get through several parts and report them before the
    // bytes run out.
    const std::string cut = folder_.Write("cut.trk3", whole.substr(0, whole.size() * 3 / 4)).string();
    host_.Clear();

    EXPECT_FALSE(doc_->OpenLayout(cut));

    const std::vector<std::string> texts = host_.StatusTexts(0);
    // At least two texts: one from the load under way and the idle one after it. With a single
    // text the next check could pass although nothing had been reported.
    ASSERT_GE(texts.size(), 2u) << "the load reported its progress before it broke off";
    EXPECT_EQ(texts.back(), "Ready") << ::testing::PrintToString(texts);
}

TEST_F(LayoutFileTest, MergeOfNewerBuildLeavesTheLayout)
{
    const LayoutBytes file;
    ASSERT_EQ(Load(file.Bytes()), 0u);
    LayoutBytes newer;
    newer.build = 501;
    newer.readme = "<p>Newer</p>";
    MergingLayout = true;

    // The bytes left over are of no interest, because a refused file is not read to its end. What
    // counts is loaded_ and that the open layout survives, unlike in a plain open, which empties
    // the document.
    Load(newer.Bytes());

    EXPECT_FALSE(loaded_);
    EXPECT_EQ(doc_->GetReadme(), file.readme);
    EXPECT_EQ(LabelAt(file.labelCellX, file.labelCellY), file.label);
    EXPECT_FALSE(doc_->IsSuspended());
}

TEST_F(LayoutFileTest, ScriptVariablesAreReadPastWhateverTheScript)
{
    // A persistent int, float and string, and a record whose letter carries
    // no value.
    platform::Archive block = platform::Archive::StoreToMemory();
    // A record is a 1, the name with its type letter and then the value: 32 bits for I, a double
    // for F, text for S. "odd/x" goes straight on to the 0 that ends the block.
    block << std::uint8_t{1} << "count/I" << std::int32_t{5} << std::uint8_t{1} << "speed/F" << 1.5
          << std::uint8_t{1} << "name/S"
          << "Ealing" << std::uint8_t{1} << "odd/x" << std::uint8_t{0};
    for (const char* scriptText : {"", "persistent int count;"})
    {
        SCOPED_TRACE(scriptText);
        host_.Clear();
        LayoutBytes file;
        file.scriptText = scriptText;
        file.scriptVariables = block.Bytes();

        EXPECT_EQ(Load(file.Bytes()), 0u);

        const bool scripted = *scriptText != '\0';
        EXPECT_EQ(doc_->GetDocumentScript() != nullptr, scripted);
        const std::vector<std::string> messages = host_.Messages();
        // With no script to take the values, one message is expected, and none with a script. In
        // both cases the rest of the file must still be read.
        EXPECT_EQ(std::count(messages.begin(), messages.end(), "Error serializing script"), scripted ? 0 : 1);
        // Duty diagrams and plans come after the block in the file, so they are right only if the
        // loader passed exactly the block's length.
        EXPECT_EQ(doc_->GetDutyDiagrams(), file.dutyDiagrams);
        EXPECT_EQ(doc_->GetOverlayPlans().size(), 2u);
    }
}

// The document's script takes the stored values of the persistent variables
// it declares, after its Init() ran, and stores them again with the layout.
TEST_F(LayoutFileTest, PersistentScriptValuesTravelWithTheLayout)
{
    platform::Archive block = platform::Archive::StoreToMemory();
    // The script does not declare "gone", so its value has no place to go and must not disturb the
    // others.
    block << std::uint8_t{1} << "count/I" << std::int32_t{5} << std::uint8_t{1} << "name/S" << "Ealing"
          << std::uint8_t{1} << "gone/F" << 2.5 << std::uint8_t{0};
    LayoutBytes file;
    file.scriptText = "Init()\n{\npersistent int count;\npersistent string name;\nint plain;\n}";
    file.scriptVariables = block.Bytes();

    for (int pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE(pass);
        // The second pass stores the document of the first and loads that, so the values have to
        // come from what the program wrote, not from the block built here.
        EXPECT_EQ(Load(pass == 0 ? file.Bytes() : Store()), 0u);
        auto* script = dynamic_cast<cScript*>(doc_->GetDocumentScript());
        ASSERT_NE(script, nullptr);
        EXPECT_EQ(script->Values()[script->FindVariable("count")].integer, 5);
        EXPECT_EQ(script->Values()[script->FindVariable("name")].text, "Ealing");
    }
}

TEST_F(LayoutFileTest, EveryTruncationRaisesAnArchiveError)
{
    const std::string bytes = StoreNetwork();
    // Tries every length from 0 up to one byte short of the whole, so at no point may a cut file
    // pass as complete.
    for (std::size_t size = 0; size < bytes.size(); ++size)
    {
        SCOPED_TRACE(size);
        EXPECT_THROW(Load(bytes.substr(0, size)), platform::ArchiveError);
        // The document holds three nodes at first, so 0 shows that a failed load also clears what
        // was there before.
        EXPECT_EQ(doc_->GetMap().CountNodes(), 0);
        EXPECT_FALSE(doc_->IsSuspended());
        EXPECT_FALSE(host_.ProgressShown());
    }
    // The same document must still take the whole file after all those failures.
    EXPECT_EQ(Load(bytes), 0u);
}

TEST_F(LayoutFileTest, DamagedFileEndsInAnEmptyUsableLayout)
{
    const std::string bytes = LayoutBytes().Bytes();
    const std::string good = folder_.Write("good.trk3", bytes).string();
    // The last field is the current plan's number, so the loss of one byte is noticed only after
    // everything else has been read. All of that has to be dropped again.
    const std::string damaged = folder_.Write("damaged.trk3", bytes.substr(0, bytes.size() - 1)).string();
    ASSERT_TRUE(doc_->OpenLayout(good));

    EXPECT_FALSE(doc_->OpenLayout(damaged));

    EXPECT_EQ(host_.LastMessage().icon, platform::MessageIcon::Error);
    EXPECT_NE(host_.LastMessage().text.find("damaged.trk3"), std::string::npos);
    EXPECT_EQ(doc_->GetPathName(), "");
    EXPECT_FALSE(doc_->IsModified());
    EXPECT_FALSE(doc_->IsSuspended());
    EXPECT_EQ(LabelAt(2000, 2100), "");
    EXPECT_EQ(doc_->GetToDoList().size(), 0u);
    EXPECT_TRUE(doc_->OpenLayout(good));
}

TEST_F(LayoutFileTest, NewLayoutKeepsOnlyTheReferenceAndWhistleBoardOfTheLayoutBefore)
{
    // The display ranges are the view's settings, which outlive a layout.
    LayoutBytes file;
    // The file takes over the ranges in force, so loading it changes nothing there and the stores
    // can be compared with the fresh one. The copy runs over the whole of metres, so file.ranges
    // must be at least as long.
    std::copy(std::begin(DisplayRangesInForce.metres), std::end(DisplayRangesInForce.metres), file.ranges);
    const std::string bytes = file.Bytes();
    // Taken before any load: the bytes of a layout with nothing in it, against which the later
    // states are compared.
    const std::string fresh = Store();
    ASSERT_EQ(Load(bytes), 0u);
    EXPECT_THROW(Load(bytes.substr(0, bytes.size() - 1)), platform::ArchiveError);
    EXPECT_EQ(Store(), fresh);

    // File > New keeps the reference layout and the whistle board chosen
    // last, and nothing else.
    ASSERT_EQ(Load(bytes), 0u);
    doc_->OnNewDocument();
    EXPECT_EQ(doc_->GetReferenceLayoutPath(), file.referenceLayout);
    EXPECT_EQ(doc_->GetDefaultWhistleBoard(), file.whistleBoard);
    // With the two kept values empty in the file, a new document has nothing left to carry over,
    // so its bytes must equal the fresh ones.
    LayoutBytes withoutKept = file;
    withoutKept.referenceLayout.clear();
    withoutKept.whistleBoard.clear();
    ASSERT_EQ(Load(withoutKept.Bytes()), 0u);
    doc_->OnNewDocument();
    EXPECT_EQ(Store(), fresh);

    // An older file holds none of these, so none may come from the layout
    // before it.
    ASSERT_EQ(Load(bytes), 0u);
    LayoutBytes older;
    // One version before the sign boards, which puts the file before the whistle board, the
    // reference layout and the overlay plans alike.
    older.version = LayoutVersion::SignBoards - 1;
    ASSERT_EQ(Load(older.Bytes()), 0u);
    EXPECT_EQ(doc_->GetDefaultWhistleBoard(), "");
    EXPECT_EQ(doc_->GetReferenceLayoutPath(), "");
    EXPECT_EQ(doc_->GetCurrentOverlay(), 0);
}

TEST_F(LayoutFileTest, ReadmeIsWrittenUnchangedAndShownInTheProgramsViewer)
{
    // A viewer program beside the layout is never started: the readme is
    // shown by the program itself.
    const std::filesystem::path viewer =
        folder_.Write("program/_vrnrm", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\n");
    // Makes the script executable, so that a missing permission cannot be the reason it did not
    // run. If it ran, it would leave its arguments in _vrnrm.args, which the last check looks for.
    std::filesystem::permissions(viewer, std::filesystem::perms::owner_all);
    const std::filesystem::path readme = programFolder_ / "readme.htm";
    std::vector<std::pair<std::string, std::filesystem::path>> shown;
    SetReadmeViewer([&shown](const std::string& text, const std::filesystem::path& folder)
                    { shown.emplace_back(text, folder); });

    LayoutBytes silent;
    silent.readme.clear();
    const std::string quiet = folder_.Write("quiet/Quiet.trk3", silent.Bytes()).string();
    ASSERT_TRUE(doc_->LoadFromFile(quiet));
    // With an empty readme no file is written and the viewer is not called.
    EXPECT_FALSE(std::filesystem::exists(readme));
    EXPECT_TRUE(shown.empty());

    LayoutBytes file;
    // The markup must pass through as it is. The last byte, \xe9, is not valid UTF-8 on its own,
    // so any conversion on the way would change the text and fail the comparison.
    file.readme = "<script>fetch('http://example.invalid')</script><img src=\"../x.jpg\">\xe9";
    const std::string layout = folder_.Write("layouts/Notes.trk3", file.Bytes()).string();
    ASSERT_TRUE(doc_->LoadFromFile(layout));
    SetReadmeViewer({});
    EXPECT_EQ(ReadWholeFile(readme), file.readme);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, file.readme);
    EXPECT_EQ(shown[0].second, std::filesystem::path(layout).parent_path());
    EXPECT_EQ(doc_->GetReadme(), file.readme);
    EXPECT_FALSE(std::filesystem::exists(programFolder_ / "_vrnrm.args"));
}

TEST_F(LayoutFileTest, CompanionFileIsTheLayoutsXmlBesideIt)
{
    const std::string layout = folder_.Write("Layout.trk3", LayoutBytes().Bytes()).string();
    ASSERT_TRUE(doc_->LoadFromFile(layout));
    EXPECT_EQ(doc_->GetCompanionFilePath(), "");

    const std::string companion = folder_.Write("Layout.xml", "<layout/>").string();
    // The companion is looked for when a layout is loaded, so the document has to load it again to
    // find the file written since.
    ASSERT_TRUE(doc_->LoadFromFile(layout));
    EXPECT_EQ(doc_->GetCompanionFilePath(), companion);
}

TEST_F(LayoutFileTest, MergeAddsToTheListsWithoutRepeating)
{
    const LayoutBytes file;
    ASSERT_EQ(Load(file.Bytes()), 0u);
    MergingLayout = true;
    ASSERT_EQ(Load(file.Bytes()), 0u);
    MergingLayout = false;

    // To-do markers and plans equal to those already there are not added again. Panels, lever
    // frames and timetable entries are: the second panel gets " (2)" after its name and the two
    // entries become four.
    EXPECT_EQ(doc_->GetToDoList().size(), 1u);
    EXPECT_EQ(doc_->GetOverlayPlans().size(), 2u);
    ASSERT_NE(doc_->GetFirstPanel()->GetNext(), nullptr);
    EXPECT_EQ(doc_->GetFirstPanel()->GetNext()->GetName(), file.panelName + " (2)");
    EXPECT_EQ(CountLeverFrames(), 2);
    int entries = 0;
    for (cTimetable* entry = doc_->GetTimetable(); entry; entry = entry->GetNext())
        ++entries;
    EXPECT_EQ(entries, 4);

    // The merged file's scenery types wait for the next store.
    EXPECT_NE(doc_->GetMergeSceneryTypeTable(), nullptr);
    Store();
    EXPECT_EQ(doc_->GetMergeSceneryTypeTable(), nullptr);
}

TEST_F(LayoutFileTest, LoadedLayoutResetsTheView)
{
    RecordingView view;
    doc_->AddView(&view);
    TrackLayingSettings own;
    // Neither of these two settings is in the file, so they show whether the load keeps the view's
    // own values while it replaces the spacings.
    own.snapToNodes = 0;
    own.speedLimit = 40.0f;
    view.SetTrackLayingSettings(own);
    const LayoutBytes file;

    ASSERT_EQ(Load(file.Bytes()), 0u);

    const std::vector<std::string>& requests = view.GetRequests();
    EXPECT_NE(std::find(requests.begin(), requests.end(), "StopWorker"), requests.end());
    // The file holds only x and y of the reference point; the height is expected as 0.
    EXPECT_EQ(view.GetViewCentre(), (std::array<float, 3>{file.referenceX, file.referenceY, 0.0f}));
    const TrackLayingSettings& settings = view.GetTrackLayingSettings();
    EXPECT_EQ(settings.doubleLineSpacing, file.lineSpacing);
    EXPECT_EQ(settings.postSpacing, file.postSpacing);
    EXPECT_EQ(settings.snapToNodes, 0);
    EXPECT_EQ(settings.speedLimit, 40.0f);
    EXPECT_EQ(settings.automaticCutting, 1);
    // doc_ belongs to the fixture and outlives this local view, so it must not keep a pointer to
    // it.
    doc_->RemoveView(&view);
}

} // namespace
