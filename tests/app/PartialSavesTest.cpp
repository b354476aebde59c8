/*
 * Checks the saves that write only part of a layout, and the merge of a layout file into an open
 * one. The commands run on real track documents inside a sandbox whose host answers file pickers
 * from a queue and records messages, so a test queues a path before it runs a save command. What
 * was written is mostly judged by loading the file into a second, temporary document and comparing
 * nodes, links or scenery. The save and merge flags and the area bounds are global, so the tests
 * check that a command clears the flags, and the fixture zeroes the bounds when it is torn down.
 */
#include "app/PartialSaves.h"

#include "app/Cell.h"
#include "app/DisplayRanges.h"
#include "app/LayoutGlobals.h"
#include "app/TrackDoc.h"
#include "network/Link.h"
#include "network/Node.h"
#include "platform/core/Clock.h"
#include "platform/core/SettingsStore.h"
#include "terrain/SceneryItem.h"
#include "terrain/SceneryTypeTable.h"
#include "tests/app/LayoutBytes.h"
#include "tests/app/ProgramSandbox.h"
#include "trains/Train.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <numbers>

namespace
{

class PartialSavesTest : public ProgramSandbox
{
protected:
    PartialSavesTest()
    {
        // The program's own document, whose autosave the recovery offers.
        doc_ = std::make_unique<cTrackDoc>();
        // The two lines lie far apart, so an area round one leaves out the other. Together they
        // make the four nodes that later counts start from.
        LayLine(*doc_, 1000.0f);
        LayLine(*doc_, 5000.0f);
    }
    ~PartialSavesTest() override
    {
        doc_.reset();
        // The bounds outlive the document and would otherwise carry the area of one test into the
        // next in the same process.
        for (float& bound : SaveAreaBounds)
            bound = 0.0f;
    }

    // Two nodes 50 apart along +y from (at, at), linked.
    static void LayLine(cTrackDoc& document, float at)
    {
        cNode* nodes[2] = {};
        for (int i = 0; i < 2; ++i)
        {
            // For at = 1000 this gives nodes at (1000, 1000) and (1000, 1050).
            nodes[i] = new cNode(&document, at, at + 50.0f * static_cast<float>(i));
            // Heading 0 points along +y, the way the line runs. Lines along +x use a heading of pi
            // / 2.
            nodes[i]->SetHeading(0.0);
            document.GetCell(nodes[i]->GetX(), nodes[i]->GetY(), true)->AddNode(nodes[i]);
        }
        // The pointer can be dropped because the link is reached through its nodes, as GetLink
        // does further down.
        new cLink(&document, TrackLayingSettings{}, nodes[0], nodes[1]);
    }

    // The layout file at the path, read into a document of its own.
    static std::unique_ptr<cTrackDoc> Read(const std::string& path)
    {
        // A load that fails is recorded as a test failure, but the caller still gets a document.
        // ASSERT_TRUE could not be used here, as it needs a function returning void.
        std::unique_ptr<cTrackDoc> document = cTrackDoc::MakeTemporary();
        EXPECT_TRUE(document->LoadFromFile(path));
        return document;
    }

    // True when none of the three global modes is left on. It is checked after failures as well as
    // successes, since a flag left set would still be set for the next save or load.
    static bool FlagsClear() { return !SaveFixedOnly && !SaveAreaOnly && !MergingLayout; }

    std::string Target(const std::string& name) const { return (folder_.Path() / name).string(); }

