#include "app/DifferentialMerge.h"

#include "app/Cell.h"
#include "app/LayoutView.h"
#include "app/TrackDoc.h"
#include "common/XmlEscape.h"
#include "common/XmlNode.h"
#include "features/Feature.h"
#include "features/Reverse.h"
#include "features/Stop.h"
#include "features/Tunnel.h"
#include "library/OHLEList.h"
#include "library/TrackList.h"
#include "network/Link.h"
#include "network/Node.h"
#include "network/NodeConnection.h"
#include "platform/core/Host.h"
#include "platform/core/Strings.h"
#include "platform/zip/ZipError.h"
#include "platform/zip/ZipReader.h"
#include "signalling/PointIndicator.h"
#include "signalling/Signal.h"
#include "terrain/SceneryItem.h"
#include "terrain/SceneryTypeTable.h"
#include "terrain/Terrain.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace
{

// The writer finds a node of the other layout within this distance.
constexpr float MergedNodeDistance = 1.0f;
// A scenery item takes its height from a node this close.
constexpr float SceneryNodeDistance = 2.0f;
// The reach of a scenery item standing on a node, which moving the node
// would take along.
constexpr float SceneryOnNodeReach = 0.5f;

// Every value of the element named `name` (its repeated simple children),
// decoded, in file order.
std::vector<std::string> Values(const cXmlNode& element, std::string_view name)
{
    std::vector<std::string> values;
    for (int i = 0; i < element.GetValueCount(); ++i)
    {
        if (platform::EqualsNoCase(element.GetNameAt(i), name))
        {
            values.push_back(DecodeXmlText(element.GetValueAt(i)));
        }
    }
    return values;
}

std::string Text(const cXmlNode& element, std::string_view name)
{
    return DecodeXmlText(element.GetValue(name));
}

bool HasPosition(const cXmlNode& element, const char* xName = "x", const char* yName = "y")
{
    return std::isfinite(element.GetNumber(xName)) && std::isfinite(element.GetNumber(yName));
}

float Number(const cXmlNode& element, std::string_view name)
{
    return static_cast<float>(element.GetNumber(name));
}

// A byte from a number of someone else's file: cut towards zero and held
// inside the byte's range.
std::uint8_t WholeByte(double value)
{
    return static_cast<std::uint8_t>(std::trunc(std::clamp(value, 0.0, 255.0)));
}

struct LabelledCell
{
    std::uint16_t x;
    std::uint16_t y;
};

// The cell a Label element names by its indices, cut to whole numbers;
// none when they lie outside the map.
std::optional<LabelledCell> LabelledCellOf(const cXmlNode& element)
{
    const double x = std::trunc(element.GetNumber("x"));
    const double y = std::trunc(element.GetNumber("y"));
    constexpr double LastIndex = std::numeric_limits<std::uint16_t>::max();
    if (!(x >= 0.0 && x <= LastIndex && y >= 0.0 && y <= LastIndex))
    {
        return std::nullopt;
    }
    return LabelledCell{static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y)};
}

cFeature* FirstFeatureOfType(cNode& node, const std::string& type)
{
    for (cFeature* feature = node.GetFirstFeature(); feature != nullptr; feature = feature->GetNext())
    {
        if (feature->IsType(type))
        {
            return feature;
        }
    }
    return nullptr;
}

// The kinds a merge may create; every other kind only changes where the node
// has one already.
cFeature* CreateFeature(cTrackDoc& document, const std::string& type, float x, float y)
{
    const std::string kind = platform::ToLower(type);
    if (kind == "stop")
    {
        return new cStop(&document, x, y);
    }
    if (kind == "reverse")
    {
        return new cReverse(&document, x, y);
    }
    if (kind == "tunnel")
    {
        return new cTunnel(&document, x, y);
    }
    return nullptr;
}

class DifferenceMerge
{
public:
    DifferenceMerge(cTrackDoc& document, const cXmlNode& root) : document_(document), root_(root) {}

