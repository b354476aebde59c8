/*
 * Tests the update check from its text helpers up to whole runs of CheckForUpdate. The fixture
 * supplies a temporary program folder, a fresh settings store, a probe and a local server, so a
 * run goes from the stored host through the probe and one request to the reply, and from there to
 * a question on the scripted host. A refusal is kept in the settings store and read by the next
 * run, so the tests preset or wipe it to control what is offered. The store, the file version and
 * the cadet flag are globals which the fixture resets.
 */
#include "app/UpdateCheck.h"

#include "app/ApplicationVersion.h"
#include "app/LayoutGlobals.h"
#include "platform/core/SettingsStore.h"
#include "tests/app/ReplyServer.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <regex>
#include <thread>

namespace
{

using platform::MessageAnswer;

TEST(UpdateRequestTest, DelimitersAreReplacedThenCut)
{
    EXPECT_EQ(ReplaceQueryDelimiters("A&B=C+D", true), "A[amp]B[eq]C[plus]D");
    const std::string sixty(60, 'x');
    EXPECT_EQ(ReplaceQueryDelimiters(sixty, true), std::string(49, 'x'));
    EXPECT_EQ(ReplaceQueryDelimiters(sixty, false), sixty);
    // The cut counts the characters after the replacements.
    EXPECT_EQ(ReplaceQueryDelimiters(std::string(45, 'x') + "&y", true), std::string(45, 'x') + "[amp");
}

TEST(UpdateRequestTest, QueryCarriesEveryFieldEncoded)
{
    UpdateRequest request;
    request.installId = "0123abcd-0000-4000-8000-000000000001";
    request.cadet = true;
    request.fileVersion = "108.0.1.0";
    request.productVersion = "0.1.0";
    request.device = "A&B=C+D";
    request.driver = "Mesa 23 \x93quoted\x94";
    request.facts.osVersion = "6.1";
    request.facts.processorName = "Some CPU @ 2.40GHz";
    request.facts.processorMhz = 2400;
    request.facts.processorCount = 8;
    // The shift is done in 64 bits, since 16 << 30 does not fit an int. The query gives the memory
    // in units of 1024 * 1024 bytes, hence 16384.
    request.facts.physicalMemory = std::uint64_t{16} << 30;
    // Delimiters are replaced first and the result is then percent-encoded byte by byte: `&`
    // becomes `[amp]` and goes out as `%5Bamp%5D`, and the byte 0x93 goes out as `%93`.
    EXPECT_EQ(BuildUpdateQuery(request),
              "/update/list.aspx?ID=0123abcd-0000-4000-8000-000000000001&J=1&DX9=1&FileVer=108.0.1.0"
              "&ProdVer=0.1.0&WinVer=6.1&Driver=A%5Bamp%5DB%5Beq%5DC%5Bplus%5DD"
              "&Device=Mesa%2023%20%93quoted%94&Proc=Some%20CPU%20%40%202.40GHz&Mem=16384&MHZ=2400&nProc=8");
}

TEST(UpdateRequestTest, InstallIdIsALowerCaseGuid)
{
    const std::string id = NewInstallId();
    // The fixed 4 and the choice of 8, 9, a or b are the version and variant digits of a random
    // GUID.
    EXPECT_TRUE(std::regex_match(
        id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << id;
    EXPECT_NE(NewInstallId(), id);
}

TEST(UpdateServerTest, OnlyPlainHostNamesAndPortsAreAccepted)
{
    struct Case
    {
        const char* setting;
        bool https;
        const char* host;
        int port;
    };
    // Without a port the scheme decides: 80 for http or no scheme, 443 for https. The scheme may
    // be in capitals, and a closing slash is dropped.
    const Case valid[] = {
        {"updates.example.org", false, "updates.example.org", 80},
        {"https://updates.example.org", true, "updates.example.org", 443},
        {"HTTP://127.0.0.1:8080/", false, "127.0.0.1", 8080},
        {"a-b.c9", false, "a-b.c9", 80},
    };
    for (const Case& c : valid)
    {
        SCOPED_TRACE(c.setting);
        const auto server = ParseUpdateServer(c.setting);
        ASSERT_TRUE(server);
        EXPECT_EQ(server->https, c.https);
        EXPECT_EQ(server->host, c.host);
        EXPECT_EQ(server->port, c.port);
    }
    const char* const invalid[] = {
        "",
        "-c9.example.org", // would be an option of ping
        "host-.example.org",
        "a..b",
        "example.org/update",
        "user@example.org",
        "example.org;reboot",
        "exa mple.org",
        "example.org:0",
        "example.org:65536",
        "example.org:80x",
        "ftp://example.org",
    };
    for (const char* setting : invalid)
        EXPECT_FALSE(ParseUpdateServer(setting)) << setting;
    // A label between dots may have 63 characters, the limit of DNS; one more is refused.
    EXPECT_FALSE(IsValidHostName(std::string(64, 'a')));
    EXPECT_TRUE(IsValidHostName(std::string(63, 'a') + ".org"));
}

TEST(UpdateReplyTest, ReleaseTimesNeedAValidDate)
{
    const auto time = ParseReleaseTime("05/03/2024 14:07");
    ASSERT_TRUE(time);
    // The day comes first, so 05/03 is 5 March. tm_mon counts from 0 and tm_year from 1900, hence
    // 2 and 124. Reading the time back with localtime_r shows that the text is taken as local
    // time.
    std::tm local{};
    localtime_r(&*time, &local);
    EXPECT_EQ(local.tm_mday, 5);
    EXPECT_EQ(local.tm_mon, 2);
    EXPECT_EQ(local.tm_year, 124);
    EXPECT_EQ(local.tm_hour, 14);
    EXPECT_EQ(local.tm_min, 7);
    for (const char* invalid : {"", "05/13/2024 10:00", "00/03/2024 10:00", "05/03/1899 10:00", "tomorrow"})
        EXPECT_FALSE(ParseReleaseTime(invalid)) << invalid;
}

// A machine with a program folder, an in-memory settings store, an update
// service on this machine and a probe that says whether it answers.
class UpdateCheckTest : public ::testing::Test
{
protected:
    UpdateCheckTest() : home_("VIREON_HOME", programFolder_.Path().string())
    {
        // The store is a global, so settings left by an earlier test are dropped before the host
        // is set.
        platform::ProgramSettingsStore() = platform::SettingsStore();
        ProgramFileVersion = "108.0.1.0";
        Store().SetString("Version", "UpdateHost", "127.0.0.1:" + std::to_string(server_.Port()));
        // Takes the place of the real probe: it notes each host it is asked about and answers with
        // probeAnswers_, which a test can change between runs.
        options_.probe = [this](const std::string& host)
        {
            probedHosts_.push_back(host);
            return probeAnswers_;
        };
        options_.requestTimeout = std::chrono::milliseconds(5000);
    }
    ~UpdateCheckTest() override
    {
        platform::ProgramSettingsStore() = platform::SettingsStore();
        ProgramFileVersion.clear();
        CadetMode = false;
    }

    static platform::SettingsStore& Store() { return platform::ProgramSettingsStore(); }
    static std::string Reply(const std::string& entries) { return "<updates>" + entries + "</updates>"; }
    static std::string Entry(const char* name, const char* version, const char* time)
    {
        return std::string("<file name=\"") + name + "\" version=\"" + version + "\" time=\"" + time + "\"/>";
    }
    void SetFileTime(const std::filesystem::path& file, std::chrono::hours age)
    {
        std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() - age);
    }

    // Declared before home_, whose constructor already needs the path of this folder.
    TemporaryFolder programFolder_;
    ScopedEnvironment home_;
    // Offers build 109 until a test sets another body. The folder holds no Vireon.exe at first,
    // and an entry for a file that is not there is offered too.
    ReplyServer server_{Reply(Entry("Vireon.exe", "109", "01/01/2030 12:00"))};
    platform::ScriptedHost host_;
    UpdateCheckOptions options_;
    std::vector<std::string> probedHosts_;
    bool probeAnswers_ = true;
};

const char* const Question =
    "An update for Vireon is available:  Build 109.\nWould you like to quit Vireon and run the updater now?";

TEST_F(UpdateCheckTest, DecliningStoresTheVersionWhichIsNotOfferedAgain)
{
    host_.ExpectMessage(MessageAnswer::No);
    EXPECT_EQ(CheckForUpdate(options_), UpdateOutcome::Declined);
    EXPECT_EQ(host_.LastMessage().text, Question);
    EXPECT_EQ(host_.LastMessage().buttons, platform::MessageButtons::YesNo);
    EXPECT_EQ(Store().GetString("Version", "Prompt", "none"), "109");
    ASSERT_EQ(server_.Targets().size(), 1u);
    EXPECT_EQ(server_.Targets()[0].rfind("/update/list.aspx?ID=", 0), 0u);
    EXPECT_NE(server_.Targets()[0].find("&FileVer=108.0.1.0&"), std::string::npos);
    EXPECT_EQ(probedHosts_, std::vector<std::string>{"127.0.0.1"});

    // Forgets the first question, so that the empty list below speaks for the second run alone.
    host_.Clear();
    EXPECT_EQ(CheckForUpdate(options_), UpdateOutcome::NothingOffered);
    EXPECT_TRUE(host_.Messages().empty());

    // Another version is offered again.
    server_.SetBody(Reply(Entry("Vireon.exe", "110", "01/01/2030 12:00")));
    host_.ExpectMessage("Build 110.", MessageAnswer::No);
    EXPECT_EQ(CheckForUpdate(options_), UpdateOutcome::Declined);
}

TEST_F(UpdateCheckTest, AcceptingStartsTheUpdaterAndQuits)
{
    const std::filesystem::path marker = programFolder_.Path() / "ran";
    // A shell script plays the updater and writes its arguments to the marker file. It needs
    // execute permission before the check can start it.
    const std::filesystem::path updater =
        programFolder_.Write("Vireon Update", "#!/bin/sh\necho \"$@\" > \"" + marker.string() + "\"\n");
    std::filesystem::permissions(updater, std::filesystem::perms::owner_all);

    host_.ExpectMessage(MessageAnswer::Yes);
    EXPECT_EQ(CheckForUpdate(options_), UpdateOutcome::QuitForUpdate);
    // The updater runs on its own, so the test waits for its output, at most 100 times 20 ms, or
    // two seconds.
    for (int i = 0; i < 100 && ReadWholeFile(marker).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(ReadWholeFile(marker), "/update\n");
    // Accepting stores no version, unlike a refusal.
    EXPECT_FALSE(Store().Has("Version", "Prompt"));
}

TEST_F(UpdateCheckTest, OnlyFilesOlderThanTheirEntryCountAsNewer)
{
    // Both files are an hour old: later than an entry of 2001, earlier than one of 2030. The entry
    // `data\lib.dat` still finds Data/Lib.dat, so letter case and the kind of slash do not matter.
    SetFileTime(programFolder_.Write("Vireon.exe", "old"), std::chrono::hours(1));
    SetFileTime(programFolder_.Write("Data/Lib.dat", "old"), std::chrono::hours(1));
    // The program is current, a library file is not: the question names the
    // program's version, which the loop has read by then.
    server_.SetBody(Reply(Entry("Vireon.exe", "109", "01/01/2001 12:00") +
                          Entry("data\\lib.dat", "7", "01/01/2030 12:00")));
    host_.ExpectMessage(Question, MessageAnswer::No);
    EXPECT_EQ(CheckForUpdate(options_), UpdateOutcome::Declined);

    // Names outside the program folder and dates that are no dates are
    // never newer than a file that is there.
    Store().SetString("Version", "Prompt", "");
    // The refusal above stored 109; it is wiped first, or the silence could come from that instead
    // of from these entries.
    server_.SetBody(Reply(
        Entry("Vireon.exe", "109", "01/01/2001 12:00") + Entry("../outside", "1", "01/01/2030 12:00") +
        Entry("/etc/passwd", "1", "01/01/2030 12:00") + Entry("Data/Lib.dat", "7", "99/99/9999 99:99")));
    EXPECT_EQ(CheckForUpdate(options_), UpdateOutcome::NothingOffered);
}

TEST_F(UpdateCheckTest, AnAlreadyDeclinedVersionIsNotAskedFor)
{
    Store().SetString("Version", "Prompt", "109");
    EXPECT_EQ(CheckForUpdate(options_), UpdateOutcome::NothingOffered);
    EXPECT_TRUE(host_.Messages().empty());
}

TEST_F(UpdateCheckTest, NothingIsSentWithoutAHostOrAnAnswerToTheProbe)
{
    struct Case
    {
        const char* name;
        std::optional<std::string> updateHost; // nullopt keeps the test server
        bool probeAnswers;
        bool probed;
    };
    // A setting that is no host name is turned down before the probe is asked. In the last row the
    // probe does run and answers no, and that too ends the check before a request.
    const Case cases[] = {
        {"no host configured", "", true, false},
        {"host that is no host name", "127.0.0.1 -f", true, false},
        {"no echo", std::nullopt, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each round starts without an id, so the id found afterwards was made in this round.
        Store() = platform::SettingsStore();
        Store().SetString("Version", "UpdateHost",
                          c.updateHost.value_or("127.0.0.1:" + std::to_string(server_.Port())));
        probeAnswers_ = c.probeAnswers;
        probedHosts_.clear();
        EXPECT_EQ(CheckForUpdate(options_), UpdateOutcome::NotChecked);
        EXPECT_EQ(!probedHosts_.empty(), c.probed);
        // The installation gets its id at the first check, online or not.
        EXPECT_EQ(Store().GetString("Version", "ID9", "").size(), 36u);
    }
    EXPECT_TRUE(server_.Targets().empty());
    EXPECT_TRUE(host_.Messages().empty());
}

TEST_F(UpdateCheckTest, FailedRequestsAndUnreadableRepliesAreSilent)
{
    const std::string id = "11111111-2222-4333-8444-555555555555";
    Store().SetString("Version", "ID9", id);
    const std::string cutShort = Reply(Entry("Vireon.exe", "109", "01/01/2030 12:00"));
    // The last body loses three characters of its closing tag: a reply cut off on the way must not
    // be taken for a list.
    for (const std::string& body :
         {std::string(), std::string("not xml"), cutShort.substr(0, cutShort.size() - 3)})
    {
        server_.SetBody(body);
        EXPECT_EQ(CheckForUpdate(options_), UpdateOutcome::NotChecked) << body;
    }
    EXPECT_NE(server_.Targets().back().find("ID=" + id + "&J=0&"), std::string::npos);

    // The inner server lives just long enough to be given a port. Once it is gone nothing should
    // listen there, so the connection fails.
    std::uint16_t closedPort = 0;
    {
        ReplyServer gone("");
        closedPort = gone.Port();
    }
    Store().SetString("Version", "UpdateHost", "127.0.0.1:" + std::to_string(closedPort));
    EXPECT_EQ(CheckForUpdate(options_), UpdateOutcome::NotChecked);
    EXPECT_TRUE(host_.Messages().empty());
    EXPECT_EQ(Store().GetString("Version", "ID9", ""), id);
}

} // namespace
