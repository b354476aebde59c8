#include "app/NodePositionIndex.h"

#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "network/Node.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

class NodePositionIndexTest : public ::testing::Test
{
protected:
    cNode* AddNode(float x, float y) { return AddNodeToCell(x, y, x, y); }

    // The node at (x, y), chained in the cell holding (cellX, cellY).
    cNode* AddNodeToCell(float x, float y, float cellX, float cellY)
    {
        auto* node = new cNode(doc_.get(), x, y);
        doc_->GetCell(cellX, cellY, true)->AddNode(node);
        nodes_.push_back(node);
        return node;
    }

    // Whatever the index answers is what the search answers first.
    void ExpectAnswersAsTheSearch(const NodePositionIndex& index)
    {
        for (const cNode* node : nodes_)
        {
            const cNode* found = index.Find(node->GetX(), node->GetY());
            if (found != nullptr)
            {
                EXPECT_EQ(found, doc_->FindNearestNode(node->GetX(), node->GetY(), 2.0f))
                    << node->GetX() << ", " << node->GetY();
            }
        }
    }

    std::unique_ptr<cTrackDoc> doc_ = cTrackDoc::MakeTemporary();
    std::vector<cNode*> nodes_;
};

TEST_F(NodePositionIndexTest, AnswersTheNodeTheSearchFindsFirstAtItsVeryPosition)
{
    const cNode* alone = AddNode(20005.0f, 20005.0f);
    AddNode(20105.5f, 20005.0f);
    // The later node goes to the head of the chain, where the search meets it first.
    const cNode* head = AddNode(20105.5f, 20005.0f);
    // Chained in a cell its position does not name: the search never looks
    // there, but a link ending at it is its all the same.
    const cNode* misplaced = AddNodeToCell(20305.0f, 20005.0f, 20405.0f, 20005.0f);
    // On the map's edge.
    const cNode* edge = AddNode(0.0f, 20005.0f);

    const NodePositionIndex index(doc_->GetMap());

    EXPECT_EQ(index.Find(20005.0f, 20005.0f), alone);
    EXPECT_EQ(index.Find(20105.5f, 20005.0f), head);
    EXPECT_EQ(index.Find(20305.0f, 20005.0f), nullptr);
    EXPECT_EQ(index.FindMisplaced(20305.0f, 20005.0f), misplaced);
    EXPECT_EQ(index.FindMisplaced(20005.0f, 20005.0f), nullptr);
    EXPECT_EQ(index.Find(0.0f, 20005.0f), edge);
    // Near a node is not at it: that is the search's to answer.
    EXPECT_EQ(index.Find(20005.5f, 20005.0f), nullptr);
    ExpectAnswersAsTheSearch(index);
}

TEST_F(NodePositionIndexTest, KnowsOnlyTheNodesTheSearchExaminesInALongChain)
{
    for (int i = 0; i <= cTrackDoc::NodesExaminedPerCell; ++i)
    {
        AddNode(20000.05f + 0.09f * static_cast<float>(i), 20005.0f);
    }
    NodePositionIndex index(doc_->GetMap());
    // The first node laid is the last of the chain.
    EXPECT_EQ(index.Find(nodes_.front()->GetX(), 20005.0f), nullptr);
    EXPECT_EQ(index.Find(nodes_.back()->GetX(), 20005.0f), nodes_.back());
    ExpectAnswersAsTheSearch(index);

    // One more at the head would move nodes it knows beyond the search.
    cNode* added = AddNode(20009.95f, 20005.0f);
    index.NodeAddedTo(*doc_->GetCell(added->GetX(), added->GetY(), false));
    EXPECT_EQ(index.Find(nodes_.back()->GetX(), 20005.0f), nullptr);
    EXPECT_EQ(index.Find(nodes_[50]->GetX(), 20005.0f), nullptr);
}

} // namespace
