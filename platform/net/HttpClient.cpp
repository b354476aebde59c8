/*
 * Performs HTTP requests with libcurl and reports each outcome as an HttpResult. The public calls
 * fill a Transfer that says where the body goes and whom to tell of progress, then hand it to
 * Perform, which configures a fresh handle and runs it. While it runs, the callbacks write the
 * body and note in the Transfer why they stopped. Perform turns those notes and libcurl's code
 * into one error text. File downloads go to a temporary file that replaces the target only after
 * it has been closed without error.
 */
#include "platform/net/HttpClient.h"

#include "platform/core/ReplaceFile.h"
#include "platform/core/Strings.h"

#include <curl/curl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <unistd.h>
#include <utility>

namespace platform
{
namespace
{

// libcurl wants this once per process before any handle is made, and not
// concurrently with anything else of its own.
CURLcode InitialiseCurl()
{
    static std::once_flag once;
    static CURLcode result = CURLE_OK;
    // The code is kept, so if the first attempt fails, later requests report the same failure
    // instead of trying again.
    std::call_once(once, [] { result = curl_global_init(CURL_GLOBAL_DEFAULT); });
    return result;
}

struct CurlDeleter
{
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

// What the callbacks of one transfer share with the code that started it.
struct Transfer
{
    // A null pointer or an empty function means that nobody watches; Perform then installs no
    // progress callback.
    const HttpProgress* progress = nullptr;
    bool cancelled = false;
    std::exception_ptr progressFailure;

    // Decides the destination of a GET: with a body set the data goes to memory, otherwise to
    // `file`.
    std::string* body = nullptr;
    std::uint64_t maxBytes = 0;
    bool tooLarge = false;

    std::FILE* file = nullptr;
    // Stays 0 while writing succeeds; otherwise holds the errno to report.
    int writeErrno = 0;
};

std::size_t WriteToMemory(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    // Checks the bytes that really arrive, since a server may announce no length. With a limit of
    // 100 and 90 bytes held, 10 more fit, while 11 are refused whole.
    if (transfer.body->size() + bytes > transfer.maxBytes)
    {
        transfer.tooLarge = true;
        // Any count other than the one offered makes libcurl abort with a write error; tooLarge
        // lets Perform name the real cause.
        return 0;
    }
    transfer.body->append(data, bytes);
    return bytes;
}

std::size_t WriteToFile(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t written = std::fwrite(data, size, count, transfer.file);
    // A short write need not set errno; EIO then stands in, because 0 would read as no failure in
    // Perform.
    if (written != count)
        transfer.writeErrno = errno != 0 ? errno : EIO;
    return written * size;
}

int ReportProgress(void* user, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t, curl_off_t)
{
    auto& transfer = *static_cast<Transfer*>(user);
    try
    {
        if (!(*transfer.progress)(static_cast<std::uint64_t>(downloaded),
                                  static_cast<std::uint64_t>(downloadTotal)))
            transfer.cancelled = true;
    }
    catch (...)
    {
        // Exceptions must not cross libcurl's C frames; it is rethrown once
        // the transfer has been wound down.
        transfer.progressFailure = std::current_exception();
        transfer.cancelled = true;
    }
    // A non-zero answer makes libcurl abort the transfer.
    return transfer.cancelled ? 1 : 0;
}

enum class Method
{
    Get,
    Head,
};

// Runs one request from start to end on the calling thread. Failures come back in the result, with
// one exception: whatever the progress callback threw is thrown again here, so callers holding
// resources must be ready for it.
HttpResult Perform(const HttpOptions& options, const std::string& url, Method method, Transfer& transfer)
{
    HttpResult result;
    CURLcode code = InitialiseCurl();
    if (code != CURLE_OK)
    {
        result.error = std::string("Can't start libcurl: ") + curl_easy_strerror(code);
        return result;
    }
    std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
    if (!handle)
    {
        result.error = "Can't start libcurl";
        return result;
    }
    CURL* curl = handle.get();

    // Starts empty so that a failure without a detailed message can be told apart and gets
    // libcurl's general text.
    char errorText[CURL_ERROR_SIZE] = "";
    code = CURLE_OK;
    // After the first refusal the remaining settings are skipped, so a single check below covers
    // them all. curl_easy_setopt is variadic and can't convert its argument: numbers must be
    // passed as exactly long or curl_off_t, hence the casts and the L suffixes.
    const auto set = [&](CURLoption option, auto value)
    {
        if (code == CURLE_OK)
            code = curl_easy_setopt(curl, option, value);
    };
    set(CURLOPT_ERRORBUFFER, errorText);
    set(CURLOPT_URL, url.c_str());
    // Signals would be unsafe with several threads; the resolver times out
    // without them.
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, options.maxRedirects);
    set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeout.count()));
    set(CURLOPT_TIMEOUT_MS, static_cast<long>(options.totalTimeout.count()));
    set(CURLOPT_LOW_SPEED_LIMIT, 1L);
    set(CURLOPT_LOW_SPEED_TIME, static_cast<long>(options.stallTimeout.count()));
    // An error page is no download: stop at the status line.
    set(CURLOPT_FAILONERROR, 1L);
    if (!options.userAgent.empty())
        set(CURLOPT_USERAGENT, options.userAgent.c_str());
    if (method == Method::Head)
    {
        set(CURLOPT_NOBODY, 1L);
    }
    else if (transfer.body != nullptr)
    {
        set(CURLOPT_WRITEFUNCTION, &WriteToMemory);
        set(CURLOPT_WRITEDATA, &transfer);
        set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.maxBytes));
    }
    else
    {
        set(CURLOPT_WRITEFUNCTION, &WriteToFile);
        set(CURLOPT_WRITEDATA, &transfer);
    }
    // Progress is off in libcurl unless asked for. Calling an empty std::function would throw, so
    // the function is tested as well as the pointer.
    if (transfer.progress != nullptr && *transfer.progress)
    {
        set(CURLOPT_NOPROGRESS, 0L);
        set(CURLOPT_XFERINFOFUNCTION, &ReportProgress);
        set(CURLOPT_XFERINFODATA, &transfer);
    }
    if (code != CURLE_OK)
    {
        result.error = url + ": libcurl refused a setting: " + curl_easy_strerror(code);
        return result;
    }

    code = curl_easy_perform(curl);

    // Read before looking at `code`, so a failed request, such as a 404, still carries its status
    // and any headers received.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    // libcurl gives -1 for an unknown length, which leaves contentLength without a value.
    curl_off_t length = -1;
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length >= 0)
        result.contentLength = static_cast<std::uint64_t>(length);
    curl_header* header = nullptr;
    // Request -1 means the last one made, so after redirects the header comes from the final
    // answer. The value belongs to the handle and is copied before that goes.
    if (curl_easy_header(curl, "Last-Modified", 0, CURLH_HEADER, -1, &header) == CURLHE_OK)
        result.lastModified = header->value;

    // libcurl has returned, so throwing is possible again; the unique_ptr still cleans up the
    // handle.
    if (transfer.progressFailure)
        std::rethrow_exception(transfer.progressFailure);

    // The order matters: a cancel, an exceeded limit and a failed write also leave an error in
    // `code`, so the specific causes are tested before libcurl's own message. The status test
    // comes last and catches answers below 400 that are not 2xx, such as 304, which
    // CURLOPT_FAILONERROR lets through.
    result.cancelled = transfer.cancelled;
    if (transfer.cancelled)
        result.error = "Cancelled";
    else if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        result.error = Format("The response is larger than %llu bytes",
                              static_cast<unsigned long long>(transfer.maxBytes));
    else if (transfer.writeErrno != 0)
        result.error = std::string("Can't write the download: ") + std::strerror(transfer.writeErrno);
    else if (code != CURLE_OK)
        result.error = errorText[0] != '\0' ? errorText : curl_easy_strerror(code);
    else if (result.status < 200 || result.status > 299)
        result.error = Format("The server answered with status %ld", result.status);
    else
        result.ok = true;
    if (!result.ok)
        result.error = url + ": " + result.error;
    return result;
}

} // namespace