    void Apply();

private:
    template <typename Apply> void ForEach(std::string_view tag, Apply&& apply)
    {
        for (int i = 0; i < root_.GetChildCount(); ++i)
        {
            const cXmlNode* element = root_.GetChild(i);
            if (platform::EqualsNoCase(element->GetTag(), tag))
            {
                apply(*element);
            }
        }
    }

    cNode* NodeAt(float x, float y) { return document_.FindNearestNode(x, y, MergedNodeDistance); }
    cNode* NodeAtOrNew(float x, float y);
    void DeleteLink(const cXmlNode& element);
    void DeleteNode(const cXmlNode& element);
    void MergeNode(const cXmlNode& element);
    void PlaceNode(cNode& node, float x, float y, float z);
    void MergeFeatures(cNode& node, const cXmlNode& element);
    void MergeLink(const cXmlNode& element);
    void MergeRoute(const cXmlNode& element);
    void MergeLabel(const cXmlNode& element);
    void AddScenery(const cXmlNode& element);
    void DeleteScenery(const cXmlNode& element);
    void AddTerrainPoint(const cXmlNode& element);
    void EraseTerrainPoints(const cXmlNode& element);

    cTrackDoc& document_;
    // Terrain points this merge erased, by index.
    std::unordered_set<std::size_t> erasedPoints_;
    const cXmlNode& root_;
};

void DifferenceMerge::Apply()
{
    ForEach("DeleteLink", [this](const cXmlNode& element) { DeleteLink(element); });
    ForEach("DeleteNode", [this](const cXmlNode& element) { DeleteNode(element); });
    ForEach("Node", [this](const cXmlNode& element) { MergeNode(element); });
    ForEach("Link", [this](const cXmlNode& element) { MergeLink(element); });
    ForEach("Route", [this](const cXmlNode& element) { MergeRoute(element); });
    // A point raised or moved a little is written as its new point and the
    // erasure of the old one: erasing first keeps the new point.
    ForEach("DeleteTerrain", [this](const cXmlNode& element) { EraseTerrainPoints(element); });
    for (int i = 0; i < root_.GetChildCount(); ++i)
    {
        const cXmlNode& element = *root_.GetChild(i);
        const std::string& tag = element.GetTag();
        if (platform::EqualsNoCase(tag, "Label"))
            MergeLabel(element);
        else if (platform::EqualsNoCase(tag, "Scenery"))
            AddScenery(element);
        else if (platform::EqualsNoCase(tag, "DeleteScenery"))
            DeleteScenery(element);
        else if (platform::EqualsNoCase(tag, "Terrain"))
            AddTerrainPoint(element);
    }
}

cNode* DifferenceMerge::NodeAtOrNew(float x, float y)
{
    if (cNode* node = NodeAt(x, y))
    {
        return node;
    }
    cCell* cell = document_.GetCell(x, y, true);
    if (cell == nullptr)
    {
        return nullptr;
    }
    auto* node = new cNode(&document_, x, y);
    cell->AddNode(node);
    return node;
}

void DifferenceMerge::DeleteLink(const cXmlNode& element)
{
    if (!HasPosition(element, "x1", "y1") || !HasPosition(element, "x2", "y2"))
    {
        return;
    }
    cNode* node = NodeAt(Number(element, "x1"), Number(element, "y1"));
    cLink* link = node != nullptr ? node->LinkToward(Number(element, "x2"), Number(element, "y2")) : nullptr;
    if (link != nullptr)
    {
        document_.KeepRemovedLink(link);
        link->Unhook();
    }
}

void DifferenceMerge::DeleteNode(const cXmlNode& element)
{
    if (!HasPosition(element))
    {
        return;
    }
    cNode* node = NodeAt(Number(element, "x"), Number(element, "y"));
    if (node == nullptr)
    {
        return;
    }
    if (cCell* cell = document_.GetCell(node->GetX(), node->GetY(), false))
    {
        cell->DeleteNode(document_, node);
    }
}

