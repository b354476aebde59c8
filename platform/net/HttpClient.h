#pragma once

#include "platform/net/HttpResult.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace platform
{

struct HttpOptions
{
    std::chrono::milliseconds connectTimeout{15'000};
    // The whole request; zero for no limit.
    std::chrono::milliseconds totalTimeout{600'000};
    // A transfer that receives nothing for this long is given up.
    std::chrono::seconds stallTimeout{60};
    long maxRedirects = 5;
    // Sent as User-Agent when not empty.
    std::string userAgent;
};

// Bytes received so far and the total the server announced (0 while
// unknown). Called often, also when nothing new arrived, so that a caller can
// stop at any moment by returning false.
using HttpProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// HTTP and HTTPS requests through libcurl. Servers are verified against the
// system's certificate store; redirects are followed only to http and https
// addresses and only maxRedirects times; the system's proxy variables apply.
// Each call is independent, so one client may serve several threads.
class HttpClient
{
public:
    static constexpr std::uint64_t DefaultMemoryLimit = std::uint64_t{64} * 1024 * 1024;

    explicit HttpClient(HttpOptions options = {});

    const HttpOptions& Options() const { return options_; }

    // The body in HttpResult::body. A response larger than `maxBytes`
    // (announced or actual) fails.
    HttpResult Get(const std::string& url, const HttpProgress& progress = {},
                   std::uint64_t maxBytes = DefaultMemoryLimit) const;

    // Streams the body into a temporary file beside `target` and renames it
    // over `target` only when the transfer succeeded; on any failure the old
    // file (or none) stays and no part file is left.
    HttpResult GetToFile(const std::string& url, const std::filesystem::path& target,
                         const HttpProgress& progress = {}) const;

    // Status, Last-Modified and Content-Length without the body.
    HttpResult Head(const std::string& url) const;

private:
    HttpOptions options_;
};

} // namespace platform
