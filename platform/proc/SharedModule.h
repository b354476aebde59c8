#pragma once

#include <filesystem>
#include <string>

namespace platform
{

// A shared library loaded by absolute path, so no search path or working
// folder decides which file runs. A module that is absent or will not load is
// not an error worth telling anyone about: IsLoaded() is false and LoadError()
// says why, for a log. Unloaded when the object goes.
class SharedModule
{
public:
    SharedModule() = default;
    explicit SharedModule(const std::filesystem::path& path);
    ~SharedModule();
    SharedModule(SharedModule&& other) noexcept;
    SharedModule& operator=(SharedModule&& other) noexcept;
    SharedModule(const SharedModule&) = delete;
    SharedModule& operator=(const SharedModule&) = delete;

    bool IsLoaded() const { return handle_ != nullptr; }
    const std::string& LoadError() const { return loadError_; }

    // nullptr when the module is not loaded or has no such symbol.
    void* Symbol(const char* name) const;

    template <typename Signature> Signature* Function(const char* name) const
    {
        return reinterpret_cast<Signature*>(Symbol(name));
    }

private:
    void Unload();

    void* handle_ = nullptr;
    std::string loadError_;
};

} // namespace platform
