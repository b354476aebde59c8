#pragma once

#include <cstdint>
#include <filesystem>

class CTrain;

// The optional outside module: a shared library of this name beside the
// program, loaded by its full path at start-up, or later when the user puts
// it there, and freed at exit. A missing module, or a missing entry point,
// skips the call silently.
inline constexpr const char* ExtensionModuleFileName = "VRNEM.so";

// Loads the module from the program folder (or `folder` in tests) unless one
// is loaded, initialises it and hands it the program's callback.
void LoadExtensionModule();
void LoadExtensionModule(const std::filesystem::path& folder);
// Terminates and frees the module; a later load may bind one again.
void UnloadExtensionModule();
bool IsExtensionModuleLoaded();

// The view's tool mode that the module's tool command selects.
inline constexpr int ExtensionToolMode = 34;
struct ExtensionToolState
{
    bool enabled = false;
    bool checked = false;
};
// The state of the tool command while the view's tool is `toolMode`: while
// no module is loaded, every update looks for one first; the command is
// enabled only while one is loaded, and checked while its tool is the view's.
ExtensionToolState UpdateExtensionTool(int toolMode);

// Tells the module that the open layout is being discarded.
void ExtModuleClose();
// The module learns nothing of stopping trains: kept for the stopping
// features that report a stop, and without effect.
void ExtModuleTrainStop(CTrain* train, std::uint16_t x, std::uint16_t y);

// What the module may call back; it answers -1 to anything.
extern "C" std::int32_t ExtModuleCallback(std::int16_t code, std::int32_t first, std::int32_t second);
