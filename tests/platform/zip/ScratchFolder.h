/*
 * Gives each test a folder of its own under the test temporary directory, with helpers to write,
 * read and list files in it. SetUp creates the folder and TearDown deletes it, so tests cannot see
 * each other's files.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace platform::test
{

// A fresh folder per test, removed with everything in it afterwards.
class ScratchFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::path(::testing::TempDir()) / "zip.XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable buffer, and pattern
        // then holds the real name.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }

    void TearDown() override
    {
        // With an error code remove_all does not throw, so a failed cleanup does not fail the
        // test.
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    const std::filesystem::path& Root() const { return root_; }

    static void WriteFile(const std::filesystem::path& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    static std::string ReadFile(const std::filesystem::path& path)
    {
        // A file that cannot be opened reads as an empty string.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Every path below `folder`, relative to it, in a stable order.
    static std::vector<std::string> Contents(const std::filesystem::path& folder)
    {
        std::vector<std::string> found;
        for (const auto& item : std::filesystem::recursive_directory_iterator(folder))
            found.push_back(std::filesystem::relative(item.path(), folder).string());
        std::sort(found.begin(), found.end());
        return found;
    }

private:
    std::filesystem::path root_;
};

} // namespace platform::test
