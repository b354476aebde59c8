#include "network/Node.h"

#include "app/LayoutGlobals.h"
#include "app/TrackDoc.h"
#include "common/ProgramLog.h"
#include "features/Feature.h"
#include "library/OHLEList.h"
#include "library/TrackList.h"
#include "network/Link.h"
#include "network/NodeConnection.h"
#include "network/PlanGeometry.h"
#include "platform/core/Archive.h"
#include "platform/core/Host.h"
#include "platform/core/Strings.h"
#include "terrain/SceneryItem.h"

#include <algorithm>
#include <array>
#include <memory>
#include <span>
#include <vector>

struct cNode::ChainLoad
{
    cTrackDoc* document = nullptr;
    std::vector<cNode*> nodes;
    std::vector<cLink*> madeLinks;

    // The node within 2.0 of (x, y), strictly closer: the map's answer or a
    // node of this chain, which is not in its cell until the whole record
    // has loaded. Like the map's search, it looks at the first 99 nodes of
    // the chain only.
    cNode* FindFarNode(float x, float y, const cNode* self) const
    {
        constexpr float Radius = 2.0f;
        constexpr std::size_t NodesSearched = 99;
        cNode* nearest = document != nullptr ? document->FindNearestNode(x, y, Radius) : nullptr;
        float best = nearest != nullptr ? PlanDistance(x, y, nearest->x_, nearest->y_) : Radius;
        for (std::size_t index = 0; index < nodes.size() && index < NodesSearched; ++index)
        {
            cNode* node = nodes[index];
            const float distance = PlanDistance(x, y, node->x_, node->y_);
            if (node != self && distance < best)
            {
                best = distance;
                nearest = node;
            }
        }
        return nearest != self ? nearest : nullptr;
    }

    static bool AreJoined(const cNode* node, const cNode* other)
    {
        for (const auto& end : node->connections_)
        {
            for (const cNodeConnection* connection : end)
            {
                if (connection != nullptr && connection->GetFarNode(node) == other)
                {
                    return true;
                }
            }
        }
        return false;
    }

    void UndoLinks()
    {
        for (cLink* link : madeLinks)
        {
            link->Unhook();
            delete link;
        }
        madeLinks.clear();
    }
};

namespace
{

constexpr std::uint8_t SpringFlag = 0x02;
constexpr std::uint8_t HighestSlot = 3;

std::uint8_t ValidSlot(std::uint8_t slot)
{
    return slot <= HighestSlot ? slot : 0;
}

// The old link entries' small values: an int before version 25, a byte since.
std::int32_t ReadOldValue(platform::Archive& archive)
{
    if (LayoutFileVersion < LayoutVersion::OldLinkValuesAsBytes)
    {
        std::int32_t value = 0;
        archive >> value;
        return value;
    }
    std::uint8_t value = 0;
    archive >> value;
    return value;
}

template <typename T> void Skip(platform::Archive& archive)
{
    T unused{};
    archive >> unused;
}

// One link entry of an old node record, read whole before anything is made.
struct OldLinkEntry
{
    bool startsHere = false;
    float farX = 0.0f;
    float farY = 0.0f;
    TrackLayingSettings settings;
    std::unique_ptr<cSceneryItem> scenery;

