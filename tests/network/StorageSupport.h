#pragma once

#include "library/OHLEList.h"
#include "library/TrackList.h"
#include "platform/core/Archive.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Values written one after another as the layout file writes them; byte
// fixtures of older formats are put together from these.
template <typename... Values> std::string Bytes(const Values&... values)
{
    platform::Archive archive = platform::Archive::StoreToMemory();
    (archive << ... << values);
    return archive.Bytes();
}

inline std::uint8_t U8(int value)
{
    return static_cast<std::uint8_t>(value);
}

// The track and overhead line type lists hold "Concrete", "Timber" and
// "Slab" (ids 1 to 3) and have read a layout's tables that stored names under
// the given ids, so that ids read later translate. Both lists are emptied
// again at the end.
class ScopedTypeTables
{
public:
    using Table = std::vector<std::pair<std::int32_t, std::string>>;

    explicit ScopedTypeTables(const Table& stored)
    {
        Read(TrackTypeList, stored);
        Read(OhleTypeList, stored);
    }
    ~ScopedTypeTables()
    {
        TrackTypeList.Clear();
        OhleTypeList.Clear();
    }
    ScopedTypeTables(const ScopedTypeTables&) = delete;
    ScopedTypeTables& operator=(const ScopedTypeTables&) = delete;

private:
    template <typename List> static void Read(List& list, const Table& stored)
    {
        list.Clear();
        for (const char* name : {"Concrete", "Timber", "Slab"})
        {
            list.AddType(name);
        }
        platform::Archive table = platform::Archive::StoreToMemory();
        table << std::int32_t{0};
        for (const auto& [id, name] : stored)
        {
            table << id << name;
        }
        table << std::int32_t{-1};
        platform::Archive load = platform::Archive::LoadFromMemory(table.Bytes());
        list.Serialize(load);
    }
};
