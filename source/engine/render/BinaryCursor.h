// Reading a binary model or animation file field by field without trusting it: every read and every
// count is checked against the bytes that remain, so a truncated or damaged file is told apart from a
// complete one before anything is built from it. Once a read fails the cursor stays failed.
#pragma once

#include "engine/core/FS_File.h"

class cBinaryCursor
{
public:
    // Reads from the start of the opened file.
    explicit cBinaryCursor(cFS_File* file);

    // n bytes into destination; false (and the cursor failed) when fewer remain.
    bool Read(void* destination, int n);
    // Passes over n bytes; false (failed) when fewer remain.
    bool Skip(int n);
    bool ReadInt(int* out);
    // A count of records of recordBytes each that must lie in 0 .. maximum and fit in the bytes
    // that remain; false (failed) otherwise.
    bool ReadCount(int* out, int recordBytes, int maximum);
    // A flag that must be 0 or 1.
    bool ReadFlag(bool* out);

    int Remaining() const { return remaining; }
    bool Failed() const { return failed; }

private:
    cFS_File* file;
    int size;
    int remaining;
    bool failed = false;
};
