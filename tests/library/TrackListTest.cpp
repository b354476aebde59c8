#include "library/TrackList.h"

#include "platform/core/Archive.h"

#include <gtest/gtest.h>

namespace
{

TEST(TrackListTest, IdsOfASavedLayoutTranslateToThisRunsTypes)
{
    // The library the layout was saved with.
    cTrackList saved;
    saved.AddFolder("\\Track");
    const std::int32_t concrete = saved.AddType("Concrete");
    const std::int32_t wood = saved.AddType("Wood.3D");
    const std::int32_t gone = saved.AddType("Gone");
    saved.SetDefaultId(wood);
    platform::Archive out = platform::Archive::StoreToMemory();
    saved.Serialize(out);

    // The library now: other ids, a letter case changed, a type gone.
    cTrackList current;
    current.AddFolder("\\Track");
    current.AddType("Added");
    const std::int32_t woodNow = current.AddType("wood");
    const std::int32_t concreteNow = current.AddType("Concrete");
    current.AddFolder("-");
    platform::Archive in = platform::Archive::LoadFromMemory(out.Bytes());
    current.Serialize(in);

    EXPECT_EQ(in.BytesLeft(), 0u);
    EXPECT_EQ(current.TranslateId(concrete), concreteNow);
    EXPECT_EQ(current.TranslateId(wood), woodNow);
    EXPECT_EQ(current.TranslateId(gone), 0);
    EXPECT_EQ(current.TranslateId(0), 0);
    EXPECT_EQ(current.TranslateId(-2), -2);
    EXPECT_EQ(current.GetDefaultId(), woodNow);
    EXPECT_EQ(current.GetNameById(0), "wood");
}

TEST(TrackListTest, LayoutWithoutDefaultTakesConcrete)
{
    cTrackList saved;
    platform::Archive out = platform::Archive::StoreToMemory();
    saved.Serialize(out);
    EXPECT_EQ(out.Bytes(), std::string("\0\0\0\0\xFF\xFF\xFF\xFF", 8));

    cTrackList current;
    current.AddType("Wood");
    const std::int32_t concrete = current.AddType("Concrete");
    platform::Archive in = platform::Archive::LoadFromMemory(out.Bytes());
    current.Serialize(in);
    EXPECT_EQ(current.GetDefaultId(), concrete);
}

} // namespace
