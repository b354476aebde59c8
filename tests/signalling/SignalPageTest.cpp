/*
 * Checks the settings page of a signal: OpenPage fills a page from the signal, the test edits it,
 * and ClosePage writes it back or drops it. Type codes that switch several options of a page at
 * once are tested on a page without a signal.
 */
#include "signalling/SignalPage.h"

#include "tests/signalling/SignalFixture.h"

#include <gtest/gtest.h>

namespace
{

class SignalPageTest : public SignalFixture
{
};

TEST_F(SignalPageTest, TypeCodesSetThenClearTheirOptions)
{
    struct Case
    {
        const char* set;
        const char* clear;
        bool semaphore, controlled, distant, shunt;
    };
    // The set codes are applied before the clear codes, and case does not matter. "SMDS" is read
    // as SM, which sets semaphore and controlled, and DS, which sets distant. Shunt starts out
    // true so that clearing it with SH can be seen.
    const Case cases[] = {
        {"SMDS", "SH", true, true, true, false},
        // Clearing the semaphore leaves the signal controlled.
        {"sm", "SM", false, true, false, true},
        // Codes go in pairs from the start; "S," and "M" are none.
        {"S,M", "", false, false, false, true},
        {"CNTF", "", false, false, false, true},
    };
    for (const Case& c : cases)
    {
        SignalPage page;
        page.shunt = true;
        ApplyKindCodes(page, c.set, c.clear);
        EXPECT_EQ(page.semaphore, c.semaphore) << c.set;
        EXPECT_EQ(page.controlled, c.controlled) << c.set;
        EXPECT_EQ(page.distant, c.distant) << c.set;
        EXPECT_EQ(page.shunt, c.shunt) << c.set;
    }
}

TEST_F(SignalPageTest, OkTakesTheOptionsTypeAndPhase)
{
    AddType("Home", "");
    cSignal* signal = AddSignal(1000.0f, 1000.0f);
    SignalPage page = signal->OpenPage();
    EXPECT_EQ(page.typeName, "<default>");
    EXPECT_EQ(page.phase, "Phase A");
    page.typeName = "Home";
    page.semaphore = true;
    page.hold = true;
    // Phases count from A as 0, so C is stored as 2.
    page.phase = "Phase C";
    page.id = "S12";
    page.script = "OnTrain() {}";
    page.updn = 0;
    // The result tells whether the signal is to be removed, not whether the page was accepted.
    EXPECT_FALSE(signal->ClosePage(page, true));
    EXPECT_EQ(signal->GetSignalTypeName(), "Home");
    EXPECT_FALSE(signal->UsesDefaultType());
    EXPECT_TRUE(signal->IsSemaphore());
    EXPECT_TRUE(signal->IsHold());
    EXPECT_EQ(signal->GetTrafficLightPhase(), 2);
    EXPECT_EQ(signal->GetName(), "S12");
    EXPECT_EQ(signal->GetOwnScript(), "OnTrain() {}");
    EXPECT_EQ(signal->GetUpDn(), 0);

    // The default marker in any case chooses the default type; a phase text
    // that is none of the four leaves the phase.
    page = signal->OpenPage();
    page.typeName = "<DEFAULT>";
    page.phase = "Phase E";
    signal->ClosePage(page, true);
    EXPECT_TRUE(signal->UsesDefaultType());
    EXPECT_EQ(signal->GetTrafficLightPhase(), 2);
}

TEST_F(SignalPageTest, CancelKeepsEveryMemberAndRemoveIsAnswered)
{
    cSignal* signal = AddSignal(1000.0f, 1000.0f);
    const std::uint32_t flags = signal->PackFlags();
    SignalPage page = signal->OpenPage();
    page.semaphore = !page.semaphore;
    page.id = "X";
    page.remove = 1;
    // The wish to remove is passed on even though the page is cancelled; the edited option and
    // name are not.
    EXPECT_TRUE(signal->ClosePage(page, false));
    EXPECT_EQ(signal->PackFlags(), flags);
    EXPECT_EQ(signal->GetName(), "");
}

} // namespace
