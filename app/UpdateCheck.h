#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// At every start the program asks the update service whether newer files are
// available and offers to quit and run the updater. The service's address is
// the setting Version/UpdateHost, "host", "host:port", "http://host[:port]" or
// "https://host[:port]"; with none set nothing is probed or sent.

struct UpdateServer
{
    bool https = false;
    std::string host;
    int port = 80; // 443 for https unless given
};

// A host name or dotted IPv4 address: letters, digits and inner hyphens in
// dot-separated labels of at most 63 characters, at most 253 in all. Nothing
// that a program could take as an option or a path gets through.
bool IsValidHostName(std::string_view host);
// Empty for anything but the forms above (user names, paths, queries, a port
// outside 1 .. 65535 and invalid host names included).
std::optional<UpdateServer> ParseUpdateServer(std::string_view setting);

// What the request says about the machine.
struct SystemFacts
{
    std::string osVersion; // "major.minor" of the kernel
    std::string processorName;
    int processorMhz = 0;
    int processorCount = 0;
    std::uint64_t physicalMemory = 0; // bytes
};
SystemFacts ReadSystemFacts();

struct UpdateRequest
{
    std::string installId;
    bool cadet = false;
    std::string fileVersion;
    std::string productVersion;
    std::string device; // Version/Device, sent as Driver
    std::string driver; // Version/Driver, sent as Device
    SystemFacts facts;
};

// "&", "=" and "+" become "[amp]", "[eq]" and "[plus]" so that the service
// sees them literally; `cut` then keeps the first 49 characters.
std::string ReplaceQueryDelimiters(std::string_view value, bool cut);
// Every byte but letters, digits and "-._~" as %XX.
std::string PercentEncode(std::string_view value);
// "/update/list.aspx?ID=...&J=...&DX9=1&FileVer=...": path and query.
std::string BuildUpdateQuery(const UpdateRequest& request);

// A new installation id: a random GUID in lower-case 8-4-4-4-12 form.
std::string NewInstallId();

// The "time" of a reply entry, "dd/mm/yyyy hh:mm" local time; empty when it
// gives no valid date.
std::optional<std::time_t> ParseReleaseTime(std::string_view text);

enum class UpdateOutcome
{
    NotChecked, // no host, the probe failed, or the request or reply did
    NothingOffered,
    Declined,
    // The updater was started (or could not be) and the program should quit.
    QuitForUpdate,
};

struct UpdateCheckOptions
{
    // True when the host answers; by default one ping of at most a second.
    std::function<bool(const std::string& host)> probe;
    std::chrono::milliseconds requestTimeout{20'000};
};

// One ping: `ping -c 1 -W 1 <host>` succeeds with exit code 0.
bool PingHost(const std::string& host);

// The whole check; a question goes through the host. Reads and writes
// Version/ID9 and Version/Prompt and reads Version/Device, Version/Driver and
// Version/UpdateHost in the program's settings.
UpdateOutcome CheckForUpdate(const UpdateCheckOptions& options = {});
