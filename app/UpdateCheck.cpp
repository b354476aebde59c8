/*
 * Carries out the update check from the stored settings to the question put to the user.
 * CheckForUpdate makes sure an installation id is stored, parses the host setting, probes the host
 * and then sends one GET request with the machine's facts. The reply is read as XML, and its
 * entries are compared with the files in the program folder until one is newer and its version not
 * yet declined. A missing host, a failed probe or an unusable reply ends the check as NotChecked.
 * The id and the declined version stay in the settings between runs.
 */
#include "app/UpdateCheck.h"

#include "app/ApplicationVersion.h"
#include "app/LayoutGlobals.h"
#include "common/ProgramFolder.h"
#include "common/XmlNode.h"

#include "platform/core/FileTimes.h"
#include "platform/core/Host.h"
#include "platform/core/Paths.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/Strings.h"
#include "platform/net/HttpClient.h"
#include "platform/proc/Process.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <thread>

namespace
{

constexpr std::size_t MaxHostLength = 253;
constexpr std::size_t MaxLabelLength = 63;
constexpr std::size_t CutLength = 49;
// Limit on the reply body handed to the HTTP client: 1 MiB.
constexpr std::uint64_t MaxReplyBytes = 1024 * 1024;
// Longer than the one second ping itself waits for an answer (-W 1), which leaves time for the
// name lookup.
constexpr int ProbeTimeoutMs = 3000;

// The file whose entry in the reply names the version offered.
constexpr const char* ProgramEntryName = "Vireon.exe";
constexpr const char* UpdaterName = "Vireon Update";

// Plain ASCII ranges instead of isalnum: the locale has no say, and a negative char is simply
// refused.
bool IsAsciiAlnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Narrows the view without copying, so the result points into the caller's text and must not
// outlive it. A carriage return is dropped at the end only.
std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// The value after "key<spaces>:" on a line of /proc/cpuinfo.
std::optional<std::string> CpuInfoValue(const std::string& line, std::string_view key)
{
    // The key must open the line, and only blanks may follow it before the colon: "model name : X"
    // matches the key "model name" but not "model", because "name" would stand between.
    if (line.compare(0, key.size(), key) != 0)
        return std::nullopt;
    const std::size_t colon = line.find(':', key.size());
    if (colon == std::string::npos ||
        !Trimmed(std::string_view(line).substr(key.size(), colon - key.size())).empty())
        return std::nullopt;
    return std::string(Trimmed(std::string_view(line).substr(colon + 1)));
}

// Keeps the first two numbers of the kernel release, so "12.3.4-x" gives "12.3". A number that
// cannot be read stays 0.
std::string OsVersion()
{
    utsname names{};
    if (uname(&names) != 0)
        return "0.0";
    int major = 0;
    int minor = 0;
    std::sscanf(names.release, "%d.%d", &major, &minor);
    return platform::Format("%d.%d", major, minor);
}

bool EntryIsNewer(const std::string& programFolder, const std::string& name,
                  std::optional<std::time_t> released)
{
    // The name comes from the service: it may only name a file inside the
    // program folder. A file that is not there is always newer.
    if (!platform::IsSafeRelativePath(name))
        return false;
    const auto found = platform::ResolveUnder(programFolder, name);
    if (!found)
        return true;
    const auto written = platform::FileModificationTime(*found);
    if (!written)
        return true;
    // An existing file counts as older only against a valid release time strictly after its own.
    // Equal times, or an entry without a usable date, leave it as it is.
    return released && *written < *released;
}

// Any answer but Yes stores the version under Version/Prompt, where OfferFromReply finds it at the
// next check and does not ask about it again.
UpdateOutcome Offer(const std::string& programFolder, const std::string& version)
{
    const std::string question = platform::Format("An update for Vireon is available:  Build %s.\nWould you "
                                                  "like to quit Vireon and run the updater now?",
                                                  version.c_str());
    if (platform::ShowMessage(question, platform::MessageButtons::YesNo, platform::MessageIcon::Question) !=
        platform::MessageAnswer::Yes)
    {
        platform::ProgramSettingsStore().SetString("Version", "Prompt", version);
        return UpdateOutcome::Declined;
    }
    // A missing updater is not reported: the person asked to quit anyway.
    platform::ProcessOptions start;
    // The updater is started by its path under the program folder, not searched for, and not
    // waited for, because the caller has to quit while it runs.
    start.searchPath = false;
    start.wait = false;
    platform::StartProcess({(std::filesystem::path(programFolder) / UpdaterName).string(), "/update"}, start);
    return UpdateOutcome::QuitForUpdate;
}

// Takes the entries in reply order and returns at the first one that leads to an offer, so a check
// asks at most one question.
UpdateOutcome OfferFromReply(std::string reply, const std::string& programFolder)
{
    cXmlNode root;
    if (root.Parse(reply) != 0)
        return UpdateOutcome::NotChecked;
    std::string offered;
    for (int i = 0; i < root.GetChildCount(); ++i)
    {
        const cXmlNode& entry = *root.GetChild(i);
        const std::string name = entry.GetValue("name");
        if (name == ProgramEntryName)
            offered = entry.GetValue("version");
        const bool newer = EntryIsNewer(programFolder, name, ParseReleaseTime(entry.GetValue("time")));
        const std::string declined = platform::ProgramSettingsStore().GetString("Version", "Prompt", "");
        if (newer && declined != offered)
            return Offer(programFolder, offered);
    }
    return UpdateOutcome::NothingOffered;
}

} // namespace

