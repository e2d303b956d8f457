// The textures of one device that still exist. The device and each of its textures share it, because a
// texture may outlive its device, and any thread may create or release a texture while the device walks
// them (a reset drops what the default pool loses).
#pragma once

#include <algorithm>
#include <mutex>
#include <vector>

namespace platform {

class cGfxMemoryTexture;

class cGfxTextureRegistry {
public:
    void Add(cGfxMemoryTexture* texture)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_textures.push_back(texture);
    }

    void Remove(cGfxMemoryTexture* texture)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = std::find(m_textures.begin(), m_textures.end(), texture);
        if (found != m_textures.end()) {
            *found = m_textures.back();
            m_textures.pop_back();
        }
    }

    // Calls visit(texture) for every texture, holding the registry's lock: a texture being released
    // waits until the walk is over before it goes.
    template <typename tVisit>
    void ForEach(tVisit visit)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (cGfxMemoryTexture* texture : m_textures)
            visit(texture);
    }

private:
    std::mutex m_mutex;
    std::vector<cGfxMemoryTexture*> m_textures;
};

}  // namespace platform
