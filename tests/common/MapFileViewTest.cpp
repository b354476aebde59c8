/*
 * Checks that a file is mapped whole through a caller-owned mapping and size, and that failures
 * give null and a size of 0. The scripted host records the messages shown on failure, and the
 * process's own list of mappings tells whether a file was really released. Mapping again through
 * the same object has to drop the earlier file first, even if the new one cannot be opened.
 */
#include "common/MapFileView.h"

#include "platform/core/Strings.h"
#include "tests/support/ScriptedHost.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace
{

// Whether the process still maps the file (the kernel lists every mapping).
bool IsMapped(const std::filesystem::path& file)
{
    return ReadWholeFile("/proc/self/maps").find(file.string()) != std::string::npos;
}

TEST(MapFileViewTest, MapsTheWholeFileUnderATrimmedPath)
{
    platform::ScriptedHost host;
    TemporaryFolder folder;
    const auto file = folder.Write("index.dat", "line one\r\nline two\r\n");
    platform::MappedFile mapping;
    // A non-zero start value shows that the size is really written; the failure tests do the same
    // with 7.
    std::size_t size = 99;

    const char* view = MapFileView(" \t" + file.string() + " \r\n", mapping, size, true);

    ASSERT_NE(view, nullptr);
    // The length comes from size, since a mapped file has no terminating zero to rely on.
    EXPECT_EQ(std::string(view, size), "line one\r\nline two\r\n");
    EXPECT_TRUE(host.Messages().empty());

    UnmapFileView(mapping, size);
    EXPECT_EQ(size, 0u);
    EXPECT_FALSE(mapping.IsOpen());
    EXPECT_FALSE(IsMapped(file));
}

TEST(MapFileViewTest, MissingFileIsReportedOnlyWhenAsked)
{
    TemporaryFolder folder;
    const std::string missing = (folder.Path() / "missing.dat").string();
    for (const bool showOpenError : {false, true})
    {
        SCOPED_TRACE(showOpenError);
        // A new host for each pass keeps the message counts apart.
        platform::ScriptedHost host;
        platform::MappedFile mapping;
        std::size_t size = 7;

        EXPECT_EQ(MapFileView(missing + " ", mapping, size, showOpenError), nullptr);
        EXPECT_EQ(size, 0u);
        if (showOpenError)
        {
            ASSERT_EQ(host.RecordedMessages().size(), 1u);
            EXPECT_EQ(host.LastMessage().text, "Can't open file");
            // The path was passed with a trailing space, and the caption shows it trimmed.
            EXPECT_EQ(host.LastMessage().caption, missing);
        }
        else
        {
            EXPECT_TRUE(host.Messages().empty());
        }
    }
}

TEST(MapFileViewTest, EmptyFileIsAlwaysReportedAsUnmappable)
{
    TemporaryFolder folder;
    const std::string empty = folder.Write("empty.dat", "").string();
    for (const bool showOpenError : {false, true})
    {
        SCOPED_TRACE(showOpenError);
        platform::ScriptedHost host;
        platform::MappedFile mapping;
        std::size_t size = 7;

        EXPECT_EQ(MapFileView(empty, mapping, size, showOpenError), nullptr);
        EXPECT_EQ(size, 0u);
        ASSERT_EQ(host.RecordedMessages().size(), 1u);
        // Opening an empty file succeeds, but mapping zero bytes fails with EINVAL, so this
        // message does not depend on showOpenError.
        EXPECT_EQ(host.LastMessage().text, platform::Format("Can't create file mapping.\n%d  0  0", EINVAL));
        EXPECT_EQ(host.LastMessage().caption, empty);
    }
}

TEST(MapFileViewTest, MappingAgainReleasesTheEarlierMapping)
{
    platform::ScriptedHost host;
    TemporaryFolder folder;
    const auto first = folder.Write("first.dat", "first");
    const auto second = folder.Write("second.dat", "second file");
    platform::MappedFile mapping;
    std::size_t size = 0;

    ASSERT_NE(MapFileView(first.string(), mapping, size, true), nullptr);
    // Shows that IsMapped can find a live mapping, without which the later negative checks would
    // prove little.
    ASSERT_TRUE(IsMapped(first));

    const char* view = MapFileView(second.string(), mapping, size, true);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(std::string(view, size), "second file");
    EXPECT_FALSE(IsMapped(first));

    // A failed remap must not leave the earlier file mapped behind the caller's back.
    EXPECT_EQ(MapFileView((folder.Path() / "missing.dat").string(), mapping, size, false), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_FALSE(IsMapped(second));
}

} // namespace
