// The memory manager. Each pool block is one allocation of the system heap: a 32-byte header followed by
// the storage handed out, so that the storage keeps the 16-byte alignment of the system heap. The
// manager is built on its first use (static initialisers in any order may already allocate) and is never
// destroyed: destructors of libraries that run after its exit handler may still delete objects.
#include "base/MemoryManager.h"

#include "platform/os/Lock.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#include <link.h>
#include <sys/auxv.h>

namespace
{

constexpr int kMinBlockSize = 32;
constexpr int kMaxBlockSize = 64 * 1024 * 1024;
constexpr int kFileNameCapacity = 256;
constexpr int kFileNameLength = 256; // bytes of one entry, its terminating zero included

// The number of bits of n - 1 taken as a signed 32-bit number; 1 when that is 0 or negative.
constexpr int SizeClassOf(int n)
{
    const int m = static_cast<int>(static_cast<unsigned>(n) - 1u);
    return m <= 0 ? 1 : 32 - __builtin_clz(static_cast<unsigned>(m));
}

constexpr int kSmallestClass = SizeClassOf(kMinBlockSize);
constexpr int kPoolCount = SizeClassOf(kMaxBlockSize) - kSmallestClass + 1;

[[noreturn]] __attribute__((format(printf, 1, 2))) void Fatal(const char* format, ...)
{
    std::fputs("Memory manager: ", stderr);
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    std::fputc('\n', stderr);
    std::abort();
}

void RequireNonNegative(const char* operation, int size, const char* file, int line)
{
    if (size < 0)
        Fatal("%s of a negative size (%d) from %s:%d", operation, size, file ? file : "?", line);
}

// Names equal in their first 255 bytes are one entry (an entry holds no more).
bool SameFileName(const char* entry, const char* file)
{
    return std::strncmp(entry, file, kFileNameLength - 1) == 0;
}

// The read-only segments of the program's own image: its code and its constant data, where the
// source-file names that new and the engine's containers pass (__FILE__ literals) lie. Bytes there
// cannot change while the program runs.
class cReadOnlyImage
{
public:
    // Reads the program headers the loader mapped; without them no range is known.
    cReadOnlyImage()
    {
        const auto* headers = reinterpret_cast<const ElfW(Phdr)*>(getauxval(AT_PHDR));
        const auto headerCount = static_cast<int>(getauxval(AT_PHNUM));
        if (headers == nullptr)
            return;
        // The load address: where the headers are against where the image places them.
        std::uintptr_t bias = 0;
        bool placed = false;
        for (int i = 0; i < headerCount; ++i)
        {
            if (headers[i].p_type == PT_PHDR)
            {
                bias = reinterpret_cast<std::uintptr_t>(headers) - headers[i].p_vaddr;
                placed = true;
            }
        }
        if (!placed)
            return;
        for (int i = 0; i < headerCount && rangeCount < kMaxRanges; ++i)
        {
            if (headers[i].p_type == PT_LOAD && (headers[i].p_flags & PF_W) == 0)
                ranges[rangeCount++] = {bias + headers[i].p_vaddr, bias + headers[i].p_vaddr + headers[i].p_memsz};
        }
    }

