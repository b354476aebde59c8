/*
 * Checks how the extension module is found, bound once, called and freed, using a stub module that
 * counts the calls it receives. The binding is state shared by the whole process, so each test
 * that loads it also unloads it before ending. Counts are read through a separate handle on the
 * same file and compared with a reading taken earlier, because they carry on for as long as
 * something holds the stub open.
 */
#include "trains/ExtensionModule.h"

#include "platform/proc/SharedModule.h"
#include "tests/support/ProgramUnderTest.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <array>

namespace
{

struct StubCalls
{
    // The order must match the five slots that the stub's export fills, since ReadStubCalls copies
    // them across by position.
    int init, terminate, close, registered, callbackAnswer;
};

// The stub's counts, read through a handle of its own on the same file.
StubCalls ReadStubCalls()
{
    const platform::SharedModule stub(std::filesystem::path(VIREON_EXTENSION_MODULE_FOLDER) / ExtensionModuleFileName);
    std::array<std::int32_t, 5> counts{};
    // If the export cannot be found, the zeroed array is returned as it is, so a missing stub
    // reads as no calls.
    if (auto* read = stub.Function<void(std::int32_t*)>("VRNEMStubCalls"))
        read(counts.data());
    return {counts[0], counts[1], counts[2], counts[3], counts[4]};
}

TEST(ExtensionModuleTest, WithoutAModuleEveryCallIsSkipped)
{
    TemporaryFolder empty;
    LoadExtensionModule(empty.Path());
    EXPECT_FALSE(IsExtensionModuleLoaded());
    ExtModuleClose();
    UnloadExtensionModule();
    // With nothing bound, the callback answers -1.
    EXPECT_EQ(ExtModuleCallback(-1, 0, 0), -1);
}

TEST(ExtensionModuleTest, ModuleIsBoundOnceClosedWithTheLayoutAndTerminatedAtExit)
{
    // Held open across the test so the stub's counts outlive the binding's
    // own handle.
    const platform::SharedModule keep(std::filesystem::path(VIREON_EXTENSION_MODULE_FOLDER) / ExtensionModuleFileName);
    ASSERT_TRUE(keep.IsLoaded()) << keep.LoadError();
    const StubCalls before = ReadStubCalls();

    LoadExtensionModule(VIREON_EXTENSION_MODULE_FOLDER);
    ASSERT_TRUE(IsExtensionModuleLoaded());
    LoadExtensionModule(VIREON_EXTENSION_MODULE_FOLDER);
    StubCalls calls = ReadStubCalls();
    EXPECT_EQ(calls.init - before.init, 1) << "bound once per run";
    EXPECT_EQ(calls.registered - before.registered, 1);
    EXPECT_EQ(calls.callbackAnswer, -1);

    ExtModuleClose();
    // No count is kept for this call; it only has to return when given a null train.
    ExtModuleTrainStop(nullptr, 1, 2);
    calls = ReadStubCalls();
    EXPECT_EQ(calls.close - before.close, 1);

    UnloadExtensionModule();
    EXPECT_FALSE(IsExtensionModuleLoaded());
    calls = ReadStubCalls();
    EXPECT_EQ(calls.terminate - before.terminate, 1);
    ExtModuleClose();
    EXPECT_EQ(ReadStubCalls().close - before.close, 1) << "nothing reaches a freed module";
}

TEST(ExtensionModuleTest, RelativeFoldersAreNotSearched)
{
    LoadExtensionModule("tests/extension-module");
    EXPECT_FALSE(IsExtensionModuleLoaded());
    UnloadExtensionModule();
}

TEST(ExtensionModuleTest, ToolCommandIsEnabledOnlyWithAModuleAndCheckedWithItsTool)
{
    {
        // A module put beside the program while it runs is found by the
        // next update of the command.
        TemporaryFolder folder;
        const ScopedEnvironment home(ProgramFolderVariable, folder.Path().string());
        EXPECT_FALSE(UpdateExtensionTool(ExtensionToolMode).enabled);
        EXPECT_FALSE(IsExtensionModuleLoaded());
        std::filesystem::copy_file(std::filesystem::path(VIREON_EXTENSION_MODULE_FOLDER) /
                                       ExtensionModuleFileName,
                                   folder.Path() / ExtensionModuleFileName);
        EXPECT_TRUE(UpdateExtensionTool(ExtensionToolMode).enabled);
        // The module is freed before the temporary folder goes, because Windows will not delete a
        // library file that is still loaded.
        UnloadExtensionModule();
    }

    const platform::SharedModule keep(std::filesystem::path(VIREON_EXTENSION_MODULE_FOLDER) / ExtensionModuleFileName);
    const StubCalls before = ReadStubCalls();
    LoadExtensionModule(VIREON_EXTENSION_MODULE_FOLDER);
    // Mode 0 is not the extension's own, so the command comes back enabled but unchecked.
    const ExtensionToolState other = UpdateExtensionTool(0);
    const ExtensionToolState own = UpdateExtensionTool(ExtensionToolMode);
    EXPECT_TRUE(other.enabled);
    EXPECT_FALSE(other.checked);
    EXPECT_TRUE(own.enabled);
    EXPECT_TRUE(own.checked);
    EXPECT_EQ(ReadStubCalls().init - before.init, 1) << "the updates bind nothing again";
    UnloadExtensionModule();
}

} // namespace
