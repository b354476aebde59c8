/*
 * Keeps settings in nested maps, section to name to value, and mirrors them to an INI file. The
 * constructor loads the file once; after that the getters read memory alone, while a setter that
 * changes something rewrites the whole file through ReplaceFileContents. Memory holds Windows-1252
 * and the file UTF-8, so Load and Write convert at that border. CanStore, Quote and Unquote keep
 * the two directions in step, so that what Write produces Load reads back with the same kind. The
 * store takes no lock, so threads sharing one must coordinate themselves.
 */
#include "platform/core/SettingsStore.h"

#include "platform/core/ReplaceFile.h"
#include "platform/core/Strings.h"

#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <pwd.h>
#include <string_view>
#include <system_error>
#include <unistd.h>
#include <vector>

// The file is UTF-8 text, one "[Section]" line before that section's
// "Name=value" lines. Integers are plain decimal; texts are quoted with
// backslash escapes for \ " CR LF and tab, so a value reads back with the kind
// it was written with. Lines that do not parse are skipped, so a damaged file
// loses only what it garbled.

namespace platform
{
namespace
{

// Strips blanks and tabs only; the result is a view into the caller's text and lives no longer
// than it.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Sections and names that could not be read back the way they were written
// are refused.
bool CanStore(const std::string& section, const std::string& name)
{
    // Load trims names and splits the file at line ends, so outer blanks or control characters
    // would not come back unchanged.
    auto plain = [](const std::string& text)
    {
        if (text.empty() || Trim(text).size() != text.size())
            return false;
        for (const char c : text)
        {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                return false;
        }
        return true;
    };
    // Load ends a name at the first '=' and takes a leading '[', ';' or '#' for a header or a
    // comment, so such names would be lost or cut short.
    return plain(section) && plain(name) && section.find(']') == std::string::npos &&
           name.find('=') == std::string::npos && name.front() != '[' && name.front() != ';' &&
           name.front() != '#';
}

// Runs on UTF-8, where the bytes of a multi-byte character are all 0x80 or above, so none can be
// mistaken for a character that needs escaping.
std::string Quote(std::string_view text)
{
    std::string quoted = "\"";
    for (const char c : text)
    {
        switch (c)
        {
        case '\\':
            quoted += "\\\\";
            break;
        case '"':
            quoted += "\\\"";
            break;
        case '\r':
            quoted += "\\r";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\t':
            quoted += "\\t";
            break;
        default:
            quoted += c;
        }
    }
    return quoted + '"';
}

// The text between the quotes of a whole value, or nothing when the quoting
// is broken.
std::optional<std::string> Unquote(std::string_view value)
{
    if (value.size() < 2 || value.front() != '"' || value.back() != '"')
        return std::nullopt;
    std::string text;
    // Visits the characters between the outer quotes; a bare quote among them means the quoting is
    // broken.
    for (std::size_t i = 1; i + 1 < value.size(); ++i)
    {
        const char c = value[i];
        if (c == '"')
            return std::nullopt;
        if (c != '\\')
        {
            text += c;
            continue;
        }
        // A backslash just before the last quote escapes that quote, which leaves the value
        // without a closing one, as in "abc\".
        if (i + 2 >= value.size())
            return std::nullopt;
        switch (value[++i])
        {
        case '\\':
            text += '\\';
            break;
        case '"':
            text += '"';
            break;
        case 'r':
            text += '\r';
            break;
        case 'n':
            text += '\n';
            break;
        case 't':
            text += '\t';
            break;
        default:
            return std::nullopt;
        }
    }
    return text;
}

// Takes an optional minus and at least one digit. "+5" and "-" do not qualify, so Load keeps them
// as text.
bool IsDecimal(std::string_view value)
{
    if (!value.empty() && value.front() == '-')
        value.remove_prefix(1);
    return !value.empty() && value.find_first_not_of("0123456789") == std::string_view::npos;
}

// The int a decimal text stands for, or nothing when it lies outside the
// int range.
std::optional<int> DecimalValue(std::string_view value)
{
    // Reads the first character unchecked, so the text must have passed IsDecimal.
    const bool negative = value.front() == '-';
    if (negative)
        value.remove_prefix(1);
    long long number = 0;
    for (const char c : value)
    {
        number = number * 10 + (c - '0');
        // The bound is 2147483648, the size of INT_MIN, so that -2147483648 gets through. Testing
        // after each digit also keeps a long run of digits from overflowing the long long.
        if (number > -static_cast<long long>(INT_MIN))
            return std::nullopt;
    }
    if (negative)
        number = -number;
    // Catches the one value the loop lets through without a minus, 2147483648.
    if (number > INT_MAX)
        return std::nullopt;
    return static_cast<int>(number);
}

std::filesystem::path ConfigFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // The XDG Base Directory standard has relative values ignored.
    if (config != nullptr && *config == '/')
        return config;
    // An empty HOME counts as unset; the user database is asked next, and a folder relative to the
    // working directory is the last resort.
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0')
        return std::filesystem::path(home) / ".config";
    // getpwuid_r puts the strings that entry points to into this buffer, so the path is built
    // while the buffer still exists.
    std::vector<char> buffer(16384);
    passwd entry;
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
        return std::filesystem::path(found->pw_dir) / ".config";
    return ".config";
}

} // namespace

// Orders both maps, so "Width" and "WIDTH" are one entry. The spelling stored first remains the
// key when the value is set again.
bool SettingsStore::NoCase::operator()(const std::string& a, const std::string& b) const
{
    return CompareNoCase(a, b) < 0;
}

// A file that cannot be opened leaves the store empty without an error; a later successful Set
// creates it.
SettingsStore::SettingsStore(std::filesystem::path file) : file_(std::move(file))
{
    if (!file_.empty())
        Load();
}

