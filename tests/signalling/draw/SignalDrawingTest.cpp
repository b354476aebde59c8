/*
 * Checks how cSignal::Render treats a signal under different viewing conditions. The fixture fills
 * a SignalDrawContext with stub callbacks, so no real view is needed, and registers a default
 * signal type. A signal's last lamp state starts at LampRefresh and takes an aspect value once it
 * is drawn, so the tests use it as proof of drawing. Labels are collected by a second stub, and
 * model drawing is counted in the test of the AWS ramp, which also checks the ramp's position
 * along a link.
 */
#include "signalling/Signal.h"

#include "network/Link.h"
#include "signalling/draw/SignalDrawContext.h"
#include "tests/signalling/SignalFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class SignalDrawingTest : public SignalFixture
{
protected:
    // The camera target; the map has no negative positions.
    static constexpr float Base = 2000.0f;

    SignalDrawingTest()
    {
        context_.targetX = Base;
        context_.targetY = Base;
        context_.viewDistance = 1000.0;
        // Any point projects to the same spot on the screen, so whether a signal is drawn depends
        // on its distance, its direction and its own state, not on the projection.
        context_.worldToScreen = [](double, double, double, float& x, float& y)
        {
            x = 320.0f;
            y = 240.0f;
            return true;
        };
        // The callback captures the fixture, so a copied context still appends to the same
        // labels_.
        context_.addLabel = [this](const std::string& text, float, float, std::uint32_t colour)
        {
            labels_.push_back(text);
            EXPECT_EQ(colour, 0xC8C8C800u);
        };
        // The script makes signals of this type controlled and distant, which is where the
        // "Dst.Con." label further down comes from.
        AddType("Lamp Post", "set controlled\nset distant\nclear stop\n");
        Document().SetDefaultSignalType("Lamp Post");
    }

    SignalDrawContext context_;
    std::vector<std::string> labels_;
};

TEST_F(SignalDrawingTest, LampsRefreshOnlyWhenTheDrawnAspectChanges)
{
    cSignal* signal = AddSignal(Base, Base + 100.0f);
    // Nothing has been drawn yet, so the state is still the marker that forces a refresh.
    ASSERT_EQ(signal->GetLastLampState(), cSignal::LampRefresh);
    signal->Render(context_);
    EXPECT_EQ(signal->GetLastLampState(), 0x8000);

    // While a train passes, the lamps (a semaphore's arm) keep showing off.
    signal->SetNextAspect(0x10);
    // With the countdown running the 0x8000 bit is left out of the lamp state, giving 0x0010. Once
    // it is cleared the bit returns beside the new aspect: 0x8000 | 0x0010 = 0x8010.
    signal->SetPassCountdown(3);
    signal->Render(context_);
    EXPECT_EQ(signal->GetLastLampState(), 0x0010);
    signal->ClearPassCountdown();
    signal->Render(context_);
    EXPECT_EQ(signal->GetLastLampState(), 0x8010);

    // A new type refreshes them even when the aspect stays.
    signal->SetTypeByName("Lamp Post");
    EXPECT_EQ(signal->GetLastLampState(), cSignal::LampRefresh);
}