void DifferenceMerge::MergeNode(const cXmlNode& element)
{
    if (!HasPosition(element))
    {
        return;
    }
    const float x = Number(element, "x");
    const float y = Number(element, "y");
    cNode* node = NodeAtOrNew(x, y);
    if (node == nullptr)
    {
        return;
    }
    const float z = Number(element, "z");
    PlaceNode(*node, x, y, std::isfinite(z) ? z : node->GetZ());

    if (const double ohle = element.GetNumber("ohle"); !std::isnan(ohle))
        node->SetWireHeight(static_cast<float>(ohle));
    if (const double alpha = element.GetNumber("alpha"); !std::isnan(alpha))
        node->SetHeading(alpha);
    if (const double cant = element.GetNumber("cant"); !std::isnan(cant))
        node->SetCant(static_cast<float>(cant));
    if (const double lock = element.GetNumber("lock"); !std::isnan(lock))
        node->SetLock(lock == 1.0 ? 1 : 0);
    if (const double spring = element.GetNumber("spring"); !std::isnan(spring))
        node->SetSpring(spring == 1.0);

    const cXmlNode* pointLink = element.FindChild("pointlink");
    if (pointLink != nullptr && pointLink->GetNumber("x") > 0.0 && pointLink->GetNumber("y") > 0.0)
    {
        if (const cNode* linked = NodeAtOrNew(Number(*pointLink, "x"), Number(*pointLink, "y")))
        {
            node->LinkPoints(linked);
        }
    }

    for (const std::string& type : Values(element, "deletefeature"))
    {
        if (cFeature* feature = FirstFeatureOfType(*node, type))
        {
            node->RemoveFeature(feature, true);
        }
    }
    MergeFeatures(*node, element);
    node->Update();
}

// The node takes exactly the stated position. Scenery standing on it stays
// where it is: the file moves scenery by elements of its own, which would
// otherwise find it moved already and place it a second time.
void DifferenceMerge::PlaceNode(cNode& node, float x, float y, float z)
{
    if (node.GetX() == x && node.GetY() == y)
    {
        node.SetZ(z);
        return;
    }
    cCell* cell = document_.GetCell(node.GetX(), node.GetY(), false);
    std::vector<std::unique_ptr<cSceneryItem>> standing;
    if (cell != nullptr)
    {
        for (cSceneryItem* item = cell->FindSceneryNear(node.GetX(), node.GetY(), false, SceneryOnNodeReach);
             item != nullptr;
             item = cell->FindSceneryNear(node.GetX(), node.GetY(), false, SceneryOnNodeReach))
        {
            standing.push_back(cell->RemoveScenery(item));
        }
    }
    node.MoveTo(x, y, z, node.GetHeading(), node.GetGradientAngle(), false);
    for (std::unique_ptr<cSceneryItem>& item : standing)
    {
        cell->AddScenery(std::move(item));
    }
}

void DifferenceMerge::MergeFeatures(cNode& node, const cXmlNode& element)
{
    for (int i = 0; i < element.GetChildCount(); ++i)
    {
        const cXmlNode& child = *element.GetChild(i);
        // A point indicator has an element of its own kind, so that it
        // never reads into the signal of its node.
        const bool signal = platform::EqualsNoCase(child.GetTag(), "Signal");
        const bool indicator = platform::EqualsNoCase(child.GetTag(), "PointInd");
        if (!signal && !indicator && !platform::EqualsNoCase(child.GetTag(), "Feature"))
        {
            continue;
        }
        const std::string type = signal || indicator ? child.GetTag() : Text(child, "type");
        cFeature* feature = FirstFeatureOfType(node, type);
        if (feature == nullptr && (signal || indicator))
        {
            // The signal puts itself on the nearest node, which is this one
            // unless the node is not yet where nodes are looked up.
            const bool placesItself = document_.FindNearestNode(node.GetX(), node.GetY(), 2.0f) != nullptr;
            feature = signal ? new cSignal(&document_, node.GetX(), node.GetY())
                             : new cPointIndicator(&document_, node.GetX(), node.GetY());
            if (!placesItself)
            {
                node.AddFeature(feature);
            }
        }
        else if (feature == nullptr)
        {
            feature = CreateFeature(document_, type, node.GetX(), node.GetY());
            if (feature == nullptr)
            {
                continue;
            }
            node.AddFeature(feature);
        }
        feature->ReadXml(child);
    }
}

