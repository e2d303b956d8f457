/*
 * Keeps level 0 of a texture in memory and guards it with two things: a mutex held briefly inside
 * each call, and the m_locked flag, which spans the time from Lock to Unlock. Writers raise
 * m_changed, and the back end picks the bytes up later through TakeChanges.
 */
#include "platform/gfx/GfxMemoryTexture.h"

#include "platform/gfx/GfxRules.h"

#include <algorithm>

namespace platform {

cGfxMemoryTexture::cGfxMemoryTexture(const cGfxTextureDesc& desc, std::shared_ptr<cGfxTextureRegistry> registry,
                                     bool keepsCopy)
    : m_desc(desc), m_pitch(desc.width * BytesPerPixelOf(desc.format)), m_registry(std::move(registry))
{
    // The first zeros count as a change, so that the back end takes them at the first use.
    if (keepsCopy) {
        m_copy.assign(size_t(m_pitch) * desc.height, 0);
        m_changed.store(true, std::memory_order_relaxed);
    }
}

cGfxMemoryTexture::~cGfxMemoryTexture()
{
    // Does nothing when the back end's destructor has already left, since m_inRegistry is false by
    // then.
    LeaveRegistry();
}

void cGfxMemoryTexture::JoinRegistry()
{
    m_registry->Add(this);
}

void cGfxMemoryTexture::LeaveRegistry()
{
    if (!m_inRegistry)
        return;
    m_registry->Remove(this);
    m_inRegistry = false;
}

int32_t cGfxMemoryTexture::Lock(uint32_t level, cGfxLockedLevel* locked, uint32_t flags)
{
    if (!locked || level != 0 || (flags & ~uint32_t(LockFlag::ReadOnly)) || IsRenderTarget())
        return GfxResult::InvalidCall;
    std::lock_guard<std::mutex> lock(m_mutex);
    // A second Lock fails at once instead of waiting for the first to end.
    if (m_locked || m_copy.empty())
        return GfxResult::InvalidCall;
    m_locked = true;
    m_lockedForWriting = (flags & LockFlag::ReadOnly) == 0;
    locked->pitch = int32_t(m_pitch);
    // The mutex is released on return, so from here m_locked is what keeps WriteCopy, TakeChanges
    // and the zero fill away from these bytes until Unlock.
    locked->bits = m_copy.data();
    return GfxResult::Ok;
}

int32_t cGfxMemoryTexture::Unlock(uint32_t level)
{
    if (level != 0)
        return GfxResult::InvalidCall;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_locked)
        return GfxResult::InvalidCall;
    m_locked = false;
    // A read-only lock leaves m_changed as it was, so it causes no new upload and a change still
    // pending stays pending.
    if (m_lockedForWriting)
        m_changed.store(true, std::memory_order_release);
    return GfxResult::Ok;
}

void cGfxMemoryTexture::LoseContents()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_copy.empty())
        return;
    if (!m_locked)
        std::fill(m_copy.begin(), m_copy.end(), 0);
    // Whatever the bytes are now, the back end must take them again.
    m_changed.store(true, std::memory_order_release);
}

}  // namespace platform
