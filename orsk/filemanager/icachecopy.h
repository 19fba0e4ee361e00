#pragma once

namespace Orsk::FileManager {

// Told, on the GUI thread, when an asynchronous copy out of the file cache has ended.
class ICacheCopy {
public:
    virtual void OnCacheCopyFinished(bool success) = 0;
    virtual ~ICacheCopy() = default;
};

} // namespace Orsk::FileManager
