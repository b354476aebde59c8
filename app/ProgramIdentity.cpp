/*
 * Passes two fixed names to the platform layer: a caption and an environment variable.
 */
#include "app/ProgramIdentity.h"

#include "platform/core/Host.h"
#include "platform/core/Paths.h"

void AnnounceProgramIdentity()
{
    platform::SetMessageCaption("Vireon");
    platform::SetProgramFolderVariable("VIREON_HOME");
}
