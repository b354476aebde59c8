/*
 * Runs HttpClient against a real HTTP server on the loopback address and checks the HttpResult of
 * each request. The suite shares one served folder and one server process, while each test gets
 * its own empty download folder, so a listing of that folder shows exactly what a download left
 * behind. Besides plain transfers, the tests cover redirects, error statuses, refused and silent
 * connections, foreign URL schemes, cancelling and the size limit on downloads to memory.
 */
#include "platform/net/HttpClient.h"

#include "LocalHttpServer.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace platform
{
namespace
{

class HttpClientTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The requests go to 127.0.0.1 directly even where a proxy is set.
        ::setenv("no_proxy", "127.0.0.1", 1);
        served_ = std::make_unique<TemporaryFolder>();
        served_->Write("hello.txt", Hello());
        served_->Write("big.bin", Big());
        served_->Write("sub/index.html", "<p>index</p>");
        // The server is given the folder's path, so the folder and its files are made first.
        server_ = std::make_unique<test::LocalHttpServer>(served_->Path());
    }

    static void TearDownTestSuite()
    {
        // The server process is stopped and waited for before the folder it serves goes away.
        server_.reset();
        served_.reset();
    }

    // A fatal failure here keeps the test body from running, so a server that did not start shows
    // up as this message and not as a string of HTTP errors.
    void SetUp() override { ASSERT_TRUE(server_->Running()) << "python3 -m http.server did not start"; }

    static std::string Hello() { return "Hello over HTTP\r\n"; }
    // Makes the same 3 MiB (3145728 bytes) on every call, so tests can compare a download with a
    // fresh copy. The multiplication comes before the shift and the cast keeps the low byte: index
    // 0 gives 0, index 1 gives 324027, whose low byte is 187. Varied bytes let a lost or misplaced
    // block show up, which a constant fill would not.
    static std::string Big()
    {
        std::string bytes(3 * 1024 * 1024, '\0');
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(i * 2654435761u >> 13);
        return bytes;
    }
    static std::string Url(const std::string& path) { return server_->Url(path); }

    static inline std::unique_ptr<TemporaryFolder> served_;
    static inline std::unique_ptr<test::LocalHttpServer> server_;
    TemporaryFolder downloads_;
};

TEST_F(HttpClientTest, GetToMemory)
{
    const HttpResult result = HttpClient().Get(Url("/hello.txt"));
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.body, Hello());
    EXPECT_EQ(result.error, "");
}

TEST_F(HttpClientTest, GetFollowsRedirects)
{
    // The server redirects a folder without its trailing slash.
    const HttpResult result = HttpClient().Get(Url("/sub"));
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.body, "<p>index</p>");

    HttpOptions noRedirects;
    // With no redirects allowed, the redirect answer itself counts as a failure instead of being
    // returned as a success.
    noRedirects.maxRedirects = 0;
    EXPECT_FALSE(HttpClient(noRedirects).Get(Url("/sub")).ok);
}

TEST_F(HttpClientTest, GetToFileReplacesTheTargetWhole)
{
    const std::filesystem::path target = downloads_.Path() / "big.bin";
    WriteWholeFile(target, "old");
    const HttpResult result = HttpClient().GetToFile(Url("/big.bin"), target);
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.status, 200);
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both 3 MiB strings.
    EXPECT_TRUE(ReadWholeFile(target) == Big());
    // The target must be the only entry, so no temporary file may stay beside it after success.
    EXPECT_EQ(FolderContents(downloads_.Path()), std::vector<std::string>{"big.bin"});
}

TEST_F(HttpClientTest, HeadGivesStatusLengthAndLastModified)
{
    const HttpResult result = HttpClient().Head(Url("/big.bin"));
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.status, 200);
    // The length is the size of the file as announced by the server, since a HEAD answer carries
    // no body.
    EXPECT_EQ(result.contentLength, Big().size());
    EXPECT_NE(result.lastModified.find("GMT"), std::string::npos) << result.lastModified;
    EXPECT_TRUE(result.body.empty());
}

TEST_F(HttpClientTest, MissingFileIsAFailureWithItsStatus)
{
    const std::filesystem::path target = downloads_.Path() / "kept.txt";
    WriteWholeFile(target, "kept");
    const HttpClient client;
    for (const HttpResult& result : {client.Get(Url("/missing.txt")), client.Head(Url("/missing.txt")),
                                     client.GetToFile(Url("/missing.txt"), target)})
    {
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.status, 404);
        EXPECT_NE(result.error.find("404"), std::string::npos) << result.error;
    }
    // The 404 page must not overwrite a file that was there before, nor leave another one next to
    // it.
    EXPECT_EQ(ReadWholeFile(target), "kept");
    EXPECT_EQ(FolderContents(downloads_.Path()), std::vector<std::string>{"kept.txt"});
}

