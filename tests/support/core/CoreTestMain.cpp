// The main of every test binary without a display: the process stands in for
// the program, so that the tests can point its program folder elsewhere.

#include "platform/core/Paths.h"
#include "tests/support/ProgramUnderTest.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    platform::SetProgramFolderVariable(ProgramFolderVariable);
    return RUN_ALL_TESTS();
}
