#include "app/ShellFileTypes.h"

#include "app/ProgramIcon.h"
#include "platform/core/ReplaceFile.h"
#include "platform/proc/Process.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

namespace
{

struct ShellFileType
{
    const char* mimeType;
    const char* description;
    const char* pattern;
    bool opensInVireon;
};

constexpr ShellFileType FileTypes[] = {
    {"application/x-vireon-layout", "Vireon3 Layout", "*.trk3", true},
    {"application/x-vireon-delta", "Vireon layout changes", "*.trkd", true},
    {"application/x-vireon-package", "Vireon layout package", "*.trp", true},
    {"application/x-vireon-stock", "Vireon Stock File", "*.stk", false},
    {"application/x-vireon-scenery", "Vireon Scenery Object", "*.stc", false},
    {"application/x-vireon-signal", "Vireon Signal Object", "*.sig", false},
    {"application/x-vireon-track", "Vireon Track Object", "*.stt", false},
};

constexpr int RefreshTimeoutMs = 30'000;

// One argument of an Exec line: always quoted, with the characters the
// desktop entry format reserves inside quotes escaped, and then the escapes
// of a string value applied on top (so a backslash ends up as four).
std::string QuotedExecArgument(std::string_view argument)
{
    std::string quoted = "\"";
    for (char c : argument)
    {
        if (c == '"' || c == '`' || c == '$')
            quoted += "\\\\";
        if (c == '\\')
            quoted += "\\\\\\";
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    return quoted + "\"";
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

bool WriteIfDifferent(const std::filesystem::path& path, const std::string& text)
{
    std::error_code error;
    if (std::filesystem::exists(path, error) && ReadFile(path) == text)
        return false;
    std::filesystem::create_directories(path.parent_path(), error);
    return platform::ReplaceFileContents(path, text);
}

} // namespace

std::filesystem::path ShellDataHome()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/')
        return dataHome;
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::filesystem::path(home) / ".local" / "share";
    return {};
}

std::string DesktopEntryText(const std::string& programPath)
{
    // A line break would end the Exec line and let the rest of the path
    // become keys of its own.
    for (char c : programPath)
    {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return {};
    }
    std::string mimeTypes;
    for (const ShellFileType& type : FileTypes)
    {
        if (type.opensInVireon)
            mimeTypes += std::string(type.mimeType) + ";";
    }
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Vireon\n"
           "Comment=Build and run 3D model railway layouts\n"
           "Exec=" +
           QuotedExecArgument(programPath) +
           " %f\n"
           "Icon=vireon\n"
           "Terminal=false\n"
           "Categories=Game;Simulation;\n"
           "MimeType=" +
           mimeTypes + "\n";
}

std::string MimePackageText()
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    for (const ShellFileType& type : FileTypes)
    {
        text += std::string("  <mime-type type=\"") + type.mimeType + "\">\n";
        text += std::string("    <comment>") + type.description + "</comment>\n";
        text += std::string("    <glob pattern=\"") + type.pattern + "\"/>\n";
        text += "  </mime-type>\n";
    }
    return text + "</mime-info>\n";
}

bool RegisterShellFileTypes(const std::filesystem::path& dataHome, const std::string& programPath)
{
    if (dataHome.empty())
        return false;
    bool written = false;
    const std::string desktopEntry = DesktopEntryText(programPath);
    if (!desktopEntry.empty())
        written |= WriteIfDifferent(dataHome / "applications" / "vireon.desktop", desktopEntry);
    written |= WriteIfDifferent(dataHome / "mime" / "packages" / "vireon.xml", MimePackageText());
    // Where the desktop looks up the entry's "Icon=vireon".
    WriteIfDifferent(dataHome / "icons" / "hicolor" / "scalable" / "apps" / "vireon.svg", ProgramIconSvg());
    return written;
}

void RefreshMimeDatabase(const std::filesystem::path& dataHome)
{
    platform::ProcessOptions options;
    options.hidden = true;
    options.captureOutput = true;
    options.timeoutMs = RefreshTimeoutMs;
    platform::StartProcess({"update-mime-database", (dataHome / "mime").string()}, options);
}
