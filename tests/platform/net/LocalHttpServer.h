#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <netinet/in.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace platform::test
{

// A port on 127.0.0.1 that nothing listened on a moment ago.
inline std::uint16_t FreeLocalPort()
{
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    std::uint16_t port = 0;
    if (::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(socket);
    return port;
}

inline bool Answers(std::uint16_t port)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    const bool connected = ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(socket);
    return connected;
}

// Python's http.server serving `folder` on 127.0.0.1, for as long as the
// object lives. Another process may take the chosen port before the server
// binds it, so a server that dies at start is tried again on a new port.
class LocalHttpServer
{
public:
    explicit LocalHttpServer(const std::filesystem::path& folder)
    {
        // Python alone may take half a minute to start on a busy machine, so
        // a server is given long to answer and is never stopped for being
        // slow; only one that died is started again.
        const auto deadline = std::chrono::steady_clock::now() + StartDeadline;
        bool spawned = true;
        while (spawned && pid_ <= 0 && std::chrono::steady_clock::now() < deadline)
            spawned = Start(folder, deadline);
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;
    ~LocalHttpServer() { Stop(); }

    bool Running() const { return pid_ > 0; }
    std::string Url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    static constexpr std::chrono::seconds StartDeadline{180};

    // False when python3 could not be run at all.
    bool Start(const std::filesystem::path& folder, std::chrono::steady_clock::time_point deadline)
    {
        port_ = FreeLocalPort();
        const std::string portText = std::to_string(port_);
        const std::string folderText = folder.string();
        const char* arguments[] = {"python3",   "-m",          "http.server",      "--bind",
                                   "127.0.0.1", "--directory", folderText.c_str(), portText.c_str(),
                                   nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const int failed =
            ::posix_spawnp(&pid_, "python3", &actions, nullptr, const_cast<char**>(arguments), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (failed != 0)
        {
            pid_ = 0;
            return false;
        }
        while (std::chrono::steady_clock::now() < deadline)
        {
            if (Answers(port_))
                return true;
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_)
            {
                pid_ = 0;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        Stop();
        return true;
    }

    void Stop()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = 0;
    }

    pid_t pid_ = 0;
    std::uint16_t port_ = 0;
};

} // namespace platform::test