bool IsValidHostName(std::string_view host)
{
    if (host.empty() || host.size() > MaxHostLength)
        return false;
    std::size_t start = 0;
    // The bound is inclusive so that a trailing dot is noticed: for "host." the last round starts
    // at 5, the size, finds an empty label and refuses the name.
    while (start <= host.size())
    {
        std::size_t end = host.find('.', start);
        if (end == std::string_view::npos)
            end = host.size();
        const std::string_view label = host.substr(start, end - start);
        if (label.empty() || label.size() > MaxLabelLength || label.front() == '-' || label.back() == '-')
            return false;
        for (char c : label)
        {
            if (!IsAsciiAlnum(c) && c != '-')
                return false;
        }
        start = end + 1;
    }
    return true;
}

std::optional<UpdateServer> ParseUpdateServer(std::string_view setting)
{
    setting = Trimmed(setting);
    UpdateServer server;
    // substr clips to the text there is, so a setting shorter than the prefix just compares
    // unequal.
    if (platform::EqualsNoCase(setting.substr(0, 8), "https://"))
    {
        server.https = true;
        server.port = 443;
        setting.remove_prefix(8);
    }
    else if (platform::EqualsNoCase(setting.substr(0, 7), "http://"))
    {
        setting.remove_prefix(7);
    }
    // Only one slash goes. A second one, or a path, stays in the text and fails the port or host
    // test below.
    if (!setting.empty() && setting.back() == '/')
        setting.remove_suffix(1);
    const std::size_t colon = setting.find(':');
    if (colon != std::string_view::npos)
    {
        const std::string_view digits = setting.substr(colon + 1);
        // Five digits at most keep the number within 99999, so it cannot overflow an int before
        // the range test. "host:" without digits is refused.
        if (digits.empty() || digits.size() > 5)
            return std::nullopt;
        for (char c : digits)
        {
            if (c < '0' || c > '9')
                return std::nullopt;
        }
        server.port = platform::ParseInt(digits);
        if (server.port < 1 || server.port > 65535)
            return std::nullopt;
        setting = setting.substr(0, colon);
    }
    if (!IsValidHostName(setting))
        return std::nullopt;
    server.host = std::string(setting);
    return server;
}

SystemFacts ReadSystemFacts()
{
    SystemFacts facts;
    facts.osVersion = OsVersion();
    std::ifstream cpuInfo("/proc/cpuinfo");
    std::string line;
    // The file repeats its block for each processor: the first value found of each kind is kept,
    // and reading stops once both are there.
    while (std::getline(cpuInfo, line) && (facts.processorName.empty() || facts.processorMhz == 0))
    {
        if (auto name = CpuInfoValue(line, "model name"); name && facts.processorName.empty())
            facts.processorName = *name;
        else if (auto mhz = CpuInfoValue(line, "cpu MHz"); mhz && facts.processorMhz == 0)
            facts.processorMhz = platform::ParseInt(*mhz);
    }
    // The library gives 0 when it cannot tell the number.
    facts.processorCount = static_cast<int>(std::thread::hardware_concurrency());
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    // sysconf gives -1 for a value it cannot tell, and the memory then stays 0. Both factors are
    // widened before they are multiplied.
    if (pages > 0 && pageSize > 0)
        facts.physicalMemory = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
    return facts;
}

std::string ReplaceQueryDelimiters(std::string_view value, bool cut)
{
    std::string replaced;
    for (char c : value)
    {
        if (c == '&')
            replaced += "[amp]";
        else if (c == '=')
            replaced += "[eq]";
        else if (c == '+')
            replaced += "[plus]";
        else
            replaced += c;
    }
    // The cut follows the replacement and may split a token: 48 letters and an "&" become 53
    // characters, and the 49th, the last one kept, is "[".
    if (cut && replaced.size() > CutLength)
        replaced.resize(CutLength);
    return replaced;
}

