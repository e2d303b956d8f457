// Base of every graphics object (system, device, surface, texture): a reference count that any thread
// may change. The object deletes itself when the last reference is released.
#pragma once

#include <atomic>
#include <cstdint>

namespace platform {

class cGfxObject {
public:
    cGfxObject(const cGfxObject&) = delete;
    cGfxObject& operator=(const cGfxObject&) = delete;

    // Both return the count after the change.
    uint32_t AddRef() { return ++m_references; }
    uint32_t Release()
    {
        const uint32_t left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    cGfxObject() = default;
    virtual ~cGfxObject() = default;

private:
    std::atomic<uint32_t> m_references{1};
};

}  // namespace platform
