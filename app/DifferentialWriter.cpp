/*
 * Compares two loaded layouts and stores what differs as an XML text in a zip archive.
 * SaveDifferential checks both paths, loads the reference, brings the open document into a state
 * fit for writing, and hands both to DifferenceWriter, whose result is converted to CR LF and
 * zipped. DifferenceWriter makes a pass over the reference's cells for what is gone, then one over
 * the current cells for what is new or changed, then compares terrain; its methods append to one
 * shared string. Objects of the two layouts are paired by position, because pointers and slot
 * numbers mean nothing across documents.
 */
#include "app/DifferentialWriter.h"

#include "app/Cell.h"
#include "app/LayoutFile.h"
#include "app/LayoutGlobals.h"
#include "app/LayoutView.h"
#include "app/SettledForWriting.h"
#include "app/TrackDoc.h"
#include "common/XmlEscape.h"
#include "features/Feature.h"
#include "library/OHLEList.h"
#include "library/TrackList.h"
#include "network/Link.h"
#include "network/Node.h"
#include "network/NodeConnection.h"
#include "platform/core/Host.h"
#include "platform/core/Paths.h"
#include "platform/core/Strings.h"
#include "platform/zip/ZipError.h"
#include "platform/zip/ZipWriter.h"
#include "signalling/Signal.h"
#include "terrain/SceneryItem.h"
#include "terrain/Terrain.h"

#include <algorithm>
#include <ctime>
#include <exception>
#include <vector>

namespace
{

// A node of the other layout closer than this is the same node, moved.
constexpr float SameNodeDistance = 1.0f;

// A coordinate as the merge reads it back: written to two places.
float AsWritten(float value)
{
    // Formatting and parsing again gives the rounded value, so 12.346 becomes 12.35. A node near
    // the distance limit could otherwise be paired here in one way and by the merge, which sees
    // only the rounded number, in another.
    return static_cast<float>(platform::ParseDouble(platform::Format("%.2lf", double{value})));
}

// Writes the elements of one comparison into one text.
class DifferenceWriter
{
public:
    DifferenceWriter(cTrackDoc& current, cTrackDoc& reference) : current_(current), reference_(reference) {}

    std::string Write();

private:
    void WriteDeletions(cCell& cell, std::uint16_t x, std::uint16_t y);
    void WriteAdditions(cCell& cell, std::uint16_t x, std::uint16_t y);
    void WriteNode(cNode& node, cNode* base);
    void WriteNodeElement(cNode& node, cNode* base);
    void WriteFeatures(cNode& node, cNode* base);
    void WriteLinksAndRoutes(cNode& node, cNode* base);
    void WriteLink(const cLink& link, const cLink* base, const std::string& scenery);
    void WriteRoute(const cNode& node, int end, int slot);
    std::string SceneryDifference(const cLink& link, const cLink* base);
    void WriteTerrain();