    // Whether the bytes of the name that a comparison of file names reads (up to its terminator, at
    // most 255) all lie in one read-only segment.
    bool HoldsFileName(const char* file) const
    {
        const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(file);
        for (int i = 0; i < rangeCount; ++i)
        {
            if (begin < ranges[i].begin || begin >= ranges[i].end)
                continue;
            const std::size_t compared = kFileNameLength - 1;
            const std::size_t room = ranges[i].end - begin;
            const std::size_t limit = room < compared ? room : compared;
            // The terminator lies in the segment, or the 255 bytes compared do.
            return strnlen(file, limit) < limit || limit == compared;
        }
        return false;
    }

private:
    struct Range
    {
        std::uintptr_t begin;
        std::uintptr_t end;
    };
    static constexpr int kMaxRanges = 8;
    Range ranges[kMaxRanges] = {};
    int rangeCount = 0;
};

#if !ZARN_SYSTEM_ALLOCATOR

constexpr std::size_t kLargestClassSize = kMaxBlockSize;

// The pool of a request of 0 .. kMaxBlockSize bytes.
int ClassIndex(int size)
{
    const int index = SizeClassOf(size) - kSmallestClass;
    return index < 0 ? 0 : index;
}

class cMemoryPool;

// The header in front of every block handed out.
struct alignas(16) cMemoryBlock
{
    cMemoryPool* pool; // the owning pool, fixed for the block's life; null for a block straight from
                       // the system heap
    long long size;    // requested bytes while live, -1 while free
    int fileIndex;     // -1 while free
    int line;          // -1 while free
};
static_assert(sizeof(cMemoryBlock) == 32, "the header keeps the storage behind it 16-byte aligned");
static_assert(alignof(std::max_align_t) >= 16, "the system heap must give 16-byte aligned memory");

void* StorageOf(cMemoryBlock* block)
{
    return block + 1;
}

cMemoryBlock* HeaderOf(const void* pointer)
{
    return const_cast<cMemoryBlock*>(static_cast<const cMemoryBlock*>(pointer)) - 1;
}

// Memory for the manager's own structures; running out of it has no recovery.
void* SystemAllocate(std::size_t bytes)
{
    void* memory = std::malloc(bytes);
    if (!memory)
        Fatal("the system heap cannot supply %zu bytes for a pool", bytes);
    return memory;
}

// One size class. Blocks are created free when the pool grows and stay in it for the program's life:
// the live ones are held by their callers, the free ones by the pool's stack of free blocks.
class cMemoryPool
{
public:
    int blockSize = 0;
    int blockCount = 0;
    int liveCount = 0;
    long long bytesInUse = 0;

    // The block freed last (still warm in the cache), else one of the blocks the pool made when it last
    // grew. The pool doubles when every block is live (1, 2, 4, 8 ... blocks). Which free block comes
    // back matters to no caller; taking the warm one halves the cost of a request.
    cMemoryBlock* TakeBlock()
    {
        if (liveCount == blockCount)
            Grow(blockCount == 0 ? 1 : 2 * blockCount);
        return freeBlocks[blockCount - liveCount - 1];
    }

    // block is live, or was just given by TakeBlock.
    void MarkLive(cMemoryBlock* block, long long size, int fileIndex, int line)
    {
        if (block->size == -1)
            ++liveCount; // it was the top of the free stack
        else
            bytesInUse -= block->size;
        bytesInUse += size;
        block->size = size;
        block->fileIndex = fileIndex;
        block->line = line;
    }

    // A block already free changes no counter.
    void MarkFree(cMemoryBlock* block)
    {
        if (block->size != -1)
        {
            bytesInUse -= block->size;
            --liveCount;
            freeBlocks[blockCount - liveCount - 1] = block;
        }
        block->size = -1;
        block->fileIndex = -1;
        block->line = -1;
    }

private:
    // The free blocks, a stack of blockCount - liveCount entries with the most recently freed on top.
    cMemoryBlock** freeBlocks = nullptr;

    // Called when every block is live: the stack, made room for n blocks, then holds just the new ones.
    void Grow(int n)
    {
        std::free(freeBlocks);
        freeBlocks = static_cast<cMemoryBlock**>(SystemAllocate(n * sizeof(cMemoryBlock*)));
        for (int i = 0; i < n - blockCount; ++i)
        {
            void* memory = SystemAllocate(sizeof(cMemoryBlock) + blockSize);
            freeBlocks[i] = new (memory) cMemoryBlock{this, -1, -1, -1};
        }
        blockCount = n;
    }
};

void ExitMemoryManager()
{
    MemShutdown();
}

#endif // !ZARN_SYSTEM_ALLOCATOR

class cMemoryManager
{
public:
    cMemoryManager()
    {
#if !ZARN_SYSTEM_ALLOCATOR
        for (int i = 0; i < kPoolCount; ++i)
            pools[i].blockSize = kMinBlockSize << i;
        std::atexit(ExitMemoryManager);
#endif
    }

