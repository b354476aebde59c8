#include "app/gui/HandOverQueue.h"

#include "platform/core/Host.h"
#include "platform/gui/LongTask.h"
#include "platform/gui/ModalRunner.h"

namespace
{

// How often a waiting file looks again whether the boxes have closed and
// the long task has ended.
constexpr int RetryMs = 100;

bool MustWait()
{
    return platform::ModalDialogOpen() || platform::LongTaskRunning();
}

} // namespace

HandOverQueue::HandOverQueue(std::function<void(const std::string& path)> open) : open_(std::move(open))
{
    retry_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OpenWaiting(); });
}

void HandOverQueue::Add(const std::string& path)
{
    waiting_.push_back(path);
    if (!retry_.IsRunning())
        retry_.Start(RetryMs);
}

void HandOverQueue::OpenWaiting()
{
    // The boxes of an opening run loops of their own, in which the timer
    // fires again.
    if (opening_ || MustWait())
        return;
    while (!waiting_.empty())
    {
        const std::string path = waiting_.front();
        waiting_.pop_front();
        opening_ = true;
        platform::ShowMessage("open");
        open_(path);
        opening_ = false;
        if (MustWait())
            return;
    }
    retry_.Stop();
}
