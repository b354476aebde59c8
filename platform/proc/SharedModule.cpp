/*
 * Wraps a dlopen handle in an object that owns it: construction loads or records why not, moving
 * hands the handle on, and destruction closes it.
 */
#include "platform/proc/SharedModule.h"

#include <dlfcn.h>
#include <utility>

namespace platform
{

SharedModule::SharedModule(const std::filesystem::path& path)
{
    if (!path.is_absolute())
    {
        loadError_ = "Not an absolute path: " + path.string();
        return;
    }
    // RTLD_NOW makes an unresolved symbol fail here instead of at a later call; RTLD_LOCAL keeps
    // the module's symbols from serving libraries loaded later.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_)
    {
        const char* reason = dlerror();
        loadError_ = reason ? reason : "Cannot load " + path.string();
    }
}

SharedModule::~SharedModule()
{
    Unload();
}

SharedModule::SharedModule(SharedModule&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), loadError_(std::move(other.loadError_))
{
}

SharedModule& SharedModule::operator=(SharedModule&& other) noexcept
{
    // Without this test a self-assignment would unload the module it should keep.
    if (this != &other)
    {
        Unload();
        handle_ = std::exchange(other.handle_, nullptr);
        loadError_ = std::move(other.loadError_);
    }
    return *this;
}

void* SharedModule::Symbol(const char* name) const
{
    return handle_ ? dlsym(handle_, name) : nullptr;
}

void SharedModule::Unload()
{
    if (handle_)
    {
        // Pointers obtained from Symbol must not be used after this.
        dlclose(handle_);
        handle_ = nullptr;
    }
}

} // namespace platform