std::string PercentEncode(std::string_view value)
{
    std::string encoded;
    // Works byte by byte, so a UTF-8 character may become several %XX groups. The cast to unsigned
    // char keeps a byte such as E9 from being widened to a negative int and printed as FFFFFFE9.
    for (char c : value)
    {
        if (IsAsciiAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~')
            encoded += c;
        else
            encoded += platform::Format("%%%02X", static_cast<unsigned char>(c));
    }
    return encoded;
}

// Free texts pass two steps: the delimiters become bracketed tokens, then the brackets are
// percent-encoded with the rest. "a&b" is sent as "a%5Bamp%5Db".
std::string BuildUpdateQuery(const UpdateRequest& request)
{
    const SystemFacts& facts = request.facts;
    std::string query = "/update/list.aspx?ID=" + PercentEncode(request.installId);
    query += request.cadet ? "&J=1" : "&J=0";
    query += "&DX9=1";
    query += "&FileVer=" + PercentEncode(request.fileVersion);
    query += "&ProdVer=" + PercentEncode(request.productVersion);
    query += "&WinVer=" + PercentEncode(facts.osVersion);
    query += "&Driver=" + PercentEncode(ReplaceQueryDelimiters(request.device, true));
    query += "&Device=" + PercentEncode(ReplaceQueryDelimiters(request.driver, true));
    query += "&Proc=" + PercentEncode(ReplaceQueryDelimiters(facts.processorName, false));
    // The shift turns bytes into whole MiB before the cast to int: 8589934592 bytes give 8192.
    query += platform::Format("&Mem=%d&MHZ=%d&nProc=%d", static_cast<int>(facts.physicalMemory >> 20),
                              facts.processorMhz, facts.processorCount);
    return query;
}

std::string NewInstallId()
{
    std::random_device device;
    std::uniform_int_distribution<int> nibble(0, 15);
    std::string id;
    for (int i = 0; i < 32; ++i)
    {
        if (i == 8 || i == 12 || i == 16 || i == 20)
            id += '-';
        int value = nibble(device);
        if (i == 12)
            value = 4; // version 4: random
        else if (i == 16)
            value = 8 | (value & 3); // the RFC 4122 variant
        // At position 16 the value is 8 to 11: a drawn 6 becomes 8 | 2 = 10, the digit "a".
        id += "0123456789abcdef"[value];
    }
    return id;
}

std::optional<std::time_t> ParseReleaseTime(std::string_view text)
{
    int day = 0;
    int month = 0;
    int year = 0;
    int hour = 0;
    int minute = 0;
    const std::string copy(text);
    // Fields that are not read keep their 0: an empty text fails on the year, while a date without
    // a time counts as midnight.
    std::sscanf(copy.c_str(), "%2d/%2d/%4d %2d:%2d", &day, &month, &year, &hour, &minute);
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59)
        return std::nullopt;
    std::tm local{};
    local.tm_mday = day;
    local.tm_mon = month - 1;
    local.tm_year = year - 1900;
    local.tm_hour = hour;
    local.tm_min = minute;
    // Lets mktime work out whether summer time applies on that day.
    local.tm_isdst = -1;
    const std::time_t time = std::mktime(&local);
    if (time == static_cast<std::time_t>(-1))
        return std::nullopt;
    return time;
}

bool PingHost(const std::string& host)
{
    // The host becomes an argument of ping, where a leading hyphen would be read as an option. It
    // is tested here too because this function can be called without ParseUpdateServer.
    if (!IsValidHostName(host))
        return false;
    platform::ProcessOptions options;
    options.hidden = true;
    options.captureOutput = true;
    options.timeoutMs = ProbeTimeoutMs;
    return platform::StartProcess({"ping", "-c", "1", "-W", "1", host}, options).exitCode == 0;
}

UpdateOutcome CheckForUpdate(const UpdateCheckOptions& options)
{
    platform::SettingsStore& store = platform::ProgramSettingsStore();
    const std::string programFolder = GetProgramFolder();

    UpdateRequest request;
    request.installId = store.GetString("Version", "ID9", "");
    request.device = store.GetString("Version", "Device", "");
    request.driver = store.GetString("Version", "Driver", "");
    // Done before the host is looked at, so the id is stored even when the check ends for want of
    // a host.
    if (request.installId.empty())
    {
        request.installId = NewInstallId();
        store.SetString("Version", "ID9", request.installId);
    }

    const auto server = ParseUpdateServer(store.GetString("Version", "UpdateHost", ""));
    if (!server)
        return UpdateOutcome::NotChecked;
    // Asked before the request is built, so a host that does not answer costs the probe's time and
    // not the request timeout.
    const bool answers = options.probe ? options.probe(server->host) : PingHost(server->host);
    if (!answers)
        return UpdateOutcome::NotChecked;

    request.cadet = CadetMode;
    request.fileVersion = ProgramFileVersion;
    request.productVersion = ProgramProductVersion();
    request.facts = ReadSystemFacts();

    platform::HttpOptions http;
    // Connecting gets at most 5 seconds of the total: 20 seconds leave it 5, a total of 2 leaves
    // it 2.
    http.connectTimeout = std::min(options.requestTimeout, std::chrono::milliseconds(5'000));
    http.totalTimeout = options.requestTimeout;
    // Without redirects the query, which carries the id and the machine's facts, is not passed on
    // to another address.
    http.maxRedirects = 0;
    const std::string url =
        platform::Format("%s://%s:%d", server->https ? "https" : "http", server->host.c_str(), server->port) +
        BuildUpdateQuery(request);
    // An error page is no list of files: only a successful reply is read.
    const platform::HttpResult reply = platform::HttpClient(http).Get(url, {}, MaxReplyBytes);
    if (!reply.ok || reply.body.empty())
        return UpdateOutcome::NotChecked;
    return OfferFromReply(reply.body, programFolder);
}