    std::unique_ptr<cTrackDoc> doc_;
};

TEST_F(PartialSavesTest, FixedObjectsAreWrittenWithoutTrains)
{
    // The train stands on the first line, so there is something for the save to leave out.
    doc_->AddTrain(std::make_unique<CTrain>(doc_.get(), "Loco", 1000.0f, 1000.0f, 20.0f));
    const std::string target = Target("fixed.trk3");
    host_.QueueSaveFile(target);

    doc_->OnSaveFixedObjects();

    // This has to be an ASSERT, because the next lines index the first picker.
    ASSERT_EQ(host_.Pickers().size(), 1u);
    EXPECT_EQ(host_.Pickers()[0].request.title, "Save fixed objects only as:");
    EXPECT_EQ(host_.Pickers()[0].request.defaultExtension, "trk3");
    const std::unique_ptr<cTrackDoc> written = Read(target);
    EXPECT_EQ(written->GetMap().CountNodes(), 4);
    EXPECT_TRUE(written->GetTrainList().empty());
    // Only the file goes without trains; the open document keeps its own.
    EXPECT_EQ(doc_->GetTrainList().size(), 1u);
    EXPECT_TRUE(FlagsClear());
}

TEST_F(PartialSavesTest, AreaIsWrittenWithWhatLiesInsideIt)
{
    // Holds the line at x = 1000, y = 1000 to 1050, and leaves out the one at 5000, so two of the
    // four nodes are expected in the file.
    const SaveAreaFields area{900.0f, 900.0f, 1100.0f, 1100.0f};
    const std::string target = Target("area.trk3");
    host_.QueueSaveFile(target);

    EXPECT_TRUE(doc_->SaveArea(area));

    EXPECT_EQ(host_.Pickers().at(0).request.title, "Save area as:");
    const std::unique_ptr<cTrackDoc> written = Read(target);
    EXPECT_EQ(written->GetMap().CountNodes(), 2);
    EXPECT_NE(written->FindNearestNode(1000.0f, 1050.0f, 0.5f), nullptr);
    EXPECT_EQ(doc_->GetMap().CountNodes(), 4);
    EXPECT_TRUE(FlagsClear());
    // With no selection, the fields offered are those of the area just saved.
    EXPECT_EQ(InitialSaveAreaFields(std::nullopt).xMax, 1100.0f);
}

TEST_F(PartialSavesTest, EveryLinkOfTheAreaComesBackWithItsOwnNodesAndShape)
{
    // A straight with a junction on a larger layout, the area drawn round
    // the whole piece: the diverging link's end node lies inside it, in a
    // cell whose centre does not.
    const SaveAreaFields area{19952.4f, 19976.4f, 20041.1f, 20002.6f};
    const auto inside = [&area](const cNode& node)
    {
        return area.xMin <= node.GetX() && node.GetX() <= area.xMax && area.yMin <= node.GetY() &&
               node.GetY() <= area.yMax;
    };
    // Describes the links of a document as sorted text, so that two documents can be compared
    // whatever the order of their cells and nodes. A link with an end beyond the area is marked,
    // which makes it differ from every expected shape.
    const auto linkShapes = [&inside](cTrackDoc& document)
    {
        std::vector<std::string> shapes;
        document.GetMap().ForEachCell(
            [&](cCell& cell, std::uint16_t, std::uint16_t)
            {
                for (cNode* node = cell.GetFirstNode(); node != nullptr; node = node->GetNextInCell())
                {
                    for (int end = 0; end < cNode::EndCount; ++end)
                    {
                        for (int slot = 0; slot < cNode::SlotCount; ++slot)
                        {
                            const cLink* link = node->GetLink(end, slot);
                            // A link hangs on the nodes at both its ends. Taking it only from its
                            // start node keeps it from being listed from the far end too.
                            if (link == nullptr || !link->StartsAt(node))
                                continue;
                            const cNode& a = *link->GetStartNode();
                            const cNode& b = *link->GetEndNode();
                            shapes.push_back(platform::Format(
                                "%.2f %.2f heading %.3f to %.2f %.2f heading %.3f length %.2f%s", a.GetX(),
                                a.GetY(), a.GetHeading(), b.GetX(), b.GetY(), b.GetHeading(),
                                double{link->GetLength()}, inside(a) && inside(b) ? "" : " (outside)"));
                        }
                    }
                }
                return true;
            });
        std::sort(shapes.begin(), shapes.end());
        // Sorting has brought equal texts together, as std::unique requires. What is compared is
        // therefore the set of distinct shapes.
        shapes.erase(std::unique(shapes.begin(), shapes.end()), shapes.end());
        return shapes;
    };
    ASSERT_TRUE(doc_->LoadFromFile(
        (std::filesystem::path(VIREON_TEST_DATA) / "reproducers" / "save_area-source-layout-with-a-junction.trk3")
            .string()));
    std::vector<std::string> piece = linkShapes(*doc_);
    // The expected piece is made of the links with both ends inside the area, taken from the
    // source before anything is saved.
    std::erase_if(piece, [](const std::string& shape) { return shape.ends_with("(outside)"); });
    ASSERT_EQ(piece.size(), 3u);
    const std::string target = Target("piece.trk3");
    host_.QueueSaveFile(target);

    ASSERT_TRUE(doc_->SaveArea(area));

    EXPECT_EQ(linkShapes(*Read(target)), piece);
    // Merging reads the file by another route than loading, so the same shapes are expected from a
    // merge into an empty document.
    std::unique_ptr<cTrackDoc> merged = cTrackDoc::MakeTemporary();
    ASSERT_TRUE(merged->MergeFile(target));
    EXPECT_EQ(linkShapes(*merged), piece);
}

TEST_F(PartialSavesTest, PartialSavesKeepTheAutosaveOfTheLayoutBeingEdited)
{
    const std::string autosave = folder_.Write("layout.trk3.auto", "autosaved").string();
    // The setting names the autosave file, so both the setting and the file must survive each
    // command.
    platform::ProgramSettingsStore().SetString("autosave", "autosave", autosave);
    // Wide enough to take in both lines of the document.
    const SaveAreaFields everywhere{0.0f, 0.0f, 9999999.0f, 9999999.0f};
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"fixed objects", [this] { doc_->OnSaveFixedObjects(); }},
        {"area", [this, everywhere] { doc_->SaveArea(everywhere); }},
    };
    for (const auto& [name, command] : commands)
    {
        SCOPED_TRACE(name);
        const std::string target = Target(std::string(name) + ".trk3");
        host_.QueueSaveFile(target);

        command();

        // Shows that the command really saved; without this, the autosave checks would also pass
        // for a command that did nothing.
        EXPECT_TRUE(std::filesystem::exists(target));
        EXPECT_EQ(platform::ProgramSettingsStore().GetString("autosave", "autosave", ""), autosave);
        EXPECT_TRUE(std::filesystem::exists(autosave));
    }
}

