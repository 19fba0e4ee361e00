/*
 * Routes disk syncs through one process-wide switch that is read anew at each call; when skipping,
 * the descriptor is not touched.
 */
#include "orsk/filesystem/atomic/syncpolicy.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>

namespace Orsk::FileSystem {

namespace {

std::atomic<ESyncPolicy> g_policy{SYNC_TO_DISK};

bool Skipped() { return g_policy.load(std::memory_order_relaxed) == SYNC_SKIPPED; }

} // namespace

void SetSyncPolicy(ESyncPolicy policy) { g_policy.store(policy, std::memory_order_relaxed); }

ESyncPolicy GetSyncPolicy() { return g_policy.load(std::memory_order_relaxed); }

int SyncFile(int descriptor) { return Skipped() ? 0 : ::fsync(descriptor); }

int SyncFileSystem(int descriptor) { return Skipped() ? 0 : ::syncfs(descriptor); }

void StartWriteBack(int descriptor)
{
    // Offset 0 with length 0 means the whole file. The result is dropped, as this is only a hint.
    if (!Skipped())
        ::sync_file_range(descriptor, 0, 0, SYNC_FILE_RANGE_WRITE);
}

} // namespace Orsk::FileSystem
