#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class xDirectX;
class xObject;

// The view's background thread. Every 100 ms it walks the device's render
// objects and runs their waiting geometry tasks, then lets the view update
// what else it builds in the background (tree and terrain blocks). It makes
// no graphics calls: tasks write into locked CPU buffers that the UI thread
// unlocks when it draws the object.
class ViewWorker
{
public:
    // Called after each walk on the worker thread; set while no worker runs.
    using PassHook = std::function<void()>;

    ViewWorker() = default;
    ~ViewWorker();
    ViewWorker(const ViewWorker&) = delete;
    ViewWorker& operator=(const ViewWorker&) = delete;

    void SetPassHook(PassHook hook) { passHook_ = std::move(hook); }

    // Starts the thread on `device` unless one runs.
    void Start(xDirectX* device);
    // Asks the thread to stop and waits for it; with no thread running it
    // returns at once and leaves the stop request as it is.
    void Stop();
    bool IsRunning() const { return running_.load(std::memory_order_acquire); }
    bool IsStopRequested() const { return stop_.load(std::memory_order_acquire); }
    // True once after the worker finished one or more tasks. A finished
    // task is handed over when its object is next drawn, so the UI thread
    // asks for a frame: the worker may finish after the last one.
    bool TakeFinishedTasks() { return finishedTasks_.exchange(false, std::memory_order_acq_rel); }

    // One walk over the device's objects, visiting each with `visit` while
    // it is marked busy. False when the walk was abandoned because `stop`
    // was set or an object was deleted meanwhile.
    static bool Walk(xDirectX& device, const std::atomic<bool>& stop,
                     const std::function<void(xObject&)>& visit);

private:
    void Run(xDirectX* device);
    void TraceRunning() const;

    std::atomic<bool> running_{false};
    std::atomic<bool> stop_{false};
    std::atomic<bool> finishedTasks_{false};
    std::mutex sleepMutex_;
    std::condition_variable wake_;
    std::thread thread_;
    PassHook passHook_;
};
