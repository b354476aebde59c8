#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform
{

// The outcome of one HTTP request. A failure is never silent: `ok` is false
// and `error` says why (libcurl's own message where it has one), whether the
// host could not be reached, the server answered with an error status, the
// transfer broke off or was cancelled, or the file could not be written.
struct HttpResult
{
    bool ok = false;                            // complete transfer with a final 2xx status
    bool cancelled = false;                     // the progress callback asked to stop
    long status = 0;                            // final HTTP status after redirects; 0 when no answer came
    std::string error;                          // empty when ok
    std::string body;                           // memory downloads only
    std::string lastModified;                   // the Last-Modified header as sent; empty when absent
    std::optional<std::uint64_t> contentLength; // as the server declared it
};

} // namespace platform
