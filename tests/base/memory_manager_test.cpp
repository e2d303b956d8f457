/*
 * Checks the memory manager through its public functions: tests request, resize and free blocks,
 * then compare the block and pool records with figures worked out beforehand. The pools live as
 * long as the process and other code allocates from them too, so pool tests measure changes
 * against a snapshot taken at their start, not absolute counts. Tests that read pool records skip
 * themselves, or leave out those checks, when the system heap serves every block. The last tests
 * repeat the accounting with several threads.
 */
#include "base/MemoryManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{

#if ZARN_SYSTEM_ALLOCATOR
constexpr bool kSystemAllocator = true;
#else
constexpr bool kSystemAllocator = false;
#endif

// Tests of the pools' bookkeeping have nothing to look at when the system heap serves every block.
#define REQUIRE_POOLS()                                                                                      \
    if (kSystemAllocator)                                                                                    \
    GTEST_SKIP() << "built with the system allocator"

// 2^26 bytes, the largest request a pool serves; one byte more goes to the system heap.
constexpr int kLargestClass = 64 * 1024 * 1024;

// Pool index for a request: pool 0 holds 32-byte blocks and each further pool doubles the size.
// 100 bytes has size class 7 and 32 bytes has 5, so the index is 2; requests below 32 bytes would
// come out negative and are clamped to 0.
int ClassOf(int size)
{
    return std::max(0, MemSizeClass(size) - MemSizeClass(32));
}

// A failed query marks the test as failed but does not stop it, so the caller carries on with
// whatever the record then holds.
cMemoryPoolInfo PoolOf(int classIndex)
{
    cMemoryPoolInfo info{};
    EXPECT_TRUE(MemGetPoolInfo(classIndex, &info));
    return info;
}

// Also called on pool blocks already freed, whose record must still be readable and show size -1.
cMemoryBlockInfo BlockOf(const void* pointer)
{
    cMemoryBlockInfo info{};
    EXPECT_TRUE(MemGetBlockInfo(pointer, &info));
    return info;
}

bool IsAligned16(const void* pointer)
{
    return reinterpret_cast<std::uintptr_t>(pointer) % 16 == 0;
}

TEST(MemoryManager, SizeClassArithmetic)
{
    // The class is the smallest k, at least 1, with 2^k >= n: 32 gives 5, 33 needs 64 and gives 6.
    // Negative sizes, zero and INT_MAX pin down both ends of the range.
    const struct
    {
        int n, sizeClass;
    } cases[] = {{INT_MIN + 1, 1}, {-5, 1}, {0, 1}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3},
                 {32, 5},          {33, 6}, {4096, 12}, {4097, 13}, {kLargestClass, 26}, {INT_MAX, 31}};
    for (const auto& c : cases)
        EXPECT_EQ(MemSizeClass(c.n), c.sizeClass) << "n = " << c.n;
}

TEST(MemoryManager, RequestTakesTheSmallestClassThatHoldsIt)
{
    // GTEST_SKIP returns from the enclosing function, so the macro has to stand in the test body
    // itself, ahead of the first look at a pool.
    REQUIRE_POOLS();
    // The record keeps both figures apart: 4097 bytes sit in an 8192-byte block, yet size still
    // reads 4097. A request for 0 bytes also gets a real 32-byte block.
    const struct
    {
        int size, blockSize;
    } cases[] = {{0, 32},      {1, 32},      {32, 32},     {33, 64},
                 {64, 64},     {4096, 4096}, {4097, 8192}, {kLargestClass, kLargestClass}};
    for (const auto& c : cases)
    {
        void* block = MemAlloc(c.size, __FILE__, __LINE__);
        EXPECT_EQ(BlockOf(block).blockSize, c.blockSize) << "size = " << c.size;
        EXPECT_EQ(BlockOf(block).size, c.size);
        MemFree(block);
    }
}

