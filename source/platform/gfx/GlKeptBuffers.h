// The device's own copies of the arrays that their owners keep from draw to draw (a model's mesh, the
// ground, an interface quad). The copies share a few large buffer objects, one set for vertices and one
// for indices, so that a run of draws from kept arrays finds its vertices in one buffer: the device then
// points GL's arrays once and reaches each array's vertices by a base vertex. A copy is made at the first
// draw of its array and made again only when the contents changed, when a draw needs bytes the copy lacks,
// or after the device is reset. A new version of the owner's is only a sign that the contents may have
// changed: many owners write the same bytes again, so the copy keeps the bytes it was made from, and bytes
// that compare equal to them cost GL nothing. An array whose bytes differ at version after version (a skin
// bent every frame) stops being kept that way: its bytes go to GL at each new version without a copy of
// our own, and only every few versions are they kept and compared again, so that an array that settles
// goes back to costing nothing. Owners free their arrays on any thread: the keys wait behind
// a lock until the device's thread gives their room back.
#pragma once

#include "platform/gfx/GfxTypes.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace platform {

class cGlBufferBindings;

class cGlKeptBuffers {
public:
    // The bindings of the device's context, which outlive the copies.
    explicit cGlKeptBuffers(cGlBufferBindings* bindings);

    // Where a copy lies: the buffer object and the offset in it of the array's byte 0.
    struct cPlace {
        unsigned name;
        size_t origin;
    };

    // The device's thread, its context current. Binds the buffer that holds the copy of the array to
    // target (GL_ARRAY_BUFFER or GL_ELEMENT_ARRAY_BUFFER), first making the copy from data when it is
    // missing, of another version, or lacks any of the bytes first .. end - 1 (data points at byte 0 of
    // the array; only those bytes are read). The origin is a multiple of alignment (a multiple of 4).
    cPlace Bind(unsigned target, const cGfxKeptArray& array, const void* data, size_t first, size_t end,
                size_t alignment);

    // Any thread.
    void Forget(uint64_t key);
    // The device's thread: gives back the room of the keys forgotten since. Cheap when there are none.
    void DeleteForgotten();
    // The device's thread: deletes every copy and buffer (a reset, or the device going away).
    void DeleteAll();

    // The room each shared buffer is made with; an array larger than that gets a buffer of its size.
    static constexpr size_t kBufferBytes = size_t(4) << 20;
    // After this many new versions in a row with other bytes, an array's bytes are no longer kept; while
    // they are not, every kProbeVersions-th version keeps them again for a compare.
    static constexpr uint32_t kChangesBeforeSending = 4;
    static constexpr uint32_t kProbeVersions = 32;

private:
    // One shared buffer object and the free room in it (offset to length, neighbours merged).
    struct cBuffer {
        unsigned name = 0;
        size_t capacity = 0;
        std::map<size_t, size_t> free;
    };
    // The buffers of one target.
    struct cBufferSet {
        unsigned target = 0;
        std::vector<cBuffer> buffers;
    };
    struct cCopy {
        cBufferSet* set = nullptr;  // null: no room taken yet
        size_t buffer = 0;          // index in the set
        size_t origin = 0;          // room from here up to origin + capacity
        size_t capacity = 0;
        uint64_t version = 0;
        size_t first = 0;
        size_t end = 0;
        std::vector<unsigned char> bytes;  // of first .. end - 1, as the buffer holds them, when kept
        bool keepsBytes = false;
        // New versions in a row whose bytes differed from the copy's or were not compared.
        uint32_t changedVersions = 0;
    };

    // A place of the table of copies: key 0 marks a free one.
    struct cSlot {
        uint64_t key = 0;
        cCopy copy;
    };

    cBufferSet& SetOf(unsigned target) { return target == m_vertices.target ? m_vertices : m_indices; }
    // The copy of the key, made empty when there is none yet.
    cCopy& CopyOf(uint64_t key);
    // The place that holds the key, or the free place where it would go.
    size_t PlaceOf(uint64_t key) const;
    size_t HomeOf(uint64_t key) const;
    // Moves every copy into a table of twice the room.
    void Grow();
    // Frees the place of the key, moving later copies of the same run back so that each stays findable.
    void Erase(size_t place);
    void Place(cBufferSet& set, cCopy* copy, size_t bytes, size_t alignment);
    static bool TakeRoom(cBuffer& buffer, size_t bytes, size_t alignment, size_t* origin);
    static void GiveBack(cCopy* copy);
    void Fill(cCopy* copy, const unsigned char* bytes, size_t first, size_t end, bool keep);
    static bool KeepsAfter(uint32_t changedVersions);

    // The copies by key, open addressed with linear probing over a power-of-two table at most half full:
    // a draw mostly finds its copy in the place its key hashes to, one cache line, where a map of nodes
    // cost it a chain of misses.
    std::vector<cSlot> m_slots;
    size_t m_copyCount = 0;
    cGlBufferBindings* m_bindings;
    cBufferSet m_vertices;
    cBufferSet m_indices;
    std::mutex m_mutex;
    std::vector<uint64_t> m_forgotten;
    std::atomic<bool> m_anyForgotten{false};
};

}  // namespace platform
