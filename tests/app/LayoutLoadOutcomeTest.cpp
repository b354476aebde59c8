// What a loaded layout's network is, link by link: the geometry, crossing
// partners, map listings and node connections that loading the generated
// layouts below gives, compared with the outcome recorded in tests/data.
// Loading takes many shortcuts for speed (crossings, curves, the node at a
// stored link end); each must leave exactly this behind. Setting
// VIREON_RECORD_LOAD_OUTCOME to a folder writes the outcome there instead.

#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "app/VRNMap.h"
#include "features/Stop.h"
#include "network/Link.h"
#include "network/Node.h"
#include "network/NodeConnection.h"
#include "network/TrackLayingSettings.h"
#include "platform/core/Archive.h"
#include "tests/app/ProgramSandbox.h"
#include "tests/support/WanderingLinesLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <numbers>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace
{

constexpr double East = std::numbers::pi / 2.0;
constexpr double North = 0.0;

// The same numbers on every platform, unlike the standard distributions.
class Numbers
{
public:
    explicit Numbers(std::uint32_t seed) : state_(seed) {}

    // Evenly from [low, high).
    double Between(double low, double high)
    {
        state_ = state_ * 1664525u + 1013904223u;
        return low + (high - low) * static_cast<double>(state_ >> 8) / static_cast<double>(1u << 24);
    }

private:
    std::uint32_t state_;
};

class LayoutBuilder
{
public:
    explicit LayoutBuilder(cTrackDoc& document) : document_(document)
    {
        settings_.cutWidth = 2.75f;
        settings_.speedLimit = 60.0f;
    }

    cNode* Node(float x, float y, float z, double heading)
    {
        auto* node = new cNode(&document_, x, y);
        node->SetZ(z);
        node->SetHeading(heading);
        document_.GetCell(x, y, true)->AddNode(node);
        nodes_.push_back(node);
        return node;
    }

    cLink* Link(cNode* start, cNode* end) { return new cLink(&document_, settings_, start, end); }

    void Stop(cNode* node)
    {
        auto* stop = new cStop(&document_, node->GetX(), node->GetY());
        stop->SetLabel("Halt " + std::to_string(++stops_));
        node->AddFeature(stop);
    }

    int LinksAt(const cNode* node) const
    {
        int links = 0;
        for (int end = 0; end < cNode::EndCount; ++end)
            for (int slot = 0; slot < cNode::SlotCount; ++slot)
                links += node->GetLink(end, slot) != nullptr ? 1 : 0;
        return links;
    }

    const std::vector<cNode*>& Nodes() const { return nodes_; }

private:
    cTrackDoc& document_;
    TrackLayingSettings settings_;
    std::vector<cNode*> nodes_;
    int stops_ = 0;
};

// A main line east over the border of two link lists (x = 20480) with
// curves, a slope, points with a branch, a level crossing line, a bridge
// over it and a short loop of links that meet at one node.
void LayJunctionsAndCrossings(LayoutBuilder& lay)
{
    std::vector<cNode*> main;
    for (int i = 0; i <= 8; ++i)
    {
        const float x = 20300.0f + 50.0f * static_cast<float>(i);
        const float y = 20400.0f + 6.0f * static_cast<float>(i % 3);
        const float z = i < 4 ? 0.0f : 1.5f * static_cast<float>(i - 3);
        main.push_back(lay.Node(x, y, z, East + 0.08 * ((i % 3) - 1)));
        if (i > 0)
            lay.Link(main[i - 1], main[i]);
    }
    // The branch leaves the points at main[2] on the same end as the line on.
    cNode* branch1 = lay.Node(20405.0f, 20430.0f, 0.0f, East - 0.3);
    cNode* branch2 = lay.Node(20450.0f, 20470.0f, 0.5f, East - 0.6);
    lay.Link(main[2], branch1);
    lay.Link(branch1, branch2);
    lay.Stop(branch2);

    // Across the main line at its height, and a bridge 6 m above it.
    std::vector<cNode*> across;
    for (int i = 0; i <= 3; ++i)
    {
        across.push_back(lay.Node(20375.0f + 3.0f * static_cast<float>(i),
                                  20340.0f + 40.0f * static_cast<float>(i), 0.0f, North + 0.07));
        if (i > 0)
            lay.Link(across[i - 1], across[i]);
    }
    std::vector<cNode*> bridge;
    for (int i = 0; i <= 2; ++i)
    {
        bridge.push_back(
            lay.Node(20560.0f, 20350.0f + 55.0f * static_cast<float>(i), i == 1 ? 7.5f : 6.0f, North));
        if (i > 0)
            lay.Link(bridge[i - 1], bridge[i]);
    }
    lay.Stop(bridge[2]);

    // Three links meeting at one node, one of them crossing the branch.
    cNode* hub = lay.Node(20470.0f, 20520.0f, 0.0f, East);
    lay.Link(lay.Node(20420.0f, 20540.0f, 0.0f, East), hub);
    lay.Link(hub, lay.Node(20520.0f, 20530.0f, 0.0f, East));
    lay.Link(hub, lay.Node(20430.0f, 20440.0f, 0.0f, East + 0.9));
}

// Lines that wander over a square astride two link-list borders, on ground
// that rises and falls, branching from each other's nodes: many crossings,
// some at the same height and some not, and points.
void LayWanderingLines(LayoutBuilder& lay)
{
    Numbers random(97);
    constexpr float Low = 20100.0f;
    constexpr float High = 20900.0f;
    for (int line = 0; line < 14; ++line)
    {
        cNode* previous = nullptr;
        double heading = random.Between(-3.1, 3.1);
        float x = static_cast<float>(random.Between(Low, High));
        float y = static_cast<float>(random.Between(Low, High));
        float z = static_cast<float>(random.Between(0.0, 3.0));
        // Every other line starts at a node of the lines laid before.
        if (line % 2 == 1)
        {
            for (cNode* node : lay.Nodes())
            {
                if (lay.LinksAt(node) == 2 && random.Between(0.0, 1.0) < 0.1)
                {
                    previous = node;
                    x = node->GetX();
                    y = node->GetY();
                    z = node->GetZ();
                    heading = node->GetHeading() + 0.2;
                    break;
                }
            }
        }
        if (previous == nullptr)
            previous = lay.Node(x, y, z, heading);
        for (int i = 0; i < 24; ++i)
        {
            heading += random.Between(-0.15, 0.15);
            x += 40.0f * static_cast<float>(std::sin(heading));
            y += 40.0f * static_cast<float>(std::cos(heading));
            if (x < Low || x > High || y < Low || y > High)
            {
                heading += std::numbers::pi;
                x = std::clamp(x, Low, High);
                y = std::clamp(y, Low, High);
            }
            z = std::max(0.0f, z + static_cast<float>(random.Between(-0.6, 0.6)));
            cNode* next = lay.Node(x, y, z, heading);
            lay.Link(previous, next);
            if (i % 7 == 6)
                lay.Stop(next);
            previous = next;
        }
    }
}

// Wandering lines with a damaged stretch among them: a node whose heading is
// no number, so that the curves of its links measure to no number and the
// load moves their nodes apart, part way through the links.
void LayWanderingLinesWithDamagedHeading(LayoutBuilder& lay)
{
    LayWanderingLines(lay);
    cNode* before = lay.Node(20510.0f, 20495.0f, 1.0f, East);
    cNode* damaged = lay.Node(20550.0f, 20500.0f, 1.0f, std::numeric_limits<double>::quiet_NaN());
    cNode* after = lay.Node(20590.0f, 20505.0f, 1.0f, East);
    lay.Link(before, damaged);
    lay.Link(damaged, after);
}

// The network as text: nodes in the map's cell order, links numbered as the
// walk first meets them, floats in full.
class OutcomeText
{
public:
    OutcomeText(cTrackDoc& document, std::ostream& out) : document_(document), out_(out)
    {
        document.GetMap().ForEachCell(
            [this](cCell& cell, std::uint16_t, std::uint16_t)
            {
                for (cNode* node = cell.GetFirstNode(); node; node = node->GetNextInCell())
                {
                    nodeIds_[node] = static_cast<int>(nodes_.size());
                    nodes_.push_back(node);
                }
                return true;
            });
        for (const cNode* node : nodes_)
        {
            for (int end = 0; end < cNode::EndCount; ++end)
            {
                for (int slot = 0; slot < cNode::SlotCount; ++slot)
                {
                    cLink* link = node->GetLink(end, slot);
                    if (link != nullptr && !linkIds_.contains(link))
                    {
                        linkIds_[link] = static_cast<int>(links_.size());
                        links_.push_back(link);
                    }
                }
            }
        }
    }

    void Write()
    {
        for (const cNode* node : nodes_)
            WriteNode(*node);
        for (const cLink* link : links_)
            WriteLink(*link);
        WriteLinkLists();
    }

    static std::string Of(cTrackDoc& document)
    {
        std::ostringstream text;
        OutcomeText(document, text).Write();
        return text.str();
    }

private:
    static std::string Float(double value)
    {
        char text[40];
        std::snprintf(text, sizeof text, "%.9g", value);
        return text;
    }

    static std::string Double(double value)
    {
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", value);
        return text;
    }

    int IdOf(const cLink* link) const
    {
        const auto found = linkIds_.find(link);
        return found != linkIds_.end() ? found->second : -1;
    }

    int IdOf(const cNode* node) const
    {
        const auto found = nodeIds_.find(node);
        return found != nodeIds_.end() ? found->second : -1;
    }

    void WriteNode(const cNode& node)
    {
        float frogX = 0.0f, frogY = 0.0f, frogZ = 0.0f, frogA = 0.0f, frogB = 0.0f;
        node.GetFrogPosition(frogX, frogY, frogZ);
        node.GetFrogAngles(frogA, frogB);
        out_ << "node " << IdOf(&node) << " at " << Float(node.GetX()) << ' ' << Float(node.GetY()) << ' '
             << Float(node.GetZ()) << " heading " << Double(node.GetHeading()) << " gradient "
             << Double(node.GetGradientAngle()) << " frog " << Float(frogX) << ' ' << Float(frogY) << ' '
             << Float(frogZ) << ' ' << Float(frogA) << ' ' << Float(frogB) << ' '
             << Float(node.GetFrogGradient()) << " selected " << int{node.GetSelectedSlot(0)} << ' '
             << int{node.GetSelectedSlot(1)} << '\n';
        for (int end = 0; end < cNode::EndCount; ++end)
        {
            for (int slot = 0; slot < cNode::SlotCount; ++slot)
            {
                const cNodeConnection* connection = node.GetConnection(end, slot);
                if (connection == nullptr)
                    continue;
                out_ << "  slot " << end << ' ' << slot << " link " << IdOf(connection->link) << " arm "
                     << Float(connection->controlArm) << " default " << int{connection->defaultSlot}
                     << " alternation " << int{connection->alternation} << '\n';
            }
        }
    }

    void WriteLink(const cLink& link)
    {
        const MapRect box = link.GetPlanBox();
        out_ << "link " << IdOf(&link) << " from " << IdOf(link.GetStartNode()) << " to "
             << IdOf(link.GetEndNode()) << " length " << Float(link.GetLength()) << " segments "
             << link.GetSegmentCount() << " box " << Float(box.minX) << ' ' << Float(box.maxX) << ' '
             << Float(box.minY) << ' ' << Float(box.maxY) << " listed " << link.IsRegisteredInMap() << '\n';
        out_ << "  curve";
        for (int quarter = 0; quarter <= 4; ++quarter)
        {
            float x = 0.0f, y = 0.0f, z = 0.0f;
            double heading = 0.0;
            link.PositionAtDistance(link.GetStartNode(),
                                    link.GetLength() * static_cast<float>(quarter) / 4.0f, x, y, z, nullptr,
                                    &heading);
            out_ << ' ' << Float(x) << ' ' << Float(y) << ' ' << Float(z) << ' ' << Double(heading);
        }
        out_ << "\n  crossing";
        for (const cLink* crossing : link.GetCrossingLinks())
            out_ << ' ' << IdOf(crossing);
        out_ << '\n';
    }

    // Every link list over the nodes' area and a list's width around it, in
    // list order: a search takes the first link of a list that qualifies.
    void WriteLinkLists()
    {
        constexpr float ListWidth = CVRNMap::CellsPerLinkList * CVRNMap::CellSize;
        float minX = 655360.0f, maxX = 0.0f, minY = 655360.0f, maxY = 0.0f;
        for (const cNode* node : nodes_)
        {
            minX = std::min(minX, node->GetX());
            maxX = std::max(maxX, node->GetX());
            minY = std::min(minY, node->GetY());
            maxY = std::max(maxY, node->GetY());
        }
        const int firstX = static_cast<int>(minX / ListWidth) - 1;
        const int lastX = static_cast<int>(maxX / ListWidth) + 1;
        const int firstY = static_cast<int>(minY / ListWidth) - 1;
        const int lastY = static_cast<int>(maxY / ListWidth) + 1;
        for (int i = firstX; i <= lastX; ++i)
        {
            for (int j = firstY; j <= lastY; ++j)
            {
                const MapLinkList* list =
                    document_.GetMap().GetListedLinks((i + 0.5f) * ListWidth, (j + 0.5f) * ListWidth);
                if (list == nullptr)
                    continue;
                out_ << "list " << i << ' ' << j << '\n';
                for (std::size_t k = 0; k < list->Links().size(); ++k)
                {
                    const MapRect& box = list->Boxes()[k];
                    out_ << "  link " << IdOf(list->Links()[k]) << " box " << Float(box.minX) << ' '
                         << Float(box.maxX) << ' ' << Float(box.minY) << ' ' << Float(box.maxY) << '\n';
                }
            }
        }
    }

    cTrackDoc& document_;
    std::vector<cNode*> nodes_;
    std::vector<cLink*> links_;
    std::map<const cNode*, int> nodeIds_;
    std::map<const cLink*, int> linkIds_;
    std::ostream& out_;
};

// The size and an FNV-1a hash of the bytes.
class ByteHash
{
public:
    void Add(std::string_view bytes)
    {
        for (const char byte : bytes)
        {
            hash_ = (hash_ ^ static_cast<unsigned char>(byte)) * 1099511628211ull;
        }
        size_ += bytes.size();
    }

    std::string Text() const { return std::to_string(size_) + " bytes, hash " + std::to_string(hash_); }

private:
    std::uint64_t hash_ = 14695981039346656037ull;
    std::size_t size_ = 0;
};

// An output stream that keeps only the hash of what it is given: the text
// of a large layout's outcome is hundreds of megabytes.
class HashingBuffer : public std::streambuf
{
public:
    const ByteHash& Hash() const { return hash_; }

protected:
    int_type overflow(int_type c) override
    {
        if (c != traits_type::eof())
        {
            const char byte = traits_type::to_char_type(c);
            hash_.Add(std::string_view(&byte, 1));
        }
        return traits_type::not_eof(c);
    }

    std::streamsize xsputn(const char* bytes, std::streamsize count) override
    {
        hash_.Add(std::string_view(bytes, static_cast<std::size_t>(count)));
        return count;
    }

private:
    ByteHash hash_;
};

class LayoutLoadOutcomeTest : public ProgramSandbox
{
protected:
    std::string Stored(void (*lay)(LayoutBuilder&))
    {
        const auto built = cTrackDoc::MakeTemporary();
        LayoutBuilder builder(*built);
        lay(builder);
        platform::Archive archive = platform::Archive::StoreToMemory();
        built->SerializeLayout(archive, true);
        return archive.Bytes();
    }

    static std::string StoredText(const std::string& bytes)
    {
        ByteHash hash;
        hash.Add(bytes);
        return "stored " + hash.Text() + "\n";
    }

    static std::string StoreLayout(cTrackDoc& document)
    {
        platform::Archive archive = platform::Archive::StoreToMemory();
        document.SerializeLayout(archive, true);
        return archive.Bytes();
    }

    static std::string Recorded(const std::string& name)
    {
        std::ifstream file(std::filesystem::path(VIREON_TEST_DATA) / "layout-load" / (name + ".txt"),
                           std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
};

TEST_F(LayoutLoadOutcomeTest, LoadedNetworkIsTheRecordedOne)
{
    struct Case
    {
        const char* name;
        void (*lay)(LayoutBuilder&);
    };
    for (const Case& c : {Case{"junctions-and-crossings", LayJunctionsAndCrossings},
                          Case{"wandering-lines", LayWanderingLines}})
    {
        SCOPED_TRACE(c.name);
        const std::string bytes = Stored(c.lay);
        const auto loaded = cTrackDoc::MakeTemporary();
        {
            platform::Archive archive = platform::Archive::LoadFromMemory(bytes);
            ASSERT_TRUE(loaded->SerializeLayout(archive, false));
            EXPECT_EQ(archive.BytesLeft(), 0u);
        }
        // What the loaded layout stores is part of the outcome: the crossing
        // flags of its links, for one, follow what the load found.
        platform::Archive again = platform::Archive::StoreToMemory();
        loaded->SerializeLayout(again, true);
        EXPECT_TRUE(again.Bytes() == bytes) << "the layout as laid";
        const std::string outcome = OutcomeText::Of(*loaded) + StoredText(again.Bytes());
        if (const char* folder = std::getenv("VIREON_RECORD_LOAD_OUTCOME"))
        {
            std::ofstream(std::filesystem::path(folder) / (std::string(c.name) + ".txt"), std::ios::binary)
                << outcome;
            continue;
        }
        // Compared line by line, so that a difference names its link or node.
        std::istringstream expected(Recorded(c.name));
        std::istringstream actual(outcome);
        std::string expectedLine;
        std::string actualLine;
        int line = 0;
        int differences = 0;
        while (differences < 10)
        {
            const bool moreExpected = static_cast<bool>(std::getline(expected, expectedLine));
            const bool moreActual = static_cast<bool>(std::getline(actual, actualLine));
            if (!moreExpected && !moreActual)
                break;
            ++line;
            if (!moreExpected || !moreActual || expectedLine != actualLine)
            {
                ++differences;
                ADD_FAILURE() << "line " << line
                              << "\n  recorded: " << (moreExpected ? expectedLine : "(end)")
                              << "\n  loaded:   " << (moreActual ? actualLine : "(end)");
            }
        }
        EXPECT_GT(line, 100) << "no recorded outcome";
    }
}

// The crossings a load finds are stored as each link's crossing flag: found
// on the geometry of the whole layout, they give back the flags they were
// found from, so a layout the program stored after a load comes back byte
// for byte.
TEST_F(LayoutLoadOutcomeTest, StoringALoadedLayoutGivesItsBytesBack)
{
    for (void (*lay)(LayoutBuilder&) : {LayJunctionsAndCrossings, LayWanderingLines})
    {
        const auto loadAndStore = [](const std::string& bytes)
        {
            const auto loaded = cTrackDoc::MakeTemporary();
            platform::Archive archive = platform::Archive::LoadFromMemory(bytes);
            EXPECT_TRUE(loaded->SerializeLayout(archive, false));
            platform::Archive again = platform::Archive::StoreToMemory();
            loaded->SerializeLayout(again, true);
            return again.Bytes();
        };
        const std::string stored = loadAndStore(Stored(lay));
        const std::string storedAgain = loadAndStore(stored);
        ASSERT_EQ(storedAgain.size(), stored.size());
        const auto differ = std::mismatch(storedAgain.begin(), storedAgain.end(), stored.begin());
        EXPECT_EQ(differ.first, storedAgain.end())
            << "first different byte at " << differ.first - storedAgain.begin();
    }
}

// A load leaves each curve to be measured once every link is in, side by
// side; a merge joins the links one by one, each join measuring the curves
// it changes at once. Merged into a new layout, the network comes out the
// same, down to the order of the map lists, the frogs and the lowest height,
// also where a damaged link makes the load join the links after it one by
// one.
TEST_F(LayoutLoadOutcomeTest, CurvesMeasuredOnceAllLinksAreInAreThoseOfJoiningOneByOne)
{
    struct Case
    {
        const char* name;
        void (*lay)(LayoutBuilder&);
        // What the outcome shows of the case.
        const char* shows;
    };
    for (const Case& c : {Case{"junctions and crossings", LayJunctionsAndCrossings, "  crossing "},
                          Case{"wandering lines", LayWanderingLines, "  crossing "},
                          // The damaged link's nodes, moved apart.
                          Case{"damaged heading", LayWanderingLinesWithDamagedHeading, " at 20000 20000 0 "}})
    {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = folder_.Write("layout.trk3", Stored(c.lay));
        const auto loaded = cTrackDoc::MakeTemporary();
        ASSERT_TRUE(loaded->LoadFromFile(file.string()));
        const auto merged = cTrackDoc::MakeTemporary();
        ASSERT_TRUE(merged->MergeFile(file.string()));
        const std::string outcome = OutcomeText::Of(*loaded);
        EXPECT_NE(outcome.find(c.shows), std::string::npos);
        std::istringstream fromLoad(outcome);
        std::istringstream fromMerge(OutcomeText::Of(*merged));
        std::string loadLine;
        std::string mergeLine;
        for (int line = 1; std::getline(fromLoad, loadLine); ++line)
        {
            ASSERT_TRUE(std::getline(fromMerge, mergeLine)) << "line " << line;
            ASSERT_EQ(loadLine, mergeLine) << "line " << line;
        }
        EXPECT_FALSE(std::getline(fromMerge, mergeLine));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(loaded->GetLowestHeight()),
                  std::bit_cast<std::uint32_t>(merged->GetLowestHeight()));
    }
}

// The layouts the layout file benchmark measures, too large to keep their
// outcome as text: its size and hash are recorded instead, beside those of
// the bytes the loaded layout stores. The loads the benchmark times must
// leave exactly this network behind.
TEST_F(LayoutLoadOutcomeTest, BenchmarkLayoutsLoadAsRecorded)
{
    std::string outcome;
    for (const int links : {100000, 200000})
    {
        std::string bytes;
        {
            const WanderingLinesLayout layout(links);
            bytes = StoreLayout(*layout.document);
        }
        const auto loaded = cTrackDoc::MakeTemporary();
        {
            platform::Archive archive = platform::Archive::LoadFromMemory(bytes);
            ASSERT_TRUE(loaded->SerializeLayout(archive, false));
        }
        HashingBuffer hashing;
        std::ostream text(&hashing);
        OutcomeText(*loaded, text).Write();
        const std::string again = StoreLayout(*loaded);
        EXPECT_TRUE(again == bytes) << links << " links: the layout as laid";
        outcome += std::to_string(links) + " links: network " + hashing.Hash().Text() + ", " + StoredText(again);
    }
    if (const char* folder = std::getenv("VIREON_RECORD_LOAD_OUTCOME"))
    {
        std::ofstream(std::filesystem::path(folder) / "benchmark-layouts.txt", std::ios::binary) << outcome;
        return;
    }
    EXPECT_EQ(outcome, Recorded("benchmark-layouts"));
}

} // namespace
