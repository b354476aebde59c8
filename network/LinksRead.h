#pragma once

#include "network/Node.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class cLink;
class cTrackDoc;

namespace platform
{
class SlicesAsTheyCome;
}

// The links of a layout being read, in the order read.
//
// Their curves are not measured as they join: a link joining a node changes
// the node's gradient, and with it the heights of the curves that meet
// there, so that joined one by one each curve would be measured again and
// again. A curve follows only its heights as links join, and the read notes
// each change the joins would have made to the curve (which moves the link
// to the end of its map lists) and to a node's frog. The plan of a curve
// stands once its link has joined: it is measured once, on the other cores
// the process may use, while later links are read. Once every link is in,
// SettleGeometry lists and computes what the joins noted, in their order:
// the outcome is that of joining the links one by one.
//
// Their crossing searches wait too, as the geometry the whole layout gives
// decides them. Each search then looks at the links read before its own, as
// when links were searched one by one as they came in, so that the outcome
// no longer depends on the order the file lists its links in; a link the
// file stores with crossings that so finds none is paired among every link,
// or else keeps the flag the file gives it.
class LinksRead
{
public:
    // Curves wait only where every link at a node is one of the read: not
    // when links join the nodes of a layout that stands, as a merge does.
    explicit LinksRead(bool curvesWait);
    ~LinksRead();
    LinksRead(const LinksRead&) = delete;
    LinksRead& operator=(const LinksRead&) = delete;

    // Makes room for the links expected, so that the lists of what the
    // read notes need not be copied as they grow; more may come.
    void Expect(std::size_t links);

    // Joins a link just read to its nodes, which hold it, as
    // cNode::UpdateJoined does. Its curve waits while the nodes allow
    // (cNode::CanJoinForLater); else what waits is settled first and this
    // link and every later one is joined at once. While curves wait, the
    // length of the link just joined is being measured on another thread
    // and is not to be read.
    void Join(cLink& link, cNode& start, cNode& end);
    bool CurvesWait() const { return waiting_; }
    // Told by cNode::JoinForLater.
    void CurveChanged(cLink& link, bool justJoined)
    {
        // The link that has just joined is the last one read.
        changedCurves_.push_back(
            {&link, justJoined ? static_cast<std::uint32_t>(read_.size() - 1) : NotRead});
    }
    void FrogComputed(cNode& node, int end, const cNode::FrogGradients& gradients);
    // Waits for the curves being measured, and lists and computes what the
    // joins left, once every link is in.
    void SettleGeometry(cTrackDoc& document);

    // The link searches for crossings once every link is in.
    void SearchLater(cLink& link) { searching_.push_back(&link); }
    // The link was stored with no crossing link, and the searches pair it
    // with none: a search finds what lies near its own curve first, so a
    // later link's search may find a link whose own search, when it was
    // laid, found nothing, and the file would change on its first reopening.
    void StoredWithoutCrossings(const cLink& link) { withoutCrossings_.insert(&link); }
    bool IsStoredWithoutCrossings(const cLink& link) const { return withoutCrossings_.contains(&link); }

    // A link the document held before the read counts as read before any.
    // Answers only while FindCrossings runs, which is when searches ask.
    bool ReadBefore(const cLink& link, const cLink& than) const;

    // Every search the links asked for, side by side on the cores the
    // process may use, with the outcome of running them one after another
    // in the order the links were read; then those stored with crossings
    // and paired with none are paired among every link where they can be.
    void FindCrossings(cTrackDoc& document);

private:
    // The place in the order read; none for a link read before.
    static constexpr std::uint32_t NotRead = UINT32_MAX;
    std::uint32_t OrderOf(const cLink& link) const;
    void SearchSideBySide(cTrackDoc& document, const std::vector<cLink*>& links);
    // The links that may meet `link` within their cut width and are not
    // stored without crossings; none for a link reaching across the map.
    std::vector<cLink*> LinksNear(const cLink& link, cTrackDoc& document) const;
    // While set, every link counts as read before the one searching.
    bool searchingPastOrder_ = false;
    // Makes the table OrderOf reads, for the links read so far.
    void NumberLinksRead();

    // Every link read, in order, and those among them that search.
    std::vector<cLink*> read_;
    std::vector<cLink*> searching_;
    std::unordered_set<const cLink*> withoutCrossings_;
    // The order of each link by its address, open addressing at most two
    // thirds full, made when asked: a table of known size costs one
    // allocation where a map grown link by link costs one per link.
    struct Slot
    {
        const cLink* link;
        std::uint32_t order;
    };
    std::vector<Slot> orderByLink_;
    std::size_t numbered_ = 0;

    // Whether curves wait; once settled, none does.
    bool waiting_;
    // The plan of each curve that waits is measured on other threads as
    // the links come in, from the arms its join gave.
    struct Measure
    {
        cLink* link;
        float startArm;
        float endArm;
        // Whether the curve is listed in the map, once measured.
        bool listed;
    };
    struct MeasureBlock;
    Measure& MeasureAt(std::size_t index);
    void MeasureCurves(std::size_t begin, std::size_t end);
    std::unique_ptr<MeasureBlock> firstMeasures_;
    MeasureBlock* lastMeasures_ = nullptr;
    // Stops its threads before the measures they read go.
    std::unique_ptr<platform::SlicesAsTheyCome> measuring_;
    // Each change the joins made to a curve, in order, with the link's
    // place in the order read where it was known.
    struct Change
    {
        cLink* link;
        std::uint32_t order;
    };
    std::vector<Change> changedCurves_;
    // The last frog computation the joins made at each end of a node.
    struct FrogCalls
    {
        cNode* node = nullptr;
        bool called[cNode::EndCount] = {};
        cNode::FrogGradients gradients[cNode::EndCount];
    };
    std::vector<FrogCalls> frogCalls_;
    std::unordered_map<const cNode*, std::size_t> frogCallsOf_;
};
