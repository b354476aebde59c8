#include "platform/proc/Process.h"
#include "tests/support/ProgramUnderTest.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The program itself, started as a user starts it: once its frame has gone
// the process ends, with no window it made (the library's progress window
// among them) left behind to keep the toolkit's loop running. The run that
// saves a screenshot closes the frame by itself once it has shown.
TEST(ModelsmithyProgram, EndsOnceItsFrameHasGone)
{
    TemporaryFolder home;
    std::vector<std::unique_ptr<ScopedEnvironment>> environment;
    // Folders of its own, so that it registers nothing and writes no
    // settings in the user's home.
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
    {
        const std::filesystem::path folder = home.Path() / variable;
        std::filesystem::create_directories(folder);
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        environment.push_back(std::make_unique<ScopedEnvironment>(variable, folder.string()));
    }
    environment.push_back(std::make_unique<ScopedEnvironment>(ProgramFolderVariable, std::nullopt));
    const std::filesystem::path screenshot = home.Path() / "modelsmithy.png";
    environment.push_back(std::make_unique<ScopedEnvironment>("VIREON_SCREENSHOT", screenshot.string()));

    platform::ProcessOptions options;
    options.searchPath = false;
    options.hidden = true;
    options.captureOutput = true;
    // Generous: the suite runs in parallel on busy machines. A program that
    // does not end is killed here.
    options.timeoutMs = 120000;
    const platform::ProcessResult result =
        platform::StartProcess({(std::filesystem::path(VIREON_PROGRAM_FOLDER) / "modelsmithy").string()}, options);
    ASSERT_TRUE(result.started) << result.error;
    EXPECT_FALSE(result.timedOut) << "the program went on after its frame had gone\n" << result.output;
    EXPECT_EQ(result.signal, 0) << result.output;
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(std::filesystem::exists(screenshot)) << "the frame never showed\n" << result.output;
}
