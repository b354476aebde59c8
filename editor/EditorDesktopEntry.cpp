/*
 * Builds the desktop entry around the program's path and writes it below the data folder. The text
 * comes first: when it is empty, because the path does not fit an entry line, nothing is written.
 */
#include "editor/EditorDesktopEntry.h"

#include "platform/core/DesktopFiles.h"

std::string EditorDesktopEntryText(const std::string& programPath)
{
    if (!platform::FitsDesktopEntryLine(programPath))
        return {};
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Modelsmithy\n"
           "Comment=Edit the model files of Vireon's library\n"
           "Exec=" +
           platform::DesktopExecArgument(programPath) +
           " %f\n"
           "Icon=vireon\n"
           "Terminal=false\n"
           "Categories=Graphics;3DGraphics;\n"
           "MimeType=application/x-vireon-stock;application/x-vireon-scenery;application/x-vireon-signal;"
           "application/x-vireon-track;\n";
}

bool RegisterEditorDesktopEntry(const std::filesystem::path& dataHome, const std::string& programPath)
{
    const std::string entry = EditorDesktopEntryText(programPath);
    // An empty data folder would turn the target into a path relative to the working directory.
    if (dataHome.empty() || entry.empty())
        return false;
    return platform::WriteFileIfDifferent(dataHome / "applications" / "modelsmithy.desktop", entry);
}
