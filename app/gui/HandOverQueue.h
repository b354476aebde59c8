#pragma once

#include <wx/timer.h>

#include <deque>
#include <functional>
#include <string>

// Files handed over by later starts wait here until no modal box of the
// program is open and no long task runs, then open one after the other, each
// announced with an "open" box. Opening a file may ask "Save changes?": asked
// over a box already open, the person would answer the wrong one. A long task
// (a run ahead) lets the queue's timer fire between its steps: a layout
// opened there would replace the one the task is working on.
class HandOverQueue
{
public:
    explicit HandOverQueue(std::function<void(const std::string& path)> open);
    HandOverQueue(const HandOverQueue&) = delete;
    HandOverQueue& operator=(const HandOverQueue&) = delete;

    void Add(const std::string& path);
    // Opens the first waiting file unless a modal box is open or a long
    // task runs; the queue tries again on its own until every file is open.
    void OpenWaiting();

private:
    std::function<void(const std::string&)> open_;
    std::deque<std::string> waiting_;
    wxTimer retry_;
    bool opening_ = false;
};
