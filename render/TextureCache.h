#pragma once

#include "platform/gfx/Image.h"
#include "platform/gfx/Texture.h"

#include <list>
#include <memory>
#include <mutex>
#include <string>

class xDirectX;

struct TextureCacheEntry
{
    std::string name;
    std::string path;
    int index = -1;
    int references = 0;
    std::unique_ptr<platform::gfx::Texture> texture;
};

// The device's loaded textures, found by name ignoring case. Every holder of
// an index owns one reference; the texture goes when the last is released.
// Names starting with '$' make opaque black transparent; '#' followed by
// six hex digits rrggbb makes that colour transparent.
//
// The UI thread and the view's worker both load and release, so the list and
// the counts are guarded; files are read and decoded outside the lock, and
// the device copies the pictures to the graphics card on its own thread.
class xTextureCache
{
public:
    xTextureCache() = default;
    xTextureCache(const xTextureCache&) = delete;
    xTextureCache& operator=(const xTextureCache&) = delete;

    void SetDevice(xDirectX* device) { device_ = device; }

    // The index of the entry named `name`, with one more reference; a new
    // name is loaded from `path` (-1 when that has no '.', cannot be read or
    // the device is missing). Indices are never given twice.
    int Load(const std::string& path, const std::string& name);
    // The same for a picture made in memory: held under `name`, with no
    // file behind it.
    int LoadImage(platform::gfx::Image image, const std::string& name);
    // No reference is added and nothing is loaded.
    int Find(const std::string& name) const;
    void AddRef(int index);
    void Release(int index);
    // Null for an unknown index. The caller must hold a reference.
    platform::gfx::Texture* GetTexture(int index) const;
    std::string GetName(int index) const;
    int CountLoaded() const;
    void Clear();

    // The transparent colour a name asks for, 0 for none.
    static std::uint32_t ColourKeyFor(const std::string& name);

private:
    // Keys, uploads and lists the picture; an entry that another thread
    // added under the name meanwhile wins.
    int Insert(platform::gfx::Image image, const std::string& path, const std::string& name);

    xDirectX* device_ = nullptr;
    mutable std::mutex mutex_;
    // Newest first.
    std::list<TextureCacheEntry> entries_;
    int nextIndex_ = 0;
};
