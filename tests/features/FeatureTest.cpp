#include "features/Feature.h"

#include "tests/features/FeatureFixture.h"

#include <gtest/gtest.h>

namespace
{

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

    CountedFeature stranger(destroyed);
    head->RemoveFromChain(&stranger);
    EXPECT_EQ(head->GetNext(), second);

    head->RemoveFromChain(second);
    EXPECT_EQ(head->GetNext(), third);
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
    Document().AddActiveFeature(feature);
    Document().SetModifiedFlag(false);

    feature->UnregisterFromDocument();
    EXPECT_TRUE(Document().GetActiveFeatureList().empty());
    EXPECT_TRUE(Document().IsModified());

    Document().AddActiveFeature(feature);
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
    EXPECT_EQ(train->GetDoorDelay(), 3.0f);
    EXPECT_TRUE(train->IsPantographLoweredByCommand());
    EXPECT_EQ(train->GetPantographDelay(), 5.0f);
    EXPECT_EQ(train->GetEngineOff(), 1);
    EXPECT_EQ(train->GetEngineChangeTimer(), 10.0f);

    // Raising is by hand; a feature without doors closes them.
    NamedFeature raise("Stop");
    raise.SetPantographChange(0, 1);
    raise.ApplyCommonEffects(train.get());
    EXPECT_TRUE(train->IsPantographManual());
    train->GetDoorSides(left, right);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(train->GetEngineOff(), 0);
}

} // namespace
