/*
 * Loads shared libraries by path and checks the three things a caller relies on: a failed load is
 * quiet and leaves an object that can still be asked, symbols are found by name, and a move hands
 * the loaded library over.
 */
#include "platform/proc/SharedModule.h"
#include "tests/support/ScriptedHost.h"

#include <gtest/gtest.h>

#include <utility>

namespace platform
{
namespace
{

const std::filesystem::path mathLibrary = "/lib/x86_64-linux-gnu/libm.so.6";

TEST(SharedModuleTest, AnAbsentOrRelativeModuleIsSilentlyNotLoaded)
{
    ScriptedHost host;

    const SharedModule missing("/nonexistent/libvireon-extension.so");
    // The dynamic loader would find this bare name on its own search path, so the refusal comes
    // from the path being relative.
    const SharedModule relative("libm.so.6");

    EXPECT_FALSE(missing.IsLoaded());
    EXPECT_FALSE(relative.IsLoaded());
    EXPECT_FALSE(relative.LoadError().empty());
    EXPECT_EQ(missing.Symbol("cos"), nullptr);
    EXPECT_TRUE(host.Messages().empty());
}

TEST(SharedModuleTest, LooksUpSymbolsOfALoadedModule)
{
    if (!std::filesystem::exists(mathLibrary))
    {
        GTEST_SKIP() << mathLibrary << " is not on this system";
    }
    SharedModule module(mathLibrary);
    ASSERT_TRUE(module.IsLoaded()) << module.LoadError();

    // A symbol carries no type, so the signature given here has to match the C declaration of cos.
    auto* cosine = module.Function<double(double)>("cos");
    ASSERT_NE(cosine, nullptr);
    EXPECT_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(module.Symbol("vireon_no_such_symbol"), nullptr);

    SharedModule moved = std::move(module);
    EXPECT_TRUE(moved.IsLoaded());
    EXPECT_FALSE(module.IsLoaded());
}

} // namespace
} // namespace platform