    void Read(platform::Archive& archive)
    {
        const int version = LayoutFileVersion;
        ReadOldValue(archive);
        if (version < LayoutVersion::OldLinkValuesAsBytes)
        {
            Skip<std::int32_t>(archive);
        }
        else if (version < LayoutVersion::OldLinkSpareValueDropped)
        {
            Skip<std::uint8_t>(archive);
        }
        startsHere = ReadOldValue(archive) != 0;
        settings.ohle = ReadOldValue(archive) != 0 ? 1 : 0;
        Skip<float>(archive);
        archive >> farX >> farY >> settings.trackTypeId;
        Skip<float>(archive);
        Skip<std::uint8_t>(archive);
        if (version >= LayoutVersion::OldLinkAutomaticCutting)
        {
            settings.automaticCutting = ReadOldValue(archive) != 0 ? 1 : 0;
        }
        if (version == LayoutVersion::OldLinkStrayByte)
        {
            Skip<std::uint8_t>(archive);
        }
        for (int text = 0; text < 5; ++text)
        {
            Skip<std::string>(archive);
        }
        if (version >= LayoutVersion::OhleTypes)
        {
            archive >> settings.postSpacing >> settings.ohleTypeId;
        }
        if (version >= LayoutVersion::OldLinkWidth)
        {
            archive >> settings.cutWidth;
        }
        if (version >= LayoutVersion::OldLinkScenery)
        {
            std::uint8_t sceneryFollows = 0;
            archive >> sceneryFollows;
            if (sceneryFollows != 0)
            {
                scenery = std::make_unique<cSceneryItem>();
                scenery->Serialize(archive);
            }
        }
        if (settings.trackTypeId != 0)
        {
            settings.trackTypeId = TrackTypeList.TranslateId(settings.trackTypeId);
        }
        if (settings.ohleTypeId != 0)
        {
            settings.ohleTypeId = OhleTypeList.TranslateId(settings.ohleTypeId);
        }
    }
};

void ReadFeatures(platform::Archive& archive, cNode* node, cTrackDoc* document)
{
    std::uint8_t follows = 0;
    archive >> follows;
    while (follows != 0)
    {
        cFeature reader;
        reader.ReadWriteFeature(archive, node, document);
        archive >> follows;
    }
}

} // namespace

void cNode::Serialize(platform::Archive& archive, cTrackDoc* document)
{
    CompactConnections();
    if (archive.IsStoring())
    {
        archive << x_ << y_ << z_ << lock_ << heading_ << gradientAngle_ << wireHeight_ << cant_;
        archive << selectedSlot_[0] << selectedSlot_[1] << linkedX_ << linkedY_;
        archive << static_cast<std::uint8_t>(spring_ != 0 ? SpringFlag : 0);
        for (cFeature* feature = features_; feature != nullptr; feature = feature->GetNext())
        {
            archive << std::uint8_t{1};
            feature->ReadWriteFeature(archive, this, document);
        }
        archive << std::uint8_t{0};
        return;
    }

    if (LayoutFileVersion < LayoutVersion::OldestReadable)
    {
        throw platform::ArchiveError("Old File cannot load - please notify Tallowind");
    }
    ChainLoad chain;
    chain.document = document;
    try
    {
        // The following nodes are read in a loop, not by recursion: a file
        // decides how long the chain is.
        cNode* node = this;
        for (;;)
        {
            if (LayoutFileVersion < LayoutVersion::LinkSection)
            {
                node->LoadOldRecord(archive, chain);
            }
            else
            {
                node->LoadRecord(archive, chain);
            }
            node->CompactConnections();
            chain.nodes.push_back(node);

            std::uint8_t another = 0;
            archive >> another;
            if (another == 0)
            {
                return;
            }
            auto* next = cNode::MakeForRecord(document);
            next->nextInCell_ = node->nextInCell_;
            node->nextInCell_ = next;
            node = next;
        }
    }
    catch (...)
    {
        // The cell frees the nodes; the links made to nodes outside the
        // record must not outlive them.
        chain.UndoLinks();
        throw;
    }
}

void cNode::LoadRecord(platform::Archive& archive, ChainLoad& chain)
{
    const int version = LayoutFileVersion;
    archive >> x_ >> y_ >> z_;
    if (version >= LayoutVersion::NodeLock)
    {
        archive >> lock_;
    }
    archive >> heading_ >> gradientAngle_;
    if (version < LayoutVersion::NodeWireHeightAsFloat)
    {
        double wireHeight = 0.0;
        archive >> wireHeight;
        wireHeight_ = static_cast<float>(wireHeight);
    }
    else
    {
        archive >> wireHeight_;
    }
    if (version >= LayoutVersion::NodeCant)
    {
        archive >> cant_;
    }
    archive >> selectedSlot_[0] >> selectedSlot_[1];
    selectedSlot_[0] = ValidSlot(selectedSlot_[0]);
    selectedSlot_[1] = ValidSlot(selectedSlot_[1]);
    if (version >= LayoutVersion::NodeLinkedPoints)
    {
        archive >> linkedX_ >> linkedY_;
        if (version < LayoutVersion::NodeFlagsByte)
        {
            Skip<std::int32_t>(archive);
            spring_ = 0;
        }
        else
        {
            std::uint8_t flags = 0;
            archive >> flags;
            spring_ = (flags & SpringFlag) != 0 ? 1 : 0;
        }
    }
    ReadFeatures(archive, this, chain.document);
}

