/*
 * Tests what the base feature class does for its kinds: matching type names, owning the chain
 * behind it, leaving the document's active list, and acting on an arriving train. The chain tests
 * count destructor calls to prove that each feature is deleted once. The last test stores and
 * reloads a whole layout to check where features stand and which place name they take.
 */
#include "features/Feature.h"

#include "features/Combiner.h"
#include "features/Divider.h"
#include "features/Location.h"
#include "features/Reflect.h"
#include "features/Reverse.h"
#include "features/Splitter.h"
#include "features/Stop.h"
#include "features/Uncouple.h"
#include "tests/features/FeatureFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Counts destructions in a variable of the test, which must outlive the feature because the
// destructor writes to it.
class CountedFeature : public cFeature
{
public:
    explicit CountedFeature(int& destroyed) : destroyed_(destroyed) {}
    ~CountedFeature() override { ++destroyed_; }

private:
    int& destroyed_;
};

class FeatureTest : public FeatureFixture
{
};

TEST_F(FeatureTest, IsTypeIgnoresCaseAndKeepsTheName)
{
    NamedFeature stop("Stop");
    EXPECT_TRUE(stop.IsType("STOP"));
    EXPECT_EQ(stop.GetTypeName(), "Stop");
    // The whole name has to match; a common beginning is not enough.
    EXPECT_FALSE(stop.IsType("stops"));
}

TEST_F(FeatureTest, DeletingTheHeadDeletesTheWholeChain)
{
    int destroyed = 0;
    auto* head = new CountedFeature(destroyed);
    auto* second = new CountedFeature(destroyed);
    auto* third = new CountedFeature(destroyed);
    head->SetNext(second);
    second->SetNext(third);

    // Only the head is deleted by hand. It takes the two behind it along, so deleting those as
    // well would free them twice.
    delete head;
    EXPECT_EQ(destroyed, 3);
}

TEST_F(FeatureTest, RemoveFromChainUnlinksOnlyTheGivenFeature)
{
    int destroyed = 0;
    auto* head = new CountedFeature(destroyed);
    auto* second = new CountedFeature(destroyed);
    auto* third = new CountedFeature(destroyed);
    head->SetNext(second);
    second->SetNext(third);

    // Not part of the chain, so asking to remove it must change nothing. It is destroyed when the
    // test ends, after the last count, and so is not among the 3.
    CountedFeature stranger(destroyed);
    head->RemoveFromChain(&stranger);
    EXPECT_EQ(head->GetNext(), second);

    head->RemoveFromChain(second);
    EXPECT_EQ(head->GetNext(), third);
    // The removed feature must let go of third. Otherwise deleting second would delete third too,
    // while head still pointed to it.
    EXPECT_EQ(second->GetNext(), nullptr);
    delete second;
    EXPECT_EQ(destroyed, 1);
    delete head;
    EXPECT_EQ(destroyed, 3);
}

TEST_F(FeatureTest, DestructionAndUnregisteringLeaveTheActiveList)
{
    auto* feature = new NamedFeature("Source", &Document());
    Document().AddActiveFeature(feature);
    // Added twice on purpose: a single unregistering must still leave the list empty.
    Document().AddActiveFeature(feature);
    // Cleared so that the modified flag seen below can only come from unregistering.
    Document().SetModifiedFlag(false);

    feature->UnregisterFromDocument();
    EXPECT_TRUE(Document().GetActiveFeatureList().empty());
    EXPECT_TRUE(Document().IsModified());

    Document().AddActiveFeature(feature);
    // Deleting without unregistering first must also clear the entry, or the list would keep a
    // pointer to a feature that is gone.
    delete feature;
    EXPECT_TRUE(Document().GetActiveFeatureList().empty());
}

