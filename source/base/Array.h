// The engine's growable sequence. Elements are plain values held in one buffer from the memory manager
// and moved and compared as raw bytes; no element constructor or destructor ever runs, so an array of
// pointers does not own what they point to. The buffer grows in steps of 16 elements (16, 32, 48, ...),
// never by doubling, and only Clear gives it back. Index -1 means the last element when removing and
// the end when inserting. Indices are not checked: callers keep 0 <= index < count.
// No lock: one user at a time, or under the lock of the structure that holds the array.
#pragma once

#include "base/MemoryManager.h"
#include "base/Sortable.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>

template <typename T>
class cArray
{
    static_assert(std::is_trivially_copyable_v<T>, "cArray moves its elements as raw bytes");

public:
    cArray() = default;
    cArray(const cArray&) = delete;
    cArray& operator=(const cArray&) = delete;
    ~cArray() { Clear(); }

    int GetCount() const { return count; }
    int GetAllocatedBytes() const { return allocatedBytes; }
    T* GetData() { return data; }
    const T* GetData() const { return data; }
    T& operator[](int i) { return data[i]; }
    const T& operator[](int i) const { return data[i]; }
    T* begin() { return data; }
    T* end() { return data + count; }
    const T* begin() const { return data; }
    const T* end() const { return data + count; }

    // Appends the element and returns its index.
    int Add(const T& element)
    {
        const T copy = element; // element may live in the buffer that is about to move
        Reserve(count + 1);
        data[count] = copy;
        return count++;
    }

    // Stores the element at index (-1: the end), moving the elements from index on up by one.
    void Insert(int index, const T& element)
    {
        const T copy = element;
        if (index == -1)
            index = count;
        Reserve(count + 1);
        ++count;
        if (index < count - 1)
            std::memmove(static_cast<void*>(data + index + 1), data + index, (count - 1 - index) * sizeof(T));
        data[index] = copy;
    }

    // Removes the element at index (-1: the last one); the buffer is kept.
    void RemoveAt(int index)
    {
        if (index == -1)
            index = count - 1;
        if (index < count - 1)
            std::memmove(static_cast<void*>(data + index), data + index + 1, (count - 1 - index) * sizeof(T));
        --count;
    }

    // The index of the last element with the same bytes, or -1.
    int FindLast(const T& element) const
    {
        for (int i = count - 1; i >= 0; --i)
        {
            if (std::memcmp(static_cast<const void*>(data + i), static_cast<const void*>(&element), sizeof(T)) == 0)
                return i;
        }
        return -1;
    }

    // Removes every element with the same bytes and returns how many there were.
    int RemoveAll(const T& element)
    {
        const T copy = element;
        int removed = 0;
        for (int i = FindLast(copy); i >= 0; i = FindLast(copy))
        {
            RemoveAt(i);
            ++removed;
        }
        return removed;
    }

    // Makes room for n elements and sets the count to n; new elements hold whatever the buffer holds.
    void SetSize(int n)
    {
        if (n < 0)
            n = 0;
        Reserve(n);
        count = n;
    }

    // Releases the buffer.
    void Clear()
    {
        if (data == nullptr)
            return;
        MemFree(data);
        data = nullptr;
        count = 0;
        allocatedBytes = 0;
    }

    // For an array that lives on the heap: empties it and releases the array itself.
    void Delete()
    {
        SetSize(0);
        Clear();
        delete this;
    }

    // For arrays of pointers to sortable objects. Both are exchange sorts with a fixed treatment of
    // equal keys that layers and interface items rely on; they use the float keys when the first
    // element does, else the integer keys.
    // Ascending: pairs i < j are swapped when key(j) <= key(i) (float keys: unless key(i) < key(j), so
    // NaN swaps). Equal keys do not keep their order: a run of them with nothing moving through it
    // comes out reversed.
    void Sort() { ExchangeSort(false); }
    // Descending: pairs i < j are swapped when key(j) > key(i). Equal keys and NaN are never swapped
    // with each other, though exchanges of other elements may still reorder equal keys.
    void SortDescending() { ExchangeSort(true); }

private:
    // Every buffer is recorded under this header and this line, not under the caller's.
    static constexpr int BufferLine = 257;
    static constexpr int GrowBy = 16;
    static constexpr int MinimumElements = 16;

    // Grows the buffer to hold n elements, rounded up to the grow step and at least 16; never shrinks.
    void Reserve(int n)
    {
        if (n == 0)
            return;
        long long elements = (static_cast<long long>(n) + GrowBy - 1) / GrowBy * GrowBy;
        if (elements < MinimumElements)
            elements = MinimumElements;
        const long long bytes = elements * static_cast<long long>(sizeof(T));
        if (bytes <= allocatedBytes)
            return;
        if (bytes > 0x7FFFFFFF)
        {
            std::fprintf(stderr, "cArray: %d elements of %d bytes exceed the addressable size\n", n,
                static_cast<int>(sizeof(T)));
            std::abort();
        }
        data = static_cast<T*>(MemRealloc(data, static_cast<int>(bytes), __FILE__, BufferLine));
        allocatedBytes = static_cast<int>(bytes);
    }

    void ExchangeSort(bool descending)
    {
        static_assert(std::is_pointer_v<T> && std::is_base_of_v<cSortable, std::remove_pointer_t<T>>,
            "Sort and SortDescending order arrays of pointers to sortable objects");
        if (count == 0)
            return;
        const bool floatKeys = static_cast<const cSortable*>(data[0])->useFloatKey;
        for (int i = 0; i < count - 1; ++i)
        {
            for (int j = i + 1; j < count; ++j)
            {
                const cSortable* first = data[i];
                const cSortable* second = data[j];
                bool swap;
                if (descending)
                    swap = floatKeys ? second->floatKey > first->floatKey : second->intKey > first->intKey;
                else
                    swap = floatKeys ? !(first->floatKey < second->floatKey) : second->intKey <= first->intKey;
                if (swap)
                    std::swap(data[i], data[j]);
            }
        }
    }

    int count = 0;
    int allocatedBytes = 0;
    T* data = nullptr;
};
