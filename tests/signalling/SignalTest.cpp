/*
 * Checks how a signal takes its options from a type, from kind codes and from a flags word, how
 * its aspect bits combine, and how its script is made up. Tests that need a layout add types first
 * and then place signals, since a signal looks its type up by name as it is placed. The others
 * build a bare cSignal at the origin with a null first argument, so no layout or type plays a
 * part.
 */
#include "signalling/Signal.h"

#include "script/Script.h"
#include "tests/signalling/SignalFixture.h"

#include <gtest/gtest.h>

namespace
{

class SignalTest : public SignalFixture
{
};

TEST_F(SignalTest, NewSignalShowsTheLayoutsDefaultTypeAndItsOptions)
{
    // Only the name is stored here: the type itself may follow, as long as it is listed before the
    // signal is added.
    Document().SetDefaultSignalType("Semaphore Home");
    AddType("Semaphore Home", "set semaphore\nclear stop\n");
    cSignal* signal = AddSignal(100.0f, 100.0f);

    EXPECT_EQ(Document().FindNearestNode(100.0f, 100.0f, 2.0f)->GetFirstFeature(), signal);
    EXPECT_TRUE(signal->UsesDefaultType());
    ASSERT_NE(signal->GetType(), nullptr);
    EXPECT_EQ(signal->GetSignalTypeName(), "Semaphore Home");
    EXPECT_TRUE(signal->IsSemaphore());
    EXPECT_TRUE(signal->IsControlled());
    // A new signal is stop and distant, so "clear stop" leaves distant alone, and with stop gone
    // it is no section signal either.
    EXPECT_TRUE(signal->IsDistantOnly());
    EXPECT_FALSE(signal->IsSection());
    EXPECT_EQ(signal->GetAspect(), 0x8000);
    EXPECT_EQ(signal->GetLastLampState(), cSignal::LampRefresh);
    EXPECT_EQ(signal->GetSignalValue(), 1);

    // Without a type of the default's name the signal still works, unlit.
    Document().SetDefaultSignalType("Absent");
    cSignal* plain = AddSignal(200.0f, 100.0f);
    EXPECT_EQ(plain->GetType(), nullptr);
    EXPECT_TRUE(plain->IsStop());
    EXPECT_TRUE(plain->IsDistant());
    EXPECT_TRUE(plain->IsSection());
    EXPECT_FALSE(plain->IsDistantOnly());
    EXPECT_TRUE(plain->IsOn());
}

TEST_F(SignalTest, ANewDefaultTypeReachesOnlySignalsShowingTheDefault)
{
    AddType("Semaphore Home", "set semaphore\n");
    AddType("Colour Light", "");
    AddType("Ground Disc", "");
    Document().SetDefaultSignalType("Semaphore Home");
    cSignal* byDefault = AddSignal(100.0f, 100.0f);
    cSignal* chosen = AddSignal(200.0f, 100.0f);
    chosen->SetTypeByName("Ground Disc");

    // Signals already placed on the default change at once, with no further call; choosing a type
    // by name took the other one out of this.
    Document().SetDefaultSignalType("Colour Light");

    EXPECT_TRUE(byDefault->UsesDefaultType());
    EXPECT_EQ(byDefault->GetType(), SignalTypeList.FindByName("Colour Light"));
    EXPECT_FALSE(chosen->UsesDefaultType());
    EXPECT_EQ(chosen->GetType(), SignalTypeList.FindByName("Ground Disc"));
}

TEST_F(SignalTest, KindCodesAreReadInPairsFromTheStart)
{
    struct Case
    {
        const char* set;
        const char* clear;
        bool semaphore;
        bool controlled;
        bool distantOnly;
        bool section;
    };
    // Each row starts from stop and distant. For "DS" with "ST", distant is set and stop then
    // cleared, which gives distant only and no section.
    const Case cases[] = {
        {"SMDS", "", true, true, false, true},
        // Read as "S," and "M": neither is a code.
        {"S,M", "", false, false, false, true},
        {"sm", "", true, true, false, true},
        {"DS", "ST", false, false, true, false},
        // The set list goes first, whatever the clear list says.
        {"CNSM", "CN", true, false, false, true},
        {"XXCN", "", false, true, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.set << " / " << c.clear);
        // A fresh signal for each row, because options set by one row would otherwise carry over
        // into the next.
        cSignal signal(nullptr, 0.0f, 0.0f);
        signal.ApplyKindCodes(c.set, c.clear);
        EXPECT_EQ(signal.IsSemaphore(), c.semaphore);
        EXPECT_EQ(signal.IsControlled(), c.controlled);
        EXPECT_EQ(signal.IsDistantOnly(), c.distantOnly);
        EXPECT_EQ(signal.IsSection(), c.section);
    }

    cSignal signal(nullptr, 0.0f, 0.0f);
    // Fourteen characters make seven pairs, TF SH RP FR AW AP AS, and one call has to turn on all
    // seven options below.
    signal.ApplyKindCodes("TFSHRPFRAWAPAS", "");
    EXPECT_TRUE(signal.IsTrafficLight());
    EXPECT_TRUE(signal.IsShuntSignal());
    EXPECT_TRUE(signal.IsRepeater());
    EXPECT_TRUE(signal.IsFourAspect());
    EXPECT_TRUE(signal.HasAws());
    EXPECT_TRUE(signal.IsApproachControl());
    EXPECT_TRUE(signal.IsApproachShunt());
}

TEST_F(SignalTest, AspectBits)
{
    cSignal signal(nullptr, 0.0f, 0.0f);
    EXPECT_TRUE(signal.IsClear());
    signal.SetShuntBit(true);
    signal.SetPermissiveBit(true);
    signal.SetJunctionBit(true);
    signal.SetCaution(true);
    signal.PutOn();
    // Five settings were made above, yet only three bits remain in the aspect once the signal is
    // on.
    EXPECT_EQ(signal.GetAspect(), 0x8000 | 0x4000 | 0x1000);
    // The result is a single bit, not a plain yes or no. Caution is reported ahead of on, caution
    // 2 ahead of caution, and on (0x8000) when neither is set.
    EXPECT_EQ(signal.IsRestrictive(), 0x1000);
    signal.SetCaution2Bit(true);
    EXPECT_EQ(signal.IsRestrictive(), 0x0800);
    signal.SetNextAspect(0x90);
    // The next aspect fills the low byte and leaves the signal's own bits: 0x8000 + 0x4000 +
    // 0x1000 + 0x0800 = 0xD800, and 0x90 makes 0xD890.
    EXPECT_EQ(signal.GetAspect(), 0xD890);
    signal.ClearOn();
    signal.SetCaution(false);
    signal.SetCaution2Bit(false);
    signal.SetJunctionBit(false);
    EXPECT_EQ(signal.IsRestrictive(), 0);
    EXPECT_TRUE(signal.IsClear());
    signal.SetOn(true);
    EXPECT_EQ(signal.IsRestrictive(), 0x8000);
}

TEST_F(SignalTest, FlagsWordHoldsEachOptionsBitValue)
{
    cSignal signal(nullptr, 0.0f, 0.0f);
    // Unpacking replaces the options instead of adding to them: 0x8001 lacks the bits 0x00C0, so
    // the stop and distant of a new signal go.
    signal.UnpackFlags(0x8001);
    EXPECT_TRUE(signal.IsTrafficLight());
    EXPECT_FALSE(signal.IsStop());
    EXPECT_FALSE(signal.IsDistant());
    EXPECT_EQ(signal.PackFlags(), 0x8001u);

    // Options fill the low 16 bits only, so the upper half of the word is dropped and does not
    // come back on packing.
    signal.UnpackFlags(0xFFFF'FFFF);
    EXPECT_EQ(signal.PackFlags(), 0xFFFFu);
    signal.SetControlled(false);
    signal.UnpackFlags(0);
    EXPECT_EQ(signal.PackFlags(), 0u);
    // A new signal: stop and distant.
    EXPECT_EQ(cSignal(nullptr, 0.0f, 0.0f).PackFlags(), 0x00C0u);
}

TEST_F(SignalTest, SmallAccessors)
{
    cSignal signal(nullptr, 0.0f, 0.0f);
    // Marks 0 and 1 exist. Any other index is ignored and must not land on one of them.
    signal.SetJunctionMark(2, 5.0f, 6.0f);
    signal.SetJunctionMark(-1, 5.0f, 6.0f);
    EXPECT_FALSE(signal.HasJunctionMark(0));
    EXPECT_FALSE(signal.HasJunctionMark(1));
    signal.SetJunctionMark(1, 5.0f, 6.0f);
    EXPECT_TRUE(signal.HasJunctionMark(1));

    signal.SetRouteLimitMph(50.0f);
    // The limit is kept in metres per second: 50 x 0.44704 = 22.352.
    EXPECT_NEAR(signal.GetRouteLimit(), 22.352f, 1e-4f);

    signal.SetNextSignalPosition(7.0f, 8.0f);
    float x = 0.0f;
    float y = 0.0f;
    signal.GetStopTarget(x, y);
    EXPECT_EQ(x, 7.0f);
    EXPECT_EQ(y, 8.0f);

    // The route holds at most 128 points, so two of these 130 are not kept.
    for (int i = 0; i < 130; ++i)
        signal.AddRoutePoint(static_cast<float>(i), 0.0f);
    EXPECT_EQ(signal.GetRoutePoints().size(), 128u);
}

TEST_F(SignalTest, TypeScriptAndOwnScriptMakeTheSignalsScript)
{
    AddType("Scripted", "<script>\nA()\n{\nint a;\n}\n</script>\n");
    cSignal* signal = AddSignal(100.0f, 100.0f);
    EXPECT_EQ(signal->GetScript(), nullptr);
    signal->SetTypeByName("Scripted");
    EXPECT_FALSE(signal->UsesDefaultType());
    ASSERT_NE(signal->GetScript(), nullptr);
    EXPECT_EQ(signal->GetScript()->GetName(), "Sig @ 100,100");
    // FindVariable gives an index, so 0 already means found.
    EXPECT_GE(signal->GetScript()->FindVariable("a"), 0);

    signal->SetOwnScript("B()\n{\nint b;\n}\n");
    // ApplyType builds the script anew from the type's text and the signal's own, so both
    // variables are found in one script.
    signal->ApplyType();
    ASSERT_NE(signal->GetScript(), nullptr);
    EXPECT_GE(signal->GetScript()->FindVariable("a"), 0);
    EXPECT_GE(signal->GetScript()->FindVariable("b"), 0);

    // An unknown type takes its part of the script away; the signal's own part stays, under the
    // "specific" name.
    signal->SetTypeByName("Absent");
    ASSERT_NE(signal->GetScript(), nullptr);
    EXPECT_EQ(signal->GetScript()->GetName(), "Sig specific @ 100,100");
}

} // namespace
