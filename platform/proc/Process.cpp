#include "platform/proc/Process.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace platform
{

namespace
{

using Clock = std::chrono::steady_clock;
using Deadline = std::optional<Clock::time_point>;

std::string ErrorText(int error)
{
    return std::generic_category().message(error);
}

class FileDescriptor
{
public:
    FileDescriptor() = default;
    ~FileDescriptor() { Close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return fd_; }
    void Reset(int fd)
    {
        Close();
        fd_ = fd;
    }
    void Close()
    {
        if (fd_ >= 0)
        {
            close(fd_);
            fd_ = -1;
        }
    }

private:
    int fd_ = -1;
};

class SpawnSetup
{
public:
    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup()
    {
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

// Reads until the child closes its end or the deadline passes.
std::string ReadAll(int fd, Deadline deadline)
{
    std::string output;
    char buffer[65536];
    for (;;)
    {
        int waitMs = -1;
        if (deadline)
        {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
            if (left <= 0)
            {
                break;
            }
            waitMs = static_cast<int>(std::min<long long>(left, 60'000));
        }
        pollfd ready{fd, POLLIN, 0};
        const int polled = poll(&ready, 1, waitMs);
        if (polled < 0 && errno == EINTR)
        {
            continue;
        }
        if (polled < 0)
        {
            break;
        }
        if (polled == 0)
        {
            continue; // the deadline check above decides
        }
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count > 0)
        {
            output.append(buffer, static_cast<std::size_t>(count));
        }
        else if (count == 0 || errno != EINTR)
        {
            break;
        }
    }
    return output;
}

// Waits for the child and gives its wait status; past the deadline its whole
// process group is killed first. nullopt when the child was no longer ours to
// wait for.
std::optional<int> Reap(pid_t pid, Deadline deadline, bool& timedOut)
{
    int status = 0;
    if (deadline)
    {
        // Polling keeps this free of SIGCHLD, which belongs to whoever else
        // in the program may want it; the pause grows so a long child costs
        // little.
        auto pause = std::chrono::milliseconds(1);
        for (;;)
        {
            const pid_t reaped = waitpid(pid, &status, WNOHANG);
            if (reaped == pid)
            {
                return status;
            }
            if (reaped < 0 && errno != EINTR)
            {
                return std::nullopt;
            }
            const auto now = Clock::now();
            if (now >= *deadline)
            {
                break;
            }
            std::this_thread::sleep_for(std::min<Clock::duration>(pause, *deadline - now));
            pause = std::min(pause * 2, std::chrono::milliseconds(20));
        }
        kill(-pid, SIGKILL);
        timedOut = true;
    }
    for (;;)
    {
        if (waitpid(pid, &status, 0) == pid)
        {
            return status;
        }
        if (errno != EINTR)
        {
            return std::nullopt;
        }
    }
}

} // namespace

ProcessResult StartProcess(const std::vector<std::string>& argv, const ProcessOptions& options)
{
    ProcessResult result;
    if (argv.empty() || argv.front().empty())
    {
        result.error = "No program to start";
        return result;
    }

    std::vector<char*> arguments;
    for (const std::string& argument : argv)
    {
        arguments.push_back(const_cast<char*>(argument.c_str()));
    }
    arguments.push_back(nullptr);

    SpawnSetup setup;
    FileDescriptor readEnd;
    FileDescriptor writeEnd;
    if (options.captureOutput)
    {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0)
        {
            result.error = "Cannot start " + argv.front() + ": " + ErrorText(errno);
            return result;
        }
        readEnd.Reset(ends[0]);
        writeEnd.Reset(ends[1]);
        posix_spawn_file_actions_adddup2(&setup.actions, writeEnd.Get(), STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&setup.actions, writeEnd.Get(), STDERR_FILENO);
    }
    if (options.hidden)
    {
        posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    // Files, sockets and pipes the program holds open without close-on-exec
    // are none of the child's business; a pipe end left in it would also keep
    // a capture from seeing the end of the output.
    posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1);

    // Signals we ignore or block (SIGPIPE for the network code, masks of
    // worker threads) would otherwise carry over into the program started.
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&setup.attributes, &signals);
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&setup.attributes, &signals);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (options.timeoutMs)
    {
        // Its own process group, so a timeout also ends what the child started.
        posix_spawnattr_setpgroup(&setup.attributes, 0);
        flags |= POSIX_SPAWN_SETPGROUP;
    }
    posix_spawnattr_setflags(&setup.attributes, flags);

    pid_t pid = 0;
    const int spawnError = options.searchPath ? posix_spawnp(&pid, arguments.front(), &setup.actions,
                                                             &setup.attributes, arguments.data(), environ)
                                              : posix_spawn(&pid, arguments.front(), &setup.actions,
                                                            &setup.attributes, arguments.data(), environ);
    writeEnd.Close();
    if (spawnError != 0)
    {
        result.error = "Cannot start " + argv.front() + ": " + ErrorText(spawnError);
        return result;
    }
    result.started = true;
    result.processId = pid;

    Deadline deadline;
    if (options.timeoutMs)
    {
        deadline = Clock::now() + std::chrono::milliseconds(std::max(*options.timeoutMs, 0));
    }

    if (!options.wait && !options.captureOutput)
    {
        std::thread(
            [pid, deadline]
            {
                bool timedOut = false;
                Reap(pid, deadline, timedOut);
            })
            .detach();
        return result;
    }

    if (options.captureOutput)
    {
        result.output = ReadAll(readEnd.Get(), deadline);
        readEnd.Close();
    }
    if (const std::optional<int> status = Reap(pid, deadline, result.timedOut))
    {
        if (WIFEXITED(*status))
        {
            result.exitCode = WEXITSTATUS(*status);
        }
        else if (WIFSIGNALED(*status))
        {
            result.signal = WTERMSIG(*status);
        }
    }
    return result;
}

} // namespace platform
