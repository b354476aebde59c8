#include "library/LibraryEntry.h"

#include "common/ProgramFolder.h"
#include "common/XmlNode.h"
#include "library/ModelParser.h"
#include "library/ModelText.h"
#include "platform/core/Host.h"
#include "platform/core/Paths.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace
{

// The folder of a stored model path (up to its last separator), as a path
// of this system; the current folder when the path names none.
std::filesystem::path ModelFolder(const std::string& modelPath)
{
    const std::size_t separator = modelPath.find_last_of("/\\");
    if (separator == std::string::npos)
        return ".";
    std::string folder = modelPath.substr(0, separator + 1);
    for (char& c : folder)
    {
        if (c == '\\')
            c = '/';
    }
    return folder;
}

// Only a regular file is a script: a folder of that name would open and
// then fail on the first read.
std::optional<std::filesystem::path> ScriptFileUnder(const std::filesystem::path& folder,
                                                     const std::string& name)
{
    std::optional<std::filesystem::path> found = platform::ResolveUnder(folder, name);
    std::error_code error;
    if (found && !std::filesystem::is_regular_file(*found, error))
        return std::nullopt;
    return found;
}

std::optional<std::filesystem::path> FindIncludedScript(const std::string& modelPath, const std::string& name)
{
    if (!platform::IsSafeRelativePath(name))
        return std::nullopt;
    const std::filesystem::path programFolder = platform::ProgramFolder();
    if (!programFolder.empty())
    {
        if (auto found = ScriptFileUnder(programFolder, name))
            return found;
    }
    if (auto found = ScriptFileUnder(ModelFolder(modelPath), name))
        return found;
    if (!programFolder.empty())
        return ScriptFileUnder(programFolder, "scripts\\" + name);
    return std::nullopt;
}

} // namespace

cLibraryEntry::cLibraryEntry(cLibraryEntry* nextInFolder) : nextInFolder_(nextInFolder) {}

cLibraryEntry::~cLibraryEntry() = default;

void cLibraryEntry::ParseModel(const char*& cursor, const char* end, bool geometry)
{
    TheModelReader().ParseModel(*this, cursor, end, geometry);
}

void cLibraryEntry::SetName(const std::string& name)
{
    name_ = TrimmedText(name);
}

void cLibraryEntry::SetPath(const std::string& path)
{
    path_ = TrimmedText(path);
}

void cLibraryEntry::SetComposition(const std::string& composition)
{
    composition_ = TrimmedText(composition);
}

void cLibraryEntry::GetCabPoint(int n, float& x, float& y, float& z) const
{
    if (n < 0 || n >= CabSlotCount)
    {
        x = y = z = 0.0f;
        return;
    }
    const auto& slot = cabPositions[static_cast<std::size_t>(n)];
    x = slot[0];
    y = slot[1];
    z = slot[2];
}

float cLibraryEntry::GetParam(std::uint8_t key, float fallback) const
{
    for (const auto& [storedKey, value] : parameters_)
    {
        if (storedKey == key)
            return value;
    }
    return fallback;
}

int cLibraryEntry::GetParamInt(std::uint8_t key) const
{
    return static_cast<int>(GetParam(key, 0.0f));
}

void cLibraryEntry::SetParam(std::uint8_t key, float value)
{
    for (auto& [storedKey, storedValue] : parameters_)
    {
        if (storedKey == key)
        {
            storedValue = value;
            return;
        }
    }
    parameters_.emplace_back(key, value);
}

void cLibraryEntry::AddControlPart(std::unique_ptr<cModelPart> part)
{
    const std::uint8_t kind = part->kind;
    if (kind >= cModelPart::ControlX && kind <= cModelPart::ControlZ)
        controlParts_.PushFront(std::move(part));
    else
        parts_.PushFront(std::move(part));
}

void cLibraryEntry::SetSoundSection(std::unique_ptr<cXmlNode> section)
{
    soundSection_ = std::move(section);
}

void cLibraryEntry::IncludeScript(const std::string& name)
{
    const std::optional<std::filesystem::path> found = FindIncludedScript(path_, name);
    std::ifstream file;
    if (found)
        file.open(*found, std::ios::binary);
    if (!file.is_open())
    {
        platform::ShowMessage("Can't find  included script " + name);
        return;
    }
    const std::string contents{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    script_.reserve(script_.size() + contents.size());
    for (std::size_t i = 0; i < contents.size(); ++i)
    {
        // Lines keep their end, in the single-byte form the script reader
        // expects.
        if (contents[i] == '\r' && i + 1 < contents.size() && contents[i + 1] == '\n')
            continue;
        script_ += contents[i];
    }
}
