/*
 * Streams draw data through one GL buffer, filling it front to back and taking fresh storage when
 * a draw no longer fits. Create must come before the first Append.
 */
#include "platform/gfx/GlStreamBuffer.h"

#include "platform/gfx/GlHeaders.h"

namespace platform {

void cGlBufferBindings::Bind(unsigned target, unsigned name)
{
    unsigned& bound = m_bound[target == GL_ARRAY_BUFFER ? 0 : 1];
    if (bound == name)
        return;
    glBindBuffer(target, name);
    bound = name;
}

void cGlStreamBuffer::Create()
{
    glGenBuffers(1, &m_name);
    m_bindings->Bind(m_target, m_name);
    Orphan();
}

void cGlStreamBuffer::Delete()
{
    if (m_name) {
        glDeleteBuffers(1, &m_name);
        m_bindings->Forget();
    }
    m_name = 0;
    m_used = 0;
}

// New storage of the capacity; the old one stays with the draws that were given it.
void cGlStreamBuffer::Orphan()
{
    glBufferData(m_target, GLsizeiptr(m_capacity), nullptr, GL_STREAM_DRAW);
    m_used = 0;
}

size_t cGlStreamBuffer::Append(const void* data, size_t bytes, size_t leadingSpace, size_t alignment)
{
    // Orphan and glBufferSubData act on whatever the target has bound, so the bind comes first.
    m_bindings->Bind(m_target, m_name);
    const size_t needed = leadingSpace + bytes;
    // Rounds up by division because a vertex stride need not be a power of two: 100 bytes used
    // with a stride of 24 give offset 120.
    size_t offset = (m_used + alignment - 1) / alignment * alignment;
    if (offset + needed > m_capacity) {
        while (needed > m_capacity)
            m_capacity *= 2;
        Orphan();
        offset = 0;
    }
    glBufferSubData(m_target, GLintptr(offset + leadingSpace), GLsizeiptr(bytes), data);
    m_used = offset + needed;
    return offset;
}

}  // namespace platform
