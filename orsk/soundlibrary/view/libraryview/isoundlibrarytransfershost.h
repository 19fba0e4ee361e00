#pragma once

namespace Orsk::SoundLibrary::View {

// What the library's transfers need of the window that owns them.
class ISoundLibraryTransfersHost {
public:
    // On the library's worker thread: downloads that transfers wait for have arrived. The
    // host only queues this to its own GUI thread, where it then calls
    // CSoundLibraryTransfers::TransferReady.
    virtual void QueueTransfersReady() = 0;

protected:
    ~ISoundLibraryTransfersHost() = default;
};

} // namespace Orsk::SoundLibrary::View
