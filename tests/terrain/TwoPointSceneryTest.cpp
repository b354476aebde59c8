/*
 * Exercises scenery items that span two points, and the tie between a signal box and a lever
 * frame, on a temporary document. A two-point item is stored as two items: the main one in the
 * cell of its first point and a partner of PartnerEndType in the cell of its second. Each of the
 * pair holds the other's position in P1 and P2, so a move or removal at one end has to reach the
 * other. The tests look both up through the cells' chains.
 */
#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "signalling/LeverFrame.h"
#include "terrain/SceneryItem.h"
#include "tests/support/ScriptedHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

class TwoPointSceneryTest : public ::testing::Test
{
protected:
    static constexpr float Base = 1000.0f;

    // The two-point items (main items and partner ends) standing in the cell
    // of (x, y).
    std::vector<cSceneryItem*> FencesAt(float x, float y)
    {
        // Nothing is collected when GetCell returns null, so an absent cell and one without fences
        // both give an empty list.
        std::vector<cSceneryItem*> items;
        cCell* cell = document_->GetCell(x, y, false);
        for (cSceneryItem* item = cell ? cell->GetFirstScenery() : nullptr; item; item = item->GetNext())
        {
            if (item->HasPartnerEnd())
                items.push_back(item);
        }
        return items;
    }

    // Coordinates are compared exactly, so pass the same float expression the item was added with,
    // such as Base + 30.2f.
    cSceneryItem* MainAt(float x, float y)
    {
        for (cSceneryItem* item : FencesAt(x, y))
        {
            if (item->GetTypeId() != cSceneryItem::PartnerEndType && item->GetX() == x && item->GetY() == y)
                return item;
        }
        return nullptr;
    }

    // Declared before the document, so the host is constructed first and destroyed last.
    platform::ScriptedHost host_;
    std::unique_ptr<cTrackDoc> document_ = cTrackDoc::MakeTemporary();
};

TEST_F(TwoPointSceneryTest, AFenceHasAPartnerAtItsSecondPointAndGoesWithIt)
{
    // The second pass adds the same fence again, and its count of one partner holds only if the
    // first pass emptied both cells.
    for (const bool deleteMain : {true, false})
    {
        SCOPED_TRACE(deleteMain ? "main end" : "partner end");
        document_->AddSceneryItem(Base, Base, Base + 30.0f, Base, 2);
        ASSERT_EQ(FencesAt(Base + 30.0f, Base).size(), 1u);
        cSceneryItem* main = MainAt(Base, Base);
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(main->GetTypeId(), 2);
        EXPECT_FLOAT_EQ(main->GetP1(), Base + 30.0f);
        cSceneryItem* partner = FencesAt(Base + 30.0f, Base)[0];
        EXPECT_EQ(partner->GetTypeId(), cSceneryItem::PartnerEndType);
        EXPECT_FLOAT_EQ(partner->GetP1(), Base);

        cCell* cell = document_->GetCell(deleteMain ? Base : Base + 30.0f, Base, false);
        // RemoveScenery hands over ownership and reset() destroys the item at once; both pointers
        // are stale after this.
        cell->RemoveScenery(deleteMain ? main : partner).reset();
        EXPECT_TRUE(FencesAt(Base, Base).empty());
        EXPECT_TRUE(FencesAt(Base + 30.0f, Base).empty());
    }
}

TEST_F(TwoPointSceneryTest, AMovedFirstPointSnapsOntoAnotherFenceAndItsPartnerFollows)
{
    document_->AddSceneryItem(Base, Base, Base + 30.0f, Base, 1);
    document_->AddSceneryItem(Base + 5.0f, Base + 5.0f, Base + 5.0f, Base + 40.0f, 1);
    cSceneryItem* second = MainAt(Base + 5.0f, Base + 5.0f);
    ASSERT_NE(second, nullptr);

    // The target is about 0.36 m from the first fence's end, and the point must land on that end
    // exactly.
    second->MoveTo(*document_, Base + 0.3f, Base + 0.2f);
    EXPECT_EQ(second->GetX(), Base);
    EXPECT_EQ(second->GetY(), Base);
    // The partner at the far end knows the new first point.
    const std::vector<cSceneryItem*> far = FencesAt(Base + 5.0f, Base + 40.0f);
    ASSERT_EQ(far.size(), 1u);
    EXPECT_EQ(far[0]->GetP1(), Base);
    EXPECT_EQ(far[0]->GetP2(), Base);
}

TEST_F(TwoPointSceneryTest, TelegraphWiresKnowWhichEndsJoinOthers)
{
    document_->AddSceneryItem(Base, Base, Base + 30.0f, Base, cSceneryItem::TelegraphWires);
    // The ends lie 0.2 m apart, which still counts as joined; nothing stands near the far end at
    // Base + 60.
    document_->AddSceneryItem(Base + 30.2f, Base, Base + 60.0f, Base, cSceneryItem::TelegraphWires);
    cSceneryItem* second = MainAt(Base + 30.2f, Base);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->IsFirstEndFree());
    EXPECT_TRUE(second->IsSecondEndFree());
}

TEST_F(TwoPointSceneryTest, ASignalBoxTakesANearbyFrameAndLetsItGoWhenDeleted)
{
    auto* frame = new cLeverFrame(document_.get(), Base + 1.9f, Base);
    // This frame is about 2.002 m from the box, just too far, while the other at 1.9 m is taken.
    auto* farFrame = new cLeverFrame(document_.get(), Base + 2.0f, Base + 0.1f);
    auto box = std::make_unique<cSceneryItem>(document_.get(), 0);
    cSceneryItem* item = box.get();
    item->SetPosition(Base, Base, 0.0f);
    EXPECT_EQ(frame->GetSignalBox(), item);
    EXPECT_EQ(farFrame->GetSignalBox(), nullptr);
    float x = 0.0f;
    float y = 0.0f;
    // An attached frame reports the box's position, so the 1.9 m offset is gone.
    frame->GetPosition(x, y);
    EXPECT_EQ(x, Base);
    item->AttachLeverFrame(frame);
    EXPECT_EQ(item->GetFirstAttachedFeature(), frame);

    // The cell owns the box from here; item stays usable until the removal below.
    document_->GetCell(Base, Base, true)->AddScenery(std::move(box));
    item->MoveTo(*document_, Base + 3.0f, Base);
    document_->GetCell(Base, Base, false)->RemoveScenery(item).reset();
    EXPECT_EQ(frame->GetSignalBox(), nullptr);
    frame->GetPosition(x, y);
    // The freed frame keeps the last place the box moved it to.
    EXPECT_EQ(x, Base + 3.0f);
    EXPECT_EQ(frame->GetNext(), nullptr);
}

} // namespace