    // Both documents are held by reference and must outlive the writer. Type names have to be
    // resolved through the document an item belongs to, so the two must not be swapped in such
    // calls.
    cTrackDoc& current_;
    cTrackDoc& reference_;
    // The methods append here directly, and WriteNode also cuts the end off again, so nothing may
    // keep a position in it across a call that could shorten it.
    std::string out_;
};

// A link without a track type, id 0 or less, gives an empty name, which WriteLink compares like
// any other. The marker ".3D" is cut out wherever it stands, so two links whose type names differ
// by that alone count as the same type.
std::string TrackTypeName(const cLink& link)
{
    if (link.GetTrackTypeId() <= 0)
    {
        return {};
    }
    std::string name = TrackTypeList.GetNameById(link.GetTrackTypeId());
    // The search goes on from the place of the cut, not behind it, because the rest of the name
    // has moved up: "a.3D.3D" becomes "a.3D" and then "a".
    for (std::size_t at = name.find(".3D"); at != std::string::npos; at = name.find(".3D", at))
    {
        name.erase(at, 3);
    }
    return name;
}

std::string OhleTypeName(const cLink& link)
{
    return OhleTypeList.GetNameById(link.GetOhleTypeId());
}

// The scenery type names of a link's items, in chain order.
std::vector<std::string> LinkSceneryNames(const cLink& link, cTrackDoc& document)
{
    std::vector<std::string> names;
    for (const cSceneryItem* item = link.GetFirstScenery(); item != nullptr; item = item->GetNext())
    {
        names.push_back(item->GetTypeName(document));
    }
    return names;
}

bool Contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The link that leaves the other end of the node when a train enters over
// the connection at (end, slot) and nothing else decides.
const cLink* DefaultLink(const cNode& node, int end, int slot)
{
    const cNodeConnection* connection = node.GetConnection(end, slot);
    // The ends are numbered 0 and 1, so 1 - end is the opposite one, and defaultSlot is a slot at
    // that opposite end. A missing connection gives null, which SameFarNode accepts.
    return connection != nullptr ? node.GetLink(1 - end, connection->defaultSlot) : nullptr;
}

// Tells whether two links, one from each layout, lead to the same place. Positions must be exactly
// equal, so a far node moved by 0.1 already counts as different, although the node itself still
// pairs with its base. Two missing links, or two missing far nodes, are the same; one missing on
// one side alone is a difference.
bool SameFarNode(const cNode& node, const cLink* link, const cNode& baseNode, const cLink* baseLink)
{
    if (link == nullptr || baseLink == nullptr)
    {
        return link == baseLink;
    }
    const cNode* far = link->OtherNode(&node);
    const cNode* baseFar = baseLink->OtherNode(&baseNode);
    if (far == nullptr || baseFar == nullptr)
    {
        return far == baseFar;
    }
    return far->GetX() == baseFar->GetX() && far->GetY() == baseFar->GetY();
}

// Deletions come from walking the reference and additions from walking the current layout, since
// an object is found only in the layout that has it. The text is started afresh on each call.
std::string DifferenceWriter::Write()
{
    out_ = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<VireonDiff>\n";
    reference_.GetMap().ForEachCell(
        [this](cCell& cell, std::uint16_t x, std::uint16_t y)
        {
            if (!cell.IsEmpty())
            {
                WriteDeletions(cell, x, y);
            }
            return true;
        });
    current_.GetMap().ForEachCell(
        [this](cCell& cell, std::uint16_t x, std::uint16_t y)
        {
            if (!cell.IsEmpty())
            {
                WriteAdditions(cell, x, y);
            }
            return true;
        });
    WriteTerrain();
    out_ += "</VireonDiff>\n";
    // A member is not moved from on return by itself; without the move the whole text would be
    // copied.
    return std::move(out_);
}

// The cell belongs to the reference, and x and y are its indices, used to look up the label of the
// same cell in the current layout.
void DifferenceWriter::WriteDeletions(cCell& cell, std::uint16_t x, std::uint16_t y)
{
    for (cNode* node = cell.GetFirstNode(); node != nullptr; node = node->GetNextInCell())
    {
        // Kept when the node that stands for it, where the file puts it, is
        // matched to it again, as by the merge.
        const cNode* kept = current_.FindNearestNode(node->GetX(), node->GetY(), 2.0f * SameNodeDistance);
        // The lookup goes there and back. A reference node at x 100.00 with its counterpart at
        // 100.60 is found within 2.0, and 100.60 finds 100.00 again within 1.0, so it is kept.
        // With the counterpart at 101.50 the way back fails, so it is deleted here, and
        // WriteAdditions, using the same rounded lookup, finds no base and writes the other node
        // as new.
        if (kept == nullptr ||
            reference_.FindNearestNode(AsWritten(kept->GetX()), AsWritten(kept->GetY()), SameNodeDistance) != node)
        {
            out_ += platform::Format("<DeleteNode x=\"%.2lf\" y=\"%.2lf\" />\n", double{node->GetX()},
                                     double{node->GetY()});
        }
    }
    for (const cSceneryItem* item = cell.GetFirstScenery(); item != nullptr; item = item->GetNext())
    {
        const std::string type = item->GetTypeName(reference_);
        // Scenery has no partial change: an item altered too far for FindMatchingScenery to accept
        // gets a deletion here with its old values, and WriteAdditions writes it with the new
        // ones.
        if (current_.FindMatchingScenery(item->GetX(), item->GetY(), item->GetAngle(), type) == nullptr)
        {
            out_ += platform::Format("<DeleteScenery x=\"%.2lf\" y=\"%.2lf\" type=\"%s\" a=\"%.2f\"/>\n",
                                     double{item->GetX()}, double{item->GetY()}, EscapeXml(type).c_str(),
                                     double{item->GetAngle()});
        }
    }
    // A label the open layout no longer has goes with an empty text, which
    // the merge takes as no label. Labels it has are all written by the
    // addition pass.
    const cCell* now = current_.GetCellByIndex(x, y, false);
    if (cell.HasLabel() && (now == nullptr || !now->HasLabel()))
    {
        out_ += platform::Format("<Label x=\"%d\" y=\"%d\" text=\"\"/>\n", int{x}, int{y});
    }
}

void DifferenceWriter::WriteAdditions(cCell& cell, std::uint16_t x, std::uint16_t y)
{
    for (cNode* node = cell.GetFirstNode(); node != nullptr; node = node->GetNextInCell())
    {
        // Every node is passed on, changed or not, because its links and routes are compared
        // separately. The base is looked up from the rounded position, the same test that
        // WriteDeletions makes on its way back, so the two passes agree on which nodes are paired.
        WriteNode(*node,
                  reference_.FindNearestNode(AsWritten(node->GetX()), AsWritten(node->GetY()), SameNodeDistance));
    }
    if (cell.HasLabel())
    {
        // The label is an argument and not part of the format, so a percent sign in it comes
        // through unchanged. The temporary escaped string lives until the whole statement ends,
        // which keeps c_str() valid during the call.
        out_ += platform::Format("<Label x=\"%d\" y=\"%d\" text=\"%s\"/>\n", int{x}, int{y},
                                 EscapeXml(cell.GetLabel()).c_str());
    }
    for (const cSceneryItem* item = cell.GetFirstScenery(); item != nullptr; item = item->GetNext())
    {
        const std::string type = item->GetTypeName(current_);
        // The element identifies scenery by its type name, so an item without one has nothing to
        // be written as.
        if (!type.empty() &&
            reference_.FindMatchingScenery(item->GetX(), item->GetY(), item->GetAngle(), type) == nullptr)
        {
            out_ += platform::Format("<Scenery x=\"%.2lf\" y=\"%.2lf\" type=\"%s\" a=\"%.2f\"/>\n",
                                     double{item->GetX()}, double{item->GetY()}, EscapeXml(type).c_str(),
                                     double{item->GetAngle()});
        }
    }
}

// Writes what turns base into node; a null base means the node is new and is written in full. The
// node element, the links with their routes, and the links that are gone are three separate
// comparisons, and an unchanged node can still produce output from the last two.
void DifferenceWriter::WriteNode(cNode& node, cNode* base)
{
    if (base == nullptr || !node.IsSameAs(*base))
    {
        const std::size_t start = out_.size();
        // The element is written first and judged afterwards, as only writing it shows whether a
        // child came out. The body starts behind the first line end; if just the closing tag is
        // left there and the position is exactly the same, the text is cut back to its former
        // length. A moved node keeps its empty element, because the position is the change.
        WriteNodeElement(node, base);
        // The same features in another order: an element of nothing but the
        // node's own position changes nothing.
        const std::size_t body = out_.find('\n', start) + 1;
        if (base != nullptr && node.GetX() == base->GetX() && node.GetY() == base->GetY() &&
            node.GetZ() == base->GetZ() && out_.compare(body, std::string::npos, "</Node>\n") == 0)
        {
            out_.resize(start);
        }
    }
    WriteLinksAndRoutes(node, base);
    if (base == nullptr)
    {
        return;
    }
    for (int end = 0; end < cNode::EndCount; ++end)
    {
        for (int slot = 0; slot < cNode::SlotCount; ++slot)
        {
            const cLink* link = base->GetLink(end, slot);
            const cNode* far = link != nullptr ? link->OtherNode(base) : nullptr;
            // Suppose the far node moved by 0.8: it is still the same node, being within 1.0, but
            // LinkToward searches within half a unit and misses it. The old link is then deleted
            // here, and WriteLinksAndRoutes, missing it from the other side, writes the link in
            // full.
            if (far != nullptr && node.LinkToward(far->GetX(), far->GetY()) == nullptr)
            {
                // These are the reference's positions, as the merge deletes links before it moves
                // nodes. A link can come up once from each of its end nodes, with the ends
                // swapped; the second element then finds no target and is passed over.
                out_ += platform::Format(
                    "<DeleteLink x1=\"%.2lf\" y1=\"%.2lf\" x2=\"%.2lf\" y2=\"%.2lf\"/>\n",
                    double{far->GetX()}, double{far->GetY()}, double{base->GetX()}, double{base->GetY()});
            }
        }
    }
}

// With a base, just the values that differ are written, including a return to zero or off. Without
// one, wire height and heading are written in any case, while lock, cant and spring are left out
// when unset.
void DifferenceWriter::WriteNodeElement(cNode& node, cNode* base)
{
    out_ += platform::Format("<Node x=\"%.2lf\" y=\"%.2lf\" z=\"%.2lf\">\n", double{node.GetX()},
                             double{node.GetY()}, double{node.GetZ()});
    if (base == nullptr ? node.IsHeightLocked() != 0 : node.IsHeightLocked() != base->IsHeightLocked())
    {
        out_ += node.IsHeightLocked() != 0 ? "\t<lock>1</lock>\n" : "\t<lock>0</lock>\n";
    }
    if (base == nullptr || node.GetWireHeight() != base->GetWireHeight())
    {
        out_ += platform::Format("\t<ohle>%.2lf</ohle>\n", double{node.GetWireHeight()});
    }
    if (base == nullptr || node.GetHeading() != base->GetHeading())
    {
        out_ += platform::Format("\t<alpha>%.3lf</alpha>\n", node.GetHeading());
    }
    if (base == nullptr ? node.GetCant() != 0.0f : node.GetCant() != base->GetCant())
    {
        out_ += platform::Format("\t<cant>%.2lf</cant>\n", double{node.GetCant()});
    }
    float linkedX = 0.0f;
    float linkedY = 0.0f;
    node.GetLinkedPoints(linkedX, linkedY);
    // A new node has a linked point only when both coordinates are above zero. Against a base a
    // difference alone decides, so going from (50, 60) to (0, 0) writes the zeros and the removal
    // is not lost.
    bool writeLinked = linkedX > 0.0f && linkedY > 0.0f;
    if (base != nullptr)
    {
        float baseX = 0.0f;
        float baseY = 0.0f;
        base->GetLinkedPoints(baseX, baseY);
        writeLinked = linkedX != baseX || linkedY != baseY;
    }
    if (writeLinked)
    {
        out_ +=
            platform::Format("\t<pointlink x=\"%.1lf\" y=\"%.1lf\"/>\n", double{linkedX}, double{linkedY});
    }
    if (base == nullptr ? node.IsSpring() : node.IsSpring() != base->IsSpring())
    {
        out_ += platform::Format("\t<spring>%d</spring>\n", node.IsSpring() ? 1 : 0);
    }
    WriteFeatures(node, base);
    out_ += "</Node>\n";
}

void DifferenceWriter::WriteFeatures(cNode& node, cNode* base)
{
    // Starts as the full list of the base's features and loses those that find a partner; what
    // remains at the end is gone from the node. A feature already struck out can be matched again,
    // and erasing it a second time does nothing.
    std::vector<cFeature*> unmatched;
    if (base != nullptr)
    {
        for (cFeature* feature = base->GetFirstFeature(); feature != nullptr; feature = feature->GetNext())
        {
            unmatched.push_back(feature);
        }
    }
    for (cFeature* feature = node.GetFirstFeature(); feature != nullptr; feature = feature->GetNext())
    {
        // Every reference feature is a candidate, even one an earlier
        // feature matched already: two equal features here may both stand
        // for one there.
        cFeature* match = nullptr;
        bool written = false;
        for (cFeature* other = base != nullptr ? base->GetFirstFeature() : nullptr; other != nullptr;
             other = other->GetNext())
        {
            if (feature->IsEqual(*other))
            {
                match = other;
                break;
            }
            // A signal that stands there too writes only what changed.
            auto* signal = feature->IsType("signal") ? dynamic_cast<cSignal*>(feature) : nullptr;
            const auto* baseSignal = other->IsType("signal") ? dynamic_cast<const cSignal*>(other) : nullptr;
            if (signal != nullptr && baseSignal != nullptr)
            {
                // The signal appends its differences straight to the output, so it must not go on
                // to the full writing below, and its partner must not be listed as deleted.
                signal->WriteSignalXml(out_, baseSignal);
                match = other;
                written = true;
                break;
            }
        }
        if (match != nullptr)
        {
            std::erase(unmatched, match);
        }
        if (!written && match == nullptr)
        {
            feature->WriteFeatureXmlEnd(out_);
        }
    }
    for (const cFeature* feature : unmatched)
    {
        // The element holds just the type name, so two leftover features of the same type give two
        // identical elements, one for each to be removed.
        out_ += "\t<deletefeature>" + EscapeXml(feature->GetTypeName()) + "</deletefeature>\n";
    }
}

// Visits the slots of both ends of the node. Each link is thus met from both of its nodes, while a
// route belongs to the node it passes through and is judged there.
void DifferenceWriter::WriteLinksAndRoutes(cNode& node, cNode* base)
{
    for (int end = 0; end < cNode::EndCount; ++end)
    {
        for (int slot = 0; slot < cNode::SlotCount; ++slot)
        {
            const cLink* link = node.GetLink(end, slot);
            const cNode* far = link != nullptr ? link->OtherNode(&node) : nullptr;
            if (far == nullptr)
            {
                continue;
            }
            const cLink* baseLink = base != nullptr ? base->LinkToward(far->GetX(), far->GetY()) : nullptr;
            // A reference link whose ends no longer find this link within
            // half a unit is deleted by the merge (WriteNode writes that) and
            // this one made anew: it carries all it holds, not what changed.
            if (baseLink != nullptr)
            {
                const cNode* baseFar = baseLink->OtherNode(base);
                if (baseFar == nullptr || node.LinkToward(baseFar->GetX(), baseFar->GetY()) != link ||
                    far->LinkToward(base->GetX(), base->GetY()) != link)
                {
                    baseLink = nullptr;
                }
            }
            const std::string scenery = SceneryDifference(*link, baseLink);
            // The link is met again from its other node, and testing for the start node keeps it
            // from being written twice. The scenery lines are part of the test because a change in
            // them alone has to produce the link element.
            if ((baseLink == nullptr || !link->SameSettingsAndEnds(*baseLink) || !scenery.empty()) &&
                link->StartsAt(&node))
            {
                WriteLink(*link, baseLink, scenery);
            }
            // The default link of a connection lies at the opposite end, so routes are considered
            // only where that end is a junction.
            if (!node.IsJunctionEnd(1 - end))
            {
                continue;
            }
            const cNodeConnection* connection = node.GetConnection(end, slot);
            const cNodeConnection* baseConnection =
                baseLink != nullptr ? base->FindConnection(baseLink) : nullptr;
            // The order matters: a null base connection settles the question before its conditions
            // are read. A far node that moved slightly also counts, so a shift from 100.0 to 100.3
            // writes the route again even though the links still pair.
            bool changed = baseConnection == nullptr || !SameFarNode(node, link, *base, baseLink) ||
                           connection->conditions != baseConnection->conditions;
            // The normal lie of the points travels with the route, so a
            // changed lie alone is a changed route too.
            if (!changed)
            {
                // The same link may sit at the other end or in another slot in the reference, so
                // the end is looked up there instead of reusing the current one. The defaults are
                // then compared by where they lead, not by slot number.
                const int baseEnd = base->EndOfLink(baseLink);
                const cLink* baseDefault =
                    baseEnd >= 0 ? base->GetLink(1 - baseEnd, baseConnection->defaultSlot) : nullptr;
                changed = !SameFarNode(node, DefaultLink(node, end, slot), *base, baseDefault);
            }
            if (changed)
            {
                WriteRoute(node, end, slot);
            }
        }
    }
}

// Expects a link with both end nodes, which the caller has made sure of, and the scenery lines
// already built by SceneryDifference. A null base writes the settings in full; otherwise those
// equal to the base are left out.
void DifferenceWriter::WriteLink(const cLink& link, const cLink* base, const std::string& scenery)
{
    const cNode* start = link.GetStartNode();
    const cNode* end = link.GetEndNode();
    out_ += platform::Format("<Link x1=\"%.2lf\" y1=\"%.2lf\" x2=\"%.2lf\" y2=\"%.2lf\">\n",
                             double{start->GetX()}, double{start->GetY()}, double{end->GetX()},
                             double{end->GetY()});
    if (base == nullptr || link.GetCutWidth() != base->GetCutWidth())
    {
        out_ += platform::Format("\t<width>%.2lf</width>\n", double{link.GetCutWidth()});
    }
    if (base == nullptr || link.GetPostSpacing() != base->GetPostSpacing())
    {
        out_ += platform::Format("\t<space>%.2lf</space>\n", double{link.GetPostSpacing()});
    }
    if (base == nullptr || link.GetLimit() != base->GetLimit())
    {
        out_ += platform::Format("\t<speed>%.1lf</speed>\n", double{link.GetLimit()});
    }
    if (base == nullptr || link.GetCuttingFlags() != base->GetCuttingFlags())
    {
        out_ += platform::Format("\t<cutting>%d</cutting>\n", int{link.GetCuttingFlags()});
    }
    if (base == nullptr || link.GetDarkness() != base->GetDarkness())
    {
        out_ += platform::Format("\t<dark>%d</dark>\n", int{link.GetDarkness()});
    }
    if (base == nullptr || link.GetLit() != base->GetLit())
    {
        out_ += platform::Format("\t<light>%d</light>\n", int{link.GetLit()});
    }
    if (base == nullptr || link.HasOhle() != base->HasOhle())
    {
        out_ += platform::Format("\t<ohle>%d</ohle>\n", link.HasOhle() ? 1 : 0);
    }
    // Smoke is compared and written as yes or no, so a change from 1 to 3 gives no element.
    if (base == nullptr || (link.GetSmoke() != 0) != (base->GetSmoke() != 0))
    {
        out_ += platform::Format("\t<smoke>%d</smoke>\n", link.GetSmoke() != 0 ? 1 : 0);
    }
    const std::string type = TrackTypeName(link);
    // A new link is compared with an empty name, so it writes no type element if it has no track
    // type. A link that lost its type writes an empty one.
    if (type != (base != nullptr ? TrackTypeName(*base) : std::string()))
    {
        out_ += "\t<type>" + EscapeXml(type) + "</type>\n";
    }
    if (link.HasOhle() && (base == nullptr || OhleTypeName(link) != OhleTypeName(*base)))
    {
        out_ += "\t<ohletype>" + EscapeXml(OhleTypeName(link)) + "</ohletype>\n";
    }
    out_ += scenery;
    out_ += "</Link>\n";
}

// A route is written whole even if one part changed. It is identified by the node and by the far
// node of the link the train comes from. Positions here have one decimal place, unlike the two
// used for nodes and links.
void DifferenceWriter::WriteRoute(const cNode& node, int end, int slot)
{
    const cNodeConnection* connection = node.GetConnection(end, slot);
    const cNode* far = connection->GetFarNode(&node);
    out_ += platform::Format("<Route x=\"%.1lf\" y=\"%.1lf\">\n", double{node.GetX()}, double{node.GetY()});
    out_ += platform::Format("\t<from x=\"%.1lf\" y=\"%.1lf\"/>\n", double{far->GetX()}, double{far->GetY()});
    const cLink* byDefault = DefaultLink(node, end, slot);
    if (const cNode* defaultFar = byDefault != nullptr ? byDefault->OtherNode(&node) : nullptr)
    {
        out_ += platform::Format("\t<default x=\"%.1lf\" y=\"%.1lf\" />\n", double{defaultFar->GetX()},
                                 double{defaultFar->GetY()});
    }
    const auto& conditions = connection->conditions;
    // Empty conditions are written as empty elements, so a condition that was cleared still
    // reaches the merge.
    out_ += "\t<other>" + EscapeXml(conditions[cNodeConnection::OtherRoute]) + "</other>\n";
    out_ += "\t<alt>" + EscapeXml(conditions[cNodeConnection::Alternate]) + "</alt>\n";
    out_ += "\t<free>" + EscapeXml(conditions[cNodeConnection::FreeRoute]) + "</free>\n";
    out_ += "\t<stock>" + EscapeXml(conditions[cNodeConnection::ToStock]) + "</stock>\n";
    out_ += "</Route>\n";
}

// Compares by presence, ignoring order and number. Names [a, b] against [a, c] give b as scenery
// and c as deleted, while [a, a] against [a] gives nothing. An empty result means no difference,
// which the caller relies on. Without a base, each item gives its own line.
std::string DifferenceWriter::SceneryDifference(const cLink& link, const cLink* base)
{
    const std::vector<std::string> names = LinkSceneryNames(link, current_);
    const std::vector<std::string> baseNames =
        base != nullptr ? LinkSceneryNames(*base, reference_) : std::vector<std::string>();
    std::string lines;
    for (const std::string& name : names)
    {
        if (!Contains(baseNames, name))
        {
            lines += "\t<scenery>" + EscapeXml(name) + "</scenery>\n";
        }
    }
    for (const std::string& name : baseNames)
    {
        if (!Contains(names, name))
        {
            lines += "\t<deletescenery>" + EscapeXml(name) + "</deletescenery>\n";
        }
    }
    return lines;
}

// Only the points asked for by hand count; the surface makes the others.
void DifferenceWriter::WriteTerrain()
{
    struct Point
    {
        float x;
        float y;
        float z;
    };
    const cTerrain* terrain = current_.GetTerrain();
    const cTerrain* baseTerrain = reference_.GetTerrain();
    const auto userPoints = [](const cTerrain* surface)
    {
        std::vector<Point> points;
        // A layout without terrain gives an empty list, so the points of the other one come out as
        // all added or all deleted.
        for (std::size_t i = 0; surface != nullptr && i < surface->GetPointCount(); ++i)
        {
            if (surface->IsUserPoint(i))
            {
                points.push_back({surface->GetPointX(i), surface->GetPointY(i), surface->GetPointHeight(i)});
            }
        }
        return points;
    };
    const auto holds = [](const std::vector<Point>& points, const Point& point)
    {
        // All three values must be exactly equal. A point raised from 5 to 6 is therefore both a
        // new point with z 6 and a deleted point with z 5.
        return std::any_of(points.begin(), points.end(),
                           [&point](const Point& other)
                           { return other.x == point.x && other.y == point.y && other.z == point.z; });
    };
    const std::vector<Point> points = userPoints(terrain);
    const std::vector<Point> basePoints = userPoints(baseTerrain);
    for (const Point& point : points)
    {
        if (!holds(basePoints, point))
        {
            out_ += platform::Format("<Terrain x=\"%.2lf\" y=\"%.2lf\" z=\"%.2lf\" />\n", double{point.x},
                                     double{point.y}, double{point.z});
        }
    }
    // Standing behind the additions in the text does no harm, since the merge applies deletions
    // first whatever their place in the file.
    for (const Point& point : basePoints)
    {
        if (!holds(points, point))
        {
            out_ += platform::Format("<DeleteTerrain x=\"%.2lf\" y=\"%.2lf\" z=\"%.2lf\" />\n",
                                     double{point.x}, double{point.y}, double{point.z});
        }
    }
}

// The file is exchanged with layouts made on other systems, whose text files
// end their lines so.
std::string WithCrLf(const std::string& text)
{
    std::string converted;
    // The extra sixteenth is an estimate of one line end in 16 characters, 100 for a text of 1600;
    // the string grows by itself if there are more.
    converted.reserve(text.size() + text.size() / 16);
    for (const char c : text)
    {
        // The input must have bare line feeds, as WriteDifferentialXml gives them; an existing CR
        // LF would come out with two carriage returns.
        if (c == '\n')
        {
            converted += '\r';
        }
        converted += c;
    }
    return converted;
}

void ShowWriteFailure(const std::string& text)
{
    platform::ShowMessage(text + "\nNo differential file was written.", platform::MessageButtons::Ok,
                          platform::MessageIcon::Error);
}

} // namespace