TEST_F(FeatureTest, ArrivalEffectsGiveDoorsPantographsAndEngine)
{
    auto train = MakeTrain("Local");
    NamedFeature feature("Stop");
    feature.SetDoors(1, 0);
    feature.SetPantographChange(1, 0);
    feature.SetEngineOff(1);

    feature.ApplyCommonEffects(train.get());
    int left = 0;
    int right = 0;
    train->GetDoorSides(left, right);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 0);
    // The doors, pantographs and engine each get a delay of their own: 3, 5 and 10.
    EXPECT_EQ(train->GetDoorDelay(), 3.0f);
    EXPECT_TRUE(train->IsPantographLoweredByCommand());
    EXPECT_EQ(train->GetPantographDelay(), 5.0f);
    EXPECT_EQ(train->GetEngineOff(), 1);
    EXPECT_EQ(train->GetEngineChangeTimer(), 10.0f);

    // Raising is by hand; a feature without doors closes them.
    NamedFeature raise("Stop");
    // Only the pantograph is set here. The same train still has its left door open and its engine
    // off from the first feature, so the zeros below show that unset effects are undone.
    raise.SetPantographChange(0, 1);
    raise.ApplyCommonEffects(train.get());
    EXPECT_TRUE(train->IsPantographManual());
    train->GetDoorSides(left, right);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(train->GetEngineOff(), 0);
}

using FeatureLoadTest = CurrentLayoutFeatureFixture;

// Most records keep no position. Loaded, each feature stands at its node,
// and one saved without a label names the place it stands in, not the one
// nearest the map's origin nor one read before its own.
TEST_F(FeatureLoadTest, FeaturesStandAtTheirNodeOnceLoadedAndNameTheirPlace)
{
    cTrackDoc& document = Document();
    // A decoy: a feature that looked up its place before it had its node's position would find
    // this label near 0, 0 instead of "Junction".
    document.GetCell(20.0f, 20.0f, true)->SetLabel("Origin");
    const float x = 20000.0f;
    const float y = 20000.0f;
    document.GetCell(x, y, true)->SetLabel("Junction");
    cNode* node = AddNode(x, y);
    const std::vector<cFeature*> placed = {
        new cDivider(&document, x, y),  new cSplitter(&document, x, y), new cCombiner(&document, x, y),
        new cLocation(&document, x, y, false), new cReflect(&document, x, y), new cStop(&document, x, y),
        new cUncouple(&document, x, y), new cReverse(&document, x, y)};
    for (cFeature* feature : placed)
    {
        // Stored empty, so the name found after loading has to come from the place.
        feature->SetLabel("");
        node->AddFeature(feature);
    }
    platform::Archive store = platform::Archive::StoreToMemory();
    document.SerializeLayout(store, true);

    auto loaded = cTrackDoc::MakeTemporary();
    platform::Archive load = platform::Archive::LoadFromMemory(store.Bytes());
    ASSERT_TRUE(loaded->SerializeLayout(load, false));
    cNode* loadedNode = loaded->FindNearestNode(x, y, 1.0f);
    ASSERT_NE(loadedNode, nullptr);
    int count = 0;
    for (cFeature* feature = loadedNode->GetFirstFeature(); feature; feature = feature->GetNext(), ++count)
    {
        SCOPED_TRACE(feature->GetTypeName());
        float fx = 0.0f;
        float fy = 0.0f;
        feature->GetPosition(fx, fy);
        EXPECT_EQ(fx, x);
        EXPECT_EQ(fy, y);
        std::string label = feature->GetLabel();
        // For these five kinds the name is read from the edit page; the stop, uncouple and reverse
        // features give it through GetLabel.
        if (auto* divider = dynamic_cast<cDivider*>(feature))
            label = divider->OpenPage().label;
        else if (auto* splitter = dynamic_cast<cSplitter*>(feature))
            label = splitter->OpenPage().label;
        else if (auto* combiner = dynamic_cast<cCombiner*>(feature))
            label = combiner->OpenPage().label;
        else if (auto* location = dynamic_cast<cLocation*>(feature))
            label = location->OpenPage().label;
        else if (auto* reflect = dynamic_cast<cReflect*>(feature))
            label = reflect->OpenPage().label;
        EXPECT_EQ(label, "Junction");
    }
    // An empty or shortened chain would pass the loop without complaint, so the number of features
    // is checked as well.
    EXPECT_EQ(count, static_cast<int>(placed.size()));
}

} // namespace