    // The index of the first equal name in the table, else a new entry while there is room, else 256.
    int RegisterFile(const char* file)
    {
        if (!file)
            return kFileNameCapacity;
        RecentFile& recent = recentFiles[RecentSlot(file)];
        if (recent.file == file && (recent.fixedText || SameFileName(fileNames[recent.index], file)))
            return recent.index;
        int index = FindFile(file);
        if (index == kFileNameCapacity)
        {
            if (fileNameCount == kFileNameCapacity)
                return kFileNameCapacity;
            index = fileNameCount++;
            std::strncpy(fileNames[index], file, kFileNameLength - 1);
        }
        recent = {file, index, readOnlyImage.HoldsFileName(file)};
        return index;
    }

#if !ZARN_SYSTEM_ALLOCATOR
    cMemoryPool pools[kPoolCount];
    bool shutDown = false;
#endif

private:
    int fileNameCount = 0;
    char fileNames[kFileNameCapacity][kFileNameLength] = {};
    cReadOnlyImage readOnlyImage;

    // The addresses of names recently registered, each with its entry: a name asked for again from the
    // same address (a __FILE__ literal) costs one comparison instead of a walk through the table. The
    // comparison keeps the answer that of the walk even when the text at an address has changed. A
    // name in the program's read-only image cannot change, and entries are never changed or removed,
    // so for it the entry found once stays the walk's answer and the comparison is left out.
    struct RecentFile
    {
        const char* file;
        int index;
        bool fixedText;
    };
    static constexpr int kRecentFileCount = 64;
    RecentFile recentFiles[kRecentFileCount] = {};

    static int RecentSlot(const char* file)
    {
        return static_cast<int>((reinterpret_cast<std::uintptr_t>(file) * 0x9E3779B97F4A7C15ull) >> 58);
    }
    static_assert(kRecentFileCount == 64, "RecentSlot keeps 6 bits");

