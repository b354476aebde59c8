#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

// Texture names mapped to small ids, so geometry and render objects carry a
// 16-bit number instead of a string. Each id also remembers the model file
// that named the texture first, which is where the renderer looks for it.
//
// The view's worker thread reads ids back while the UI thread registers new
// names, so reads take no lock: entries are complete before they are linked
// in at the head of the list, and are never changed or removed afterwards.
class TextureRegistry
{
public:
    // The id no texture has; Register gives it when the ids are used up.
    static constexpr std::uint16_t NoTexture = 0;
    // Ids count up from 1, so this many names fit in 16 bits.
    static constexpr std::size_t Capacity = 65535;

    TextureRegistry() = default;
    TextureRegistry(const TextureRegistry&) = delete;
    TextureRegistry& operator=(const TextureRegistry&) = delete;

    // The id of `name` (letter case significant). A new name gets the next
    // id and keeps `ownerPath`; a known name keeps the owner it was first
    // registered with. Once Capacity names are known a new name is refused
    // with NoTexture rather than being given an id that is already in use.
    std::uint16_t Register(const std::string& name, const std::string& ownerPath);
    // Empty for an id nobody was given.
    std::string GetName(std::uint16_t id) const;
    std::string GetPath(std::uint16_t id) const;

private:
    struct Entry
    {
        std::uint16_t id;
        std::string name;
        std::string ownerPath;
        const Entry* next;
    };

    const Entry* Find(std::uint16_t id) const;

    std::atomic<const Entry*> head_{nullptr};

    // Writers only. A deque never moves its elements, so the readers' pointers
    // stay valid as it grows.
    std::mutex writeMutex_;
    std::deque<Entry> entries_;
    std::unordered_map<std::string_view, const Entry*> byName_;
};

// The one registry of the program; ids stay valid across layouts.
TextureRegistry& TheTextureRegistry();
