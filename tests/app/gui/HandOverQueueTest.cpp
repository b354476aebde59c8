#include "app/gui/HandOverQueue.h"

#include "platform/gui/WxHost.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/gui/GuiTesting.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/stopwatch.h>

#include <string>
#include <vector>

namespace
{

// Pumps the toolkit until `done` holds or a generous deadline passes.
template <typename Condition> bool WaitForQueue(Condition done)
{
    wxStopWatch waited;
    while (!done() && waited.Time() < 10000)
    {
        platform::PumpEvents();
        wxMilliSleep(5);
    }
    return done();
}

TEST(HandOverQueueTest, HandedOverFilesWaitUntilNoBoxIsOpen)
{
    platform::ScriptedHost host;
    std::vector<std::string> opened;
    std::vector<std::string> openedWhileABoxWasUp;
    HandOverQueue* queue = nullptr;
    HandOverQueue handOver(
        [&](const std::string& path)
        {
            opened.push_back(path);
            if (path != "/layouts/first.trk3")
                return;
            // Opening the first file asks about the changes; the second file
            // arrives meanwhile.
            wxDialog question(nullptr, wxID_ANY, "Save changes?");
            const platform::ScopedModalDriver driver(
                [&](wxDialog&)
                {
                    queue->Add("/layouts/second.trk3");
                    queue->OpenWaiting();
                    openedWhileABoxWasUp.push_back(opened.back());
                    return wxID_NO;
                });
            platform::RunModal(question);
        });
    queue = &handOver;

    // A box of the program is up when the first file is handed over.
    wxDialog box(nullptr, wxID_ANY, "Layout properties");
    {
        const platform::ScopedModalDriver driver(
            [&](wxDialog&)
            {
                handOver.Add("/layouts/first.trk3");
                handOver.OpenWaiting();
                openedWhileABoxWasUp.push_back(opened.empty() ? "nothing" : opened.back());
                return wxID_CANCEL;
            });
        platform::RunModal(box);
    }
    EXPECT_TRUE(host.Messages().empty());

    ASSERT_TRUE(WaitForQueue([&] { return opened.size() == 2; }));
    EXPECT_EQ(openedWhileABoxWasUp, (std::vector<std::string>{"nothing", "/layouts/first.trk3"}));
    EXPECT_EQ(opened, (std::vector<std::string>{"/layouts/first.trk3", "/layouts/second.trk3"}));
    EXPECT_EQ(host.Messages(), (std::vector<std::string>{"open", "open"}));
}

// A run ahead lets the toolkit's events through between its steps, and the
// queue's timer fires in them. A file handed over meanwhile waits for the
// run's end: opened then, it would replace the layout between two steps,
// and its own progress window would take the run's Cancel away.
TEST(HandOverQueueTest, AFileHandedOverDuringALongTaskOpensWhenTheTaskHasEnded)
{
    platform::ScriptedHost messages;
    platform::WxHost screen;
    std::vector<std::string> opened;
    HandOverQueue handOver([&](const std::string& path) { opened.push_back(path); });

    screen.ShowCancellableProgress("Fast Forward", [] {});
    handOver.Add("/layouts/handed.trk3");
    // As the queue's timer does when the task lets the events through.
    handOver.OpenWaiting();
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(messages.Messages().empty());
    screen.HideProgress();

    ASSERT_TRUE(WaitForQueue([&] { return opened.size() == 1; }));
    EXPECT_EQ(opened, (std::vector<std::string>{"/layouts/handed.trk3"}));
    EXPECT_EQ(messages.Messages(), (std::vector<std::string>{"open"}));
}

} // namespace