void cNode::LoadOldRecord(platform::Archive& archive, ChainLoad& chain)
{
    const int version = LayoutFileVersion;
    archive >> heading_ >> wireHeight_ >> x_ >> y_;
    if (version >= LayoutVersion::NodeHeight)
    {
        archive >> z_ >> gradientAngle_;
    }
    if (version >= LayoutVersion::OldNodeSpareFloats)
    {
        Skip<float>(archive);
        Skip<float>(archive);
    }
    if (version >= LayoutVersion::OldNodeSelectedSlots)
    {
        archive >> selectedSlot_[0] >> selectedSlot_[1];
        selectedSlot_[0] = ValidSlot(selectedSlot_[0]);
        selectedSlot_[1] = ValidSlot(selectedSlot_[1]);
    }

    for (int end = 0; end < EndCount; ++end)
    {
        std::int32_t count = 0;
        archive >> count;
        if (count < 0 || static_cast<std::uint64_t>(count) > archive.BytesLeft())
        {
            throw platform::ArchiveError(
                platform::Format("Node at %.2f, %.2f: bad link count %d", x_, y_, count));
        }
        for (std::int32_t index = 0; index < count; ++index)
        {
            OldLinkEntry entry;
            entry.Read(archive);
            // The neighbour made the link already when it was read first;
            // a second link to the same neighbour would be compacted away
            // at one end only.
            cNode* far = chain.FindFarNode(entry.farX, entry.farY, this);
            if (far == nullptr || ChainLoad::AreJoined(this, far))
            {
                continue;
            }
            cNode* start = entry.startsHere ? this : far;
            cNode* finish = entry.startsHere ? far : this;
            chain.madeLinks.reserve(chain.madeLinks.size() + 1);
            auto* link = new cLink(chain.document, entry.settings, start, finish);
            if (FindConnection(link) == nullptr || far->FindConnection(link) == nullptr)
            {
                // A node with every slot of that end taken refused it.
                link->Unhook();
                delete link;
                continue;
            }
            chain.madeLinks.push_back(link);
            if (entry.scenery)
            {
                link->AttachScenery(entry.scenery.release());
            }
        }
    }
    ReadFeatures(archive, this, chain.document);
    Update();
}

void cNode::AppendLinksToStore(std::vector<cLink*>& links) const
{
    // A cell's chain is short: it is reversed on the stack unless it is long.
    std::array<const cNode*, 16> shortChain;
    std::vector<const cNode*> longChain;
    std::size_t length = 0;
    for (const cNode* node = this; node != nullptr; node = node->nextInCell_)
    {
        ++length;
    }
    if (length > shortChain.size())
    {
        longChain.resize(length);
    }
    const std::span<const cNode*> chain(length > shortChain.size() ? longChain.data() : shortChain.data(),
                                        length);
    std::size_t position = 0;
    for (const cNode* node = this; node != nullptr; node = node->nextInCell_)
    {
        chain[position++] = node;
    }
    for (auto node = chain.rbegin(); node != chain.rend(); ++node)
    {
        const std::size_t first = links.size();
        for (const auto& end : (*node)->connections_)
        {
            for (const cNodeConnection* connection : end)
            {
                cLink* link = connection != nullptr ? connection->link : nullptr;
                const auto before = links.begin() + static_cast<std::ptrdiff_t>(first);
                if (link == nullptr || !link->StartsAt(*node) ||
                    std::find(before, links.end(), link) != links.end())
                {
                    continue;
                }
                links.push_back(link);
            }
        }
    }
}

