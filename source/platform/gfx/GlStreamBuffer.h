// A buffer object that draws stream their vertices or indices through. The device's draws come from the
// caller's memory, which GL must never be given: a driver that works behind a thread of its own reads
// (and has been seen to write) client arrays after the call that named them returned. Each draw's bytes
// are copied in behind the last draw's instead; when a draw no longer fits, the storage is orphaned (the
// draws still queued in the driver keep the old one) and filling starts again at the front, so no copy
// waits for the draws before it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// The buffers one context has bound as its array and element-array buffers, so that a bind of the
// buffer already bound there is not sent again (GL looks the name up at every bind). Everything of the
// device that binds buffers binds them here.
class cGlBufferBindings {
public:
    // target: GL_ARRAY_BUFFER or GL_ELEMENT_ARRAY_BUFFER; the context current.
    void Bind(unsigned target, unsigned name);
    // After buffers were deleted (GL binds 0 in place of a deleted buffer, and its name may come back).
    void Forget()
    {
        m_bound[0] = kUnknown;
        m_bound[1] = kUnknown;
    }

private:
    static constexpr unsigned kUnknown = ~0u;
    unsigned m_bound[2] = {kUnknown, kUnknown};
};

class cGlStreamBuffer {
public:
    // Where each draw's bytes start: enough for every vertex component and index size.
    static constexpr size_t kAlignment = 16;

    // target: GL_ARRAY_BUFFER or GL_ELEMENT_ARRAY_BUFFER; capacity in bytes, grown for a larger draw; the
    // bindings of the device's context, which outlive the buffer.
    cGlStreamBuffer(unsigned target, size_t capacity, cGlBufferBindings* bindings)
        : m_target(target), m_capacity(capacity), m_bindings(bindings)
    {
    }

    // With the device's context current.
    void Create();
    void Delete();

    // Binds the buffer to its target (whatever else was bound there since), reserves leadingSpace + bytes,
    // copies the bytes in after the leading space (which is not written) and returns the offset of the
    // reservation, a multiple of alignment (kAlignment or a vertex stride, itself a multiple of 4). The
    // leading space lets a draw whose vertices start at a minimum index keep its indices: vertex 0 lies
    // at the returned offset.
    size_t Append(const void* data, size_t bytes, size_t leadingSpace = 0, size_t alignment = kAlignment);

    unsigned GetName() const { return m_name; }
    size_t GetCapacity() const { return m_capacity; }

private:
    void Orphan();

    unsigned m_target;
    unsigned m_name = 0;
    size_t m_capacity;
    cGlBufferBindings* m_bindings;
    size_t m_used = 0;
};

// A buffer offset as the pointer argument of GL's array and draw calls.
inline const void* BufferOffset(uintptr_t offset)
{
    return reinterpret_cast<const void*>(offset);
}

}  // namespace platform
