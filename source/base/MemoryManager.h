// The memory manager: power-of-two size classes from 32 bytes to 64 MiB, every live block stamped with
// the source file and line that asked for it, freed blocks reused and never given back to the system.
// One lock makes it safe on every thread. It replaces the global new and delete.
//
// Every pointer it hands out is 16-byte aligned. Requests above the largest class (64 MiB) are served
// straight by the system heap and returned to it when freed. A negative size is a programming error: the
// program stops with a message on standard error. Built with ZARN_SYSTEM_ALLOCATOR, MemAlloc, MemRealloc
// and MemFree are plain malloc, realloc and free and the global new and delete stay the library's, so
// that memory checkers see every block as it was requested.
#pragma once

#include <cstddef>

// A block of at least size bytes, recorded as requested by file (a zero-terminated source-file name) at
// line. Never returns null.
void* MemAlloc(int size, const char* file, int line);
// Resizes a block from MemAlloc or MemRealloc keeping its first bytes; a null pointer behaves as
// MemAlloc. The block stays in place while its class still holds size.
void* MemRealloc(void* pointer, int size, const char* file, int line);
// Returns a block for reuse; null is accepted and changes nothing.
void MemFree(void* pointer);
// The file name's index in the table of 256 names (names longer than 255 bytes are kept by their first
// 255). A full table stores nothing and gives 256; so does a null name.
int MemRegisterFile(const char* file);
// The exponent of the smallest power of two >= n for n >= 2; 1 for n <= 1.
int MemSizeClass(int n);
// Runs at process exit (the manager registers it when it starts). The pools stay in place, since library
// code may still delete objects after it; from then on MemFree does nothing.
void MemShutdown();

// Read-only views of the manager's bookkeeping, for tests and diagnostics. Both return false, and leave
// the record untouched, when there is nothing to show (the system allocator build, a class index outside
// 0 (32-byte blocks) .. 21 (64 MiB)).
struct cMemoryPoolInfo
{
    int blockSize;        // usable bytes of each block of the class
    int blockCount;       // blocks the pool owns, live or free
    int liveCount;        // blocks handed out and not yet freed
    long long bytesInUse; // sum of the requested sizes of the live blocks
};
struct cMemoryBlockInfo
{
    int blockSize;  // the class size; 0 for a block straight from the system heap
    long long size; // requested size while live, -1 while free
    int fileIndex;  // index into the file table while live, -1 while free
    int line;       // requesting source line while live, -1 while free
};
bool MemGetPoolInfo(int classIndex, cMemoryPoolInfo* info);
// pointer: a block of the manager (MemAlloc, MemRealloc, new), live, or freed when it came from a pool
// (pool blocks stay readable).
bool MemGetBlockInfo(const void* pointer, cMemoryBlockInfo* info);

// Records the file and line of the object being made: `ZNEW cString("x")`.
void* operator new(std::size_t size, const char* file, int line);
void* operator new[](std::size_t size, const char* file, int line);
void operator delete(void* pointer, const char* file, int line) noexcept;
void operator delete[](void* pointer, const char* file, int line) noexcept;
#define ZNEW new (__FILE__, __LINE__)
