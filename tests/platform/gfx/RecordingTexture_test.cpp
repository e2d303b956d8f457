// Textures of the recording device: the calls that make and copy them, the rules both back ends share
// (formats, pools, locks), what a reset takes, and textures made and released on other threads.
#include "platform/gfx/GfxSurface.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/gfx/RecordingSystem.h"
#include "platform/gfx/RecordingTexture.h"

#include "RecordingDeviceFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

using namespace platform;
using namespace platform::recordingtest;

namespace {

// Drives the recording device through texture creation, locking, copying, binding and reset, and
// checks result codes, recorded call texts, bytes and reference counts. The fixture holds the
// references the tests collect: Make puts textures in m_made, which TearDown lets go of, and Level
// puts surfaces in m_surfaces, which a test gives back itself through ReleaseSurfaces before it
// ends. Tests that count references or pass ownership between threads call CreateTexture directly
// and stay out of those lists. The last test shares the device between loader threads and the main
// thread, with a mutex around the queue of textures handed over and atomics for the counts.
class RecordingTextureTest : public cRecordingDeviceFixture {
protected:
    RecordingTextureTest() : cRecordingDeviceFixture(CreateFlag::HardwareVertexProcessing) {}

    void TearDown() override
    {
        // The textures go first, while the device that made them still belongs to the fixture.
        for (cGfxTexture* texture : m_made)
            texture->Release();
        cRecordingDeviceFixture::TearDown();
    }

    // Makes a single-level texture that the fixture owns, so a caller must not release the result.
    // A refusal is a non-fatal failure here and gives null, which is why the first test asserts
    // its pointers before using them.
    cRecordingTexture* Make(uint32_t width, uint32_t height, uint32_t usage, uint32_t format, uint32_t pool)
    {
        cGfxTexture* texture = nullptr;
        EXPECT_EQ(m_device->CreateTexture(width, height, 1, usage, format, pool, &texture), GfxResult::Ok);
        if (texture)
            m_made.push_back(texture);
        // The cast is unchecked: it relies on m_device making recording textures, and it is what
        // gives the tests GetBytes. Null stays null.
        return static_cast<cRecordingTexture*>(texture);
    }

    // Takes a fresh reference at every call, even for a texture asked before, and notes it, so a
    // call can be written straight into an argument list without losing the reference.
    cGfxSurface* Level(cGfxTexture* texture)
    {
        cGfxSurface* surface = nullptr;
        EXPECT_EQ(texture->GetLevelSurface(0, &surface), GfxResult::Ok);
        m_surfaces.push_back(surface);
        return surface;
    }

    void ReleaseSurfaces()
    {
        for (cGfxSurface* surface : m_surfaces)
            surface->Release();
        // Emptied so that a later call does not release the same surfaces again.
        m_surfaces.clear();
    }