std::filesystem::path SettingsStore::FileFor(const std::string& program)
{
    return ConfigFolder() / "Tallowind" / (program + ".ini");
}

int SettingsStore::GetInt(const std::string& section, const std::string& name, int defaultValue) const
{
    const auto found = sections_.find(section);
    if (found == sections_.end())
        return defaultValue;
    const auto value = found->second.find(name);
    if (value == found->second.end() || !std::holds_alternative<int>(value->second))
        return defaultValue;
    return std::get<int>(value->second);
}

std::string SettingsStore::GetString(const std::string& section, const std::string& name,
                                     const std::string& defaultValue) const
{
    const auto found = sections_.find(section);
    if (found == sections_.end())
        return defaultValue;
    const auto value = found->second.find(name);
    if (value == found->second.end() || !std::holds_alternative<std::string>(value->second))
        return defaultValue;
    return std::get<std::string>(value->second);
}

// True for either kind of value, so GetInt can still return its default for a name that Has
// reports.
bool SettingsStore::Has(const std::string& section, const std::string& name) const
{
    const auto found = sections_.find(section);
    return found != sections_.end() && found->second.count(name) != 0;
}

bool SettingsStore::SetInt(const std::string& section, const std::string& name, int value)
{
    return Set(section, name, value);
}

bool SettingsStore::SetString(const std::string& section, const std::string& name, const std::string& value)
{
    return Set(section, name, value);
}

// A refused section or name returns false before anything is stored. Otherwise memory is updated
// first and the file after it, so a failed write leaves the new value readable.
bool SettingsStore::Set(const std::string& section, const std::string& name, Value value)
{
    if (!CanStore(section, name))
        return false;
    Section& entries = sections_[section];
    const auto found = entries.find(name);
    if (found != entries.end())
    {
        // Comparing variants includes the kind, so replacing the integer 5 with the text "5"
        // counts as a change. An equal value skips the write unless the previous write failed.
        if (found->second == value && !unsaved_)
            return true;
        found->second = std::move(value);
    }
    else
    {
        entries.emplace(name, std::move(value));
    }
    if (file_.empty())
        return true;
    unsaved_ = !Write();
    return !unsaved_;
}

// Works line by line and adds to the maps: a section that appears twice is merged, and a name that
// appears twice keeps its last value.
void SettingsStore::Load()
{
    std::ifstream stream(file_, std::ios::binary);
    if (!stream)
        return;
    const std::string contents{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    Section* current = nullptr;
    std::size_t start = 0;
    while (start < contents.size())
    {
        std::size_t end = contents.find('\n', start);
        if (end == std::string::npos)
            end = contents.size();
        std::string_view line(contents.data() + start, end - start);
        start = end + 1;
        // Accepts files with CR LF line ends as well.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        line = Trim(line);
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        if (line.front() == '[')
        {
            // Lines under a broken header belong to no section.
            current = nullptr;
            // A name of blanks would be written back as "[]", a broken header.
            const std::string_view section =
                line.size() >= 2 && line.back() == ']' ? Trim(line.substr(1, line.size() - 2)) : "";
            if (!section.empty())
                current = &sections_[Utf8ToCp1252(section)];
            continue;
        }
        // The first '=' divides the line, so a value may contain further ones.
        const std::size_t equals = line.find('=');
        if (current == nullptr || equals == std::string_view::npos)
            continue;
        const std::string_view name = Trim(line.substr(0, equals));
        const std::string_view text = Trim(line.substr(equals + 1));
        if (name.empty())
            continue;
        Value value;
        if (!text.empty() && text.front() == '"')
        {
            // The quotes decide the kind: "12" in quotes loads as text, a bare 12 as an integer.
            std::optional<std::string> unquoted = Unquote(text);
            if (!unquoted)
                continue;
            value = Utf8ToCp1252(*unquoted);
        }
        else if (IsDecimal(text))
        {
            // An integer outside the int range is skipped rather than clamped, so the getter falls
            // back to its default.
            const std::optional<int> number = DecimalValue(text);
            if (!number)
                continue;
            value = *number;
        }
        else
        {
            // Hand-written text without quotes.
            value = Utf8ToCp1252(text);
        }
        (*current)[Utf8ToCp1252(name)] = std::move(value);
    }
}

// Builds the file from the maps alone, in their case-insensitive order with a blank line between
// sections; comments and skipped lines of the old file are therefore not carried over.
bool SettingsStore::Write() const
{
    std::string text;
    for (const auto& [section, entries] : sections_)
    {
        if (!text.empty())
            text += '\n';
        text += '[' + Cp1252ToUtf8(section) + "]\n";
        for (const auto& [name, value] : entries)
        {
            text += Cp1252ToUtf8(name) + '=';
            if (const int* number = std::get_if<int>(&value))
                text += std::to_string(*number);
            else
                text += Quote(Cp1252ToUtf8(std::get<std::string>(value)));
            text += '\n';
        }
    }
    std::error_code error;
    // The error is not examined here: if the folder is still absent, ReplaceFileContents fails and
    // returns false.
    std::filesystem::create_directories(file_.parent_path(), error);
    return ReplaceFileContents(file_, text);
}

SettingsStore& ProgramSettingsStore()
{
    // Constructed on the first call, which makes it usable from other static initialisers.
    static SettingsStore store;
    return store;
}

// Assigns into the existing object, so references obtained earlier stay valid and see the loaded
// settings. Values set before this call are dropped.
void OpenProgramSettings(const std::string& program)
{
    ProgramSettingsStore() = SettingsStore(SettingsStore::FileFor(program));
}

} // namespace platform
