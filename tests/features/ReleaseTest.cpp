/*
 * Checks a feature that adds one to the hold count of the signal at its target when an arriving
 * train passes its route filter and direction. The fixture puts a signal on a node at (500, 500)
 * and a plain named feature on a node at (700, 700), so a test picks by target position what the
 * release will find. Effects on the signal are read as a change in GetHoldCount, so its starting
 * count does not matter.
 */
#include "features/Release.h"

#include "network/LayoutTransform.h"
#include "signalling/Signal.h"
#include "tests/features/BodyBytes.h"
#include "tests/features/FeatureFixture.h"

#include <gtest/gtest.h>

namespace
{

class ReleaseTest : public FeatureFixture
{
protected:
    ReleaseTest()
    {
        // The signal puts itself on the node.
        AddNode(500.0f, 500.0f);
        signal_ = new cSignal(&Document(), 500.0f, 500.0f);
        AddNode(700.0f, 700.0f)->AddFeature(new NamedFeature("Stop"));
    }

    static std::pair<float, float> Target(const cFeature& feature)
    {
        float x = 0.0f;
        float y = 0.0f;
        feature.GetPosition(x, y);
        return {x, y};
    }

    cSignal* signal_ = nullptr;
};

TEST_F(ReleaseTest, EachMatchingPassAddsAReleaseToTheSignalAtTheTarget)
{
    // The target is about 1.1 off the signal's node and still finds it; the next test shows that
    // 10 off is too far.
    cRelease release(&Document(), 501.0f, 500.5f);
    release.SetOnly(1);
    release.SetRouteList("Goods");
    const int before = signal_->GetHoldCount();
    struct Case
    {
        const char* route;
        int arriving;
        int trainUpDown;
        int added;
    };
    // The train's own direction counts.
    for (const Case c : {Case{"Goods", 1, 1, 1}, Case{"Goods", 1, 1, 1}, Case{"Goods", 0, 1, 0},
                         Case{"Express", 1, 1, 0}, Case{"Goods", 1, 0, 0}})
    {
        SCOPED_TRACE(testing::Message() << c.route << " arriving " << c.arriving);
        const int count = signal_->GetHoldCount();
        auto train = MakeTrain(c.route, c.trainUpDown);
        // The argument is the opposite of the train's own value, which tells the two apart: the
        // first case has train 1 and argument 0 and adds a release, the last has train 0 and
        // argument 1 and adds none.
        EXPECT_EQ(release.OnTrain(train.get(), c.arriving, 1 - c.trainUpDown, nullptr), 0);
        EXPECT_EQ(signal_->GetHoldCount(), count + c.added);
    }
    // The first two cases are alike and both count, so repeated passes add up.
    EXPECT_EQ(signal_->GetHoldCount(), before + 2);
}

TEST_F(ReleaseTest, ATargetWithoutASignalIsForgotten)
{
    // Nothing within reach: the target stays.
    cRelease far(&Document(), 510.0f, 500.0f);
    auto train = MakeTrain("Goods");
    far.OnTrain(train.get(), 1, 1, nullptr);
    EXPECT_EQ(Target(far), std::make_pair(510.0f, 500.0f));

    cRelease release(&Document(), 700.0f, 700.0f);
    release.OnTrain(train.get(), 1, 1, nullptr);
    // A node was found here but it has no signal, so the target is cleared to (0, 0), unlike the
    // one above that found nothing and was kept.
    EXPECT_EQ(Target(release), std::make_pair(0.0f, 0.0f));

    // Moved back onto a signal, a target at 0 still does nothing.
    const int count = signal_->GetHoldCount();
    cRelease zero(&Document(), 0.0f, 500.0f);
    zero.OnTrain(train.get(), 1, 1, nullptr);
    EXPECT_EQ(signal_->GetHoldCount(), count);
}

TEST_F(ReleaseTest, MovingTheNodeLeavesTheTargetAndShiftingTheLayoutMovesIt)
{
    cRelease release(&Document(), 500.0f, 500.0f);
    release.MoveTo(900.0f, 900.0f);
    EXPECT_EQ(Target(release), std::make_pair(500.0f, 500.0f));

    LayoutTransform shift;
    shift.x0 = 100.0f;
    shift.y0 = -50.0f;
    release.TransformChain(shift);
    // The shift is added to the target: 500 + 100 = 600 and 500 - 50 = 450.
    EXPECT_EQ(Target(release), std::make_pair(600.0f, 450.0f));
}

TEST_F(ReleaseTest, BodyAndPage)
{
    cRelease release(&Document(), 500.0f, 250.0f);
    release.SetExcept(1);
    release.SetRouteList("Express");
    release.SetLabel("Box");
    release.SetUpDn(0);
    const std::string expected = BytesOf(
        [](platform::Archive& a)
        {
            // The order is part of the file format: only, except, route list, label, target x and
            // y, up/down value.
            a << std::int32_t{0} << std::int32_t{1} << std::string("Express") << std::string("Box") << 500.0f
              << 250.0f << std::int32_t{0};
        });
    EXPECT_EQ(StoredBody(release, &Document()), expected);
    cRelease loaded(&Document(), 0.0f, 0.0f);
    EXPECT_EQ(LoadBody(loaded, expected, &Document()), 0u);
    EXPECT_EQ(Target(loaded), std::make_pair(500.0f, 250.0f));
    EXPECT_EQ(StoredBody(loaded, &Document()), expected);

    ReleasePage page = loaded.OpenPage();
    page.filter = {0, 0, ""};
    page.updn = 1;
    // False means the feature stays. The filter and up/down value are replaced while the target
    // keeps its place.
    EXPECT_FALSE(loaded.ClosePage(page, true));
    EXPECT_EQ(loaded.GetExcept(), 0);
    EXPECT_EQ(loaded.GetUpDn(), 1);
    EXPECT_EQ(Target(loaded), std::make_pair(500.0f, 250.0f));
    EXPECT_TRUE(Document().IsModified());
}

} // namespace