void DifferenceMerge::MergeLink(const cXmlNode& element)
{
    if (!HasPosition(element, "x1", "y1") || !HasPosition(element, "x2", "y2"))
    {
        return;
    }
    const float x2 = Number(element, "x2");
    const float y2 = Number(element, "y2");
    cNode* start = NodeAtOrNew(Number(element, "x1"), Number(element, "y1"));
    cNode* end = NodeAtOrNew(x2, y2);
    // A link leaving and entering one node would trap every walk along it.
    if (start == nullptr || end == nullptr || start == end)
    {
        return;
    }
    cLink* link = start->LinkToward(x2, y2);
    if (link == nullptr)
    {
        // A node takes four links at each end; a link joined at one end only
        // would be lost by the next save, so one a node has no room for is
        // passed over.
        if (!start->HasRoomToward(*end) || !end->HasRoomToward(*start))
        {
            return;
        }
        link = new cLink(&document_, document_.GetTrackLayingDefaults(), start, end);
    }

    if (const double width = element.GetNumber("width"); !std::isnan(width))
        link->SetCutWidth(static_cast<float>(width));
    if (const double space = element.GetNumber("space"); !std::isnan(space))
        link->SetPostSpacing(static_cast<float>(space));
    if (const double speed = element.GetNumber("speed"); !std::isnan(speed))
        link->SetLimit(static_cast<float>(speed));
    TrackLayingSettings settings;
    cLink::ApplyFlags flags{false, false, false, false, false, false, false, false, false, false};
    if (const double dark = element.GetNumber("dark"); !std::isnan(dark))
    {
        settings.dark = WholeByte(dark);
        flags.dark = true;
    }
    if (const double light = element.GetNumber("light"); !std::isnan(light))
    {
        settings.lit = WholeByte(light);
        flags.lit = true;
    }
    if (const std::string ohleType = Text(element, "ohletype"); !ohleType.empty())
    {
        settings.ohleTypeId = OhleTypeList.GetIdByName(ohleType);
        flags.ohleType = true;
    }
    link->ApplyOptions(settings, &flags);
    const auto flag = [&element](const char* name) -> int
    {
        const std::string value = element.GetValue(name);
        return value == "0" ? 0 : value == "1" ? 1 : -1;
    };
    if (const int cutting = flag("cutting"); cutting >= 0)
        link->SetAutoCut(static_cast<std::uint8_t>(cutting));
    if (const int smoke = flag("smoke"); smoke >= 0)
        link->SetSmoke(smoke);
    if (const int ohle = flag("ohle"); ohle >= 0)
        link->SetOHLE(ohle == 1);
    if (const std::string type = Text(element, "type"); !type.empty())
        link->SetType(TrackTypeList.GetIdByName(type));

    cSceneryTypeTable* table = document_.GetSceneryTypeTable();
    for (const std::string& name : Values(element, "scenery"))
    {
        if (table != nullptr && !name.empty())
        {
            link->AttachScenery(new cSceneryItem(static_cast<std::uint16_t>(table->FindOrAdd(name))));
        }
    }
    for (const std::string& name : Values(element, "deletescenery"))
    {
        link->RemoveScenery(document_, name);
    }
    // What the view built of the link shows its old type, wires and scenery.
    if (LayoutView* view = document_.GetTrackView())
    {
        view->RebuildLink(link);
    }
}

