// What the textures of both back ends share: the description, the copy of level 0 in memory, and the lock
// on it. Any thread may lock and unlock; the back end takes the changed bytes at the texture's next use
// (the GL back end uploads them on the main thread) and never while a lock is open, since the bytes then
// belong to whoever locked them.
#pragma once

#include "platform/gfx/GfxTexture.h"
#include "platform/gfx/GfxTextureRegistry.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

struct cGfxTextureDesc {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t usage = 0;
    uint32_t format = PixelFormat::Unknown;
    uint32_t pool = MemoryPool::Managed;
};

class cGfxMemoryTexture : public cGfxTexture {
public:
    int32_t Lock(uint32_t level, cGfxLockedLevel* locked, uint32_t flags) final;
    int32_t Unlock(uint32_t level) final;

    const cGfxTextureDesc& GetDesc() const { return m_desc; }
    // Bytes per row of level 0.
    uint32_t GetPitch() const { return m_pitch; }
    bool IsRenderTarget() const { return (m_desc.usage & TextureUsage::RenderTarget) != 0; }
    bool IsInSystemMemory() const { return m_desc.pool == MemoryPool::SystemMem; }
    bool BelongsTo(const cGfxTextureRegistry* registry) const { return m_registry.get() == registry; }
    // Called by the device that made the texture once the texture is whole: from then on the device's walks
    // reach it.
    void JoinRegistry();

    // The device was reset: a default-pool texture's bytes become zeros (unless a lock is open: then the
    // locker's bytes stand). Back ends add what they drop besides.
    virtual void LoseContents();

    // Replaces the copy of level 0 with write(bytes), a picture of GetPitch()-byte rows, top row first.
    // False, with nothing written, while the texture is locked or when the level is not kept in memory.
    template <typename tWrite>
    bool WriteCopy(tWrite write)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_locked || m_copy.empty())
            return false;
        write(m_copy.data());
        m_changed.store(true, std::memory_order_release);
        return true;
    }

    // Calls read(bytes) with the copy of level 0, holding the texture's lock. False when the level is not
    // kept in memory.
    template <typename tRead>
    bool ReadCopy(tRead read)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_copy.empty())
            return false;
        read(static_cast<const unsigned char*>(m_copy.data()));
        return true;
    }

protected:
    // keepsCopy: level 0 lives in memory (every texture but a GL render target, whose level is on the GPU).
    cGfxMemoryTexture(const cGfxTextureDesc& desc, std::shared_ptr<cGfxTextureRegistry> registry, bool keepsCopy);
    ~cGfxMemoryTexture() override;

    // The first thing every back end's destructor does: from then on no device walk reaches this texture
    // (a walk under way finishes first).
    void LeaveRegistry();

    // Calls use(bytes) with the copy, holding the texture's lock, when it changed since the last call and
    // no lock is open. True when it did.
    template <typename tUse>
    bool TakeChanges(tUse use)
    {
        if (!m_changed.load(std::memory_order_acquire))
            return false;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_locked || !m_changed.load(std::memory_order_relaxed))
            return false;
        m_changed.store(false, std::memory_order_relaxed);
        use(m_copy.data());
        return true;
    }
    // The copy without the lock: only for a back end's own use where no other thread can hold the texture.
    std::vector<unsigned char>& UnguardedCopy() { return m_copy; }

private:
    const cGfxTextureDesc m_desc;
    const uint32_t m_pitch;
    std::shared_ptr<cGfxTextureRegistry> m_registry;
    bool m_inRegistry = true;  // until the destructor leaves

    std::mutex m_mutex;
    std::vector<unsigned char> m_copy;  // empty when the level is not kept in memory
    bool m_locked = false;
    bool m_lockedForWriting = false;
    std::atomic<bool> m_changed{false};
};

}  // namespace platform
