/*
 * Makes the program and its file types known to a freedesktop desktop. One table drives the
 * desktop entry, the MIME package and the icon files, so a new row reaches all three.
 * RegisterShellFileTypes writes them below a data folder, and RefreshMimeDatabase then runs the
 * system tool over that folder's mime directory, which must follow the writing for the tool to see
 * the new package.
 */
#include "app/ShellFileTypes.h"

#include "app/ProgramIcon.h"
#include "platform/core/DesktopFiles.h"
#include "platform/proc/Process.h"

#include <string_view>

namespace
{

struct ShellFileType
{
    const char* mimeType;
    // Goes into the MIME package as it stands, like the type and the pattern, so none of them may
    // hold characters that XML reserves.
    const char* description;
    const char* pattern;
    // Decides only whether the desktop entry lists the type; the MIME package and the icons cover
    // the other rows too.
    bool opensInVireon;
    FileTypeIcon icon;
};

constexpr ShellFileType FileTypes[] = {
    {"application/x-vireon-layout", "Vireon3 Layout", "*.trk3", true, FileTypeIcon::Layout},
    {"application/x-vireon-delta", "Vireon layout changes", "*.trkd", true, FileTypeIcon::LayoutChanges},
    {"application/x-vireon-package", "Vireon layout package", "*.trp", true, FileTypeIcon::Package},
    {"application/x-vireon-stock", "Vireon Stock File", "*.stk", false, FileTypeIcon::StockModel},
    {"application/x-vireon-scenery", "Vireon Scenery Object", "*.stc", false, FileTypeIcon::SceneryModel},
    {"application/x-vireon-signal", "Vireon Signal Object", "*.sig", false, FileTypeIcon::SignalModel},
    {"application/x-vireon-track", "Vireon Track Object", "*.stt", false, FileTypeIcon::TrackModel},
};

// The desktop's name of a MIME type's icon: the type with "-" for "/".
std::string MimeIconName(std::string_view mimeType)
{
    std::string name(mimeType);
    // The type must contain a slash, as the position found is used unchecked:
    // application/x-vireon-stock becomes application-x-vireon-stock.
    name[name.find('/')] = '-';
    return name;
}

constexpr int RefreshTimeoutMs = 30'000;

} // namespace

std::filesystem::path ShellDataHome()
{
    return platform::DesktopDataHome();
}

// Returns an empty text when the program path does not fit an entry line, which
// RegisterShellFileTypes takes as a sign to write no entry.
std::string DesktopEntryText(const std::string& programPath)
{
    if (!platform::FitsDesktopEntryLine(programPath))
        return {};
    std::string mimeTypes;
    for (const ShellFileType& type : FileTypes)
    {
        // Each type ends with a semicolon, the last one included, as lists in desktop entries do.
        if (type.opensInVireon)
            mimeTypes += std::string(type.mimeType) + ";";
    }
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Vireon\n"
           "Comment=Build and run 3D model railway layouts\n"
           "Exec=" +
           platform::DesktopExecArgument(programPath) +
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
        text += "    <icon name=\"" + MimeIconName(type.mimeType) + "\"/>\n";
        text += "  </mime-type>\n";
    }
    return text + "</mime-info>\n";
}

bool RegisterShellFileTypes(const std::filesystem::path& dataHome, const std::string& programPath)
{
    // Without a base folder the paths below would be relative and land in the working directory.
    if (dataHome.empty())
        return false;
    // Gathers the results for the desktop entry and the MIME package only; those of the icon files
    // are not counted.
    bool written = false;
    const std::string desktopEntry = DesktopEntryText(programPath);
    if (!desktopEntry.empty())
        written |= platform::WriteFileIfDifferent(dataHome / "applications" / "vireon.desktop", desktopEntry);
    // The |= evaluates its right side whatever the entry's result was, so the package is written
    // in either case.
    written |= platform::WriteFileIfDifferent(dataHome / "mime" / "packages" / "vireon.xml", MimePackageText());
    // Where the desktop looks up the entry's "Icon=vireon" and the icons the
    // MIME types name.
    const std::filesystem::path icons = dataHome / "icons" / "hicolor" / "scalable";
    platform::WriteFileIfDifferent(icons / "apps" / "vireon.svg", ProgramIconSvg());
    for (const ShellFileType& type : FileTypes)
    {
        platform::WriteFileIfDifferent(icons / "mimetypes" / (MimeIconName(type.mimeType) + ".svg"),
                                       FileTypeIconSvg(type.icon));
    }
    return written;
}

void RefreshMimeDatabase(const std::filesystem::path& dataHome)
{
    platform::ProcessOptions options;
    options.hidden = true;
    options.captureOutput = true;
    options.timeoutMs = RefreshTimeoutMs;
    // The result of the start is dropped, so a caller does not learn whether the tool could be
    // run.
    platform::StartProcess({"update-mime-database", (dataHome / "mime").string()}, options);
}