TEST_F(PartialSavesTest, EmptyAreaIsRefusedAndKeptForTheNextCall)
{
    // In turn: no width (x from 100 to 100), no height (y from 100 to 100), and x the wrong way
    // round (200 to 100).
    const SaveAreaFields areas[] = {
        {100.0f, 100.0f, 100.0f, 200.0f},
        {100.0f, 100.0f, 200.0f, 100.0f},
        {200.0f, 100.0f, 100.0f, 200.0f},
    };
    for (const SaveAreaFields& area : areas)
    {
        SCOPED_TRACE(area.xMin);
        // Drops what the previous case recorded, so the message and pickers checked below belong
        // to this one.
        host_.Clear();

        EXPECT_FALSE(doc_->SaveArea(area));

        EXPECT_EQ(host_.LastMessage().text, "Area specified is empty");
        // The refusal comes before a file is asked for.
        EXPECT_TRUE(host_.Pickers().empty());
        const SaveAreaFields offered = InitialSaveAreaFields(std::nullopt);
        EXPECT_EQ(offered.xMin, area.xMin);
        EXPECT_EQ(offered.yMin, area.yMin);
        EXPECT_EQ(offered.xMax, area.xMax);
        EXPECT_EQ(offered.yMax, area.yMax);
    }
}

TEST_F(PartialSavesTest, AreaFieldsComeFromTheSelectionAsDrawnOrTheLastArea)
{
    // The corners are taken in the order drawn: the first gives xMin and yMax, the second xMax and
    // yMin. Here that is upper left (10, 90) to lower right (50, 20).
    const SaveAreaFields fromSelection = InitialSaveAreaFields(SelectedArea{10.0f, 90.0f, 50.0f, 20.0f});
    EXPECT_EQ(fromSelection.xMin, 10.0f);
    EXPECT_EQ(fromSelection.yMax, 90.0f);
    EXPECT_EQ(fromSelection.xMax, 50.0f);
    EXPECT_EQ(fromSelection.yMin, 20.0f);
    EXPECT_FALSE(fromSelection.IsEmpty());
    // Drawn from the lower right to the upper left, the corners land the
    // wrong way round, and the area is refused.
    EXPECT_TRUE(InitialSaveAreaFields(SelectedArea{50.0f, 20.0f, 10.0f, 90.0f}).IsEmpty());

    // Saving the whole layout sets the last area to the full range, which is then what the next
    // call offers.
    ASSERT_TRUE(doc_->SaveLayout(Target("layout.trk3")));
    const SaveAreaFields afterSave = InitialSaveAreaFields(std::nullopt);
    EXPECT_EQ(afterSave.xMin, 0.0f);
    EXPECT_EQ(afterSave.yMin, 0.0f);
    EXPECT_EQ(afterSave.xMax, 9999999.0f);
    EXPECT_EQ(afterSave.yMax, 9999999.0f);
}

