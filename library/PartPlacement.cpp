/*
 * Converts a placement to and from its fixed-size cache block. Encode and Decode share the offsets
 * below, so changing one changes how blocks already stored are read.
 */
#include "library/PartPlacement.h"

#include "library/CacheBytes.h"

#include <algorithm>
#include <cstring>

namespace
{

constexpr std::size_t KindOffset = 0;
constexpr std::size_t PositionOffset = 8;
constexpr std::size_t ReversedOffset = 32;
// Six doubles from 40 end at 88, where the selector starts.
constexpr std::size_t ParametersOffset = 40;
constexpr std::size_t SelectorOffset = 88;
constexpr std::size_t ExtraOffset = 92;
constexpr std::size_t NameOffset = 100;
// Room for MaxNameLength bytes and a terminator.
constexpr std::size_t NameFieldSize = 128;

} // namespace

void cPartPlacement::SetName(std::string_view text)
{
    name = std::string(text.substr(0, MaxNameLength));
}

std::array<unsigned char, cPartPlacement::BlockSize> cPartPlacement::Encode() const
{
    // Zeroed first, so the gaps between fields are always 0 and the name needs no terminator
    // written.
    std::array<unsigned char, BlockSize> block{};
    block[KindOffset] = kind;
    PutDouble(&block[PositionOffset], x);
    PutDouble(&block[PositionOffset + 8], y);
    PutDouble(&block[PositionOffset + 16], z);
    block[ReversedOffset] = reversed;
    for (std::size_t i = 0; i < parameters.size(); ++i)
        PutDouble(&block[ParametersOffset + 8 * i], parameters[i]);
    PutInt32(&block[SelectorOffset], selector);
    PutInt32(&block[ExtraOffset], extra);
    // The field can be set without SetName, so the limit is applied again: a 200-byte name stores
    // 127 bytes, and byte 227 stays zero.
    const std::size_t length = std::min(name.size(), MaxNameLength);
    std::memcpy(&block[NameOffset], name.data(), length);
    return block;
}

bool cPartPlacement::Decode(const unsigned char* block)
{
    // Checked before the first assignment, so a refused block leaves the placement unchanged. The
    // caller must pass at least BlockSize readable bytes.
    const void* terminator = std::memchr(block + NameOffset, 0, NameFieldSize);
    if (terminator == nullptr)
        return false;
    kind = block[KindOffset];
    x = GetDouble(block + PositionOffset);
    y = GetDouble(block + PositionOffset + 8);
    z = GetDouble(block + PositionOffset + 16);
    reversed = block[ReversedOffset];
    for (std::size_t i = 0; i < parameters.size(); ++i)
        parameters[i] = GetDouble(block + ParametersOffset + 8 * i);
    selector = GetInt32(block + SelectorOffset);
    extra = GetInt32(block + ExtraOffset);
    name.assign(reinterpret_cast<const char*>(block + NameOffset),
                static_cast<const unsigned char*>(terminator) - (block + NameOffset));
    return true;
}