void DifferenceMerge::MergeRoute(const cXmlNode& element)
{
    if (!HasPosition(element))
    {
        return;
    }
    cNode* node = NodeAt(Number(element, "x"), Number(element, "y"));
    const cXmlNode* from = element.FindChild("from");
    if (node == nullptr || from == nullptr || !HasPosition(*from))
    {
        return;
    }
    const cLink* fromLink = node->LinkToward(Number(*from, "x"), Number(*from, "y"));
    cNodeConnection* connection = fromLink != nullptr ? node->FindConnection(fromLink) : nullptr;
    if (connection == nullptr)
    {
        return;
    }
    const cXmlNode* byDefault = element.FindChild("default");
    if (byDefault != nullptr && HasPosition(*byDefault))
    {
        const cLink* defaultLink = node->LinkToward(Number(*byDefault, "x"), Number(*byDefault, "y"));
        for (int end = 0; end < cNode::EndCount && defaultLink != nullptr; ++end)
        {
            for (int slot = 0; slot < cNode::SlotCount; ++slot)
            {
                if (node->GetLink(end, slot) == defaultLink)
                {
                    connection->defaultSlot = static_cast<std::uint8_t>(slot);
                    break;
                }
            }
        }
    }
    connection->conditions[cNodeConnection::OtherRoute] = Text(element, "other");
    connection->conditions[cNodeConnection::Alternate] = Text(element, "alt");
    connection->conditions[cNodeConnection::FreeRoute] = Text(element, "free");
    connection->conditions[cNodeConnection::ToStock] = Text(element, "stock");
}

void DifferenceMerge::MergeLabel(const cXmlNode& element)
{
    const std::optional<LabelledCell> at = LabelledCellOf(element);
    if (!at)
    {
        return;
    }
    const std::string text = cCell::LabelText(Text(element, "text"));
    // An empty text stands for a label the changed layout no longer has.
    cCell* cell = document_.GetCellByIndex(at->x, at->y, !text.empty());
    if (cell != nullptr)
    {
        cell->SetLabel(text);
    }
}

void DifferenceMerge::AddScenery(const cXmlNode& element)
{
    const std::string type = Text(element, "type");
    cSceneryTypeTable* table = document_.GetSceneryTypeTable();
    if (!HasPosition(element) || type.empty() || table == nullptr)
    {
        return;
    }
    const float x = Number(element, "x");
    const float y = Number(element, "y");
    cCell* cell = document_.GetCell(x, y, true);
    if (cell == nullptr)
    {
        return;
    }
    float height = 0.0f;
    if (const cNode* node = document_.FindNearestNode(x, y, SceneryNodeDistance))
    {
        height = node->GetZ();
    }
    else if (!document_.GetTerrainHeight(x, y, height))
    {
        height = 0.0f;
    }
    auto item = std::make_unique<cSceneryItem>(static_cast<std::uint16_t>(table->FindOrAdd(type)));
    item->SetPosition(x, y, height);
    if (const double angle = element.GetNumber("a"); std::isfinite(angle))
    {
        item->SetAngle(static_cast<float>(angle));
    }
    cell->AddScenery(std::move(item));
}

void DifferenceMerge::DeleteScenery(const cXmlNode& element)
{
    if (!HasPosition(element))
    {
        return;
    }
    cSceneryItem* item = document_.FindMatchingScenery(Number(element, "x"), Number(element, "y"),
                                                       Number(element, "a"), Text(element, "type"));
    cCell* cell = item != nullptr ? document_.GetCell(item->GetX(), item->GetY(), false) : nullptr;
    if (cell == nullptr)
    {
        return;
    }
    document_.RemoveSceneryFromRenderList(item);
    cell->RemoveScenery(item);
}

void DifferenceMerge::AddTerrainPoint(const cXmlNode& element)
{
    const double z = element.GetNumber("z");
    if (cTerrain* terrain = document_.GetTerrain();
        terrain != nullptr && HasPosition(element) && std::isfinite(z))
    {
        const float x = Number(element, "x");
        const float y = Number(element, "y");
        // The new form of a point this merge erased takes the old one's
        // place instead of being refused as its duplicate.
        const std::int64_t duplicate = terrain->FindPointNear(x, y);
        if (duplicate >= 0 && erasedPoints_.contains(static_cast<std::size_t>(duplicate)))
        {
            terrain->RestoreUserPoint(static_cast<std::size_t>(duplicate), x, y, static_cast<float>(z));
            return;
        }
        terrain->AddPoint(x, y, static_cast<float>(z), cTerrain::UserPoint, "", 0);
    }
}

