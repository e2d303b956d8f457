#include "platform/gfx/GlKeptBuffers.h"

#include "platform/gfx/GlHeaders.h"
#include "platform/gfx/GlStreamBuffer.h"

#include <cstring>
#include <iterator>

namespace platform {

cGlKeptBuffers::cGlKeptBuffers(cGlBufferBindings* bindings) : m_bindings(bindings)
{
    m_vertices.target = GL_ARRAY_BUFFER;
    m_indices.target = GL_ELEMENT_ARRAY_BUFFER;
}

cGlKeptBuffers::cPlace cGlKeptBuffers::Bind(unsigned target, const cGfxKeptArray& array, const void* data,
                                            size_t first, size_t end, size_t alignment)
{
    cCopy& copy = CopyOf(array.key);
    // The room holds the array from byte 0, so that its origin lies in the buffer; owners draw their kept
    // arrays from their first vertex on, so little of it goes unused.
    if (!copy.set || end > copy.capacity || copy.origin % alignment != 0) {
        GiveBack(&copy);
        Place(SetOf(target), &copy, end, alignment);
    }
    const cBuffer& buffer = copy.set->buffers[copy.buffer];
    m_bindings->Bind(target, buffer.name);
    const cPlace place = {buffer.name, copy.origin};
    const bool covers = copy.end > copy.first && copy.first <= first && end <= copy.end;
    if (covers && copy.version == array.version)
        return place;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    const bool same = covers && copy.keepsBytes &&
                      std::memcmp(copy.bytes.data() + (first - copy.first), bytes + first, end - first) == 0;
    if (covers)
        copy.changedVersions = same ? 0 : copy.changedVersions + 1;
    // A copy that covers more than the draw keeps the rest only while the owner's version holds.
    if (!same || first != copy.first || end != copy.end)
        Fill(&copy, bytes, first, end, KeepsAfter(copy.changedVersions));
    copy.version = array.version;
    return place;
}

// Whether a copy keeps its bytes for a compare, after that many new versions in a row that differed.
bool cGlKeptBuffers::KeepsAfter(uint32_t changedVersions)
{
    return changedVersions < kChangesBeforeSending || changedVersions % kProbeVersions == 0;
}

cGlKeptBuffers::cCopy& cGlKeptBuffers::CopyOf(uint64_t key)
{
    if (!m_slots.empty()) {
        cSlot& slot = m_slots[PlaceOf(key)];
        if (slot.key == key)
            return slot.copy;
    }
    if ((m_copyCount + 1) * 2 > m_slots.size())
        Grow();
    cSlot& slot = m_slots[PlaceOf(key)];
    slot.key = key;
    slot.copy = cCopy();
    ++m_copyCount;
    return slot.copy;
}

// Keys are handed out in order; the multiplication spreads neighbours over the table.
size_t cGlKeptBuffers::HomeOf(uint64_t key) const
{
    return size_t((key * 0x9E3779B97F4A7C15ull) >> 32) & (m_slots.size() - 1);
}

size_t cGlKeptBuffers::PlaceOf(uint64_t key) const
{
    const size_t mask = m_slots.size() - 1;
    size_t place = HomeOf(key);
    while (m_slots[place].key != key && m_slots[place].key != 0)
        place = (place + 1) & mask;
    return place;
}

void cGlKeptBuffers::Grow()
{
    std::vector<cSlot> old;
    old.swap(m_slots);
    m_slots.resize(old.empty() ? 64 : old.size() * 2);
    for (cSlot& slot : old) {
        if (slot.key != 0)
            m_slots[PlaceOf(slot.key)] = std::move(slot);
    }
}

void cGlKeptBuffers::Erase(size_t place)
{
    const size_t mask = m_slots.size() - 1;
    size_t hole = place;
    for (size_t next = (hole + 1) & mask; m_slots[next].key != 0; next = (next + 1) & mask) {
        // A copy may fill the hole when its home lies cyclically outside hole + 1 .. next: its probe
        // then passes the hole on the way to it.
        const size_t home = HomeOf(m_slots[next].key);
        const bool homeAfterHole = ((home - hole - 1) & mask) < ((next - hole) & mask);
        if (homeAfterHole)
            continue;
        m_slots[hole] = std::move(m_slots[next]);
        hole = next;
    }
    m_slots[hole] = cSlot();
    --m_copyCount;
}

// Room for `bytes` in the first buffer of the set that has it, or in a new buffer. The copy holds nothing
// yet.
void cGlKeptBuffers::Place(cBufferSet& set, cCopy* copy, size_t bytes, size_t alignment)
{
    size_t index = 0;
    size_t origin = 0;
    while (index < set.buffers.size() && !TakeRoom(set.buffers[index], bytes, alignment, &origin))
        ++index;
    if (index == set.buffers.size()) {
        cBuffer buffer;
        buffer.capacity = bytes > kBufferBytes ? bytes : kBufferBytes;
        glGenBuffers(1, &buffer.name);
        m_bindings->Bind(set.target, buffer.name);
        // Dynamic: copies are written into the buffer piece by piece all along (a sprite or an interface
        // quad whose bytes changed), which a GL may report as a misuse of a static buffer at every write,
        // formatting its message whether anyone listens or not.
        glBufferData(set.target, GLsizeiptr(buffer.capacity), nullptr, GL_DYNAMIC_DRAW);
        buffer.free[0] = buffer.capacity;
        set.buffers.push_back(buffer);
        TakeRoom(set.buffers.back(), bytes, alignment, &origin);
    }
    copy->set = &set;
    copy->buffer = index;
    copy->origin = origin;
    copy->capacity = bytes;
    copy->first = copy->end = 0;
    copy->bytes.clear();
}

// The first free run with room for `bytes` from a multiple of alignment on; what is left of the run before
// and after the room stays free.
bool cGlKeptBuffers::TakeRoom(cBuffer& buffer, size_t bytes, size_t alignment, size_t* origin)
{
    for (auto run = buffer.free.begin(); run != buffer.free.end(); ++run) {
        const size_t start = run->first;
        const size_t length = run->second;
        const size_t aligned = (start + alignment - 1) / alignment * alignment;
        if (aligned + bytes > start + length)
            continue;
        buffer.free.erase(run);
        if (aligned > start)
            buffer.free[start] = aligned - start;
        if (aligned + bytes < start + length)
            buffer.free[aligned + bytes] = start + length - aligned - bytes;
        *origin = aligned;
        return true;
    }
    return false;
}

// The copy's room goes back to its buffer's free runs, merged with its neighbours.
void cGlKeptBuffers::GiveBack(cCopy* copy)
{
    if (!copy->set || copy->capacity == 0) {
        copy->set = nullptr;
        return;
    }
    std::map<size_t, size_t>& free = copy->set->buffers[copy->buffer].free;
    size_t start = copy->origin;
    size_t length = copy->capacity;
    auto next = free.lower_bound(start);
    if (next != free.end() && next->first == start + length) {
        length += next->second;
        next = free.erase(next);
    }
    if (next != free.begin()) {
        auto before = std::prev(next);
        if (before->first + before->second == start) {
            start = before->first;
            length += before->second;
            free.erase(before);
        }
    }
    free[start] = length;
    copy->set = nullptr;
}

// The bytes from first on into the copy's room, its buffer bound to the target; kept beside it for the next
// compare when asked.
void cGlKeptBuffers::Fill(cCopy* copy, const unsigned char* bytes, size_t first, size_t end, bool keep)
{
    if (keep)
        copy->bytes.assign(bytes + first, bytes + end);
    else
        copy->bytes.clear();
    copy->keepsBytes = keep;
    glBufferSubData(copy->set->target, GLintptr(copy->origin + first), GLsizeiptr(end - first), bytes + first);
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
        if (m_slots.empty())
            break;
        const size_t place = PlaceOf(key);
        if (m_slots[place].key != key)
            continue;
        GiveBack(&m_slots[place].copy);
        Erase(place);
    }
}

void cGlKeptBuffers::DeleteAll()
{
    DeleteForgotten();
    m_slots.clear();
    m_copyCount = 0;
    for (cBufferSet* set : {&m_vertices, &m_indices}) {
        for (cBuffer& buffer : set->buffers)
            glDeleteBuffers(1, &buffer.name);
        set->buffers.clear();
    }
    m_bindings->Forget();
}

}  // namespace platform
