#include "trains/ExtensionModule.h"

namespace
{

// The module's Close entry point, bound when a module is loaded.
void (*moduleClose)() = nullptr;

} // namespace

void ExtModuleClose()
{
    if (moduleClose)
        moduleClose();
}
