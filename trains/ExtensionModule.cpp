#include "trains/ExtensionModule.h"

namespace
{

// The module's entry points, bound when a module is loaded.
void (*moduleClose)() = nullptr;
void (*moduleTrainStop)(CTrain*, std::uint16_t, std::uint16_t) = nullptr;

} // namespace

void ExtModuleClose()
{
    if (moduleClose)
        moduleClose();
}

void ExtModuleTrainStop(CTrain* train, std::uint16_t x, std::uint16_t y)
{
    if (moduleTrainStop)
        moduleTrainStop(train, x, y);
}
