#pragma once

#include <filesystem>
#include <string>

// The desktop knows Vireon's files through a desktop entry that opens
// layouts (".trk3"), differential files (".trkd") and layout packages
// (".trp") with the program, and a MIME package that also names the model
// files of the library (".stk", ".stc", ".sig", ".stt").

// $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share; empty
// when neither is known.
std::filesystem::path ShellDataHome();

// The texts as written; `programPath` is the program the desktop starts with
// the file. Empty for a path no desktop entry can carry (control characters).
std::string DesktopEntryText(const std::string& programPath);
std::string MimePackageText();

// Writes applications/vireon.desktop, mime/packages/vireon.xml, the
// entry's icon, icons/hicolor/scalable/apps/vireon.svg, and the icon of each
// file type under the name its MIME type gives it,
// icons/hicolor/scalable/mimetypes/application-x-vireon-layout.svg and so
// on, below `dataHome`, each only when its contents differ from what is
// there. True when the entry
// or the package was written (the MIME database then wants a refresh).
// Failures are ignored: the program starts anyway.
bool RegisterShellFileTypes(const std::filesystem::path& dataHome, const std::string& programPath);

// Lets the desktop see a changed MIME package: runs update-mime-database on
// dataHome/mime when it is installed.
void RefreshMimeDatabase(const std::filesystem::path& dataHome);
