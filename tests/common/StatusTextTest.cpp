/*
 * Runs the status and message helpers against a scripted host and reads back what it recorded. The
 * host is created first so that it is there to receive the calls.
 */
#include "common/StatusText.h"

#include "tests/support/ScriptedHost.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{

using ::testing::ElementsAre;

TEST(StatusTextTest, StatusGoesToMessagePaneAndProgressLines)
{
    platform::ScriptedHost host;
    ShowStatus("Loading scenery");
    // Text and number are joined by one blank, and the pane and the progress lines get the same
    // string.
    ShowStatusNumber("Loaded blocks", 42);
    EXPECT_THAT(host.StatusTexts(0), ElementsAre("Loading scenery", "Loaded blocks 42"));
    EXPECT_THAT(host.ProgressLines(), ElementsAre("Loading scenery", "Loaded blocks 42"));
}

TEST(StatusTextTest, MessageBoxNumberShowsOkBox)
{
    platform::ScriptedHost host;
    MessageBoxNumber("Bad link", -3);
    const platform::RecordedMessage message = host.LastMessage();
    EXPECT_EQ(message.text, "Bad link -3");
    EXPECT_EQ(message.buttons, platform::MessageButtons::Ok);
}

} // namespace
