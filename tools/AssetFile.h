// Writing of the generated sample assets: a file is rewritten only when its bytes change, and a new
// file replaces the old one only once it is complete, so repeated builds leave the data folder alone.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace asset
{

// Appends a little-endian 32-bit integer.
inline void AppendInt32(std::vector<unsigned char>& bytes, int32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back((uint32_t(value) >> shift) & 0xFF);
}

// Writes the file unless it already holds exactly these bytes; `tool` names the generator in its
// messages.
inline bool WriteIfChanged(const std::filesystem::path& path, const std::vector<unsigned char>& bytes, const char* tool)
{
    namespace fs = std::filesystem;
    {
        std::ifstream in(path, std::ios::binary);
        if (in)
        {
            const std::vector<unsigned char> old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (old == bytes)
                return true;
        }
    }
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    const fs::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out)
        {
            std::fprintf(stderr, "%s: cannot write %s\n", tool, temporary.string().c_str());
            return false;
        }
    }
    fs::rename(temporary, path, error);
    if (error)
    {
        std::fprintf(stderr, "%s: cannot replace %s: %s\n", tool, path.string().c_str(), error.message().c_str());
        return false;
    }
    std::printf("%s: wrote %s\n", tool, path.string().c_str());
    return true;
}

} // namespace asset
