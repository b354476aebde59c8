/*
 * Saves a type list to an in-memory archive, reads it into a second list filled in another order,
 * and checks that the saved ids are translated by name to the ids of the second list.
 */
#include "library/OHLEList.h"

#include "platform/core/Archive.h"

#include <gtest/gtest.h>

namespace
{

TEST(OHLEListTest, IdsOfASavedLayoutTranslateToThisRunsTypes)
{
    cOHLEList saved;
    const std::int32_t none = saved.AddType("--none--");
    const std::int32_t catenary = saved.AddType("Catenary");
    const std::int32_t tram = saved.AddType("Tram");
    platform::Archive out = platform::Archive::StoreToMemory();
    saved.Serialize(out);

    // Names match in their exact letter case only.
    cOHLEList current;
    const std::int32_t noneNow = current.AddType("--none--");
    current.AddFolder("\\OHLE");
    const std::int32_t ohle = current.AddType("OHLE");
    const std::int32_t tramNow = current.AddType("Tram");
    current.AddType("catenary");
    current.AddFolder("-");
    platform::Archive in = platform::Archive::LoadFromMemory(out.Bytes());
    current.Serialize(in);

    // Reading must take up exactly the bytes that were written; a leftover would shift whatever is
    // read from the archive next.
    EXPECT_EQ(in.BytesLeft(), 0u);
    EXPECT_EQ(current.TranslateId(none), noneNow);
    EXPECT_EQ(current.TranslateId(tram), tramNow);
    EXPECT_EQ(current.TranslateId(catenary), 0);
    EXPECT_EQ(current.TranslateId(0), 0);
    // The layout named no default: the type "OHLE" is taken.
    EXPECT_EQ(current.GetDefaultId(), ohle);
}

} // namespace