HttpClient::HttpClient(HttpOptions options) : options_(std::move(options)) {}

HttpResult HttpClient::Get(const std::string& url, const HttpProgress& progress, std::uint64_t maxBytes) const
{
    std::string body;
    Transfer transfer;
    transfer.progress = &progress;
    transfer.body = &body;
    transfer.maxBytes = maxBytes;
    HttpResult result = Perform(options_, url, Method::Get, transfer);
    // A broken transfer may have left part of a body; it is dropped rather than handed out.
    if (result.ok)
        result.body = std::move(body);
    return result;
}

HttpResult HttpClient::GetToFile(const std::string& url, const std::filesystem::path& target,
                                 const HttpProgress& progress) const
{
    HttpResult result;
    std::string error;
    const std::filesystem::path temporary = TemporaryPathBeside(target, &error);
    if (temporary.empty())
    {
        result.error = error;
        return result;
    }
    Transfer transfer;
    transfer.progress = &progress;
    transfer.file = std::fopen(temporary.c_str(), "wb");
    if (transfer.file == nullptr)
    {
        // The message is built before the unlink, which could change errno.
        result.error = "Can't write " + temporary.string() + ": " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return result;
    }
    try
    {
        result = Perform(options_, url, Method::Get, transfer);
    }
    catch (...)
    {
        // Reached when the progress callback threw: the part file is closed and removed before the
        // exception goes on to the caller.
        std::fclose(transfer.file);
        ::unlink(temporary.c_str());
        throw;
    }
    // Closing flushes what stdio still buffers, so a full disk may show only here. The file is
    // closed in either case, but an earlier error keeps its message.
    if (std::fclose(transfer.file) != 0 && result.ok)
    {
        result.ok = false;
        result.error = "Can't write " + temporary.string() + ": " + std::strerror(errno);
    }
    if (!result.ok)
    {
        ::unlink(temporary.c_str());
        return result;
    }
    // Comes after the close, so the target is never replaced by a file whose last bytes are still
    // in a buffer.
    if (!CommitReplacement(temporary, target, &error))
    {
        result.ok = false;
        result.error = error;
    }
    return result;
}

HttpResult HttpClient::Head(const std::string& url) const
{
    // Neither a destination nor progress is set, as no body will arrive.
    Transfer transfer;
    return Perform(options_, url, Method::Head, transfer);
}

} // namespace platform
