/*
 * Follows links and render objects through the build queue, one Process call standing for one tick
 * of the view. A queued link waits in the build list, is given to the build callback, and then
 * sits in the hand-off list until the discard callback lets it go. Objects queued for deletion
 * belong to the queue and are freed at the next tick or with the queue itself. The fixture's
 * callbacks only record what was built, so no geometry is needed.
 */
#include "render/LinkBuildQueue.h"

#include "network/Link.h"
#include "tests/render/QueuedTask.h"
#include "tests/render/RecordingDirectX.h"

#include <memory>
#include <vector>

namespace
{

class LinkBuildQueueTest : public RecordingDirectX
{
protected:
    std::vector<cLink*> Links(int count)
    {
        std::vector<cLink*> made;
        for (int i = 0; i < count; ++i)
        {
            // The fixture owns the links on the heap, so the returned pointers stay good when a
            // later call makes the vector grow.
            links.push_back(std::make_unique<cLink>(nullptr));
            made.push_back(links.back().get());
        }
        return made;
    }

    // Builds by recording the link; no link leaves the drawing range.
    bool Tick(int resourcePercentage = 50)
    {
        return queue.Process(
            resourcePercentage, [this](cLink& link) { built.push_back(&link); },
            [](cLink&) { return false; });
    }

    // Declared before the queue, so it is destroyed after it: the queue may still hold pointers to
    // these links when a test ends.
    std::vector<std::unique_ptr<cLink>> links;
    std::vector<cLink*> built;
    LinkBuildQueue queue;
};

} // namespace

TEST_F(LinkBuildQueueTest, AtMostFiveLinksAreBuiltEachTickInQueueOrder)
{
    const std::vector<cLink*> queued = Links(12);
    for (cLink* link : queued)
        queue.QueueLinkBuild(link);
    // Queued a second time while still waiting. If this were counted, the last batch would end at
    // 13 and not at 12.
    queue.QueueLinkBuild(queued[3]);
    EXPECT_EQ(queue.GetBuildQueueCount(), 12) << "a link waits once";

    for (const int expected : {5, 10, 12})
    {
        EXPECT_TRUE(Tick()) << "the view is drawn again";
        EXPECT_EQ(int(built.size()), expected);
    }
    EXPECT_EQ(built, queued);
    EXPECT_EQ(queue.GetHandOffCount(), 12);
    EXPECT_FALSE(Tick());
}

TEST_F(LinkBuildQueueTest, NothingIsBuiltWithTenPercentOfTextureMemoryOrLess)
{
    const std::vector<cLink*> queued = Links(2);
    for (cLink* link : queued)
        queue.QueueLinkBuild(link);
    // Still true with nothing built: the links are waiting, so the view has to come round again.
    // The limit itself counts as too little, and 11 is the first value that builds.
    EXPECT_TRUE(Tick(10));
    EXPECT_TRUE(built.empty());
    EXPECT_EQ(queue.GetBuildQueueCount(), 2);
    Tick(11);
    EXPECT_EQ(built.size(), 2u);
}

TEST_F(LinkBuildQueueTest, ClearingEmptiesBothListsAndForgetsTheRequests)
{
    const std::vector<cLink*> queued = Links(7);
    for (cLink* link : queued)
        queue.QueueLinkBuild(link);
    // One tick moves 5 of the 7 links on, so both lists hold something when they are cleared and
    // the request flag is checked for links from each.
    Tick();
    queue.ClearBuildQueues();
    EXPECT_EQ(queue.GetBuildQueueCount(), 0);
    EXPECT_EQ(queue.GetHandOffCount(), 0);
    for (cLink* link : queued)
        EXPECT_FALSE(link->GetRenderState().buildRequested);
}

TEST_F(LinkBuildQueueTest, DiscardedLinksLeaveTheHandOffList)
{
    const std::vector<cLink*> queued = Links(4);
    for (cLink* link : queued)
        queue.QueueLinkBuild(link);
    Tick();
    // The first walk sees links 0 and 1, the second 0, 2 and 3, the last 0 and 2. The callback
    // takes the link out of the list being walked, which is why the walk cannot simply go on.
    int checks = 0;
    queue.Process(
        50, [](cLink&) {},
        [&](cLink& link)
        {
            ++checks;
            if (&link != queued[1] && &link != queued[3])
                return false;
            queue.UnqueueLinkBuild(&link);
            return true;
        });
    EXPECT_EQ(queue.GetHandOffCount(), 2);
    EXPECT_EQ(checks, 2 + 3 + 2) << "the walk starts again after each discard";
}

TEST_F(LinkBuildQueueTest, ALinkWithAMissingTrackTypeWaitsForANewType)
{
    cLink* link = Links(1).front();
    // A link is refused only while its type is the one recorded as missing, so a change of type is
    // enough and the flag need not be cleared by hand.
    link->GetRenderState().trackTypeMissing = true;
    link->GetRenderState().missingTrackTypeId = link->GetTrackTypeId();
    queue.QueueLinkBuild(link);
    EXPECT_EQ(queue.GetBuildQueueCount(), 0);
    link->SetType(link->GetTrackTypeId() + 1);
    queue.QueueLinkBuild(link);
    EXPECT_EQ(queue.GetBuildQueueCount(), 1);
}

TEST_F(LinkBuildQueueTest, AnObjectDeletedWithItsTaskWaitingHasItsBuffersUnlocked)
{
    xObject* model = NewMesh(0x112, 32, 1, false);
    const int pendingBefore = PendingGeometryTasks();
    xObject* object = NewObjectWithTask(*directX, model, 3);
    // Gives the chain a second object, so the count must fall by 2. The null queued below adds no
    // entry.
    object->AddChild();
    EXPECT_TRUE(object->HasTaskInChain());
    const int objectsBefore = directX->GetObjectCount();
    queue.QueueObjectDelete(RenderChain(object));
    queue.QueueObjectDelete(nullptr);
    EXPECT_EQ(queue.GetDeleteQueueCount(), 1);
    EXPECT_EQ(directX->GetObjectCount(), objectsBefore) << "freed at the tick, not before";

    directX->ClearObjectListChanged();
    Tick();
    EXPECT_EQ(queue.GetDeleteQueueCount(), 0);
    EXPECT_EQ(directX->GetObjectCount(), objectsBefore - 2) << "the chain goes with it";
    EXPECT_TRUE(directX->IsObjectListChanged());
    EXPECT_EQ(PendingGeometryTasks(), pendingBefore);
    EXPECT_FALSE(model->GetVertexBuffer()->IsLocked());
    // The chain only copied from the model and does not own it.
    delete model;
}

TEST_F(LinkBuildQueueTest, ObjectsWaitingToBeFreedGoWithTheQueue)
{
    const int objectsBefore = directX->GetObjectCount();
    // On the heap so that it can be destroyed inside the test, before any tick has freed the
    // object.
    auto closing = std::make_unique<LinkBuildQueue>();
    xObject* object = directX->NewObject();
    object->AddChild();
    closing->QueueObjectDelete(RenderChain(object));
    closing.reset();
    EXPECT_EQ(directX->GetObjectCount(), objectsBefore);
}
