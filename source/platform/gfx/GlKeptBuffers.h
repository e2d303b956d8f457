// The device's own copies of the arrays that their owners keep from draw to draw (a model's mesh, the
// ground, an interface quad): one buffer object per array, made at the first draw of it and made again
// only when the contents changed, when a draw needs bytes the copy lacks, or after the device is reset.
// A new version of the owner's is only a sign that the contents may have changed: many owners write the
// same bytes again, so the copy keeps the bytes it was made from, and bytes that compare equal to them
// cost GL nothing. Owners free their arrays on any thread: the keys wait behind a lock until the
// device's thread deletes their buffers.
#pragma once

#include "platform/gfx/GfxTypes.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace platform {

class cGlKeptBuffers {
public:
    // The device's thread, its context current. Binds the copy of the array to target
    // (GL_ARRAY_BUFFER or GL_ELEMENT_ARRAY_BUFFER), first making it from data when it is missing, of
    // another version, or lacks any of the bytes first .. end - 1 (data points at byte 0 of the array;
    // only those bytes are read). Offsets into the bound buffer are offsets into the array.
    void Bind(unsigned target, const cGfxKeptArray& array, const void* data, size_t first, size_t end);

    // Any thread.
    void Forget(uint64_t key);
    // The device's thread: deletes the buffers of the keys forgotten since. Cheap when there are none.
    void DeleteForgotten();
    // The device's thread: deletes every copy (a reset, or the device going away).
    void DeleteAll();

private:
    struct cCopy {
        unsigned name = 0;
        uint64_t version = 0;
        size_t first = 0;
        size_t end = 0;
        std::vector<unsigned char> bytes;  // of first .. end - 1, as the buffer holds them
    };

    void Fill(unsigned target, cCopy* copy, const unsigned char* bytes, size_t first, size_t end);

    std::unordered_map<uint64_t, cCopy> m_copies;
    std::mutex m_mutex;
    std::vector<uint64_t> m_forgotten;
    std::atomic<bool> m_anyForgotten{false};
};

}  // namespace platform
