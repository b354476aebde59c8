#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

// The compiled model cache stores every number little-endian, whatever the
// machine's own order.

inline void PutLittleEndian(unsigned char* at, std::uint64_t value, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * i));
}

inline std::uint64_t GetLittleEndian(const unsigned char* at, std::size_t size)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value |= static_cast<std::uint64_t>(at[i]) << (8 * i);
    return value;
}

inline void PutInt32(unsigned char* at, std::int32_t value)
{
    PutLittleEndian(at, static_cast<std::uint32_t>(value), 4);
}

inline std::int32_t GetInt32(const unsigned char* at)
{
    return static_cast<std::int32_t>(GetLittleEndian(at, 4));
}

inline void PutFloat(unsigned char* at, float value)
{
    PutLittleEndian(at, std::bit_cast<std::uint32_t>(value), 4);
}

inline float GetFloat(const unsigned char* at)
{
    return std::bit_cast<float>(static_cast<std::uint32_t>(GetLittleEndian(at, 4)));
}

inline void PutDouble(unsigned char* at, double value)
{
    PutLittleEndian(at, std::bit_cast<std::uint64_t>(value), 8);
}

inline double GetDouble(const unsigned char* at)
{
    return std::bit_cast<double>(GetLittleEndian(at, 8));
}
