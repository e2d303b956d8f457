#include "platform/gfx/GlKeptBuffers.h"

#include "platform/gfx/GlHeaders.h"

#include <cstring>
#include <utility>

namespace platform {

namespace {

constexpr size_t kFirstSlots = 256;
// Fibonacci hashing: keys are counted up one by one, and their products spread over the whole table.
constexpr uint64_t kSpread = 0x9E3779B97F4A7C15ull;

}  // namespace

void cGlKeptBuffers::Bind(unsigned target, const cGfxKeptArray& array, const void* data, size_t first, size_t end)
{
    cCopy& copy = FindOrAdd(array.key);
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
        if (m_copies.empty() || key == 0)
            continue;
        const size_t slot = SlotOf(key);
        if (m_copies[slot].key != key)
            continue;
        glDeleteBuffers(1, &m_copies[slot].name);
        Erase(slot);
    }
}

void cGlKeptBuffers::DeleteAll()
{
    DeleteForgotten();
    for (cCopy& copy : m_copies) {
        if (copy.key != 0 && copy.name != 0)
            glDeleteBuffers(1, &copy.name);
    }
    m_copies.clear();
    m_count = 0;
    m_shift = 64;
}

size_t cGlKeptBuffers::HomeOf(uint64_t key) const
{
    return size_t((key * kSpread) >> m_shift);
}

size_t cGlKeptBuffers::SlotOf(uint64_t key) const
{
    const size_t mask = m_copies.size() - 1;
    size_t slot = HomeOf(key);
    while (m_copies[slot].key != key && m_copies[slot].key != 0)
        slot = (slot + 1) & mask;
    return slot;
}

cGlKeptBuffers::cCopy& cGlKeptBuffers::FindOrAdd(uint64_t key)
{
    if (!m_copies.empty()) {
        cCopy& found = m_copies[SlotOf(key)];
        if (found.key == key)
            return found;
    }
    if (2 * (m_count + 1) > m_copies.size())
        Grow();
    cCopy& added = m_copies[SlotOf(key)];
    added.key = key;
    ++m_count;
    return added;
}

void cGlKeptBuffers::Grow()
{
    std::vector<cCopy> old;
    old.swap(m_copies);
    const size_t size = old.empty() ? kFirstSlots : 2 * old.size();
    m_copies.resize(size);
    m_shift = 64;
    for (size_t s = size; s > 1; s /= 2)
        --m_shift;
    for (cCopy& copy : old) {
        if (copy.key != 0)
            m_copies[SlotOf(copy.key)] = std::move(copy);
    }
}

void cGlKeptBuffers::Erase(size_t slot)
{
    const size_t mask = m_copies.size() - 1;
    size_t hole = slot;
    for (size_t next = (hole + 1) & mask; m_copies[next].key != 0; next = (next + 1) & mask) {
        // A copy may fill the hole when the hole lies on its way from its home slot to where it stands.
        const size_t home = HomeOf(m_copies[next].key);
        if (((next - home) & mask) >= ((next - hole) & mask)) {
            m_copies[hole] = std::move(m_copies[next]);
            hole = next;
        }
    }
    m_copies[hole] = cCopy();
    --m_count;
}

}  // namespace platform
