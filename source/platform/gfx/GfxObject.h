// Base of every graphics object (system, device, surface, texture): a reference count that any thread
// may change. The object deletes itself when the last reference is released.
//
// A part of another object (the level surface of a texture) has no count of its own: its references are
// its container's, so holding the part keeps the container alive, and the part dies with it.
#pragma once

#include <atomic>
#include <cstdint>

namespace platform {

class cGfxObject {
public:
    cGfxObject(const cGfxObject&) = delete;
    cGfxObject& operator=(const cGfxObject&) = delete;

    // Both return the count after the change.
    uint32_t AddRef() { return ++m_counted->m_references; }
    uint32_t Release()
    {
        cGfxObject* counted = m_counted;
        const uint32_t left = --counted->m_references;
        if (left == 0)
            delete counted;
        return left;
    }

protected:
    cGfxObject() : m_counted(this) {}
    explicit cGfxObject(cGfxObject* container) : m_counted(container) {}
    virtual ~cGfxObject() = default;

private:
    cGfxObject* m_counted;  // this, or the container of a part
    std::atomic<uint32_t> m_references{1};
};

}  // namespace platform
