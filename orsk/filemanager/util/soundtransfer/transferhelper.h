#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/util/soundtransfer/transferentry.h"
#include "orsk/soundlibrary/isoundlibrarylistener.h"

namespace Orsk::SoundLibrary {
class CSoundLibrary;
}

namespace Orsk::FileManager::Util {

class ITransferHelper;

// The queue between downloads of the online sound library, which end on its worker thread,
// and the transfers of their files into the instrument, which start on the GUI thread. The
// owner requests downloads and queues where each file has to go; the helper records which
// downloads are pending, done and failed, tells the owner of each that ended, and hands
// out the queued transfers whose files are in the library's cache.
//
// The helper's lock guards its lists only; it is never held while the helper calls the
// sound library or the owner. When the helper goes (a view closes, the instrument
// disconnects) its downloads go on without it: none of them calls it afterwards. Everything
// but OnDownloadFinished is called on the GUI thread.
class CTransferHelper final : public SoundLibrary::ISoundLibraryListener {
public:
    // library: null for the process-wide one. The owner may be null.
    explicit CTransferHelper(ITransferHelper* owner, SoundLibrary::CSoundLibrary* library = nullptr);
    ~CTransferHelper() override;
    CTransferHelper(const CTransferHelper&) = delete;
    CTransferHelper& operator=(const CTransferHelper&) = delete;

    // Asks the library for the item; the first request after every earlier one has ended
    // starts a new batch, forgetting what was done and failed. option goes to the library
    // unchanged (1: counted in its overall progress).
    void RequestDownload(const wxString& name, int option);
    void QueueTransfer(const STransferEntry& entry);
    std::int64_t GetTransferCount() const;
    // The queued transfers whose file the library has cached, in queue order, taken out of
    // the queue together with every other transfer of the same name. The rest stay queued.
    std::vector<STransferEntry> TakeReady();
    // The bytes of the queued transfers into the partition of exactly that name.
    std::int64_t PendingBytesFor(const wxString& partitionName) const;
    // Forgets the queued transfers; pending, done and failed names stay.
    void Clear();
    bool IsDone(const wxString& name) const;
    bool IsFailed(const wxString& name) const;
    // Whether a requested download has not ended yet.
    bool IsPending(const wxString& name) const;

    void OnLibraryUpdated() override {}
    // From the library's worker: an empty name announces a start; a failed download takes
    // its queued transfers with it; either is told to the owner.
    void OnDownloadFinished(const wxString& name, bool failed) override;

private:
    void RemovePending(const wxString& name);
    void RemoveTransfers(const wxString& name);

    ITransferHelper* m_owner;
    SoundLibrary::CSoundLibrary* m_library;
    mutable std::mutex m_mutex;
    std::deque<wxString> m_pending;
    std::vector<wxString> m_done;
    std::vector<wxString> m_failed;
    std::deque<STransferEntry> m_transfers;
};

} // namespace Orsk::FileManager::Util
