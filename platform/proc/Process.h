#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform
{

struct ProcessOptions
{
    // Look argv[0] up in PATH when it holds no slash; otherwise argv[0] is
    // taken as the path of the program itself.
    bool searchPath = true;
    // The child reads from /dev/null instead of our standard input.
    bool hidden = false;
    // Standard output and standard error of the child, merged, end up in
    // ProcessResult::output. Capturing always waits for the child.
    bool captureOutput = false;
    bool wait = true;
    // After this many milliseconds the child and everything it started in
    // its process group are killed. Without waiting, the timeout still holds:
    // the child is killed in the background.
    std::optional<int> timeoutMs;
};

struct ProcessResult
{
    bool started = false;
    int processId = 0;
    // The status the child exited with; -1 when it was not waited for or did
    // not exit by itself.
    int exitCode = -1;
    // The signal that ended the child, 0 when it exited.
    int signal = 0;
    bool timedOut = false;
    std::string output;
    // Why the child could not be started, empty when it was.
    std::string error;
};

// Starts argv[0] with exactly these arguments: no shell ever sees them, so
// quotes, spaces, `;` and `$(...)` reach the program as they are. The child
// gets our environment and none of our open files beyond the standard three.
// A child that is not waited for is reaped by a background thread, so it
// never lingers as a zombie.
ProcessResult StartProcess(const std::vector<std::string>& argv, const ProcessOptions& options = {});

} // namespace platform
