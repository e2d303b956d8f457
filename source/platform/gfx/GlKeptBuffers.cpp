#include "platform/gfx/GlKeptBuffers.h"

#include "platform/gfx/GlHeaders.h"

#include <cstring>

namespace platform {

void cGlKeptBuffers::Bind(unsigned target, const cGfxKeptArray& array, const void* data, size_t first, size_t end)
{
    cCopy& copy = m_copies[array.key];
    if (!copy.name)
        glGenBuffers(1, &copy.name);
    glBindBuffer(target, copy.name);
    const bool covers = copy.end > copy.first && copy.first <= first && end <= copy.end;
    if (covers && copy.version == array.version)
        return;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    const bool same = covers && std::memcmp(copy.bytes.data() + (first - copy.first), bytes + first, end - first) == 0;
    // A copy that covers more than the draw keeps the rest only while the owner's version holds.
    if (!same || first != copy.first || end != copy.end)
        Fill(target, &copy, bytes, first, end);
    copy.version = array.version;
}

// New storage as large as the array up to end, with the bytes from first on. The draws already given
// the old storage keep it.
void cGlKeptBuffers::Fill(unsigned target, cCopy* copy, const unsigned char* bytes, size_t first, size_t end)
{
    copy->bytes.assign(bytes + first, bytes + end);
    if (first == 0) {
        glBufferData(target, GLsizeiptr(end), bytes, GL_STATIC_DRAW);
    } else {
        glBufferData(target, GLsizeiptr(end), nullptr, GL_STATIC_DRAW);
        glBufferSubData(target, GLintptr(first), GLsizeiptr(end - first), bytes + first);
    }
    copy->first = first;
    copy->end = end;
}

void cGlKeptBuffers::Forget(uint64_t key)
{
    if (key == 0)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_forgotten.push_back(key);
    m_anyForgotten.store(true, std::memory_order_release);
}

void cGlKeptBuffers::DeleteForgotten()
{
    if (!m_anyForgotten.load(std::memory_order_acquire))
        return;
    std::vector<uint64_t> keys;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        keys.swap(m_forgotten);
        m_anyForgotten.store(false, std::memory_order_relaxed);
    }
    for (uint64_t key : keys) {
        const auto found = m_copies.find(key);
        if (found == m_copies.end())
            continue;
        glDeleteBuffers(1, &found->second.name);
        m_copies.erase(found);
    }
}

void cGlKeptBuffers::DeleteAll()
{
    DeleteForgotten();
    for (auto& entry : m_copies)
        glDeleteBuffers(1, &entry.second.name);
    m_copies.clear();
}

}  // namespace platform