TEST_F(SignalDrawingTest, HiddenFarBehindAndOffScreenSignalsAreNotDrawn)
{
    struct Case
    {
        // Offsets from the camera target at Base, so that negative values still land on valid map
        // positions.
        float x;
        float y;
        bool hidden;
        bool onScreen;
        bool drawn;
        bool straightDown = false;
    };
    // The view distance is 1000, so 1200 ahead is too far. Behind the camera the limit is shorter:
    // 400 is still drawn and 600 is not. The offset of 600, 0.1 lies almost exactly sideways and
    // counts as in front.
    const Case cases[] = {
        {0.0f, 400.0f, false, true, true},
        // Behind the camera: near signals are drawn, far ones are not.
        {0.0f, -400.0f, false, true, true},
        {0.0f, -600.0f, false, true, false},
        // A camera looking straight down has none behind it.
        {0.0f, -600.0f, false, true, true, true},
        {600.0f, 0.1f, false, true, true},
        {0.0f, 1200.0f, false, true, false},
        {0.0f, 100.0f, true, true, false},
        {0.0f, 100.0f, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.x << ", " << c.y << (c.hidden ? " hidden" : "") << (c.onScreen ? "" : " off screen")
                     << (c.straightDown ? " looking down" : ""));
        // A new signal for each case starts at LampRefresh, so a changed state can only come from
        // the Render call below.
        cSignal* signal = AddSignal(Base + c.x, Base + c.y);
        signal->SetHidden(c.hidden);
        // Working on a copy keeps the camera and projection changes of one case out of the next.
        SignalDrawContext context = context_;
        context.looksStraightDown = c.straightDown;
        if (!c.onScreen)
            context.worldToScreen = [](double, double, double, float&, float&) { return false; };
        signal->Render(context);
        EXPECT_EQ(signal->GetLastLampState() != cSignal::LampRefresh, c.drawn);
    }
}

TEST_F(SignalDrawingTest, NearSignalsShowTheirOptionLetters)
{
    cSignal* signal = AddSignal(Base, Base + 100.0f);
    ASSERT_TRUE(signal->IsDistantOnly());
    signal->Render(context_);
    EXPECT_TRUE(labels_.empty());

    context_.showSignalFlags = true;
    signal->Render(context_);
    ASSERT_EQ(labels_.size(), 1u);
    EXPECT_EQ(labels_[0], "Dst.Con.");

    // Unpacking these flags removes "Dst." from the label while "Con." stays. The two releases
    // supply the number after "Hld:".
    signal->UnpackFlags(cSignal::HoldFlag | cSignal::StopFlag);
    signal->AddRelease();
    signal->AddRelease();
    EXPECT_EQ(signal->FlagLabel(), "Stp.Con.Hld:2");

    // Far signals have no label.
    cSignal* far = AddSignal(Base, Base + 700.0f);
    far->Render(context_);
    // The one label is still that of the near signal. The far one, at 700 of a view distance of
    // 1000, is drawn without adding another.
    EXPECT_EQ(labels_.size(), 1u);
    EXPECT_NE(far->GetLastLampState(), cSignal::LampRefresh);
}

} // namespace

namespace
{

TEST_F(SignalDrawingTest, AwsRampStandsTheLayoutsDistanceAheadAlongTheTrack)
{
    cNode* start = AddNode(Base, Base);
    cNode* end = AddNode(Base, Base + 300.0f);
    // Both headings are set before the link is made between the nodes.
    for (cNode* node : {start, end})
        node->SetHeading(0.0);
    new cLink(&Document(), TrackLayingSettings{}, start, end);
    // Facing end 0, where the track leaves toward +y.
    auto* signal = new cSignal(&Document(), Base, Base);
    const cSignal::AwsRampPlacement ramp = signal->PlaceAwsRamp();
    EXPECT_NEAR(ramp.x, Base, 1e-3);
    // The ramp lies 100 along the 300 long link, at y = 2000 + 100 = 2100, with x unchanged.
    EXPECT_NEAR(ramp.y, Base + 100.0f, 1e-2);
    // The layout's ramp model is not in the scenery library.
    EXPECT_EQ(ramp.model, nullptr);

    // Without the model nothing is drawn, cached or not.
    int drawn = 0;
    // The counter replaces real model drawing, so a ramp drawn on either path would show up in it.
    context_.drawModel = [&drawn](cLibraryEntry&, double, double, double, double) { ++drawn; };
    signal->SetAws(true);
    for (bool cached : {false, true})
    {
        context_.cacheAwsRamps = cached;
        signal->Render(context_);
    }
    EXPECT_EQ(drawn, 0);
}

} // namespace