void DifferenceMerge::EraseTerrainPoints(const cXmlNode& element)
{
    if (cTerrain* terrain = document_.GetTerrain(); terrain != nullptr && HasPosition(element))
    {
        const std::vector<std::size_t> erased = terrain->ErasePointsNear(Number(element, "x"), Number(element, "y"));
        erasedPoints_.insert(erased.begin(), erased.end());
    }
}

// A differential's text grows with the layouts compared, and long texts
// repeated (a label on many cells) pack into next to nothing; what a merge
// builds is bounded below, element by element. Beyond this the file is not
// unpacked at all: the XML of a layout of several hundred thousand nodes
// compared with an empty one.
constexpr std::uint64_t MostDifferentialBytes = std::uint64_t{256} << 20;

// Every element a differential holds names its own position, so elements
// repeated are rare and its items (elements and values) take up at least a
// few bytes each in the archive: the densest seen, rows of track laid a unit
// apart with a stop or a signal on every node, hold three items to the
// archive byte. A file that unpacks to more is refused while it is read.
constexpr std::uint64_t MostItemsPerArchiveByte = 8;
constexpr std::uint64_t ItemsOfAnyFile = std::uint64_t{1} << 16;

// Root elements the merge reads; every other root element or value is
// passed over, and a differential holds none.
constexpr std::string_view MergedTags[] = {"DeleteLink", "DeleteNode",   "Node",          "Link",
                                           "Route",      "Label",        "DeleteScenery", "Scenery",
                                           "Terrain",    "DeleteTerrain"};
constexpr int MostUnusedElements = 1000;
// A cell's label is written once, by the pass that finds it taken away or
// by the pass that finds it there.
constexpr int MostLabelsPerCell = 1;

// Tells, as the root of a differential is read, what no differential holds:
// more elements than its archive's size allows, elements the merge does not
// use, or labels over and over for one cell. The reason is kept for the
// message.
class DifferentialCensus
{
public:
    explicit DifferentialCensus(std::uint64_t archiveSize) : archiveSize_(archiveSize) {}

    cXmlNode::Limits Limits()
    {
        cXmlNode::Limits limits;
        limits.mostItems = static_cast<std::size_t>(
            std::min<std::uint64_t>(archiveSize_ * MostItemsPerArchiveByte + ItemsOfAnyFile, SIZE_MAX));
        limits.admit = [this](const cXmlNode& root) { return Admit(root); };
        return limits;
    }

    // Why the file was refused, once the read stopped at a limit.
    std::string Reason(const cXmlNode::Limits& limits) const
    {
        if (!reason_.empty())
        {
            return reason_;
        }
        return platform::Format("it holds more than %llu elements, more than a differential file of %llu "
                                "bytes can hold",
                                static_cast<unsigned long long>(limits.mostItems),
                                static_cast<unsigned long long>(archiveSize_));
    }

private:
    bool Admit(const cXmlNode& root)
    {
        if (root.GetValueCount() > values_)
        {
            values_ = root.GetValueCount();
            return Unused();
        }
        const cXmlNode& element = *root.GetChild(root.GetChildCount() - 1);
        const std::string& tag = element.GetTag();
        if (std::none_of(std::begin(MergedTags), std::end(MergedTags),
                         [&tag](std::string_view merged) { return platform::EqualsNoCase(tag, merged); }))
        {
            return Unused();
        }
        if (!platform::EqualsNoCase(tag, "Label"))
        {
            return true;
        }
        const std::optional<LabelledCell> at = LabelledCellOf(element);
        if (!at)
        {
            return Unused();
        }
        if (++labels_[std::uint32_t{at->x} << 16 | at->y] <= MostLabelsPerCell)
        {
            return true;
        }
        reason_ = platform::Format("it labels the cell (%d, %d) more than once, as no differential file does",
                                   int{at->x}, int{at->y});
        return false;
    }