TEST_F(HttpClientTest, UnreachableHostFailsQuickly)
{
    // FreeLocalPort closes its socket before returning, so a connection to that port is normally
    // refused at once.
    const std::string url = "http://127.0.0.1:" + std::to_string(test::FreeLocalPort()) + "/hello.txt";
    const auto start = std::chrono::steady_clock::now();
    const HttpResult result = HttpClient().Get(url);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_FALSE(result.ok);
    // Status 0 means that no HTTP answer arrived, unlike the 404 of a missing file.
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.error.find(url), std::string::npos) << result.error;
    // Leaving out the first letter accepts both "Connect" and "connect"; "imed out" below does the
    // same for "Timed" and "timed".
    EXPECT_NE(result.error.find("onnect"), std::string::npos) << result.error;
}

TEST_F(HttpClientTest, SilentServerRunsIntoTheTotalTimeout)
{
    // A listening socket that never accepts: the connection is made, nothing
    // ever comes back.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    // The socket was bound to port 0, so the system chose the port; it must be read back before
    // the URL is built.
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size), 0);

    HttpOptions options;
    options.totalTimeout = std::chrono::milliseconds(500);
    const auto start = std::chrono::steady_clock::now();
    const HttpResult result =
        HttpClient(options).Get("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/");
    // The limit is 500 ms; the 5 seconds leave room for a busy machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    ::close(listener);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("imed out"), std::string::npos) << result.error;
}

TEST_F(HttpClientTest, OnlyHttpAndHttpsAreSpoken)
{
    // The file exists and can be read, so the failure comes from the URL's scheme and not from a
    // missing file.
    const std::filesystem::path local = served_->Path() / "hello.txt";
    const HttpResult result = HttpClient().Get("file://" + local.string());
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.body.empty());
    EXPECT_NE(result.error.find("not supported"), std::string::npos) << result.error;
}

TEST_F(HttpClientTest, ProgressReportsTheBytesAndCanCancel)
{
    std::uint64_t lastDone = 0;
    std::uint64_t announced = 0;
    bool backwards = false;
    const HttpResult result = HttpClient().Get(Url("/big.bin"),
                                               [&](std::uint64_t done, std::uint64_t total)
                                               {
                                                   // Remembers a single step back for good, even if
                                                   // later calls go forward again.
                                                   backwards = backwards || done < lastDone;
                                                   lastDone = done;
                                                   announced = std::max(announced, total);
                                                   return true;
                                               });
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_FALSE(backwards);
    EXPECT_EQ(lastDone, Big().size());
    EXPECT_EQ(announced, Big().size());

    const HttpClient client;
    // Returning false cancels. This goes on while nothing has arrived and stops at the first
    // report with bytes, so the transfer is broken off after it has begun.
    const auto cancel = [](std::uint64_t done, std::uint64_t) { return done == 0; };
    const HttpResult memory = client.Get(Url("/big.bin"), cancel);
    EXPECT_FALSE(memory.ok);
    EXPECT_TRUE(memory.cancelled);
    // Whatever had arrived before the cancel is dropped, not handed out as a partial body.
    EXPECT_TRUE(memory.body.empty());

    const std::filesystem::path target = downloads_.Path() / "big.bin";
    const HttpResult file = client.GetToFile(Url("/big.bin"), target, cancel);
    EXPECT_FALSE(file.ok);
    EXPECT_TRUE(file.cancelled);
    EXPECT_TRUE(FolderContents(downloads_.Path()).empty()) << "no part file is left";
}

TEST_F(HttpClientTest, MemoryDownloadsAreBounded)
{
    const HttpResult result = HttpClient().Get(Url("/big.bin"), {}, 1000);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.body.empty());
    EXPECT_NE(result.error.find("larger than 1000 bytes"), std::string::npos) << result.error;
    // The limit is inclusive: a body of 17 bytes passes with a limit of 17.
    EXPECT_TRUE(HttpClient().Get(Url("/hello.txt"), {}, Hello().size()).ok);
}

} // namespace
} // namespace platform
