/*
 * Checks the program folder taken from VIREON_HOME, the file existence test and the search for
 * textures. A texture is looked for beside the model that names it and then in the shared Textures
 * folder, ignoring case and accepting backslashes. Names that lead out of those folders give an
 * empty path.
 */
#include "common/ProgramFolder.h"

#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace
{

TEST(ProgramFolderTest, HasNoTrailingSeparator)
{
    TemporaryFolder home;
    ScopedEnvironment variable("VIREON_HOME", home.Path().string() + "/");
    EXPECT_EQ(GetProgramFolder(), home.Path().string());
}

TEST(ProgramFolderTest, FileExistsForFilesAndFolders)
{
    TemporaryFolder root;
    root.Write("Stock/Loco.stk", "x");
    EXPECT_TRUE(FileExists((root.Path() / "Stock/Loco.stk").string()));
    EXPECT_TRUE(FileExists((root.Path() / "Stock").string()));
    EXPECT_FALSE(FileExists((root.Path() / "Stock/Wagon.stk").string()));
    EXPECT_FALSE(FileExists(""));
}

// Program folder with a model beside its own texture, and the shared
// Textures folder spelt in another case than the lookups use.
class TextureLookupTest : public ::testing::Test
{
protected:
    TextureLookupTest() : home_("VIREON_HOME", root_.Path().string())
    {
        root_.Write("Stock/Loco.stk", "model");
        root_.Write("Stock/Brick.BMP", "beside");
        root_.Write("textures/brick.bmp", "shared");
        root_.Write("textures/Roof.bmp", "shared");
        root_.Write("textures/Sub/Slate.bmp", "shared");
        // Lies directly in the program folder, one level above both searched folders, so a
        // followed ".." would find it.
        root_.Write("secret.bmp", "outside");
    }

    std::string Under(const char* relative) const { return (root_.Path() / relative).string(); }
    std::string Owner() const { return Under("Stock/Loco.stk"); }

    // Must stay declared before home_, whose initialiser already reads this folder's path.
    TemporaryFolder root_;
    ScopedEnvironment home_;
};

TEST_F(TextureLookupTest, OwnerFolderThenTexturesThenNothing)
{
    struct Case
    {
        const char* name;
        const char* expected; // relative to the program folder; empty for no result
    };
    const Case cases[] = {
        {"brick.bmp", "Stock/Brick.BMP"}, // beside the model wins over Textures
        {"ROOF.BMP", "textures/Roof.bmp"},
        {"sub\\SLATE.bmp", "textures/Sub/Slate.bmp"},
        {"missing.bmp", ""},
        {"..\\secret.bmp", ""},
        {"..\\..\\secret.bmp", ""},
        {"/etc/hostname", ""},
        {"C:\\secret.bmp", ""},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        // Under would turn an empty string into the program folder's own path, so no result is
        // kept apart.
        const std::string expected = *c.expected ? Under(c.expected) : std::string();
        EXPECT_EQ(ResolveTexturePath(Owner(), c.name), expected) << c.name;
    }
}

TEST_F(TextureLookupTest, OwnerPathMayUseBackslashes)
{
    std::string owner = Owner();
    // Only the last separator changes, giving Stock\Loco.stk. If it were not recognised, the
    // model's folder would be mistaken and the shared brick.bmp found instead.
    owner.replace(owner.rfind('/'), 1, "\\");
    EXPECT_EQ(ResolveTexturePath(owner, "BRICK.bmp"), Under("Stock/Brick.BMP"));
}

} // namespace
