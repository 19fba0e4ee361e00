#pragma once

namespace Orsk::FileSystem {

// Whether a file saved durably waits for the disk before it counts as saved. The program
// always waits: a crash or a power cut then leaves the old file or the new one whole. The
// test programs, whose files live in scratch folders nobody keeps, skip the waiting: a
// whole session there saves many files, and each sync waited on a disk the other tests
// share, longer than the test ran otherwise.
enum ESyncPolicy {
    SYNC_TO_DISK,
    SYNC_SKIPPED,
};

// For the whole process; set before any file is saved.
void SetSyncPolicy(ESyncPolicy policy);
ESyncPolicy GetSyncPolicy();

// fsync of the descriptor, under the policy: 0 when the data reached the disk or the policy
// skips it, -1 with errno set when the disk refused.
int SyncFile(int descriptor);
// syncfs of the file system the descriptor is on, under the policy, as SyncFile.
int SyncFileSystem(int descriptor);
// Asks the disk to start writing the descriptor's data back, under the policy: a head start
// for a later SyncFile.
void StartWriteBack(int descriptor);

} // namespace Orsk::FileSystem
