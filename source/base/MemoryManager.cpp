// The memory manager. Each pool block is one allocation of the system heap: a 32-byte header followed by
// the storage handed out, so that the storage keeps the 16-byte alignment of the system heap. The
// manager is built on its first use (static initialisers in any order may already allocate) and is never
// destroyed: destructors of libraries that run after its exit handler may still delete objects.
//
// Each thread keeps a small cache of free blocks per size class (up to 32 KiB blocks) in front of the
// shared pools, so that most requests and frees of a busy thread take no lock: the cache is refilled
// from its pool, and gives half of itself back, in batches under the one lock. A block may be freed
// by any thread; it then joins that thread's cache. Each cache counts the blocks and bytes its thread
// made live or freed, and a pool's figures are its own plus those of every cache. A thread that ends
// gives its cache back to the pools.
#include "base/MemoryManager.h"

#include "platform/os/Lock.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <new>
#include <type_traits>

#include <link.h>
#include <pthread.h>
#include <sys/auxv.h>
#include <sys/mman.h>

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

constexpr int kSmallestClass = SizeClassOf(kMinBlockSize);
constexpr int kPoolCount = SizeClassOf(kMaxBlockSize) - kSmallestClass + 1;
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

// A piece of a pool that holds many small blocks (the entities of a large world, their lists) is
// laid out in huge pages where the system offers them: such a pool is walked every step, and with
// small pages nearly every block read would also cost a walk of the page tables. The headers of
// blocks up to 2 KiB, written when the piece is made, touch every small page of it, so huge pages
// hold no memory that small ones would not; pieces of larger blocks keep small pages.
constexpr std::size_t kHugePage = 2 * 1024 * 1024;
constexpr int kLargestHugePageBlock = 2 * 1024;

// Memory for a pool's new blocks; never given back.
void* AllocatePiece(std::size_t bytes, int blockSize)
{
    if (bytes < kHugePage || blockSize > kLargestHugePageBlock)
        return SystemAllocate(bytes);
    void* memory = nullptr;
    if (posix_memalign(&memory, kHugePage, bytes) != 0)
        Fatal("the system heap cannot supply %zu bytes for a pool", bytes);
    // Only advice, for the whole huge pages of the piece: without them the piece works the same.
    madvise(memory, bytes / kHugePage * kHugePage, MADV_HUGEPAGE);
    return memory;
}

// One size class. Blocks are created free when the pool grows and stay in it for the program's life:
// the live ones are held by their callers, the free ones by the pool's stack of free blocks or by the
// threads' caches. Guarded by g_memLock.
class cMemoryPool
{
public:
    int blockSize = 0;
    int blockCount = 0;
    // Live blocks and their bytes as counted under the lock; the threads' caches count the rest.
    int liveCount = 0;
    long long bytesInUse = 0;

    // The block freed last (still warm in the cache), else one of the blocks the pool made when it last
    // grew. The pool doubles when its stack is empty (1, 2, 4, 8 ... blocks). Which free block comes
    // back matters to no caller; taking the warm one halves the cost of a request.
    cMemoryBlock* PopFree()
    {
        if (freeCount == 0)
            Grow(blockCount == 0 ? 1 : 2 * blockCount);
        return freeBlocks[--freeCount];
    }

    // Whether a PopFree now would grow the pool.
    bool IsEmpty() const { return freeCount == 0; }

    // block is free (its header says so).
    void PushFree(cMemoryBlock* block) { freeBlocks[freeCount++] = block; }

    // block is live, or was just popped.
    void MarkLive(cMemoryBlock* block, long long size, int fileIndex, int line)
    {
        if (block->size == -1)
            ++liveCount;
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
        if (block->size == -1)
            return;
        bytesInUse -= block->size;
        --liveCount;
        block->size = -1;
        block->fileIndex = -1;
        block->line = -1;
        PushFree(block);
    }

private:
    // The free blocks in the pool, a stack with the most recently freed on top; room for every block.
    cMemoryBlock** freeBlocks = nullptr;
    int freeCount = 0;

