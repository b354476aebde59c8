/*
 * Gives a test a local HTTP endpoint whose traffic it can inspect. The constructor opens the
 * socket and starts a thread that takes connections one at a time, while the test reads the port,
 * may swap the body between requests and looks at the targets afterwards. The body and the targets
 * are shared by both threads under one mutex.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// An HTTP server on 127.0.0.1 in a thread of the test: it answers every
// request with one fixed reply and keeps the request targets it was asked
// for.
class ReplyServer
{
public:
    explicit ReplyServer(std::string body) : body_(std::move(body))
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        // The port was left at 0, so the system picks a free one and getsockname reads it back. If
        // a call in this chain fails, Port() stays 0.
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::listen(listener_, 4) == 0 &&
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~ReplyServer()
    {
        // Serve sees the flag within about 50 ms when idle. The join must come before the close,
        // as the thread still uses the socket.
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }
    // The thread holds a pointer to this object, so it must not be copied.
    ReplyServer(const ReplyServer&) = delete;
    ReplyServer& operator=(const ReplyServer&) = delete;

    std::uint16_t Port() const { return port_; }
    void SetBody(std::string body)
    {
        std::lock_guard lock(mutex_);
        body_ = std::move(body);
    }
    std::vector<std::string> Targets() const
    {
        std::lock_guard lock(mutex_);
        return targets_;
    }

private:
    void Serve()
    {
        while (!stop_)
        {
            pollfd waiting{listener_, POLLIN, 0};
            // The timeout lets the loop look at stop_ again even when no client connects.
            if (::poll(&waiting, 1, 50) <= 0)
                continue;
            const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0)
                continue;
            Answer(connection);
            ::close(connection);
        }
    }

    void Answer(int connection)
    {
        std::string request;
        char buffer[4096];
        // A request may arrive in several pieces, so reading goes on to the blank line that ends
        // the headers.
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536)
        {
            const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0)
                return;
            request.append(buffer, static_cast<std::size_t>(got));
        }
        // For "GET /a?b=1 HTTP/1.1" start is 4 and the target kept is "/a?b=1".
        const std::size_t start = request.find(' ') + 1;
        std::string reply;
        {
            std::lock_guard lock(mutex_);
            // Recorded before the reply is sent, so a client that has its answer will find its
            // target in Targets().
            targets_.push_back(request.substr(start, request.find(' ', start) - start));
            reply = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\nContent-Length: " +
                    std::to_string(body_.size()) + "\r\n\r\n" + body_;
        }
        ::send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
    }

    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::string body_;
    std::vector<std::string> targets_;
    std::thread thread_;
};
