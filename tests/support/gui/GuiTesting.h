#pragma once

#include "platform/gui/ModalRunner.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/stopwatch.h>
#include <wx/window.h>

#include <utility>

namespace platform
{

// Lets the toolkit handle what is queued: pending events, paints, sizes.
inline void PumpEvents()
{
    wxTheApp->ProcessPendingEvents();
    wxYield();
}

// Sizes a window's client area and waits (up to two seconds) until the
// display server has carried it out: under X a size change arrives later,
// as an event.
inline bool ResizeClient(wxWindow& window, int width, int height)
{
    window.SetClientSize(width, height);
    wxStopWatch waited;
    while (window.GetClientSize() != wxSize(width, height) && waited.Time() < 2000)
    {
        PumpEvents();
        wxMilliSleep(10);
    }
    return window.GetClientSize() == wxSize(width, height);
}

// Lets the toolkit work until the condition holds, for up to `deadlineMs`:
// generous, as the suite runs in parallel on busy machines.
template <typename Condition> bool WaitFor(Condition holds, long deadlineMs = 20000)
{
    wxStopWatch waited;
    while (!holds() && waited.Time() < deadlineMs)
    {
        PumpEvents();
        wxMilliSleep(10);
    }
    return holds();
}

// As WaitFor, but looking at the condition after each round of the
// toolkit's loop. Handling everything queued first would not do where a
// timer keeps the queue from running dry, as a view does while its frames
// outlast its timer's period: the wait would come back only once they had
// become quick.
template <typename Condition> bool WaitForEachRound(Condition holds, long deadlineMs = 20000)
{
    wxStopWatch waited;
    wxEventLoop loop;
    const wxEventLoopActivator active(&loop);
    while (!holds() && waited.Time() < deadlineMs)
    {
        wxTheApp->ProcessPendingEvents();
        loop.DispatchTimeout(10);
    }
    return holds();
}

// Drives every modal dialog shown while it lives.
class ScopedModalDriver
{
public:
    explicit ScopedModalDriver(ModalDriver driver) { SetModalDriver(std::move(driver)); }
    ~ScopedModalDriver() { SetModalDriver(nullptr); }
    ScopedModalDriver(const ScopedModalDriver&) = delete;
    ScopedModalDriver& operator=(const ScopedModalDriver&) = delete;
};

} // namespace platform