    // Called when the stack is empty: it is made room for n blocks, then holds just the new ones. The
    // new blocks of one growth lie side by side in one piece of the system heap, so that blocks of a
    // class share cache lines and pages with their neighbours instead of the system heap's records.
    void Grow(int n)
    {
        std::free(freeBlocks);
        freeBlocks = static_cast<cMemoryBlock**>(SystemAllocate(n * sizeof(cMemoryBlock*)));
        const std::size_t stride = sizeof(cMemoryBlock) + static_cast<std::size_t>(blockSize);
        unsigned char* memory = static_cast<unsigned char*>(AllocatePiece(stride * (n - blockCount), blockSize));
        for (int i = 0; i < n - blockCount; ++i)
            freeBlocks[n - blockCount - 1 - i] = new (memory + stride * i) cMemoryBlock{this, -1, -1, -1};
        freeCount = n - blockCount;
        blockCount = n;
    }
};

// The classes a thread caches: 32-byte to 32 KiB blocks.
constexpr int kCachedClassCount = 11;
// A cache holds at most this many blocks of one class, and at most kCacheBytes of them.
constexpr int kCacheBlocks = 64;
constexpr int kCacheBytes = 128 * 1024;

constexpr int CacheCapacity(int classIndex)
{
    return (kCacheBytes / (kMinBlockSize << classIndex)) < kCacheBlocks ? kCacheBytes / (kMinBlockSize << classIndex)
                                                                          : kCacheBlocks;
}
static_assert(CacheCapacity(kCachedClassCount - 1) >= 2, "a cache of the largest cached class gives half back");

// A figure one thread changes and any thread may read: relaxed loads and stores, with no locked
// instruction, since only the owner writes it.
class cOwnedCounter
{
public:
    long long Get() const { return value.load(std::memory_order_relaxed); }
    void Add(long long delta) { value.store(value.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed); }

private:
    std::atomic<long long> value{0};
};

// The free blocks of one class that one thread keeps, and what that thread changed of the class's
// figures: blocks it made live (minus those it freed) and their bytes.
struct cClassCache
{
    cMemoryBlock* blocks[kCacheBlocks];
    int count;
    cOwnedCounter liveDelta;
    cOwnedCounter bytesDelta;
};

// Names recently registered by one thread that can never change (they lie in the program's read-only
// image), with their entries: asked for again from the same address, they cost no lock.
struct cRecentFixedFile
{
    const char* file;
    int index;
};
constexpr int kThreadRecentFileCount = 16;

