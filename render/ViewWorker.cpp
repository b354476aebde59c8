/*
 * Runs the waiting tasks of the device's objects on a second thread, in passes with a pause
 * between them. Start and Stop steer the thread through two atomic flags: stop_ is the request,
 * running_ the thread's own word on whether it still works. Walk shares the object list with other
 * threads by holding the list's mutex just between visits and marking the object in hand busy.
 */
#include "render/ViewWorker.h"

#include "common/ProgramLog.h"
#include "render/Device.h"
#include "render/RenderObject.h"

#include <chrono>
#include <string>

namespace
{

constexpr auto PassInterval = std::chrono::milliseconds(100);

void TraceWorker(const std::string& line)
{
    if (LoggingEnabled())
    {
        LogDiagnostic(line);
    }
}

const char* TrueOrFalse(bool value)
{
    return value ? "TRUE" : "FALSE";
}

} // namespace

// A std::thread destroyed while still joinable ends the program, so the worker is joined first.
ViewWorker::~ViewWorker()
{
    Stop();
}

void ViewWorker::TraceRunning() const
{
    TraceWorker(std::string(IsRunning() ? "1" : "0") + "\tThread Running");
}

void ViewWorker::Start(xDirectX* device)
{
    TraceRunning();
    TraceWorker(std::string("StartWorker\t\t") + TrueOrFalse(IsRunning()));
    if (!IsRunning())
    {
        // A worker that ended by itself (its device went) is gone already.
        if (thread_.joinable())
        {
            thread_.join();
        }
        // Both flags are set before the thread exists. Set afterwards, running_ could overwrite
        // the false of a worker that had already ended, and a stop_ left from the last Stop would
        // end the new one at once.
        running_.store(true, std::memory_order_release);
        stop_.store(false, std::memory_order_release);
        thread_ = std::thread(&ViewWorker::Run, this, device);
    }
    TraceWorker(std::string("StartWorker\tEnd\t") + TrueOrFalse(IsRunning()));
    TraceRunning();
}

void ViewWorker::Stop()
{
    TraceRunning();
    TraceWorker(std::string("StopWorker\t\t(") + TrueOrFalse(IsRunning()) + ")");
    if (IsRunning())
    {
        {
            // Taking the mutex keeps the request from falling between the sleeper's check of stop_
            // and its wait, where the wake-up would be lost and the pause run its full 100 ms.
            const std::lock_guard lock(sleepMutex_);
            stop_.store(true, std::memory_order_release);
        }
        wake_.notify_all();
    }
    if (thread_.joinable())
    {
        thread_.join();
    }
    TraceWorker(std::string("StopWorker\tEnd\t(") + TrueOrFalse(IsRunning()) + ")");
    TraceRunning();
}

bool ViewWorker::Walk(xDirectX& device, const std::atomic<bool>& stop,
                      const std::function<void(xObject&)>& visit)
{
    std::mutex& listMutex = device.GetObjectListMutex();
    auto leave = [&] { return stop.load(std::memory_order_acquire) || device.IsObjectListChanged(); };
    xObject* object = nullptr;
    {
        // The list only changes under this mutex, and an object marked busy
        // under it is not deleted until it is let go.
        const std::lock_guard lock(listMutex);
        if (leave())
        {
            return false;
        }
        object = device.GetFirstObject();
        if (object)
        {
            object->SetBusy();
        }
    }
    while (object)
    {
        visit(*object);
        xObject* next = nullptr;
        bool abandoned = false;
        {
            const std::lock_guard lock(listMutex);
            // The next object is read and marked in the same hold of the mutex that lets this one
            // go; after that, this object may be deleted and its link with it.
            next = object->GetListNext();
            object->ClearBusy();
            abandoned = leave();
            if (!abandoned && next)
            {
                next->SetBusy();
            }
        }
        device.GetObjectIdleCondition().notify_all();
        if (abandoned)
        {
            return false;
        }
        object = next;
    }
    return true;
}

void ViewWorker::Run(xDirectX* device)
{
    while (!stop_.load(std::memory_order_acquire) && device)
    {
        // Cleared before the walk, so a change during it shows up and ends it; the next pass
        // begins again at the first object.
        device->ClearObjectListChanged();
        Walk(*device, stop_,
             [this](xObject& object)
             {
                 if (object.DoThreadTask())
                     finishedTasks_.store(true, std::memory_order_release);
             });
        if (passHook_)
        {
            passHook_(*device);
        }
        std::unique_lock lock(sleepMutex_);
        wake_.wait_for(lock, PassInterval, [this] { return stop_.load(std::memory_order_acquire); });
    }
    running_.store(false, std::memory_order_release);
}