    std::vector<cGfxTexture*> m_made;
    std::vector<cGfxSurface*> m_surfaces;
};

TEST_F(RecordingTextureTest, RecordsTextureCallsAndReadsARenderTargetBackIntoSystemMemory)
{
    cRecordingTexture* target = Make(128, 128, TextureUsage::RenderTarget, PixelFormat::A8R8G8B8, MemoryPool::Default);
    cRecordingTexture* copy = Make(128, 128, 0, PixelFormat::A8R8G8B8, MemoryPool::SystemMem);
    cRecordingTexture* font = Make(16, 8, TextureUsage::AutoGenMipmap, PixelFormat::A8, MemoryPool::Managed);
    ASSERT_TRUE(target && copy && font);
    // What drawing would have left in the render target.
    for (size_t i = 0; i < 128 * 128 * 4; ++i)
        target->GetBytes()[i] = uint8_t(i * 7);

    cGfxSurface* backBuffer = nullptr;
    m_device->GetBackBuffer(&backBuffer);
    // GetBackBuffer hands out a reference too, so the back buffer goes into the same list and is
    // released with the levels.
    m_surfaces.push_back(backBuffer);
    m_device->CopySurface(backBuffer, Level(target), TextureFilter::Linear);
    m_device->ReadTarget(Level(target), Level(copy));
    m_device->BindTexture(0, font);
    m_device->SetTarget(Level(target));
    m_device->SetTarget(backBuffer);
    ReleaseSurfaces();

    // Textures are named in order of creation and levels after their texture. The GetLevelSurface
    // calls behind Level and the releases leave no entry, and the filter is written as its number,
    // 2 for Linear.
    const std::vector<std::string> expected = {
        "CreateTexture(128, 128, 1, RenderTarget, A8R8G8B8, Default) = Texture1",
        "CreateTexture(128, 128, 1, 0, A8R8G8B8, SystemMem) = Texture2",
        "CreateTexture(16, 8, 1, AutoGenMipmap, A8, Managed) = Texture3",
        "GetBackBuffer() = BackBuffer",
        "CopySurface(BackBuffer, Texture1.Level0, 2)",
        "ReadTarget(Texture1.Level0, Texture2.Level0)",
        "BindTexture(0, Texture3)",
        "SetTarget(Texture1.Level0)",
        "SetTarget(BackBuffer)",
    };
    EXPECT_EQ(m_device->GetCallTexts(), expected);

    cGfxLockedLevel level;
    ASSERT_EQ(copy->Lock(0, &level, LockFlag::ReadOnly), GfxResult::Ok);
    // A pitch of 512 for 128 pixels of 4 bytes means the rows lie without gaps, so the single
    // memcmp below can cover all 65536 bytes.
    EXPECT_EQ(level.pitch, 128 * 4);
    EXPECT_EQ(std::memcmp(level.bits, target->GetBytes(), 128 * 128 * 4), 0);
    copy->Unlock(0);
    ASSERT_EQ(font->Lock(0, &level, 0), GfxResult::Ok);
    // A8 takes one byte a pixel, so 16 pixels make a pitch of 16.
    EXPECT_EQ(level.pitch, 16);
    font->Unlock(0);
}

TEST_F(RecordingTextureTest, TexturesFollowTheRulesBothDevicesShare)
{
    struct cCreation {
        const char* what;
        uint32_t width, height, levels, usage, format, pool;
        int32_t result;
    };
    // The first four rows are combinations that must work; the others are refused. An A8 render
    // target gives NotAvailable, where the other refusals give InvalidCall, so a caller can tell a
    // format that cannot be drawn to from a call that is wrong in itself. Zero levels is refused
    // even with AutoGenMipmap, while one level with it is accepted.
    const cCreation creations[] = {
        {"managed", 256, 256, 1, 0, PixelFormat::A8R8G8B8, MemoryPool::Managed, GfxResult::Ok},
        {"mipmapped", 1024, 1024, 1, TextureUsage::AutoGenMipmap, PixelFormat::A8R8G8B8, MemoryPool::Managed,
         GfxResult::Ok},
        {"dynamic", 100, 30, 1, TextureUsage::Dynamic, PixelFormat::X8R8G8B8, MemoryPool::Default, GfxResult::Ok},
        {"system memory", 128, 128, 1, 0, PixelFormat::A8, MemoryPool::SystemMem, GfxResult::Ok},
        {"A8 render target", 128, 128, 1, TextureUsage::RenderTarget, PixelFormat::A8, MemoryPool::Default,
         GfxResult::NotAvailable},
        {"managed dynamic", 64, 64, 1, TextureUsage::Dynamic, PixelFormat::A8R8G8B8, MemoryPool::Managed,
         GfxResult::InvalidCall},
        {"plain default pool", 64, 64, 1, 0, PixelFormat::A8R8G8B8, MemoryPool::Default, GfxResult::InvalidCall},
        {"system-memory render target", 64, 64, 1, TextureUsage::RenderTarget, PixelFormat::A8R8G8B8,
         MemoryPool::SystemMem, GfxResult::InvalidCall},
        {"a full mip chain", 64, 64, 0, TextureUsage::AutoGenMipmap, PixelFormat::A8R8G8B8, MemoryPool::Managed,
         GfxResult::InvalidCall},
        {"no width", 0, 64, 1, 0, PixelFormat::A8R8G8B8, MemoryPool::Managed, GfxResult::InvalidCall},
        {"beyond the caps", 4097, 64, 1, 0, PixelFormat::A8R8G8B8, MemoryPool::Managed, GfxResult::InvalidCall},
        {"16-bit format", 64, 64, 1, 0, PixelFormat::R5G6B5, MemoryPool::Managed, GfxResult::InvalidCall},
    };
    for (const cCreation& c : creations) {
        cGfxTexture* texture = nullptr;
        EXPECT_EQ(m_device->CreateTexture(c.width, c.height, c.levels, c.usage, c.format, c.pool, &texture), c.result)
            << c.what;
        // The pointer must be set exactly when the call succeeds, since callers such as Make go by
        // it to decide whether there is something to release.
        EXPECT_EQ(texture != nullptr, c.result == GfxResult::Ok) << c.what;
        if (texture)
            texture->Release();
    }

    // Same format throughout, and the same size but for smallCopy, so that pool, size or lock
    // state is what sets the refused pairs below apart.
    cRecordingTexture* target = Make(8, 8, TextureUsage::RenderTarget, PixelFormat::X8R8G8B8, MemoryPool::Default);
    cRecordingTexture* managed = Make(8, 8, 0, PixelFormat::X8R8G8B8, MemoryPool::Managed);
    cRecordingTexture* copy = Make(8, 8, 0, PixelFormat::X8R8G8B8, MemoryPool::SystemMem);
    cRecordingTexture* smallCopy = Make(4, 4, 0, PixelFormat::X8R8G8B8, MemoryPool::SystemMem);
    cGfxTexture* foreign = nullptr;
    {
        // A second device of the same system makes one texture and is then released, leaving the
        // test with a texture whose device is not m_device.
        cGfxPresentParams params = WindowedParams();
        cGfxDevice* other = nullptr;
        m_system->CreateDevice(nullptr, CreateFlag::HardwareVertexProcessing, &params, &other);
        other->CreateTexture(8, 8, 1, 0, PixelFormat::X8R8G8B8, MemoryPool::Managed, &foreign);
        other->Release();
    }
    cGfxLockedLevel level;
    struct cRefusal {
        const char* what;
        int32_t result;
    };
    // Braced initialisers run from left to right, so these rows are a sequence and their order
    // matters. The unlock row needs managed still unlocked; the row after it locks managed, and
    // the next one locks copy, and both stay locked through the remaining rows. In the two rows
    // with a comma the first lock's result is dropped and the second call's is kept.
    const cRefusal refusals[] = {
        {"locking a render target", target->Lock(0, &level, 0)},
        {"locking level 1", managed->Lock(1, &level, 0)},
        {"an unknown lock flag", managed->Lock(0, &level, 0x2000)},
        {"unlocking what is not locked", managed->Unlock(0)},
        {"a second lock", (managed->Lock(0, &level, 0), managed->Lock(0, &level, LockFlag::ReadOnly))},
        {"reading back into a locked texture",
         (copy->Lock(0, &level, 0), m_device->ReadTarget(Level(target), Level(copy)))},
        {"reading back into a managed texture", m_device->ReadTarget(Level(target), Level(managed))},
        {"reading back into another size", m_device->ReadTarget(Level(target), Level(smallCopy))},
        {"copying into system memory", m_device->CopySurface(Level(target), Level(copy), TextureFilter::Point)},
        {"copying a surface onto itself", m_device->CopySurface(Level(target), Level(target), TextureFilter::Point)},
        {"drawing into a managed texture", m_device->SetTarget(Level(managed))},
        {"binding another device's texture", m_device->BindTexture(0, foreign)},
    };
    // Undoes the two locks taken inside the table, before the textures are released.
    managed->Unlock(0);
    copy->Unlock(0);
    for (const cRefusal& c : refusals)
        EXPECT_EQ(c.result, GfxResult::InvalidCall) << c.what;
    ReleaseSurfaces();
    foreign->Release();  // outlived its device
}

TEST_F(RecordingTextureTest, AResetZerosTheDefaultPoolAndLevelsShareTheirTexturesReferences)
{
    struct cCase {
        const char* what;
        uint32_t usage, pool;
        bool kept;
    };
    // The pool decides what survives: the managed and system-memory rows keep their bytes, the two
    // default-pool rows lose them whatever their usage.
    const cCase cases[] = {
        {"managed", 0, MemoryPool::Managed, true},
        {"system memory", 0, MemoryPool::SystemMem, true},
        {"dynamic", TextureUsage::Dynamic, MemoryPool::Default, false},
        {"render target", TextureUsage::RenderTarget, MemoryPool::Default, false},
    };
    std::vector<cRecordingTexture*> textures;
    for (const cCase& c : cases) {
        textures.push_back(Make(4, 4, c.usage, PixelFormat::A8R8G8B8, c.pool));
        // Fills all 64 bytes with a value other than zero, so that a zeroed texture can be told
        // from one left alone.
        std::memset(textures.back()->GetBytes(), 0x5A, 4 * 4 * 4);
    }
    cGfxPresentParams params = WindowedParams();
    // The reset must succeed although the test still holds two default-pool textures.
    ASSERT_EQ(m_device->Reset(&params), GfxResult::Ok);
    for (size_t i = 0; i < textures.size(); ++i)
        EXPECT_EQ(textures[i]->GetBytes()[17], cases[i].kept ? 0x5A : 0) << cases[i].what;

    // The level's references are the texture's: holding the level keeps the texture.
    cGfxTexture* texture = nullptr;
    // Made without Make, because the test itself takes the count down to zero and TearDown would
    // release it once more.
    ASSERT_EQ(m_device->CreateTexture(4, 4, 1, 0, PixelFormat::A8, MemoryPool::Managed, &texture), GfxResult::Ok);
    cGfxSurface* level = nullptr;
    ASSERT_EQ(texture->GetLevelSurface(0, &level), GfxResult::Ok);
    // The count starts at 1 and GetLevelSurface makes it 2, so this release leaves 1. AddRef on
    // the level brings it to 2 again and the two releases take it to 1 and 0, after which neither
    // pointer may be used.
    EXPECT_EQ(texture->Release(), 1u);
    EXPECT_EQ(level->AddRef(), 2u);
    EXPECT_EQ(level->Release(), 1u);
    EXPECT_EQ(level->Release(), 0u);
}

// Loader threads make, fill and release textures (handing some to the main thread, which binds them and
// lets them go), while the main thread resets the device, which walks the textures that exist.
TEST_F(RecordingTextureTest, TexturesMadeAndReleasedOnOtherThreadsWhileTheMainThreadResets)
{
    constexpr int kLoaders = 3;
    constexpr int kTexturesEach = 150;
    std::mutex handedMutex;
    std::deque<cGfxTexture*> handed;
    std::atomic<int> loadersRunning{kLoaders};
    std::atomic<int> corrupted{0};
    std::vector<std::thread> loaders;
    for (int loader = 0; loader < kLoaders; ++loader) {
        // The loader's number is captured by value because the loop goes on changing it while the
        // thread runs; the rest is shared by reference and outlives the threads, which are joined
        // below.
        loaders.emplace_back([&, loader] {
            for (int i = 0; i < kTexturesEach; ++i) {
                const bool managed = i % 2 == 0;
                cGfxTexture* texture = nullptr;
                const uint32_t usage = managed ? 0u : uint32_t(TextureUsage::Dynamic);
                const uint32_t pool = managed ? MemoryPool::Managed : MemoryPool::Default;
                m_device->CreateTexture(16, 16, 1, usage, PixelFormat::A8R8G8B8, pool, &texture);
                if (!texture) {
                    // A failed creation is counted along with lost bytes, and the main thread
                    // checks the sum once the loaders are done.
                    ++corrupted;
                    continue;
                }
                // The largest mark is 2 * 50 + 149 = 249, so it fits a byte without wrapping.
                const uint8_t mark = uint8_t(loader * 50 + i);
                cGfxLockedLevel level;
                texture->Lock(0, &level, 0);
                std::memset(level.bits, mark, 16 * 16 * 4);
                texture->Unlock(0);
                // A reset may zero a dynamic texture, never a managed one.
                texture->Lock(0, &level, LockFlag::ReadOnly);
                const uint8_t first = static_cast<uint8_t*>(level.bits)[0];
                if (managed && first != mark)
                    ++corrupted;
                texture->Unlock(0);
                // Every fifth texture goes to the main thread, 30 from each loader, and its
                // reference goes with it: the loader must not touch it after the push. Since i is
                // 0, 5, 10 and so on, managed and dynamic ones take turns.
                if (i % 5 == 0) {
                    std::lock_guard<std::mutex> lock(handedMutex);
                    handed.push_back(texture);
                } else {
                    texture->Release();
                }
            }
            // Counted down after the loader's last push, so a count of zero means that everything
            // to be handed over is already in the queue.
            --loadersRunning;
        });
    }
    cGfxPresentParams params = WindowedParams();
    for (int frame = 0;; ++frame) {
        // Read before the queue is looked at. The other way round, a loader could push its last
        // texture and finish between the two looks, and the loop would end with that texture still
        // queued.
        const bool loading = loadersRunning > 0;
        cGfxTexture* texture = nullptr;
        {
            // Held just for taking one texture, so the loaders do not wait for the drawing or the
            // reset.
            std::lock_guard<std::mutex> lock(handedMutex);
            if (!handed.empty()) {
                texture = handed.front();
                handed.pop_front();
            }
        }
        if (!loading && !texture)
            break;
        m_device->BeginDrawing();
        if (texture) {
            // The stages 0 to 7 are used in turn, so later binds replace textures bound earlier,
            // which may then lose their last reference here.
            EXPECT_EQ(m_device->BindTexture(frame % 8, texture), GfxResult::Ok);
            texture->Release();  // the stage holds it now
        }
        m_device->EndDrawing();
        // Falls outside BeginDrawing and EndDrawing, with textures still bound to stages and the
        // loaders creating, locking and releasing theirs.
        if (frame % 7 == 0)
            m_device->Reset(&params);
        std::this_thread::yield();
    }
    for (std::thread& loader : loaders)
        loader.join();
    EXPECT_EQ(corrupted, 0);
}

}  // namespace
