// Layout files made to hang the load, to be refused, or to change on every
// save; each must load in bounded time and leave a usable document.

#include "app/LayoutGlobals.h"
#include "app/TrackDoc.h"
#include "app/VRNMap.h"
#include "platform/core/Archive.h"
#include "tests/app/ProgramSandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

std::filesystem::path Reproducer(const std::string& name)
{
    return std::filesystem::path(VIREON_TEST_DATA) / "reproducers" / name;
}

class HostileLayoutTest : public ProgramSandbox
{
protected:
    // The files name the highest build a layout may come from.
    HostileLayoutTest() { ProgramBuild = HighestProgramBuild; }

    std::string Store()
    {
        platform::Archive archive = platform::Archive::StoreToMemory();
        doc_->SerializeLayout(archive, true);
        return archive.Bytes();
    }

    void Load(const std::string& bytes)
    {
        platform::Archive archive = platform::Archive::LoadFromMemory(bytes);
        doc_->SerializeLayout(archive, false);
    }

    static std::size_t FirstDifference(const std::string& a, const std::string& b)
    {
        return static_cast<std::size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
    }

    std::unique_ptr<cTrackDoc> doc_ = cTrackDoc::MakeTemporary();
};

TEST_F(HostileLayoutTest, LoadsEndInBoundedTime)
{
    for (const char* name : {"layout_load-hang-frog-geometry.trk3",
                             "layout_load-hang-huge-link-length-old-node-record.trk3",
                             "layout_load-slow-terrain-triangle-spanning-map.trk3",
                             "rich_layout-hang-terrain-triangle-registration.trk3"})
    {
        SCOPED_TRACE(name);
        host_.Clear();
        const std::clock_t started = std::clock();
        doc_->OpenLayout(Reproducer(name).string());
        // Well under a second; processor time, so a busy machine does not
        // count.
        EXPECT_LT(double(std::clock() - started) / CLOCKS_PER_SEC, 5.0);
        // Loaded or refused, the document stores and loads again.
        const std::string stored = Store();
        Load(stored);
        EXPECT_EQ(Store(), stored);
    }
}

TEST_F(HostileLayoutTest, SavingWhatWasLoadedWritesTheSameBytes)
{
    for (const char* name : {"rich_layout-node-feature-order-reverses-every-save.trk3",
                             "rich_layout-signal-record-drifts-every-save.trk3",
                             "rich_layout-value-drifts-every-save-2.trk3",
                             "rich_layout-signal-script-text-shortened-on-reload.trk3",
                             "rich_layout-saved-layout-loses-bytes-on-reload.trk3"})
    {
        SCOPED_TRACE(name);
        ASSERT_TRUE(doc_->OpenLayout(Reproducer(name).string()));
        const std::string first = Store();
        Load(first);
        const std::string second = Store();
        Load(second);
        const std::string third = Store();
        EXPECT_TRUE(second == first) << "the second store differs from byte " << FirstDifference(first, second);
        EXPECT_TRUE(third == first) << "the third store differs from byte " << FirstDifference(first, third);
    }
}

TEST_F(HostileLayoutTest, OpenThenSaveLosesNothing)
{
    struct Case
    {
        const char* name;
        // Whether the file comes back byte for byte; else nothing of it is
        // lost, and once mended it stays as it is.
        bool sameBytes;
    };
    // Layouts the program wrote: a link ending on the map's edge (y = 0);
    // nodes standing in the map's first cell (0, 0) that the file keeps in
    // another cell, joined by a link of no finite length, which the first
    // load moves apart where it can be seen and mended, with the arms of both
    // nodes taken where they stand then; and links laid one by one, of which
    // one crosses a link laid before it whose search missed it.
    const Case cases[] = {
        {"layout_roundtrip-node-on-map-edge-multiplies-every-save.trk3", true},
        {"rich_layout-program-written-layout-loses-79-bytes-on-first-reload.trk3", false},
        {"layout_roundtrip-laid-layout-changes-crossing-flag-on-first-open.trk3", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string written = ReadWholeFile(Reproducer(c.name));
        const std::filesystem::path saved = folder_.Path() / "saved.trk3";
        std::vector<std::string> saves;
        std::filesystem::path opened = Reproducer(c.name);
        for (int round = 0; round < 3; ++round)
        {
            ASSERT_TRUE(doc_->OpenLayout(opened.string()));
            ASSERT_TRUE(doc_->SaveLayout(saved.string()));
            saves.push_back(ReadWholeFile(saved));
            opened = saved;
        }
        EXPECT_EQ(saves[0].size(), written.size());
        if (c.sameBytes)
        {
            EXPECT_TRUE(saves[0] == written)
                << "they differ from byte " << FirstDifference(written, saves[0]);
        }
        EXPECT_TRUE(saves[1] == saves[0])
            << "the second save differs from byte " << FirstDifference(saves[0], saves[1]);
        EXPECT_TRUE(saves[2] == saves[1])
            << "the third save differs from byte " << FirstDifference(saves[1], saves[2]);
    }
}

TEST_F(HostileLayoutTest, ADamagedLayoutSavedAndOpenedAgainListsItsLinkInTheSameCells)
{
    // A damaged file of a link from (20000, 20000) to (20100, 20100): the
    // map lists it where its curve passes, in the file and in its save.
    const auto listings = [this]
    {
        std::vector<std::size_t> listed;
        for (float along = 0.0f; along <= 100.0f; along += 5.0f)
        {
            const CVRNMap::LinkList* links = doc_->GetMap().GetLinkList(20000.0f + along, 20000.0f + along);
            listed.push_back(links != nullptr ? links->size() : 0);
        }
        return listed;
    };
    ASSERT_TRUE(doc_->OpenLayout(
        Reproducer("layout_roundtrip-damaged-file-link-listed-in-map-only-until-first-save.trk3").string()));
    const std::vector<std::size_t> opened = listings();
    EXPECT_EQ(opened, std::vector<std::size_t>(opened.size(), 1));
    const std::filesystem::path saved = folder_.Path() / "saved.trk3";
    ASSERT_TRUE(doc_->SaveLayout(saved.string()));
    const std::string first = ReadWholeFile(saved);
    ASSERT_TRUE(doc_->OpenLayout(saved.string()));
    EXPECT_EQ(listings(), opened);
    ASSERT_TRUE(doc_->SaveLayout(saved.string()));
    EXPECT_TRUE(ReadWholeFile(saved) == first);
}

TEST_F(HostileLayoutTest, ARefusedLayoutLeavesANewOne)
{
    const std::string newLayout = Store();
    for (const char* name : {"rich_layout-refused-file-keeps-default-track-type.trk3",
                             "rich_layout-refused-file-keeps-display-ranges.trk3"})
    {
        SCOPED_TRACE(name);
        // Refused over a layout that holds a little of everything.
        ASSERT_TRUE(doc_->OpenLayout(Reproducer("rich_layout-signal-record-drifts-every-save.trk3").string()));
        EXPECT_FALSE(doc_->OpenLayout(Reproducer(name).string()));
        EXPECT_EQ(Store(), newLayout);
    }
}

} // namespace