struct cThreadCache
{
    cClassCache classes[kCachedClassCount];
    cRecentFixedFile recentFiles[kThreadRecentFileCount];
    cThreadCache* next; // the list of every thread's cache, under g_memLock
    cThreadCache* previous;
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
    // *fixedText, when asked for, tells whether the name can never change, so that its answer may be
    // kept by its address.
    int RegisterFile(const char* file, bool* fixedText = nullptr)
    {
        if (fixedText)
            *fixedText = false;
        if (!file)
            return kFileNameCapacity;
        RecentFile& recent = recentFiles[RecentSlot(file)];
        if (recent.file == file && (recent.fixedText || SameFileName(fileNames[recent.index], file)))
        {
            if (fixedText)
                *fixedText = recent.fixedText;
            return recent.index;
        }
        int index = FindFile(file);
        if (index == kFileNameCapacity)
        {
            if (fileNameCount == kFileNameCapacity)
                return kFileNameCapacity;
            index = fileNameCount++;
            std::strncpy(fileNames[index], file, kFileNameLength - 1);
        }
        recent = {file, index, readOnlyImage.HoldsFileName(file)};
        if (fixedText)
            *fixedText = recent.fixedText;
        return index;
    }

#if !ZARN_SYSTEM_ALLOCATOR
    cMemoryPool pools[kPoolCount];
    // Every thread's cache, under g_memLock.
    cThreadCache* threadCaches = nullptr;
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

// Set by MemShutdown: from then on no block is taken back.
std::atomic<bool> g_shutDown{false};

// This thread's cache; null until its first request, and again once the thread has given it back
// (then, and for the classes no cache holds, requests go straight to the pools under the lock).
thread_local cThreadCache* t_cache = nullptr;
thread_local bool t_cacheReturned = false;

pthread_key_t g_cacheKey;
bool g_cacheKeyMade = false;

int IndexOfPool(const cMemoryPool* pool)
{
    return static_cast<int>(pool - g_memoryManager->pools);
}

// A thread that ends gives its cached blocks back to their pools and its counts to theirs.
void ReturnThreadCache(void* data)
{
    cThreadCache* cache = static_cast<cThreadCache*>(data);
    {
        MemLockGuard guard(g_memLock);
        cMemoryManager& manager = Manager();
        for (int i = 0; i < kCachedClassCount; ++i)
        {
            cClassCache& classCache = cache->classes[i];
            cMemoryPool& pool = manager.pools[i];
            for (int n = 0; n < classCache.count; ++n)
                pool.PushFree(classCache.blocks[n]);
            pool.liveCount += static_cast<int>(classCache.liveDelta.Get());
            pool.bytesInUse += classCache.bytesDelta.Get();
        }
        if (cache->previous)
            cache->previous->next = cache->next;
        else
            manager.threadCaches = cache->next;
        if (cache->next)
            cache->next->previous = cache->previous;
    }
    std::free(cache);
    t_cache = nullptr;
    t_cacheReturned = true;
}

// The first use of a cache on this thread.
__attribute__((noinline)) cThreadCache* MakeThreadCache()
{
    cThreadCache* cache = static_cast<cThreadCache*>(std::calloc(1, sizeof(cThreadCache)));
    if (!cache)
        return nullptr;
    for (cClassCache& classCache : cache->classes)
        new (&classCache.liveDelta) cOwnedCounter();
    for (cClassCache& classCache : cache->classes)
        new (&classCache.bytesDelta) cOwnedCounter();
    {
        MemLockGuard guard(g_memLock);
        cMemoryManager& manager = Manager();
        if (!g_cacheKeyMade)
            g_cacheKeyMade = pthread_key_create(&g_cacheKey, ReturnThreadCache) == 0;
        if (!g_cacheKeyMade)
        {
            std::free(cache);
            t_cacheReturned = true;
            return nullptr;
        }
        cache->next = manager.threadCaches;
        if (cache->next)
            cache->next->previous = cache;
        manager.threadCaches = cache;
    }
    pthread_setspecific(g_cacheKey, cache);
    t_cache = cache;
    return cache;
}

// This thread's cache, made on first use; null once it has been given back (objects destroyed at
// the thread's end may still allocate and free).
inline cThreadCache* ThreadCache()
{
    if (t_cache || t_cacheReturned)
        return t_cache;
    return MakeThreadCache();
}

// A name this thread has not registered lately, registered under the lock.
__attribute__((noinline)) int RegisterFileSlowly(cRecentFixedFile& recent, const char* file)
{
    bool fixedText = false;
    int index;
    {
        MemLockGuard guard(g_memLock);
        index = Manager().RegisterFile(file, &fixedText);
    }
    if (fixedText)
        recent = {file, index};
    return index;
}

// The file's entry, without the lock for a fixed name this thread registered lately.
inline int RegisterFileFrom(cThreadCache* cache, const char* file)
{
    if (!file)
        return kFileNameCapacity;
    cRecentFixedFile& recent =
        cache->recentFiles[(reinterpret_cast<std::uintptr_t>(file) >> 4) % kThreadRecentFileCount];
    if (recent.file == file)
        return recent.index;
    return RegisterFileSlowly(recent, file);
}

// An empty cache takes up to half its capacity from the pool, growing the pool at most once (the
// growth a single request would cause).
__attribute__((noinline)) void Refill(cClassCache& classCache, int classIndex)
{
    const int batch = CacheCapacity(classIndex) / 2;
    MemLockGuard guard(g_memLock);
    cMemoryPool& pool = Manager().pools[classIndex];
    classCache.blocks[classCache.count++] = pool.PopFree();
    while (classCache.count < batch && !pool.IsEmpty())
        classCache.blocks[classCache.count++] = pool.PopFree();
}

// A full cache gives its coldest half back to the pool.
__attribute__((noinline)) void Spill(cClassCache& classCache, int classIndex)
{
    const int half = classCache.count / 2;
    {
        MemLockGuard guard(g_memLock);
        cMemoryPool& pool = g_memoryManager->pools[classIndex];
        for (int i = 0; i < half; ++i)
            pool.PushFree(classCache.blocks[i]);
    }
    std::memmove(classCache.blocks, classCache.blocks + half, (classCache.count - half) * sizeof(cMemoryBlock*));
    classCache.count -= half;
}

inline void* AllocateFromCache(cThreadCache* cache, int classIndex, std::size_t size, const char* file, int line)
{
    const int fileIndex = RegisterFileFrom(cache, file);
    cClassCache& classCache = cache->classes[classIndex];
    if (classCache.count == 0)
        Refill(classCache, classIndex);
    cMemoryBlock* block = classCache.blocks[--classCache.count];
    block->size = static_cast<long long>(size);
    block->fileIndex = fileIndex;
    block->line = line;
    classCache.liveDelta.Add(1);
    classCache.bytesDelta.Add(static_cast<long long>(size));
    return StorageOf(block);
}

// A block already free changes nothing.
inline void FreeToCache(cThreadCache* cache, int classIndex, cMemoryBlock* block)
{
    if (block->size == -1)
        return;
    cClassCache& classCache = cache->classes[classIndex];
    classCache.liveDelta.Add(-1);
    classCache.bytesDelta.Add(-block->size);
    block->size = -1;
    block->fileIndex = -1;
    block->line = -1;
    if (classCache.count == CacheCapacity(classIndex))
        Spill(classCache, classIndex);
    classCache.blocks[classCache.count++] = block;
}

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
    const int classIndex = ClassIndex(static_cast<int>(size));
    if (classIndex < kCachedClassCount)
    {
        if (cThreadCache* cache = ThreadCache())
            return AllocateFromCache(cache, classIndex, size, file, line);
    }
    MemLockGuard guard(g_memLock);
    cMemoryManager& manager = Manager();
    const int fileIndex = manager.RegisterFile(file);
    cMemoryPool& pool = manager.pools[classIndex];
    cMemoryBlock* block = pool.PopFree();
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

// A pool block goes back to this thread's cache or its pool, one from above the largest class to the
// system heap. After shut-down nothing is taken back.
void Release(cMemoryBlock* block)
{
    if (g_shutDown.load(std::memory_order_acquire))
        return;
    // The owning pool is fixed for the block's life.
    cMemoryPool* pool = block->pool;
    if (!pool)
    {
        std::free(block);
        return;
    }
    const int classIndex = IndexOfPool(pool);
    if (classIndex < kCachedClassCount)
    {
        if (cThreadCache* cache = ThreadCache())
        {
            FreeToCache(cache, classIndex, block);
            return;
        }
    }
    MemLockGuard guard(g_memLock);
    pool->MarkFree(block);
}

// Usable bytes of a block: its class size, or the size a system heap block was made with.
std::size_t Capacity(const cMemoryBlock* block)
{
    return block->pool ? static_cast<std::size_t>(block->pool->blockSize) : static_cast<std::size_t>(block->size);
}

// A live block that keeps its place takes the new size, file and line; the change of size is
// counted where its class's figures are kept for this thread.
void ResizeInPlace(cMemoryBlock* block, std::size_t size, const char* file, int line)
{
    cThreadCache* cache = nullptr;
    if (block->pool && IndexOfPool(block->pool) < kCachedClassCount)
        cache = ThreadCache();
    if (cache)
    {
        const int fileIndex = RegisterFileFrom(cache, file);
        cache->classes[IndexOfPool(block->pool)].bytesDelta.Add(static_cast<long long>(size) - block->size);
        block->size = static_cast<long long>(size);
        block->fileIndex = fileIndex;
        block->line = line;
        return;
    }
    MemLockGuard guard(g_memLock);
    const int fileIndex = Manager().RegisterFile(file);
    if (block->pool)
    {
        block->pool->MarkLive(block, static_cast<long long>(size), fileIndex, line);
        return;
    }
    block->size = static_cast<long long>(size);
    block->fileIndex = fileIndex;
    block->line = line;
}

// pointer is not null. Null only when a move above the largest class cannot be served. A block never
// moves to a smaller class.
void* Reallocate(void* pointer, std::size_t size, const char* file, int line)
{
    cMemoryBlock* block = HeaderOf(pointer);
    if (size <= Capacity(block))
    {
        ResizeInPlace(block, size, file, line);
        return pointer;
    }
    void* moved = Allocate(size, file, line);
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
    Manager();
    g_shutDown.store(true, std::memory_order_release);
}

bool MemGetPoolInfo(int classIndex, cMemoryPoolInfo* info)
{
    if (classIndex < 0 || classIndex >= kPoolCount)
        return false;
    MemLockGuard guard(g_memLock);
    cMemoryManager& manager = Manager();
    const cMemoryPool& pool = manager.pools[classIndex];
    long long liveCount = pool.liveCount;
    long long bytesInUse = pool.bytesInUse;
    if (classIndex < kCachedClassCount)
    {
        for (const cThreadCache* cache = manager.threadCaches; cache; cache = cache->next)
        {
            liveCount += cache->classes[classIndex].liveDelta.Get();
            bytesInUse += cache->classes[classIndex].bytesDelta.Get();
        }
    }
    *info = {pool.blockSize, pool.blockCount, static_cast<int>(liveCount), bytesInUse};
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
