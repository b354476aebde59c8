/*
 * Converts model files between Windows-1252 on disk and UTF-8 in memory, and resolves stored
 * library paths to real files or folders. LibraryModelFile and LibraryFolder share one check that
 * the resolved path lies below the program folder, and differ only in the kind of entry they
 * accept.
 */
#include "editor/ModelFile.h"

#include "library/LibraryPaths.h"
#include "platform/core/Paths.h"
#include "platform/core/ReplaceFile.h"
#include "platform/core/Strings.h"

#include <fstream>
#include <iterator>
#include <system_error>

std::optional<ModelFileText> ReadModelFile(const std::filesystem::path& file)
{
    // Binary mode keeps "\r\n" untranslated, which the line end test below depends on.
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        return std::nullopt;
    const std::string bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    if (stream.bad())
        return std::nullopt;
    ModelFileText text;
    const std::size_t lineEnd = bytes.find('\n');
    // Only the first line break decides; a text without one counts as CRLF, and one that starts
    // with "\n" does not.
    text.crlf = lineEnd == std::string::npos || (lineEnd > 0 && bytes[lineEnd - 1] == '\r');
    text.utf8 = platform::Cp1252ToUtf8(bytes);
    return text;
}

bool WriteModelFile(const std::filesystem::path& file, const std::string& utf8, std::string* error)
{
    return platform::ReplaceFileContents(file, platform::Utf8ToCp1252(utf8), error);
}

namespace
{

std::filesystem::path BelowProgramFolder(const std::string& stored, bool folder)
{
    const std::filesystem::path found = DiskPathOf(stored);
    if (found.empty())
        return {};
    std::error_code error;
    // Both paths are resolved through links and ".." before they are compared; by its text alone,
    // a link inside the folder would pass while leading outside it.
    const std::filesystem::path file = std::filesystem::weakly_canonical(found, error);
    const std::filesystem::path root = std::filesystem::weakly_canonical(platform::ProgramFolder(), error);
    const bool kind = folder ? std::filesystem::is_directory(file, error) : std::filesystem::is_regular_file(file, error);
    if (error || root.empty() || !kind)
        return {};
    // The relative path is empty when the roots differ, as on another drive, and starts with ".."
    // for places above or beside the folder. The program folder itself gives "." and passes as a
    // folder.
    const std::filesystem::path inside = file.lexically_relative(root);
    if (inside.empty() || *inside.begin() == "..")
        return {};
    return file;
}

} // namespace

std::filesystem::path LibraryModelFile(const std::string& stored)
{
    return BelowProgramFolder(stored, false);
}

std::filesystem::path LibraryFolder(const std::string& stored)
{
    return BelowProgramFolder(stored, true);
}