TEST_F(PartialSavesTest, FailedWriteIsReportedAndClearsTheFlags)
{
    // The folder "missing" is never created, so the file cannot be opened for writing.
    const std::string target = (folder_.Path() / "missing" / "fixed.trk3").string();
    host_.QueueSaveFile(target);

    doc_->OnSaveFixedObjects();

    EXPECT_EQ(host_.LastMessage().icon, platform::MessageIcon::Error);
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_TRUE(FlagsClear());
}

TEST_F(PartialSavesTest, MergeAddsToTheLayoutAndMarksItModified)
{
    std::unique_ptr<cTrackDoc> other = cTrackDoc::MakeTemporary();
    LayLine(*other, 9000.0f);
    const std::string source = Target("other.trk3");
    ASSERT_TRUE(other->SaveLayout(source));
    // Cleared after the setup, so that a set flag at the end can only come from the merge.
    doc_->SetModifiedFlag(false);

    EXPECT_TRUE(doc_->MergeFile(source));

    // Four nodes of its own and two from the file.
    EXPECT_EQ(doc_->GetMap().CountNodes(), 6);
    EXPECT_NE(doc_->FindNearestNode(9000.0f, 9050.0f, 0.5f), nullptr);
    EXPECT_TRUE(doc_->IsModified());
    // The document does not take on the path of the file merged into it.
    EXPECT_EQ(doc_->GetPathName(), "");
    EXPECT_TRUE(FlagsClear());
}

TEST_F(PartialSavesTest, MergedSceneryNamesItsOwnModelsOnceSaved)
{
    // Both tables hold "Barn" and "Shed", in the other order.
    const auto place = [](cTrackDoc& document, const std::string& name, float x)
    {
        // An item holds the number of its type in the document's table, not the name, so the
        // number means something only together with that table.
        auto item = std::make_unique<cSceneryItem>(
            static_cast<std::uint16_t>(document.GetSceneryTypeTable()->FindOrAdd(name)));
        item->SetPosition(x, 9000.0f, 0.0f);
        document.GetCell(x, 9000.0f, true)->AddScenery(std::move(item));
    };
    // Here "Barn" comes before "Shed", while the other document adds "Shed" first. A type number
    // carried over unchanged would turn one into the other.
    doc_->GetSceneryTypeTable()->FindOrAdd("Barn");
    doc_->GetSceneryTypeTable()->FindOrAdd("Shed");
    std::unique_ptr<cTrackDoc> other = cTrackDoc::MakeTemporary();
    place(*other, "Shed", 9001.0f);
    place(*other, "Barn", 9021.0f);
    // The open document has no "Mill" yet, so the merge has to add this type to its table.
    place(*other, "Mill", 9041.0f);
    const std::string source = Target("other.trk3");
    ASSERT_TRUE(other->SaveLayout(source));

    ASSERT_TRUE(doc_->MergeFile(source));
    const std::string saved = Target("merged.trk3");
    ASSERT_TRUE(doc_->SaveLayout(saved));

    const std::unique_ptr<cTrackDoc> reread = Read(saved);
    // The open document shows that the numbers were translated in memory, the reread one that
    // items and table still agree in the saved file.
    for (cTrackDoc* document : {doc_.get(), reread.get()})
    {
        const auto nameAt = [document](float x)
        {
            cSceneryItem* item = document->GetCell(x, 9000.0f, false)->GetFirstScenery();
            return item ? item->GetTypeName(*document) : std::string("(none)");
        };
        EXPECT_EQ(nameAt(9001.0f), "Shed");
        EXPECT_EQ(nameAt(9021.0f), "Barn");
        EXPECT_EQ(nameAt(9041.0f), "Mill");
    }
    // The table used for translating lasts no longer than the merge.
    EXPECT_EQ(doc_->GetMergeSceneryTypeTable(), nullptr);
}

