// GL objects whose owners went away on a thread that may not call GL: they wait here, behind a lock,
// until the device's thread deletes them at the start of its next frame. The device and its textures
// share the list; once the device is gone its context took every GL object with it, and nothing more
// is queued.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

class cGlDeletionList {
public:
    explicit cGlDeletionList(std::thread::id glThread) : m_glThread(glThread) {}

    bool IsGlThread() const { return std::this_thread::get_id() == m_glThread; }

    // Any thread. Zero names are skipped.
    void Defer(unsigned texture, unsigned frameBuffer);
    // The GL thread: deletes everything queued. Cheap when nothing is.
    void DeleteAll();

private:
    const std::thread::id m_glThread;
    std::mutex m_mutex;
    std::vector<unsigned> m_textures;
    std::vector<unsigned> m_frameBuffers;
    std::atomic<bool> m_any{false};
};

}  // namespace platform
