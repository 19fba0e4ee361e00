#pragma once

class wxString;

namespace Orsk::FileManager::Util {

// The owner of a CTransferHelper hears of each library file that has arrived in the local
// cache, or failed to. Called on the sound library's worker thread: the owner only records the name and
// queues an event to itself, and transfers on the GUI thread.
class ITransferHelper {
public:
    // failed: the download did not bring the file, and its transfers are dropped.
    virtual void OnTransferReady(const wxString& name, bool failed) = 0;

protected:
    ~ITransferHelper() = default;
};

} // namespace Orsk::FileManager::Util