std::string WriteDifferentialXml(cTrackDoc& current, cTrackDoc& reference)
{
    return DifferenceWriter(current, reference).Write();
}

std::string DifferentialEntryName(const std::string& differentialPath)
{
    return platform::FileNameOf(differentialPath) + ".xml";
}

bool SaveDifferential(cTrackDoc& document, const std::string& referencePath,
                      const std::string& differentialPath)
{
    // The view's worker is stopped before the document is compared and its scenery tables are
    // merged below. It is not started again here, and a document may have no view.
    if (LayoutView* view = document.GetTrackView())
    {
        view->StopWorker();
    }
    if (referencePath.empty())
    {
        ShowWriteFailure("Give the reference layout to compare the open layout with.");
        return false;
    }
    // Any other name could be a layout, the reference or the open one, which
    // the differential file would replace.
    if (!IsDifferentialFilePath(differentialPath))
    {
        ShowWriteFailure("A differential file is named with \".trkd\" at the end" +
                         (differentialPath.empty() ? std::string(".")
                                                   : ": " + platform::FileNameInText(differentialPath)));
        return false;
    }
    // Opening a differential file as the reference would merge it into the
    // reference instead of reading a layout.
    if (IsDifferentialFilePath(referencePath))
    {
        ShowWriteFailure("The reference must be a layout, not a differential file: " +
                         platform::FileNameInText(referencePath));
        return false;
    }
    // Without its reference the whole layout would be written as added,
    // which merged into anything duplicates the layout.
    std::unique_ptr<cTrackDoc> reference = cTrackDoc::MakeForComparison();
    bool loaded = false;
    std::string reason;
    // Loading can fail by returning false or by throwing, and just the second gives a reason. Both
    // ways run on past the catch, so the global file version is put back before the failure return
    // as well as on success.
    try
    {
        loaded = reference->LoadFromFile(referencePath);
    }
    catch (const std::exception& error)
    {
        reason = error.what();
    }
    // The loader leaves the version of the file it read.
    LayoutFileVersion = CurrentLayoutFileVersion;
    if (!loaded)
    {
        ShowWriteFailure(
            reason.empty()
                ? "The reference layout was not loaded: " + platform::FileNameInText(referencePath)
                : "The reference layout cannot be read: " + platform::FileNameInText(referencePath) + "\n" +
                      platform::FileNameInText(reason));
        return false;
    }

    // Scenery merged since the last save still carries the merged file's
    // type numbers, which the open layout's table would name wrongly.
    document.MergeSceneryTypeTables();
    std::string xml;
    {
        // The object lives for the comparison alone, and the block ends it before the archive is
        // opened. The text is declared outside so that it outlasts the block.
        const SettledForWriting settled(document.GetActiveFeatureList());
        xml = WithCrLf(WriteDifferentialXml(document, *reference));
    }
    // The complete text exists before the file is opened, so the archive is not begun until the
    // comparison is done. Closing inside the try lets an archive error raised at that point be
    // shown too, instead of reporting success.
    try
    {
        platform::ZipWriter zip(differentialPath);
        zip.AddBytes(DifferentialEntryName(differentialPath), xml, std::time(nullptr));
        zip.Close();
    }
    catch (const platform::ZipError& error)
    {
        ShowWriteFailure(std::string("The differential file cannot be written: ") +
                         platform::FileNameInText(error.what()));
        return false;
    }
    return true;
}
