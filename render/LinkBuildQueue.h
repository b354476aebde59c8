#pragma once

#include "network/LinkRenderState.h"

#include <deque>
#include <functional>
#include <unordered_set>
#include <vector>

class cLink;

// Spreads the building of link geometry and the freeing of render objects
// the worker may be using over the view's ticks. Used on the UI thread only.
class LinkBuildQueue
{
public:
    static constexpr int BuildsPerTick = 5;
    static constexpr int HandOffChecksPerTick = 1000;
    // At or below this share of free texture memory nothing is built.
    static constexpr int MinimumResourcePercentage = 10;

    using Build = std::function<void(cLink&)>;
    // True when the link's geometry was discarded; the check then takes the
    // link off the hand-off list (UnqueueLinkBuild).
    using CheckDiscard = std::function<bool(cLink&)>;

    LinkBuildQueue() = default;
    LinkBuildQueue(const LinkBuildQueue&) = delete;
    LinkBuildQueue& operator=(const LinkBuildQueue&) = delete;

    // Once; a link whose missing track type was reported waits for a new
    // type instead.
    void QueueLinkBuild(cLink* link);
    // Off the build queue and the hand-off list.
    void UnqueueLinkBuild(cLink* link);
    void QueueObjectDelete(RenderChain object);
    int GetBuildQueueCount() const { return static_cast<int>(buildQueue_.size()); }
    int GetHandOffCount() const { return static_cast<int>(handOff_.size()); }
    int GetDeleteQueueCount() const { return static_cast<int>(deleteQueue_.size()); }
    // Empties the build queue and the hand-off list and clears their links'
    // build requests; the delete queue stays.
    void ClearBuildQueues();
    // For a layout about to go: forgets every queued link without touching
    // it and frees the queued objects now, while their device buffers and
    // the models they copy from still exist.
    void Forget();

    // One tick: builds up to five links, checks the built ones for leaving
    // the drawing range and frees the queued objects. True when the build
    // queue had links, so the view is drawn again.
    bool Process(int resourcePercentage, const Build& build, const CheckDiscard& checkDiscard);

private:
    std::deque<cLink*> buildQueue_;
    std::unordered_set<cLink*> queued_;
    std::vector<cLink*> handOff_;
    // Freed by the queue when it goes, if no tick got to them.
    std::deque<RenderChain> deleteQueue_;
};