TEST_F(PartialSavesTest, MergeThatFailsLeavesNoFlagSet)
{
    LayoutBytes newer;
    newer.build = 501;
    const std::string bytes = LayoutBytes().Bytes();
    struct Case
    {
        const char* name;
        std::string contents;
        // Whether the failed merge is expected to leave the open document marked as modified.
        bool modified;
    };
    // The newer build is turned down with the document unmarked. The file short of its last byte
    // fails only after reading has begun, so the document counts as modified even though its node
    // count stays at four.
    const Case cases[] = {
        {"newer build", newer.Bytes(), false},
        {"cut short", bytes.substr(0, bytes.size() - 1), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        doc_->SetModifiedFlag(false);
        host_.Clear();

        EXPECT_FALSE(doc_->MergeFile(folder_.Write("merged.trk3", c.contents).string()));

        EXPECT_EQ(doc_->IsModified(), c.modified);
        EXPECT_EQ(doc_->GetMap().CountNodes(), 4);
        EXPECT_FALSE(host_.Messages().empty());
        EXPECT_TRUE(FlagsClear());
    }
    doc_->SetModifiedFlag(false);
    // Target only builds a path, so this file does not exist, and the merge fails without marking
    // the document.
    EXPECT_FALSE(doc_->MergeFile(Target("absent.trk3")));
    EXPECT_FALSE(doc_->IsModified());
}

// A file cut short anywhere in its links leaves the links merged before the
// cut crossing what they cross, as a whole file would.
TEST_F(PartialSavesTest, LinksMergedBeforeADamagedLinkFindTheLinksTheyCross)
{
    const auto lay = [](cTrackDoc& document, float x1, float y1, float x2, float y2, double heading)
    {
        cNode* ends[2] = {new cNode(&document, x1, y1), new cNode(&document, x2, y2)};
        for (cNode* node : ends)
        {
            node->SetHeading(heading);
            document.GetCell(node->GetX(), node->GetY(), true)->AddNode(node);
        }
        return new cLink(&document, TrackLayingSettings{}, ends[0], ends[1]);
    };
    constexpr double East = std::numbers::pi / 2.0;
    // The file's north line crosses a line of its own, so that it is stored
    // as a crossing link, and, once merged, the open layout's line.
    std::unique_ptr<cTrackDoc> other = cTrackDoc::MakeTemporary();
    // Runs north from (3000, 3000) to (3000, 3050); the next line crosses it at (3000, 3010).
    lay(*other, 3000.0f, 3000.0f, 3000.0f, 3050.0f, 0.0);
    lay(*other, 2990.0f, 3010.0f, 3010.0f, 3010.0f, East);
    const std::string source = Target("other.trk3");
    ASSERT_TRUE(other->SaveLayout(source));
    const std::string bytes = ReadWholeFile(source);

    // Every few bytes: a link record is longer than the step.
    constexpr std::size_t Step = 8;
    int mergedBeforeTheCut = 0;
    // Tries sizes 1, 9, 17 and so on, always short of the whole file.
    for (std::size_t size = 1; size < bytes.size(); size += Step)
    {
        // Each cut gets a new document, because a failed merge can leave links behind that would
        // spoil the next count of crossings.
        std::unique_ptr<cTrackDoc> open = cTrackDoc::MakeTemporary();
        // Crosses the file's north line at (3000, 3035), and stays clear of the file's other line
        // at y = 3010.
        cLink* across = lay(*open, 2975.0f, 3035.0f, 3025.0f, 3035.0f, East);
        // A cut that still merges is not a damaged file and has nothing to show here.
        if (open->MergeFile(folder_.Write("cut.trk3", bytes.substr(0, size)).string()))
        {
            continue;
        }
        const cNode* north = open->FindNearestNode(3000.0f, 3000.0f, 0.5f);
        cLink* merged = nullptr;
        for (int end = 0; north != nullptr && end < cNode::EndCount; ++end)
        {
            // Keeps the first link found at either end of the node. The node is missing altogether
            // when the cut comes early, which the loop condition allows for.
            merged = merged != nullptr ? merged : north->GetLink(end, 0);
        }
        if (merged == nullptr)
        {
            continue;
        }
        SCOPED_TRACE(size);
        ++mergedBeforeTheCut;
        // The merged link may also list the file's own crossing line, so it is only searched for
        // the open layout's line. That line crosses nothing else, so its list must match exactly.
        const std::vector<cLink*>& crossing = merged->GetCrossingLinks();
        EXPECT_NE(std::find(crossing.begin(), crossing.end(), across), crossing.end());
        EXPECT_EQ(across->GetCrossingLinks(), std::vector<cLink*>{merged});
    }
    // Guards against a loop in which every cut was skipped and nothing was checked.
    EXPECT_GT(mergedBeforeTheCut, 0);
}

} // namespace
