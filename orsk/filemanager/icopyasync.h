#pragma once

namespace Orsk::FileManager {

class CCopyAsync;

// The owner of a CCopyAsync: told on the GUI thread when the copy worker has ended, with
// the worker's result (0 copied). The copy object must not be deleted from within this call.
class ICopyAsync {
public:
    virtual void OnCopyDone(int result, CCopyAsync* copy) = 0;

protected:
    ~ICopyAsync() = default;
};

} // namespace Orsk::FileManager