    bool Unused()
    {
        if (++unused_ <= MostUnusedElements)
        {
            return true;
        }
        reason_ = platform::Format("it holds more than %d elements that are no part of a differential file",
                                   MostUnusedElements);
        return false;
    }

    std::uint64_t archiveSize_;
    int values_ = 0;
    int unused_ = 0;
    std::unordered_map<std::uint32_t, int> labels_;
    std::string reason_;
};

// The XML document of a differential archive: its first entry, which the
// writer names after the file with ".xml" added. Renaming the file keeps the
// entry's name, so only its ending is asked for; an archive of anything else
// is no differential file.
std::string ReadDifferentialEntry(const std::string& archivePath)
{
    platform::ZipReader zip(archivePath);
    constexpr std::string_view Ending = ".trkd.xml";
    if (zip.Entries().empty())
    {
        throw platform::ZipError(archivePath + ": holds no file");
    }
    const std::string& name = zip.Entries().front().name;
    if (name.size() < Ending.size() ||
        !platform::EqualsNoCase(std::string_view(name).substr(name.size() - Ending.size()), Ending))
    {
        throw platform::ZipError(archivePath + ": holds \"" + name + "\", not a differential layout");
    }
    if (zip.Entries().front().size > MostDifferentialBytes)
    {
        throw platform::ZipError(
            platform::Format("%s: unpacks to %llu bytes, more than the %llu a differential file may hold",
                             archivePath.c_str(), static_cast<unsigned long long>(zip.Entries().front().size),
                             static_cast<unsigned long long>(MostDifferentialBytes)));
    }
    // The size declared may be false; the reader stops where it is passed.
    return zip.Read(0, MostDifferentialBytes);
}

// The last bytes of a text but blanks, enough to hold an element's end tag.
std::string EndOfText(std::string_view text)
{
    constexpr std::size_t MostKept = 4096;
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    if (last == std::string_view::npos)
    {
        return {};
    }
    const std::size_t first = last + 1 > MostKept ? last + 1 - MostKept : 0;
    return std::string(text.substr(first, last + 1 - first));
}

bool EndsWithEndTag(std::string_view ending, const std::string& tag)
{
    return ending.ends_with("</" + tag + ">");
}

void ShowMergeFailure(const std::string& text)
{
    platform::ShowMessage(text + "\nThe layout was not changed.", platform::MessageButtons::Ok,
                          platform::MessageIcon::Error);
}

} // namespace

void ApplyDifferential(cTrackDoc& document, const cXmlNode& root)
{
    DifferenceMerge(document, root).Apply();
}

bool MergeDifferential(cTrackDoc& document, const std::string& path)
{
    if (LayoutView* view = document.GetTrackView())
    {
        view->StopWorker();
    }
    // The whole file is read before anything is applied: half a file would
    // apply its deletions without what replaces them.
    cXmlNode root;
    try
    {
        std::string text = ReadDifferentialEntry(path);
        // The reader takes the end of the text for the end of every open
        // element; a file cut short must not pass for a whole one.
        const std::string ending = EndOfText(text);
        DifferentialCensus census(std::filesystem::file_size(path));
        cXmlNode::Limits limits = census.Limits();
        if (root.LoadText(std::move(text), limits) != 0)
        {
            ShowMergeFailure(limits.reached ? "The differential file is refused: " + census.Reason(limits) +
                                                  ": " + platform::FileNameInText(path)
                                            : "The differential file is damaged (" + root.GetError() +
                                                  "): " + platform::FileNameInText(path));
            return false;
        }
        if (!EndsWithEndTag(ending, root.GetTag()))
        {
            ShowMergeFailure("The differential file is damaged (it ends before its last element): " +
                             platform::FileNameInText(path));
            return false;
        }
    }
    catch (const std::exception& error)
    {
        // The error names the file.
        ShowMergeFailure(std::string("The differential file cannot be read.\n") +
                         platform::FileNameInText(error.what()));
        return false;
    }
    ApplyDifferential(document, root);
    document.SetModifiedFlag();
    return true;
}
