/*
 * Binds an optional shared library at run time, keeping its handle and two of its entry points in
 * one static binding. Loading looks up four entry points, runs the initialiser, then registers the
 * callback; closing and unloading later use the stored pointers. The tool update retries the load,
 * so a library added while the program runs is picked up.
 */
#include "trains/ExtensionModule.h"

#include "platform/core/Paths.h"
#include "platform/proc/SharedModule.h"

namespace
{

using EntryPoint = void();
using CallbackRegistration = void(std::int32_t (*)(std::int16_t, std::int32_t, std::int32_t));

// The binding, one for the whole run.
struct ModuleBinding
{
    platform::SharedModule module;
    EntryPoint* terminate = nullptr;
    EntryPoint* close = nullptr;
};

ModuleBinding& Binding()
{
    static ModuleBinding binding;
    return binding;
}

} // namespace

void LoadExtensionModule()
{
    LoadExtensionModule(platform::ProgramFolder());
}

void LoadExtensionModule(const std::filesystem::path& folder)
{
    ModuleBinding& binding = Binding();
    if (binding.module.IsLoaded() || folder.empty())
        return;
    const std::filesystem::path file = folder / ExtensionModuleFileName;
    std::error_code error;
    // The error_code form makes a failed check count as no file instead of throwing.
    if (!file.is_absolute() || !std::filesystem::is_regular_file(file, error))
        return;
    binding.module = platform::SharedModule(file);
    if (!binding.module.IsLoaded())
        return;
    auto* init = binding.module.Function<EntryPoint>("VRNEMInit");
    binding.terminate = binding.module.Function<EntryPoint>("VRNEMTerminate");
    binding.close = binding.module.Function<EntryPoint>("VRNEMClose");
    auto* registerCallback = binding.module.Function<CallbackRegistration>("VRNEMRegisterCallback");
    if (init)
        init();
    if (registerCallback)
        registerCallback(&ExtModuleCallback);
}

void UnloadExtensionModule()
{
    ModuleBinding& binding = Binding();
    // Runs while the library is still loaded, since the pointer leads into its code.
    if (binding.terminate)
        binding.terminate();
    binding.module = platform::SharedModule();
    // Both pointers led into the released library; null makes a second unload, or a later close,
    // skip its call.
    binding.terminate = nullptr;
    binding.close = nullptr;
}

bool IsExtensionModuleLoaded()
{
    return Binding().module.IsLoaded();
}

ExtensionToolState UpdateExtensionTool(int toolMode)
{
    if (!IsExtensionModuleLoaded())
        LoadExtensionModule();
    ExtensionToolState state;
    state.enabled = IsExtensionModuleLoaded();
    // With mode 34 but no module loaded, both flags stay false.
    state.checked = state.enabled && toolMode == ExtensionToolMode;
    return state;
}

void ExtModuleClose()
{
    if (ModuleBinding& binding = Binding(); binding.close)
        binding.close();
}

void ExtModuleTrainStop(CTrain*, std::uint16_t, std::uint16_t) {}

std::int32_t ExtModuleCallback(std::int16_t, std::int32_t, std::int32_t)
{
    return -1;
}
