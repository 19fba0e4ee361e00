#pragma once

namespace Orsk::FileManager {

// Told when an asynchronous copy out of the file cache has ended; called on the GUI thread,
// never from inside the cache's own call that started the copy.
class ICacheCopy {
public:
    virtual void OnCacheCopyFinished(bool success) = 0;
    virtual ~ICacheCopy() = default;
};

} // namespace Orsk::FileManager
