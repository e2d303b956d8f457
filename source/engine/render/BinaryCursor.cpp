// Checked reading of binary files (see BinaryCursor.h).
#include "engine/render/BinaryCursor.h"

// The initialisers run in declaration order, so size is set before remaining copies it.
cBinaryCursor::cBinaryCursor(cFS_File* source) : file(source), size(source->GetSize()), remaining(size)
{
    file->Seek(0);
}

bool cBinaryCursor::Skip(int n)
{
    if (failed || n < 0 || n > remaining)
    {
        failed = true;
        return false;
    }
    remaining -= n;
    // The target is absolute: with size 100 and 60 bytes left after the skip, the file moves to
    // 40.
    file->Seek(size - remaining);
    return true;
}

bool cBinaryCursor::Read(void* destination, int n)
{
    if (failed || n < 0 || n > remaining)
    {
        failed = true;
        return false;
    }
    if (n > 0 && !file->Read(destination, n))
    {
        failed = true;
        return false;
    }
    remaining -= n;
    return true;
}

bool cBinaryCursor::ReadInt(int* out)
{
    *out = 0;
    unsigned char bytes[4];
    // The lowest byte comes first whatever the host's order: 01 02 00 00 gives 513.
    if (!Read(bytes, 4))
        return false;
    *out = static_cast<int>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<unsigned>(bytes[3]) << 24));
    return true;
}

bool cBinaryCursor::ReadCount(int* out, int recordBytes, int maximum)
{
    if (!ReadInt(out))
        return false;
    // In 32 bits, 153391690 records of 28 bytes would wrap to 24 and pass the check below, hence
    // the 64-bit product.
    const long long bytes = static_cast<long long>(*out) * recordBytes;
    if (*out < 0 || *out > maximum || bytes > remaining)
    {
        failed = true;
        return false;
    }
    return true;
}

bool cBinaryCursor::ReadFlag(bool* out)
{
    int value = 0;
    *out = false;
    if (!ReadInt(&value))
        return false;
    // Any other value fails the cursor for later reads too, and out stays false.
    if (value != 0 && value != 1)
    {
        failed = true;
        return false;
    }
    *out = value == 1;
    return true;
}