// A class few other tests touch (1 MiB blocks), so the pool starts small.
TEST(MemoryManager, PoolDoublesWhenFullAndReusesFreedBlocks)
{
    REQUIRE_POOLS();
    const int size = 1 << 20;
    const int classIndex = ClassOf(size);
    std::vector<void*> live;
    for (int i = 0; i < 5; ++i)
    {
        const cMemoryPoolInfo before = PoolOf(classIndex);
        live.push_back(MemAlloc(size, __FILE__, __LINE__));
        const cMemoryPoolInfo after = PoolOf(classIndex);
        // A pool with a spare block keeps its count, an empty one gets its first block, a full one
        // doubles. Starting from nothing, the five requests see 1, 2, 4, 4 and 8 blocks.
        const int expectedCount = before.liveCount < before.blockCount ? before.blockCount
                                  : before.blockCount == 0             ? 1
                                                                       : 2 * before.blockCount;
        EXPECT_EQ(after.blockCount, expectedCount) << "allocation " << i;
        EXPECT_EQ(after.liveCount, before.liveCount + 1);
    }

    // A freed block is the next one of its class handed out.
    void* last = live.back();
    MemFree(last);
    EXPECT_EQ(BlockOf(last).size, -1);
    // Seven bytes less than 1 MiB still rounds up to the 1 MiB class, so the request can take the
    // block just freed.
    void* again = MemAlloc(size - 7, __FILE__, __LINE__);
    EXPECT_EQ(again, last);
    live.back() = again;

    // Steady state: freeing and requesting again costs no growth.
    const int blockCount = PoolOf(classIndex).blockCount;
    // Each round frees one block before it asks for one, so no more than five are live at once and
    // the pool has no reason to grow. The fixed seed makes the order repeatable.
    std::mt19937 random(7);
    for (int i = 0; i < 200; ++i)
    {
        void*& slot = live[random() % live.size()];
        MemFree(slot);
        slot = MemAlloc(size, __FILE__, __LINE__);
    }
    EXPECT_EQ(PoolOf(classIndex).blockCount, blockCount);
    for (void* block : live)
        MemFree(block);
}

TEST(MemoryManager, CountersFollowTheLiveBlocks)
{
    REQUIRE_POOLS();
    const int classIndex = ClassOf(100); // 128-byte blocks
    const cMemoryPoolInfo start = PoolOf(classIndex);
    std::vector<void*> blocks;
    long long bytes = 0;
    // Sizes 65, 74 and so on up to 128 all fall in the 128-byte class: eight blocks, 772 bytes in
    // total.
    for (int size = 65; size <= 128; size += 9)
    {
        blocks.push_back(MemAlloc(size, __FILE__, __LINE__));
        bytes += size;
    }
    cMemoryPoolInfo now = PoolOf(classIndex);
    EXPECT_EQ(now.liveCount, start.liveCount + static_cast<int>(blocks.size()));
    EXPECT_EQ(now.bytesInUse, start.bytesInUse + bytes);

    // Resizing in place replaces the recorded size; freeing twice takes the block out once.
    blocks[0] = MemRealloc(blocks[0], 70, __FILE__, __LINE__); // was 65
    MemFree(blocks[1]);
    MemFree(blocks[1]); // was 74
    MemFree(nullptr);
    now = PoolOf(classIndex);
    EXPECT_EQ(now.liveCount, start.liveCount + static_cast<int>(blocks.size()) - 1);
    // The 5 is the growth from 65 to 70 and the 74 is the block freed, taken off once despite two
    // calls: 772 + 5 - 74 = 703 bytes above the start. Freeing null changes nothing.
    EXPECT_EQ(now.bytesInUse, start.bytesInUse + bytes + 5 - 74);

    for (size_t i = 0; i < blocks.size(); ++i)
    {
        if (i != 1)
            MemFree(blocks[i]);
    }
    now = PoolOf(classIndex);
    EXPECT_EQ(now.liveCount, start.liveCount);
    EXPECT_EQ(now.bytesInUse, start.bytesInUse);
}

