#pragma once

#include <memory>
#include <string>
#include <vector>

class wxFileHistory;
class wxMenu;

namespace platform {

// A program's recent files, shown in `menu` and kept in its settings under
// "Recent File List" as File1 (the newest) to File<count>. Names of the file
// system are kept as they are, UTF-8, not as the Windows-1252 texts of the
// settings themselves.
std::unique_ptr<wxFileHistory> LoadRecentFiles(wxMenu& menu, int count);
void AddRecentFile(wxFileHistory& history, const std::string& path);
std::vector<std::string> RecentFilePaths(const wxFileHistory& history);

} // namespace platform
