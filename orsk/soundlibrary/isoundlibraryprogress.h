#pragma once

namespace Orsk::SoundLibrary {

// Progress of the current batch of downloads: percent of the batch, and the share of the
// whole job (downloads and transfers to the instrument) that is download time. Called on
// either thread.
class ISoundLibraryProgress {
public:
    virtual void OnProgress(double percent, double downloadShare) = 0;

    virtual ~ISoundLibraryProgress() = default;
};

} // namespace Orsk::SoundLibrary
