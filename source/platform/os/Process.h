// What the process asks of the system for itself and about other processes.
#pragma once

namespace platform
{

// From now on a write past the system's file-size limit fails (EFBIG) instead of ending the process
// with a signal, so the file layer's own failure path reports it and keeps the old file.
void IgnoreFileSizeSignal();
// Whether a process with that id is running now (for another user's too); false for ids below 1.
bool IsProcessRunning(int processId);

} // namespace platform
