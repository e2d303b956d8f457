// One open file of the file system, held whole in memory. Opening reads the entire file into a buffer;
// reads and writes work on that buffer at a position; Flush writes the buffer back whole when it
// was changed, through a temporary file that replaces the old one only once it is complete, so a
// failed write leaves the file on disk as it was. The disk file is open only inside Open and Flush.
// A file is used by the thread that opened it alone.
//
// Reads never leave stale bytes behind: what a short read could not copy is zeroed and the read
// returns false. Text lines are written with CR LF; reading also takes a lone LF as a line end, so
// a file edited with a tool that writes Unix line ends reads line for line.
#pragma once

#include "base/String.h"

class cFS_File
{
public:
    cFS_File() = default;
    ~cFS_File();
    cFS_File(const cFS_File&) = delete;
    cFS_File& operator=(const cFS_File&) = delete;

    // Reads folder + "/" + name whole when it exists. A name that climbs out of its folder through
    // ".." is refused with a level-2 message: the file is then absent and not writable.
    void Open(const cString& folder, const cString& name);

    // The file was there when it was opened.
    bool Exists() const { return existsOnDisk; }
    // Writes are accepted: a file that did not exist, or one whose owner write bit is set.
    bool IsWritable() const { return writable; }
    int GetSize() const { return size; }
    bool Eof() const { return position >= size; }
    void Seek(int p) { position = p; }

    // Copies up to n bytes from the position and advances the position by n. False when the file
    // holds no data or fewer than n bytes remain; the part of destination not copied is zeroed.
    bool Read(void* destination, int n);
    // Read from offset.
    bool ReadAt(int offset, void* destination, int n);
    // Four bytes, little-endian; a short read gives false and the missing high bytes zero.
    bool ReadInt(int* out);
    // The bytes from the position up to the next LF, which is consumed and dropped with a CR right
    // before it: a line ends at CR LF or at a lone LF, a lone CR stays in the line, and the last line
    // may end without either. An empty result at the end of the file is told from an empty line by
    // Eof.
    cString ReadLine();

    // Writes n bytes at the position and advances it, growing the file as needed; a gap between the
    // old end and the position is zeroed. False, with nothing changed, when the file is not writable.
    bool Write(const void* source, int n);
    bool WriteInt(int v);
    // The other file's whole data, when it holds any.
    bool WriteFile(const cFS_File* other);
    // The text followed by CR LF.
    bool WriteLine(const cString& text);

    // Writes the data to disk when it changed since it was opened or last flushed. False when the write
    // failed: the old file stays, one level-2 line says so, and the data stays in memory. A failed
    // write is tried and reported again only after the next change, so closing the file does not
    // repeat it; until then Flush keeps answering false.
    bool Flush();

    // folder + "/" + name.
    cString GetPath() const;
    // Discards the content (no buffer, size 0), so that the writes that follow make up the whole new
    // file. The position stays.
    void Free();

private:
    bool writable = false;
    bool existsOnDisk = false;
    bool loaded = false;
    bool dirty = false;
    bool writeFailed = false;
    int size = 0;
    int position = 0;
    unsigned char* data = nullptr;
    cString folder = "<NULL>";
    cString name;
};
