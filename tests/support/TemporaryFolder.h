#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A fresh folder under the system's temporary folder, removed with everything
// in it when the object goes.
class TemporaryFolder
{
public:
    TemporaryFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vireon-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TemporaryFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

    // Writes a file (and the folders above it) below the folder.
    std::filesystem::path Write(const std::filesystem::path& relative, std::string_view contents) const;

private:
    std::filesystem::path path_;
};

inline std::string ReadWholeFile(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

inline void WriteWholeFile(const std::filesystem::path& file, std::string_view contents)
{
    std::ofstream(file, std::ios::binary) << contents;
}

// Every path below `folder`, relative to it and sorted, so a test can check
// that nothing else was left behind. Links are listed, not followed.
inline std::vector<std::string> FolderContents(const std::filesystem::path& folder)
{
    std::vector<std::string> found;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder))
        found.push_back(std::filesystem::relative(item.path(), folder).string());
    std::sort(found.begin(), found.end());
    return found;
}

inline std::filesystem::path TemporaryFolder::Write(const std::filesystem::path& relative,
                                                    std::string_view contents) const
{
    const std::filesystem::path file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    WriteWholeFile(file, contents);
    return file;
}
