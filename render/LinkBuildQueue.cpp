/*
 * Holds links waiting for a build, built links watched for discard, and render objects waiting to
 * be freed. A link goes from the build queue to the hand-off list in Process, which also empties
 * the delete queue. The set queued_ mirrors buildQueue_ to keep a link from entering twice, so the
 * two must change together.
 */
#include "render/LinkBuildQueue.h"

#include "network/Link.h"
#include "render/RenderObject.h"

#include <algorithm>

void LinkBuildQueue::QueueLinkBuild(cLink* link)
{
    LinkRenderState& state = link->GetRenderState();
    if (state.trackTypeMissing && state.missingTrackTypeId == link->GetTrackTypeId())
    {
        return;
    }
    state.buildRequested = true;
    if (queued_.insert(link).second)
    {
        buildQueue_.push_back(link);
    }
}

void LinkBuildQueue::UnqueueLinkBuild(cLink* link)
{
    if (queued_.erase(link) != 0)
    {
        // The set has answered first, so the search runs only when the link is there to be found.
        buildQueue_.erase(std::find(buildQueue_.begin(), buildQueue_.end(), link));
    }
    const auto handed = std::find(handOff_.begin(), handOff_.end(), link);
    if (handed != handOff_.end())
    {
        handOff_.erase(handed);
    }
}

void LinkBuildQueue::QueueObjectDelete(RenderChain object)
{
    if (object)
    {
        deleteQueue_.push_back(std::move(object));
    }
}

void LinkBuildQueue::ClearBuildQueues()
{
    for (cLink* link : buildQueue_)
    {
        link->GetRenderState().buildRequested = false;
    }
    for (cLink* link : handOff_)
    {
        link->GetRenderState().buildRequested = false;
    }
    buildQueue_.clear();
    queued_.clear();
    handOff_.clear();
}

bool LinkBuildQueue::Process(int resourcePercentage, const Build& build, const CheckDiscard& checkDiscard)
{
    // Noted before the builds, which may empty the queue: the last batch must still report true.
    const bool building = !buildQueue_.empty();
    const int builds = std::min<int>(GetBuildQueueCount(), BuildsPerTick);
    for (int i = 0; i < builds && resourcePercentage > MinimumResourcePercentage; ++i)
    {
        cLink* link = buildQueue_.front();
        buildQueue_.pop_front();
        queued_.erase(link);
        build(*link);
        handOff_.push_back(link);
    }

    std::size_t position = 0;
    for (int step = 0; step < HandOffChecksPerTick && position < handOff_.size(); ++step)
    {
        // A discard changes the list: start again from its first link.
        position = checkDiscard(*handOff_[position]) ? 0 : position + 1;
    }

    while (!deleteQueue_.empty())
    {
        const RenderChain object = std::move(deleteQueue_.front());
        deleteQueue_.pop_front();
        // Tasks are handed over before the object goes out of scope at the end of this pass, since
        // the worker may still use its buffers.
        if (object->HasTaskInChain())
        {
            object->HandOverChainTasks();
        }
    }
    return building;
}

void LinkBuildQueue::Forget()
{
    buildQueue_.clear();
    queued_.clear();
    handOff_.clear();
    deleteQueue_.clear();
}
