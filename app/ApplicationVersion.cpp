/*
 * Supplies the version texts built into the program and publishes the file version to the globals
 * and the settings.
 */
#include "app/ApplicationVersion.h"

#include "app/LayoutGlobals.h"

#include "platform/core/SettingsStore.h"
#include "platform/core/Strings.h"

std::string ProgramFileVersion;

std::string ProgramProductVersion()
{
    return VIREON_PRODUCT_VERSION;
}

std::string ProgramDescription()
{
    return VIREON_FILE_DESCRIPTION;
}

std::string ProgramSpecialBuild()
{
    return VIREON_SPECIAL_BUILD;
}

void ReadProgramVersion()
{
    ProgramFileVersion = VIREON_FILE_VERSION;
    ProgramBuild = platform::ParseInt(ProgramFileVersion);
    platform::ProgramSettingsStore().SetString("Version", "ver", ProgramFileVersion);
}
