/*
 * Collects texture and frame buffer names under a mutex and deletes them in batches, with an
 * atomic flag that spares the lock when nothing waits.
 */
#include "platform/gfx/GlDeletionList.h"

#include "platform/gfx/GlHeaders.h"

#include <cassert>

namespace platform {

void cGlDeletionList::Defer(unsigned texture, unsigned frameBuffer)
{
    if (!texture && !frameBuffer)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (texture)
        m_textures.push_back(texture);
    if (frameBuffer)
        m_frameBuffers.push_back(frameBuffer);
    m_any.store(true, std::memory_order_release);
}

void cGlDeletionList::DeleteAll()
{
    assert(IsGlThread() && "GL deletions run on the device's thread");
    // A name queued just after this check stays for the next call.
    if (!m_any.load(std::memory_order_acquire))
        return;
    std::vector<unsigned> textures, frameBuffers;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Swapping leaves the queues empty, so the GL calls below run without holding up Defer.
        textures.swap(m_textures);
        frameBuffers.swap(m_frameBuffers);
        // Cleared under the lock, or it could erase the flag of a Defer that queued after the
        // swaps.
        m_any.store(false, std::memory_order_relaxed);
    }
    if (!frameBuffers.empty())
        glDeleteFramebuffers(GLsizei(frameBuffers.size()), frameBuffers.data());
    if (!textures.empty())
        glDeleteTextures(GLsizei(textures.size()), textures.data());
}

}  // namespace platform
