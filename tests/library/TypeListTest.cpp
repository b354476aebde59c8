/*
 * Fills the overhead line and track type lists by scanning a temporary folder and compares the
 * resulting chains entry by entry. A chain holds types and folder markers together: a marker with
 * the folder's name opens a block and a single dash closes it. New entries go in at the head, so a
 * chain reads in the reverse order of the scan. Other tests cover the default type, ids that
 * change between scans, folder loops and an empty file.
 */
#include "library/OHLEList.h"
#include "library/TrackList.h"

#include "tests/library/LibraryFixture.h"

#include "platform/core/Archive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

// A flat copy of one list entry. The generated comparison lets a whole chain be checked with a
// single EXPECT_EQ, order included.
struct Link
{
    std::string name;
    std::int32_t id;
    bool folder;
    bool operator==(const Link&) const = default;
};

// Follows the list from its head. It needs only the calls both list types share, so one template
// serves overhead lines and track types.
template <class List> std::vector<Link> ChainOf(const List& list)
{
    std::vector<Link> chain;
    for (auto* entry = list.GetFirst(); entry != nullptr; entry = entry->GetListNext())
        chain.push_back({entry->GetName(), entry->GetListId(), entry->IsFolder()});
    return chain;
}

class TypeListTest : public LibraryFixture
{
};

TEST_F(TypeListTest, EmptyOverheadLineFolderGivesItsMarkersAndNone)
{
    std::filesystem::create_directories(folder_.Path() / "OHLE");
    OhleTypeList.Load();
    // The entry --none-- takes id 1 before anything is scanned, so the first real type gets 2.
    // Markers have id 0.
    EXPECT_EQ(ChainOf(OhleTypeList),
              (std::vector<Link>{{"\\OHLE", 0, true}, {"-", 0, true}, {"--none--", 1, false}}));
    // The search by name passes over --none--, yet its id can be asked for by name.
    EXPECT_EQ(OhleTypeList.FindByName("--none--"), nullptr);
    EXPECT_EQ(OhleTypeList.GetIdByName("--none--"), 1);
    EXPECT_EQ(OhleTypeList.GetDefaultId(), 0);
    // Id 0 with no default finds the first folder marker.
    ASSERT_NE(OhleTypeList.FindById(0), nullptr);
    EXPECT_EQ(OhleTypeList.FindById(0)->GetName(), "\\OHLE");
}

TEST_F(TypeListTest, FoldersBecomeMarkedBlocksWithTheNewestAtTheHead)
{
    // Only the first model of this file becomes a type: Second comes after the end mark and does
    // not show up in the chain. The hidden file further down is skipped as well.
    folder_.Write("OHLE/a.stc", "name OHLE\n[end]\nname Second\n");
    folder_.Write("OHLE/b.stc", "name Tram\nthreephase 1\n");
    folder_.Write("OHLE/Sub/c.stc", "name Catenary\n");
    folder_.Write("OHLE/.hidden.stc", "name Hidden\n");
    folder_.Write("XPL/ohle/d.stc", "name Tram\n");
    OhleTypeList.Load();

    // Read from the bottom up, this is the order of the scan. The closing markers go in first,
    // then Sub with Catenary as 2, then the folder's own files as 3 and 4. The second root follows
    // with 5, so a sub-folder comes before the files beside it.
    EXPECT_EQ(ChainOf(OhleTypeList), (std::vector<Link>{
                                         {"\\ohle", 0, true},
                                         {"Tram", 5, false},
                                         {"-", 0, true},
                                         {"\\OHLE", 0, true},
                                         {"Tram", 4, false},
                                         {"OHLE", 3, false},
                                         {"\\Sub", 0, true},
                                         {"Catenary", 2, false},
                                         {"-", 0, true},
                                         {"-", 0, true},
                                         {"--none--", 1, false},
                                     }));
    // The default is the type named OHLE, although Catenary has a lower id.
    EXPECT_EQ(OhleTypeList.GetDefaultId(), 3);
    EXPECT_EQ(OhleTypeList.GetNameById(0), "OHLE");
    // The second root's type is nearer the head.
    EXPECT_EQ(OhleTypeList.FindByName("TRAM")->GetListId(), 5);
    const cOHLEType* tram = OhleTypeList.FindById(4);
    EXPECT_EQ(tram->GetParam(170, -1.0f), 1.0f);
    EXPECT_FLOAT_EQ(tram->GetParam(171, -1.0f), 0.03048f);
    EXPECT_EQ(tram->GetPath(), Stored("OHLE/b.stc"));
    // A type without threephase still holds a 0 under this key; the fallback of -1 does not come
    // back.
    EXPECT_EQ(OhleTypeList.FindById(3)->GetParam(171, -1.0f), 0.0f);
}