void cNode::SerializeConnection(platform::Archive& archive, cLink* link)
{
    if (archive.IsStoring())
    {
        for (std::int32_t end = 0; end < EndCount; ++end)
        {
            for (std::int32_t slot = 0; slot < SlotCount; ++slot)
            {
                cNodeConnection* connection = connections_[end][slot];
                if (connection != nullptr && connection->link == link)
                {
                    archive << end << slot;
                    connection->Serialize(archive);
                    return;
                }
            }
        }
        archive << std::int32_t{-1} << std::int32_t{-1};
        return;
    }

    std::int32_t end = 0;
    std::int32_t slot = 0;
    archive >> end >> slot;
    if (end == -1 && slot == -1)
    {
        // The link reader drops a link that one of its nodes does not hold.
        platform::CurrentHost().Beep();
        LogDiagnostic("Node serialize connection error");
        return;
    }
    if (end < 0 || end >= EndCount || slot < 0 || slot >= SlotCount)
    {
        // What follows can no longer be told apart.
        throw platform::ArchiveError(platform::Format(
            "Link loading error: connection end %d, slot %d at %.2f, %.2f", end, slot, x_, y_));
    }
    auto connection = std::make_unique<cNodeConnection>(link);
    connection->Serialize(archive);
    // The link reader asks the start node first: only an end node that is
    // the start node too can hold the link already, and the slots of other
    // nodes are not walked for it.
    const bool bothEndsHere = link->GetStartNode() == this && link->GetEndNode() == this;
    if (bothEndsHere && FindConnection(link) != nullptr)
    {
        // Both ends of the link stand on this node; the link reader drops it.
        return;
    }
    cNodeConnection** slots = connections_[end];
    if (slots[slot] != nullptr)
    {
        // Another link came to the slot first (a merge, or two stored nodes
        // taken for one): this link takes the end's first free slot.
        const auto free = std::find(slots, slots + SlotCount, nullptr);
        if (free == slots + SlotCount)
        {
            LogDiagnostic("Node serialize connection error");
            return;
        }
        slot = static_cast<std::int32_t>(free - slots);
    }
    slots[slot] = connection.release();
}

void cNode::RemoveLink(const cLink* link)
{
    for (auto& end : connections_)
    {
        for (cNodeConnection*& connection : end)
        {
            if (connection != nullptr && connection->link == link)
            {
                delete connection;
                connection = nullptr;
            }
        }
    }
}

void cNode::SerializePosition(platform::Archive& archive)
{
    if (archive.IsStoring())
    {
        archive << selectedSlot_[0] << selectedSlot_[1];
        for (cFeature* feature = features_; feature != nullptr; feature = feature->GetNext())
        {
            archive << std::uint8_t{1};
            feature->ReadWriteFeatureLinks(archive, this, document_);
        }
        archive << std::uint8_t{0};
        return;
    }

    archive >> selectedSlot_[0] >> selectedSlot_[1];
    selectedSlot_[0] = ValidSlot(selectedSlot_[0]);
    selectedSlot_[1] = ValidSlot(selectedSlot_[1]);
    // One reader for the whole pass: it remembers which features have had
    // their record.
    cFeature reader;
    std::uint8_t follows = 0;
    archive >> follows;
    while (follows != 0)
    {
        reader.ReadWriteFeatureLinks(archive, this, document_);
        archive >> follows;
    }
}

void cNode::ExportText(std::string& text) const
{
    for (const cNode* node = this; node != nullptr; node = node->nextInCell_)
    {
        text += platform::Format("Node\t%f\t%f\t%f\t%f\n", node->x_, node->y_, node->z_, node->heading_);
        for (const auto& end : node->connections_)
        {
            for (const cNodeConnection* connection : end)
            {
                const cNode* far = connection != nullptr ? connection->GetFarNode(node) : nullptr;
                if (far != nullptr && connection->link->StartsAt(node))
                {
                    text += platform::Format("\tLink\t%f\t%f\n", far->x_, far->y_);
                }
            }
        }
        if (node->features_ != nullptr)
        {
            node->features_->AppendListLine(text);
        }
    }
}
