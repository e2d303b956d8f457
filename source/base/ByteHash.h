// A 64-bit hash of bytes (FNV-1a): the checksums of world states and the keys by which identical
// data is found and shared. Not for names filed in hash tables (HashString is theirs).
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::uint64_t ByteHashStart = 14695981039346656037ull;

// The hash of the bytes, continuing from hash (ByteHashStart for a first block): a run of calls over
// consecutive blocks gives the hash of the blocks joined.
inline std::uint64_t HashBytes(const void* data, std::size_t size, std::uint64_t hash = ByteHashStart)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}