    int FindFile(const char* file) const
    {
        for (int i = 0; i < fileNameCount; ++i)
        {
            if (SameFileName(fileNames[i], file))
                return i;
        }
        return kFileNameCapacity;
    }
};

// The one lock of the manager. It is constant-initialised and has no destructor, so it works before any
// static initialiser has run and after every static destructor.
platform::SpinLock g_memLock;
static_assert(std::is_trivially_destructible<platform::SpinLock>::value, "the lock must outlive every destructor");
using MemLockGuard = platform::ScopedLock<platform::SpinLock>;

alignas(cMemoryManager) unsigned char g_memoryManagerStorage[sizeof(cMemoryManager)];
cMemoryManager* g_memoryManager = nullptr;

// The manager, built on first use. Call with g_memLock held.
cMemoryManager& Manager()
{
    if (!g_memoryManager)
        g_memoryManager = new (g_memoryManagerStorage) cMemoryManager();
    return *g_memoryManager;
}

#if !ZARN_SYSTEM_ALLOCATOR

// Above the largest class: one allocation of the system heap per request, behind a header with a null
// pool, which sends the block back to the system heap when it is freed. Null when the system heap
// cannot supply it.
void* AllocateFromSystemHeap(std::size_t size, const char* file, int line)
{
    int fileIndex;
    {
        MemLockGuard guard(g_memLock);
        fileIndex = Manager().RegisterFile(file);
    }
    if (size > PTRDIFF_MAX - sizeof(cMemoryBlock))
        return nullptr;
    void* memory = std::malloc(sizeof(cMemoryBlock) + size);
    if (!memory)
        return nullptr;
    cMemoryBlock* block = new (memory) cMemoryBlock{nullptr, static_cast<long long>(size), fileIndex, line};
    return StorageOf(block);
}

// Null only when a request above the largest class cannot be served by the system heap.
void* Allocate(std::size_t size, const char* file, int line)
{
    if (size > kLargestClassSize)
        return AllocateFromSystemHeap(size, file, line);
    MemLockGuard guard(g_memLock);
    cMemoryManager& manager = Manager();
    const int fileIndex = manager.RegisterFile(file);
    cMemoryPool& pool = manager.pools[ClassIndex(static_cast<int>(size))];
    cMemoryBlock* block = pool.TakeBlock();
    pool.MarkLive(block, static_cast<long long>(size), fileIndex, line);
    return StorageOf(block);
}

void* AllocateOrDie(std::size_t size, const char* file, int line)
{
    void* storage = Allocate(size, file, line);
    if (!storage)
        Fatal("the system heap cannot supply %zu bytes for %s:%d", size, file ? file : "?", line);
    return storage;
}

// A pool block goes back to its pool, one from above the largest class to the system heap. After
// shut-down nothing is taken back.
void Release(cMemoryBlock* block)
{
    // The owning pool is fixed for the block's life. Reading it before the lock is taken keeps the wait
    // for the block's header out of the lock.
    cMemoryPool* pool = block->pool;
    {
        MemLockGuard guard(g_memLock);
        if (g_memoryManager->shutDown)
            return;
        if (pool)
        {
            pool->MarkFree(block);
            return;
        }
    }
    std::free(block);
}

// Usable bytes of a block: its class size, or the size a system heap block was made with.
std::size_t Capacity(const cMemoryBlock* block)
{
    return block->pool ? static_cast<std::size_t>(block->pool->blockSize) : static_cast<std::size_t>(block->size);
}

// pointer is not null. Null only when a move above the largest class cannot be served.
void* Reallocate(void* pointer, std::size_t size, const char* file, int line)
{
    cMemoryBlock* block = HeaderOf(pointer);
    {
        MemLockGuard guard(g_memLock);
        cMemoryManager& manager = *g_memoryManager; // it made the block
        if (size <= Capacity(block))
        {
            // A block never moves to a smaller class.
            const int fileIndex = manager.RegisterFile(file);
            if (block->pool)
            {
                block->pool->MarkLive(block, static_cast<long long>(size), fileIndex, line);
            }
            else
            {
                block->size = static_cast<long long>(size);
                block->fileIndex = fileIndex;
                block->line = line;
            }
            return pointer;
        }
        if (size <= kLargestClassSize)
        {
            // Only a pool block is smaller than this: a system heap block is above the largest class.
            const int fileIndex = manager.RegisterFile(file);
            cMemoryPool& pool = manager.pools[ClassIndex(static_cast<int>(size))];
            cMemoryBlock* moved = pool.TakeBlock();
            pool.MarkLive(moved, static_cast<long long>(size), fileIndex, line);
            std::memcpy(StorageOf(moved), pointer, static_cast<std::size_t>(block->size));
            if (!manager.shutDown)
                block->pool->MarkFree(block);
            return StorageOf(moved);
        }
    }
    // Moving above the largest class: the system heap call and the copy touch nothing the lock guards.
    void* moved = AllocateFromSystemHeap(size, file, line);
    if (!moved)
        return nullptr;
    std::memcpy(moved, pointer, static_cast<std::size_t>(block->size));
    Release(block);
    return moved;
}

#endif // !ZARN_SYSTEM_ALLOCATOR

} // namespace

int MemSizeClass(int n)
{
    return SizeClassOf(n);
}

int MemRegisterFile(const char* file)
{
    MemLockGuard guard(g_memLock);
    return Manager().RegisterFile(file);
}

#if !ZARN_SYSTEM_ALLOCATOR

void* MemAlloc(int size, const char* file, int line)
{
    RequireNonNegative("MemAlloc", size, file, line);
    return AllocateOrDie(static_cast<std::size_t>(size), file, line);
}

void* MemRealloc(void* pointer, int size, const char* file, int line)
{
    RequireNonNegative("MemRealloc", size, file, line);
    if (!pointer)
        return AllocateOrDie(static_cast<std::size_t>(size), file, line);
    void* storage = Reallocate(pointer, static_cast<std::size_t>(size), file, line);
    if (!storage)
        Fatal("the system heap cannot supply %d bytes for %s:%d", size, file ? file : "?", line);
    return storage;
}

void MemFree(void* pointer)
{
    if (pointer)
        Release(HeaderOf(pointer));
}