TEST_F(TypeListTest, TrackTypesAreWholeFilesWithConcreteTheDefault)
{
    // A track file is one type to its very end. The name after the end mark replaces the first, so
    // the type is called Other and no Concrete exists to become the default.
    folder_.Write(
        "Track/Concrete.stt",
        "name Concrete\ndescription Flat rail\nrail 1 2 3 4 5 6 7 8 9 10 11 12\n[end]\nname Other\n");
    folder_.Write("Track/Wood.stt", "// name Commented\nname Wood\n");
    TrackTypeList.Load();
    EXPECT_EQ(ChainOf(TrackTypeList), (std::vector<Link>{
                                          {"\\Track", 0, true},
                                          {"Wood", 2, false},
                                          {"Other", 1, false},
                                          {"-", 0, true},
                                      }));
    EXPECT_EQ(TrackTypeList.GetDefaultId(), 0);
    EXPECT_EQ(TrackTypeList.FindById(2)->GetLength(), 1.0f);

    folder_.Write("Track/Concrete.stt", "name Concrete\n");
    TrackTypeList.Load();
    // A new scan starts over: ids begin at 1 again, and the description read before is gone.
    EXPECT_EQ(TrackTypeList.GetDefaultId(), 1);
    EXPECT_EQ(TrackTypeList.FindByName("concrete")->GetDescription(), "");
}

TEST_F(TypeListTest, TableOfAStoredLayoutTranslatesToTheRescannedList)
{
    folder_.Write("OHLE/a.stc", "name Catenary\n");
    folder_.Write("OHLE/b.stc", "name Tram\n");
    OhleTypeList.Load();
    const std::int32_t catenary = OhleTypeList.GetIdByName("Catenary");
    const std::int32_t tram = OhleTypeList.GetIdByName("Tram");
    platform::Archive out = platform::Archive::StoreToMemory();
    OhleTypeList.Serialize(out);

    // A type added in front changes every id.
    folder_.Write("OHLE/0.stc", "name Added\n");
    OhleTypeList.Load();
    // Guards the test itself. If the ids had stayed the same, a list that translated nothing would
    // pass too.
    ASSERT_NE(OhleTypeList.GetIdByName("Catenary"), catenary);
    platform::Archive in = platform::Archive::LoadFromMemory(out.Bytes());
    OhleTypeList.Serialize(in);
    EXPECT_EQ(OhleTypeList.TranslateId(catenary), OhleTypeList.GetIdByName("Catenary"));
    EXPECT_EQ(OhleTypeList.TranslateId(tram), OhleTypeList.GetIdByName("Tram"));
    // The entry --none-- has the same id in every scan, so 1 stays 1. An id that was not in the
    // stored table, such as 99, gives 0.
    EXPECT_EQ(OhleTypeList.TranslateId(1), 1);
    EXPECT_EQ(OhleTypeList.TranslateId(0), 0);
    EXPECT_EQ(OhleTypeList.TranslateId(-3), -3);
    EXPECT_EQ(OhleTypeList.TranslateId(99), 0);
}

TEST_F(TypeListTest, ScanEntersEveryFolderOnce)
{
    folder_.Write("OHLE/A/a.stc", "name A\n");
    // The link leads from a sub-folder back to the root, which would make a scan that follows it
    // run in circles.
    std::filesystem::create_directory_symlink(folder_.Path() / "OHLE", folder_.Path() / "OHLE/A/Up");
    OhleTypeList.Load();
    // Two opening markers, two closing ones, the type A and --none--. The link adds no block of
    // its own.
    EXPECT_EQ(ChainOf(OhleTypeList).size(), 6u);
}

TEST_F(TypeListTest, UnreadableTypeFileIsSaidAndLeavesANamelessType)
{
    folder_.Write("OHLE/empty.stc", "");
    OhleTypeList.Load();
    // The empty file still takes up an id, the first one after --none--.
    EXPECT_EQ(OhleTypeList.GetIdByName(""), 2);
    EXPECT_FALSE(host_.Messages().empty());
    EXPECT_EQ(host_.Messages().back(), "Can't find file " + Stored("OHLE/empty.stc") + ".");
}

} // namespace