TEST(MemoryManager, ReallocStaysWhileTheClassHoldsTheSizeAndMovesOtherwise)
{
    REQUIRE_POOLS();
    const char* file = "realloc_caller.cpp";
    // 100 bytes live in a 128-byte block, so 50 and 128 stay while 129 moves; shrinking never
    // moves to a smaller class here. The larger cases cross from pool to system heap, shrink a
    // system block in place, and grow one, which moves it.
    const struct
    {
        int from, to;
        bool moves;
    } cases[] = {{100, 50, false},
                 {100, 128, false},
                 {100, 129, true},
                 {100, kLargestClass + 1, true},
                 {kLargestClass + 16, 100, false},
                 {kLargestClass + 16, kLargestClass + 4096, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        unsigned char* old = static_cast<unsigned char*>(MemAlloc(c.from, __FILE__, __LINE__));
        // Only the bytes common to both sizes must survive the resize, so only these are filled
        // and compared.
        const int kept = std::min(c.from, c.to);
        for (int i = 0; i < kept; ++i)
            old[i] = static_cast<unsigned char>(i * 7);
        // Read before the resize, because a system block that moves has no record to look up
        // afterwards. A blockSize of 0 marks such a block.
        const bool oldInPool = BlockOf(old).blockSize != 0;

        unsigned char* resized = static_cast<unsigned char*>(MemRealloc(old, c.to, file, 4242));
        EXPECT_EQ(resized != old, c.moves);
        const cMemoryBlockInfo info = BlockOf(resized);
        EXPECT_EQ(info.size, c.to);
        // The block now carries the file and line of the resize, not those of the first request.
        EXPECT_EQ(info.fileIndex, MemRegisterFile(file));
        EXPECT_EQ(info.line, 4242);
        bool same = true;
        for (int i = 0; i < kept; ++i)
            same = same && resized[i] == static_cast<unsigned char>(i * 7);
        EXPECT_TRUE(same);
        if (c.moves && oldInPool)
        {
            EXPECT_EQ(BlockOf(old).size, -1);
        }
        MemFree(resized);
    }

    // Resizing null acts as a new request: 40 bytes take a 64-byte block.
    void* fresh = MemRealloc(nullptr, 40, file, 7);
    EXPECT_EQ(BlockOf(fresh).blockSize, 64);
    EXPECT_EQ(BlockOf(fresh).size, 40);
    MemFree(fresh);
}

// A name in the program's writable data, not among its constant texts.
char g_writableName[] = "memory_manager_test/writable.cpp";

TEST(MemoryManager, FileTableKeepsEachNameOnceUpTo256)
{
    // One buffer is used for two names on purpose: the table must compare text, since neither an
    // equal address proves an equal name nor a different address a different one.
    std::string name = "memory_manager_test/first.cpp";
    const int first = MemRegisterFile(name.c_str());
    ASSERT_LT(first, 256);
    EXPECT_EQ(MemRegisterFile(std::string(name).c_str()), first); // equal bytes elsewhere
    name.back() = 'h';                                             // other bytes at the same address
    const int changed = MemRegisterFile(name.c_str());
    EXPECT_NE(changed, first);
    // The same check for a global array, whose address stays fixed while its text changes. The old
    // text must still lead to the old index, so the table cannot depend on the caller's buffer
    // keeping its contents.
    const int writable = MemRegisterFile(g_writableName);
    g_writableName[0] = 'M';
    const int rewritten = MemRegisterFile(g_writableName);
    EXPECT_NE(rewritten, writable);
    EXPECT_EQ(MemRegisterFile("memory_manager_test/writable.cpp"), writable);
    const std::string longName(300, 'x');
    const int longIndex = MemRegisterFile(longName.c_str());
    EXPECT_EQ(MemRegisterFile(longName.c_str()), longIndex);
    EXPECT_EQ(MemRegisterFile(nullptr), 256);

    // Fill the rest of the table: new names take consecutive entries, then 256 and nothing is stored.
    int previous = std::max({changed, longIndex, rewritten});
    // Ends when the table reports 256, the index for no entry. Nothing here empties the table
    // again, so later tests may get 256 for a new name; they compare with MemRegisterFile, which
    // then gives 256 as well.
    for (int n = 0;; ++n)
    {
        const int index = MemRegisterFile(("memory_manager_test/fill" + std::to_string(n)).c_str());
        if (index == 256)
            break;
        ASSERT_EQ(index, previous + 1);
        previous = index;
    }
    EXPECT_EQ(previous, 255);
    EXPECT_EQ(MemRegisterFile("memory_manager_test/late.cpp"), 256);
    EXPECT_EQ(MemRegisterFile("memory_manager_test/late.cpp"), 256);
    EXPECT_EQ(MemRegisterFile("memory_manager_test/first.cpp"), first);
}

// Three bytes with an alignment of 1, so a 16-byte aligned address can only come from the
// allocator, not from the needs of the type.
struct Odd
{
    char bytes[3];
};

TEST(MemoryManager, EveryNewIs16ByteAligned)
{
    std::vector<void*> blocks;
    std::vector<char*> arrays;
    std::vector<Odd*> objects;
    // Sizes 1 to 600, and up to 1800 after the resize, cross several classes through each way of
    // allocating. The lists are kept apart because each kind must be released by its own
    // counterpart.
    for (int size = 1; size <= 600; ++size)
    {
        arrays.push_back(new char[size]);
        arrays.push_back(new (std::nothrow) char[size]);
        arrays.push_back(ZNEW char[size]);
        blocks.push_back(MemAlloc(size, __FILE__, __LINE__));
        blocks.back() = MemRealloc(blocks.back(), size * 3, __FILE__, __LINE__);
        objects.push_back(new Odd);
        objects.push_back(ZNEW Odd);
    }
    // Counted first and checked once, so a broken allocator gives one failure instead of
    // thousands.
    int misaligned = 0;
    for (void* block : blocks)
        misaligned += !IsAligned16(block);
    for (char* array : arrays)
        misaligned += !IsAligned16(array);
    for (Odd* object : objects)
        misaligned += !IsAligned16(object);
    EXPECT_EQ(misaligned, 0);
    for (void* block : blocks)
        MemFree(block);
    for (char* array : arrays)
        delete[] array;
    for (Odd* object : objects)
        delete object;
}

struct Recorded
{
    int value = 5;
};

// Plain new, new of the standard library's containers and ZNEW all take blocks of the pools.
TEST(MemoryManager, NewAndDeleteGoThroughTheManager)
{
    REQUIRE_POOLS();
    int* plain = new int(7);
    EXPECT_EQ(BlockOf(plain).blockSize, 32);
    EXPECT_EQ(BlockOf(plain).size, static_cast<long long>(sizeof(int)));
    EXPECT_EQ(BlockOf(plain).fileIndex, 256); // no name given
    // Taken while plain is still live, so both later checks expect one less.
    const int liveBefore = PoolOf(0).liveCount;
    delete plain;
    EXPECT_EQ(PoolOf(0).liveCount, liveBefore - 1);

    // With a 4-byte int this takes 40 bytes, a 64-byte block from pool 1, so the live vector does
    // not disturb the count of pool 0 checked at the end.
    std::vector<int> numbers(10);
    EXPECT_EQ(BlockOf(numbers.data()).size, static_cast<long long>(10 * sizeof(int)));

    // The ZNEW must stay on the line directly below this one, as the expected number is counted
    // from here; a line put between them breaks the test.
    const int line = __LINE__ + 1;
    Recorded* made = ZNEW Recorded;
    const cMemoryBlockInfo info = BlockOf(made);
    EXPECT_EQ(info.fileIndex, MemRegisterFile(__FILE__));
    EXPECT_EQ(info.line, line);
    delete made;
    EXPECT_EQ(PoolOf(0).liveCount, liveBefore - 1);
}

TEST(MemoryManager, RequestsAboveTheLargestClassUseTheSystemHeap)
{
    const int classIndex = ClassOf(kLargestClass);
    // Queried directly, with the result unchecked, because this test also runs with the system
    // allocator; the figures are compared only when there are pools.
    cMemoryPoolInfo before{};
    MemGetPoolInfo(classIndex, &before);

    char* large = static_cast<char*>(MemAlloc(kLargestClass + 1, __FILE__, __LINE__));
    ASSERT_NE(large, nullptr);
    EXPECT_TRUE(IsAligned16(large));
    // The first and last bytes are written to show that the whole length is usable: index
    // kLargestClass is the last of kLargestClass + 1 bytes.
    large[0] = 1;
    large[kLargestClass] = 2;
    char* array = new char[kLargestClass + 100];
    array[kLargestClass + 99] = 3;
    if (!kSystemAllocator)
    {
        EXPECT_EQ(BlockOf(large).blockSize, 0);
        EXPECT_EQ(BlockOf(large).size, kLargestClass + 1);
        EXPECT_EQ(BlockOf(array).blockSize, 0);
        EXPECT_EQ(PoolOf(classIndex).blockCount, before.blockCount);

        // operator new takes sizes an int cannot hold; they take the same path.
        const std::size_t huge = std::size_t(INT_MAX) + 1;
        // The size, 2147483648, is formed in size_t because the sum would overflow an int. Its
        // record must hold it as a long long without cutting it short.
        char* hugeBlock = static_cast<char*>(::operator new(huge));
        hugeBlock[0] = 1;
        hugeBlock[huge - 1] = 2;
        EXPECT_EQ(BlockOf(hugeBlock).size, static_cast<long long>(huge));
        ::operator delete(hugeBlock);
    }
    MemFree(large);
    delete[] array;
}

TEST(MemoryManagerDeathTest, NegativeSizeIsFatal)
{
    // The statement runs in a child process, so the abort does not end the test program. The
    // pattern is a regular expression matched against the error output, hence the escaped
    // brackets; it also requires the caller's file and line.
    EXPECT_DEATH(MemAlloc(-1, "caller.cpp", 12), "negative size \\(-1\\) from caller.cpp:12");
    EXPECT_DEATH(MemRealloc(nullptr, -8, "caller.cpp", 13), "negative size");
}

TEST(MemoryManagerDeathTest, FreeAfterShutdownDoesNothing)
{
    REQUIRE_POOLS();
    // The shutdown happens in a child process and leaves the pools of the other tests alone. Exit
    // code 0 needs both signs that the late free was ignored: the block still records 100 bytes
    // instead of -1, and the next request gets another block. Requests and record lookups must
    // therefore still work after MemShutdown.
    EXPECT_EXIT(
        {
            void* block = MemAlloc(100, __FILE__, __LINE__);
            MemShutdown();
            MemFree(block);
            void* later = MemAlloc(100, __FILE__, __LINE__);
            std::exit(BlockOf(block).size == 100 && later != block ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Two threads allocate, resize and free at once; each fills its blocks with its own byte and checks it
// is still there, so two threads handed the same block, or a block handed out twice, show.
TEST(MemoryManagerThread, TwoThreadStress)
{
    const int classIndex = ClassOf(200);
    cMemoryPoolInfo before{};
    MemGetPoolInfo(classIndex, &before);

    auto work = [](unsigned char tag, int* corrupted) {
        struct Slot
        {
            unsigned char* data = nullptr;
            int size = 0;
        };
        // Belongs to one thread alone, so the threads share nothing but the allocator itself.
        std::vector<Slot> slots(256);
        std::mt19937 random(tag);
        auto intact = [tag](const Slot& slot) {
            for (int i = 0; i < slot.size; ++i)
            {
                if (slot.data[i] != tag)
                    return false;
            }
            return true;
        };
        for (int i = 0; i < 20000; ++i)
        {
            Slot& slot = slots[random() % slots.size()];
            // 1 to 400 bytes span the classes from 32 to 512, so resizes both stay in place and
            // move.
            const int size = 1 + static_cast<int>(random() % 400);
            // Checked before the slot is touched, so damage done since its last use is counted
            // before new bytes cover it.
            if (slot.data && !intact(slot))
                ++*corrupted;
            // An empty slot is filled; a used one is resized or freed with about equal chance.
            if (!slot.data)
                slot.data = static_cast<unsigned char*>(MemAlloc(size, __FILE__, __LINE__));
            else if (random() % 2)
            {
                slot.data = static_cast<unsigned char*>(MemRealloc(slot.data, size, __FILE__, __LINE__));
                // After a resize only the smaller of the two sizes is defined; going from 100 to
                // 300 bytes, the last 200 hold no tag yet.
                if (!intact({slot.data, std::min(slot.size, size)}))
                    ++*corrupted;
            }
            else
            {
                MemFree(slot.data);
                slot.data = nullptr;
                slot.size = 0;
                // Skips the fill below, which would otherwise write through the null pointer.
                continue;
            }
            std::memset(slot.data, tag, size);
            slot.size = size;
        }
        for (Slot& slot : slots)
        {
            if (slot.data && !intact(slot))
                ++*corrupted;
            MemFree(slot.data);
        }
    };
    // One counter for each thread, read only after the joins, so counting needs no lock.
    int corruptedA = 0;
    int corruptedB = 0;
    // The two tags differ in every bit, so a byte written by the other thread cannot pass as one's
    // own.
    std::thread a(work, static_cast<unsigned char>(0xA5), &corruptedA);
    std::thread b(work, static_cast<unsigned char>(0x5A), &corruptedB);
    a.join();
    b.join();
    EXPECT_EQ(corruptedA, 0);
    EXPECT_EQ(corruptedB, 0);
    if (!kSystemAllocator)
    {
        EXPECT_EQ(PoolOf(classIndex).liveCount, before.liveCount);
        EXPECT_EQ(PoolOf(classIndex).bytesInUse, before.bytesInUse);
    }
}

// Blocks made on one thread and freed on another: each thread keeps the free blocks in its own cache,
// and the figures of the class stay exact while the threads live and after they have ended.
TEST(MemoryManagerThread, BlocksFreedOnAnotherThreadKeepTheFiguresExact)
{
    REQUIRE_POOLS();
    const int classIndex = ClassOf(300); // 512-byte blocks
    const cMemoryPoolInfo before = PoolOf(classIndex);
    const int count = 1000;
    std::vector<void*> blocks(count);
    // Counts four lines down to the MemAlloc in the loop; adding or removing a line between here
    // and there breaks the line check below.
    const int line = __LINE__ + 4;
    std::thread maker([&] {
        for (int i = 0; i < count; ++i)
        {
            blocks[i] = MemAlloc(300 + i % 7, __FILE__, line);
            std::memset(blocks[i], 0x3C, 300);
        }
    });
    maker.join();
    // Sizes run from 300 to 306 in turn, 302997 bytes over the 1000 blocks. The maker has ended by
    // now, so its share of the figures must have outlived it.
    long long bytes = 0;
    for (int i = 0; i < count; ++i)
        bytes += 300 + i % 7;
    cMemoryPoolInfo now = PoolOf(classIndex);
    EXPECT_EQ(now.liveCount, before.liveCount + count);
    EXPECT_EQ(now.bytesInUse, before.bytesInUse + bytes);
    EXPECT_EQ(BlockOf(blocks[5]).fileIndex, MemRegisterFile(__FILE__));
    EXPECT_EQ(BlockOf(blocks[5]).line, line);
    EXPECT_TRUE(IsAligned16(blocks[5]));

    // Freed by a second thread that is still running while the figures are read.
    std::atomic<bool> freed{false};
    // Holds the second thread alive after its frees, so the figures are read while the blocks may
    // still sit in its cache.
    std::atomic<bool> done{false};
    std::thread freer([&] {
        for (void* block : blocks)
            MemFree(block);
        freed = true;
        while (!done)
            std::this_thread::yield();
    });
    // Once freed reads true, all the frees made before it was set are visible to this thread.
    while (!freed)
        std::this_thread::yield();
    now = PoolOf(classIndex);
    EXPECT_EQ(now.liveCount, before.liveCount);
    EXPECT_EQ(now.bytesInUse, before.bytesInUse);
    EXPECT_EQ(BlockOf(blocks[5]).size, -1);
    // Must come before the join, as the thread spins until it is set. The checks above are
    // EXPECTs, which do not return early, so this line and the join are reached even when one
    // fails.
    done = true;
    freer.join();

    // Its cache went back to the pool: the blocks serve this thread without growing the pool.
    const int blockCount = PoolOf(classIndex).blockCount;
    // 400 bytes need the same 512-byte class, so the 1000 blocks just given back are enough. If an
    // ended thread kept them, the pool would have to grow.
    for (void*& block : blocks)
        block = MemAlloc(400, __FILE__, __LINE__);
    EXPECT_EQ(PoolOf(classIndex).blockCount, blockCount);
    for (void* block : blocks)
        MemFree(block);
    EXPECT_EQ(PoolOf(classIndex).liveCount, before.liveCount);
}

} // namespace
