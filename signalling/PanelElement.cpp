/*
 * Ties the items of a panel's diagram to the layout's links, nodes and signals, reports their
 * occupation and routes, and stores and loads them. A record holds positions instead of pointers,
 * and loading looks up the nearest node to each, so the document must have its nodes, links and
 * signals before its panels are read. Sections joined into one track circuit each list all the
 * others, and GetSectionState reads the whole circuit through that list. Loading rebuilds the
 * lists with Merge as the sections come in.
 */
#include "signalling/PanelElement.h"

#include "app/LayoutGlobals.h"
#include "app/LayoutVersion.h"
#include "app/LayoutView.h"
#include "app/TrackDoc.h"
#include "features/Feature.h"
#include "network/Link.h"
#include "network/Node.h"
#include "platform/core/Archive.h"
#include "platform/core/Host.h"
#include "platform/core/Strings.h"
#include "signalling/Panel.h"
#include "signalling/Signal.h"
#include "trains/Train.h"

#include <algorithm>
#include <utility>

namespace
{

// Every node a panel binds to lies within this of its stored position.
constexpr float NodeRadius = 2.0f;

// A null node is written as 0, 0, so that the record keeps the length its reader expects.
void StorePosition(platform::Archive& archive, const cNode* node)
{
    float x = 0.0f;
    float y = 0.0f;
    if (node)
        node->GetPositionXY(x, y);
    archive << x << y;
}

struct Position
{
    float x = 0.0f;
    float y = 0.0f;
};

Position LoadPosition(platform::Archive& archive)
{
    Position position;
    archive >> position.x >> position.y;
    return position;
}

// The link from the node at `from` toward the node at `to`, or none.
cLink* ResolveLink(cTrackDoc* document, Position from, Position to, cNode** node = nullptr)
{
    // The node is handed back even when no link leads toward the other end, which lets LoadSection
    // tell a missing node from a missing link.
    cNode* found = document ? document->FindNearestNode(from.x, from.y, NodeRadius) : nullptr;
    if (node)
        *node = found;
    if (!found)
        return nullptr;
    int end = 0;
    int slot = 0;
    return found->ConnectionToward(to.x, to.y, end, slot);
}

void LoadingError(const std::string& what)
{
    platform::ShowMessage("Panel loading error: " + what);
}

} // namespace

cPanelElement::cPanelElement(cPanel* panel, Kind kind, const PanelRect& rect)
    : kind_(kind), panel_(panel), rect_(rect)
{
}

cPanelElement::~cPanelElement() = default;

// The pointer's type depends on the kind, so check GetKind before casting. For a label or a run it
// points into the element itself and dies with it.
const void* cPanelElement::GetObject() const
{
    switch (kind_)
    {
    case TrackSection:
        return link_;
    case SignalElement:
        return signal_;
    case ReverseMarker:
        return node_;
    case TextLabel:
        return &text_;
    case TrackRun:
        return &runLinks_;
    default:
        return nullptr;
    }
}

// The whole circuit is gathered before any list is cleared, since the lists are what it is
// gathered from. Joining A, which lists B, to C, which lists D, gives A, B, C, D; A then lists B,
// C and D, and D lists A, B and C.
void cPanelElement::Merge(cPanelElement& first, cPanelElement& second)
{
    std::vector<cPanelElement*> circuit{&first};
    const auto join = [&circuit](cPanelElement* element)
    {
        // Sections already in one circuit turn up more than once, and this keeps each of them
        // single.
        if (std::find(circuit.begin(), circuit.end(), element) == circuit.end())
            circuit.push_back(element);
    };
    for (cPanelElement* member : first.merged_)
        join(member);
    join(&second);
    for (cPanelElement* member : second.merged_)
        join(member);
    for (cPanelElement* member : circuit)
    {
        member->merged_.clear();
        for (cPanelElement* other : circuit)
        {
            if (other != member)
                member->merged_.push_back(other);
        }
    }
}

// Changes this section's list only; to take an element out of a circuit, call this on every
// partner.
void cPanelElement::Unmerge(const cPanelElement* element)
{
    std::erase(merged_, element);
}

// The outputs are set when something is found but never reset, so the caller must clear them
// first, as cPanel::Draw does.
CTrain* cPanelElement::GetSectionState(bool& routeSet, bool& occupied, std::string& text) const
{
    if (kind_ == TrackSection)
    {
        CTrain* found = nullptr;
        const auto examine = [&](const cLink* link)
        {
            if (!link)
                return;
            if (link->IsReserved(true))
                routeSet = true;
            if (CTrain* train = link->FirstOccupant(true))
            {
                occupied = true;
                text = train->GetRoute();
                found = train;
            }
        };
        // The section's own link comes first, then its partners'. With trains on several of them,
        // the last one found gives the text and the answer.
        examine(link_);
        for (const cPanelElement* member : merged_)
            examine(member->link_);
        return found;
    }
    if (kind_ == TrackRun)
    {
        for (const cLink* link : runLinks_)
        {
            if (link->IsReserved(true))
                routeSet = true;
            if (CTrain* train = link->FirstOccupant(true))
            {
                occupied = true;
                text = train->GetRoute();
                // A run answers the first train found, unlike a section, and leaves the links
                // behind it unread. A route set only there goes unreported, which does not alter
                // the colour, as occupation outranks it.
                return train;
            }
        }
    }
    return nullptr;
}

void cPanelElement::StoreLinkEnds(platform::Archive& archive, const cLink* link) const
{
    StorePosition(archive, link ? link->GetStartNode() : nullptr);
    StorePosition(archive, link ? link->GetEndNode() : nullptr);
}

