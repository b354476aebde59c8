#pragma once

#include <wx/ipc.h>

#include <functional>
#include <memory>
#include <string>

class HandOverQueue;
class wxSingleInstanceChecker;

// One Vireon per user takes the files the desktop opens: a later start that
// names a file hands it to the running program over a socket in the user's
// runtime folder (which only the user can reach) and ends.
class SingleInstance
{
public:
    SingleInstance();
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when another Vireon runs and took the file over: this start
    // should end. Without a file, or when the hand-over fails, this start
    // goes on as a program of its own. The running program has a folder of
    // its own: `fileName` is absolute.
    bool HandOver(const std::string& fileName);

    // The first program listens for later starts; each file handed over is
    // given to `open` once no modal box is open and no long task runs (see
    // HandOverQueue).
    void Listen(std::function<void(const std::string& path)> open);

private:
    std::unique_ptr<wxSingleInstanceChecker> checker_;
    // Before the server, which hands files to it, so that it goes last.
    std::unique_ptr<HandOverQueue> queue_;
    std::unique_ptr<wxServer> server_;
};