void MemShutdown()
{
    MemLockGuard guard(g_memLock);
    Manager().shutDown = true;
}

bool MemGetPoolInfo(int classIndex, cMemoryPoolInfo* info)
{
    if (classIndex < 0 || classIndex >= kPoolCount)
        return false;
    MemLockGuard guard(g_memLock);
    const cMemoryPool& pool = Manager().pools[classIndex];
    *info = {pool.blockSize, pool.blockCount, pool.liveCount, pool.bytesInUse};
    return true;
}

bool MemGetBlockInfo(const void* pointer, cMemoryBlockInfo* info)
{
    if (!pointer)
        return false;
    MemLockGuard guard(g_memLock);
    const cMemoryBlock* block = HeaderOf(pointer);
    *info = {block->pool ? block->pool->blockSize : 0, block->size, block->fileIndex, block->line};
    return true;
}

// The global new and delete of every program that links the engine. Code that does not say where an
// object was made (the standard library, for one) records no file name (index 256) and line 0.
void* operator new(std::size_t size)
{
    return AllocateOrDie(size, nullptr, 0);
}

void* operator new[](std::size_t size)
{
    return AllocateOrDie(size, nullptr, 0);
}

// Null only when a request above the largest class cannot be served by the system heap.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size, nullptr, 0);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size, nullptr, 0);
}

void operator delete(void* pointer) noexcept
{
    MemFree(pointer);
}

void operator delete[](void* pointer) noexcept
{
    MemFree(pointer);
}

void operator delete(void* pointer, std::size_t) noexcept
{
    MemFree(pointer);
}

void operator delete[](void* pointer, std::size_t) noexcept
{
    MemFree(pointer);
}

void operator delete(void* pointer, const std::nothrow_t&) noexcept
{
    MemFree(pointer);
}

void operator delete[](void* pointer, const std::nothrow_t&) noexcept
{
    MemFree(pointer);
}

void* operator new(std::size_t size, const char* file, int line)
{
    return AllocateOrDie(size, file, line);
}

void* operator new[](std::size_t size, const char* file, int line)
{
    return AllocateOrDie(size, file, line);
}

void operator delete(void* pointer, const char*, int) noexcept
{
    MemFree(pointer);
}

void operator delete[](void* pointer, const char*, int) noexcept
{
    MemFree(pointer);
}

#else // ZARN_SYSTEM_ALLOCATOR: every block is the system heap's own, as it was requested.

void* MemAlloc(int size, const char* file, int line)
{
    RequireNonNegative("MemAlloc", size, file, line);
    void* storage = std::malloc(size > 0 ? static_cast<std::size_t>(size) : 1);
    if (!storage)
        Fatal("the system heap cannot supply %d bytes for %s:%d", size, file ? file : "?", line);
    return storage;
}

void* MemRealloc(void* pointer, int size, const char* file, int line)
{
    RequireNonNegative("MemRealloc", size, file, line);
    // A size of 0 would make realloc free the block.
    void* storage = std::realloc(pointer, size > 0 ? static_cast<std::size_t>(size) : 1);
    if (!storage)
        Fatal("the system heap cannot supply %d bytes for %s:%d", size, file ? file : "?", line);
    return storage;
}

void MemFree(void* pointer)
{
    std::free(pointer);
}

// The system heap owns every block: there is nothing to tear down.
void MemShutdown()
{
}

bool MemGetPoolInfo(int, cMemoryPoolInfo*)
{
    return false;
}

bool MemGetBlockInfo(const void*, cMemoryBlockInfo*)
{
    return false;
}

void* operator new(std::size_t size, const char*, int)
{
    return ::operator new(size);
}

void* operator new[](std::size_t size, const char*, int)
{
    return ::operator new[](size);
}

void operator delete(void* pointer, const char*, int) noexcept
{
    ::operator delete(pointer);
}

void operator delete[](void* pointer, const char*, int) noexcept
{
    ::operator delete[](pointer);
}

#endif // ZARN_SYSTEM_ALLOCATOR