bool cPanelElement::Serialize(platform::Archive& archive, cTrackDoc* document)
{
    if (archive.IsStoring())
    {
        // The kind goes first but is not read back below: the loader needs it to construct the
        // element, so it must take that byte before calling Serialize.
        archive << static_cast<std::uint8_t>(kind_) << rect_.x1 << rect_.y1 << rect_.x2 << rect_.y2;
        switch (kind_)
        {
        case TrackSection:
        {
            StoreLinkEnds(archive, link_);
            // The count is one byte: a larger circuit keeps the partners that
            // fit rather than writing pairs a reader would take for the next
            // fields.
            const std::size_t stored = std::min<std::size_t>(merged_.size(), 255);
            archive << static_cast<std::uint8_t>(stored);
            for (std::size_t index = 0; index < stored; ++index)
                StoreLinkEnds(archive, merged_[index]->link_);
            archive << describerX_ << describerY_;
            break;
        }
        case SignalElement:
        {
            float x = 0.0f;
            float y = 0.0f;
            if (signal_)
                signal_->GetPosition(x, y);
            archive << x << y << fringe_;
            break;
        }
        case ReverseMarker:
            StorePosition(archive, node_);
            break;
        case TextLabel:
            archive << text_;
            break;
        case Platform:
            break;
        case TrackRun:
            for (const cLink* link : runLinks_)
                StoreLinkEnds(archive, link);
            // A run stores no count. A negative number where the next link's x would stand ends
            // the list for LoadRun.
            archive << -1.0f;
            break;
        }
        return true;
    }

    archive >> rect_.x1 >> rect_.y1 >> rect_.x2 >> rect_.y2;
    switch (kind_)
    {
    case TrackSection:
        return LoadSection(archive, document);
    case SignalElement:
        return LoadSignal(archive, document);
    case ReverseMarker:
        // Older files stored nothing to bind a marker to.
        if (LayoutFileVersion < LayoutVersion::PanelReverseMarkers)
            return false;
        {
            const Position position = LoadPosition(archive);
            node_ = document ? document->FindNearestNode(position.x, position.y, NodeRadius) : nullptr;
        }
        return true;
    case TextLabel:
        archive >> text_;
        return true;
    case Platform:
        return true;
    case TrackRun:
        LoadRun(archive, document);
        return true;
    }
    // The length of an unknown kind's record cannot be known, so reading cannot go on past it.
    throw platform::ArchiveError(platform::Format("Panel: unknown element kind %u", kind_));
}

bool cPanelElement::LoadSection(platform::Archive& archive, cTrackDoc* document)
{
    const Position start = LoadPosition(archive);
    const Position other = LoadPosition(archive);
    cNode* node = nullptr;
    link_ = ResolveLink(document, start, other, &node);
    bool resolved = true;
    if (!node)
    {
        LoadingError("can't resolve node");
        resolved = false;
    }
    else if (!link_)
    {
        LoadingError("can't find link");
        resolved = false;
    }
    std::uint8_t mergedCount = 0;
    archive >> mergedCount;
    // The pairs are read even when this section did not resolve, to leave the archive at the next
    // field.
    for (int pair = 0; pair < mergedCount; ++pair)
    {
        const Position from = LoadPosition(archive);
        const Position to = LoadPosition(archive);
        const cLink* link = ResolveLink(document, from, to);
        if (!resolved || !link || !panel_)
            continue;
        // Only sections already in the panel can be joined. A partner that loads later has this
        // section in its own record and joins the two then.
        for (const std::unique_ptr<cPanelElement>& element : panel_->Elements())
        {
            if (element.get() != this && element->kind_ == TrackSection && element->link_ == link)
                Merge(*this, *element);
        }
    }
    // Older files have no describer words, and the section keeps NoDescriber.
    if (LayoutFileVersion >= LayoutVersion::PanelDescriptors)
        archive >> describerX_ >> describerY_;
    return resolved;
}

bool cPanelElement::LoadSignal(platform::Archive& archive, cTrackDoc* document)
{
    const Position position = LoadPosition(archive);
    // Read before the node is looked up, so that a failed lookup still leaves the archive at the
    // end of the record.
    if (LayoutFileVersion >= LayoutVersion::PanelSignalFringe)
        archive >> fringe_;
    const cNode* node = document ? document->FindNearestNode(position.x, position.y, NodeRadius) : nullptr;
    if (!node)
    {
        LoadingError("can't resolve node");
        return false;
    }
    for (cFeature* feature = node->GetFirstFeature(); feature; feature = feature->GetNext())
    {
        if (feature->IsType("signal"))
        {
            // The type name alone is not enough: a feature that is no cSignal is passed over and
            // the search goes on.
            signal_ = dynamic_cast<cSignal*>(feature);
            if (signal_)
                return true;
        }
    }
    LoadingError("can't resolve signal");
    return false;
}

void cPanelElement::LoadRun(platform::Archive& archive, cTrackDoc* document)
{
    for (;;)
    {
        float x = 0.0f;
        // The first x is read alone, because it may be the end mark, which has no y behind it.
        archive >> x;
        if (x < 0.0f)
            return;
        float y = 0.0f;
        archive >> y;
        const Position other = LoadPosition(archive);
        // A link that cannot be found is left out without a message, and the run keeps the others.
        if (cLink* link = ResolveLink(document, {x, y}, other))
            runLinks_.push_back(link);
    }
}

// Handing the band over leaves its deletion to the view's queue. Without a view the element keeps
// it.
void cPanelElement::ReleaseBand(LayoutView* view)
{
    if (band_ && view)
        view->QueueObjectDelete(std::move(band_));
}
