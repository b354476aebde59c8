/*
 * Finds the user's data folder, prepares text for desktop entries and rewrites a file only when
 * its contents change.
 */
#include "platform/core/DesktopFiles.h"

#include "platform/core/ReplaceFile.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

namespace platform
{

std::filesystem::path DesktopDataHome()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // An unset, empty or relative value is passed over in favour of HOME.
    if (dataHome != nullptr && dataHome[0] == '/')
        return dataHome;
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::filesystem::path(home) / ".local" / "share";
    return {};
}

std::string DesktopExecArgument(std::string_view argument)
{
    std::string quoted = "\"";
    for (char c : argument)
    {
        // Undoing the string-value escapes turns the two backslashes into one, which then escapes
        // the character inside the quotes.
        if (c == '"' || c == '`' || c == '$')
            quoted += "\\\\";
        if (c == '\\')
            quoted += "\\\\\\";
        // A single % would start a field code, so 100% is written as 100%%.
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    return quoted + "\"";
}

bool FitsDesktopEntryLine(std::string_view text)
{
    for (char c : text)
    {
        // Without the unsigned cast, UTF-8 bytes from 0x80 up could be negative chars and be
        // refused as below 0x20.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

bool WriteFileIfDifferent(const std::filesystem::path& path, const std::string& text)
{
    std::error_code error;
    if (std::filesystem::exists(path, error))
    {
        std::ifstream stream(path, std::ios::binary);
        if (std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()) == text)
            return false;
    }
    // An error here is ignored, because the replacement below decides the result.
    std::filesystem::create_directories(path.parent_path(), error);
    return ReplaceFileContents(path, text);
}

} // namespace platform
