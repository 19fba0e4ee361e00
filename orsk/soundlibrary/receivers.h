#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>
#include <wx/string.h>

#include "orsk/prompt/smessage.h"

namespace Orsk::SoundLibrary {

class INotifier;
class ISoundLibraryListener;
class ISoundLibraryProgress;
class IStatusBarDispatcher;

// The receivers of the sound library: list listeners, the progress receiver, the status-bar
// dispatcher and the notifier. They are changed on the GUI thread while the worker may be
// calling them: a receiver that is removed or replaced is never called afterwards, and the
// change waits until a call to it that runs on another thread has returned. A receiver may
// remove itself from inside its own call.
class CReceivers {
public:
    CReceivers() = default;
    CReceivers(const CReceivers&) = delete;
    CReceivers& operator=(const CReceivers&) = delete;

    void AddListener(ISoundLibraryListener* listener);
    void RemoveListener(ISoundLibraryListener* listener);
    void SetStatusBarDispatcher(IStatusBarDispatcher* dispatcher);
    void SetProgressListener(ISoundLibraryProgress* progress);
    void SetNotifier(INotifier* notifier);

    // The listener of one queued download, reached through a ticket so that a listener
    // that goes before its downloads end is never called: 0 for no listener.
    std::uint64_t AddDownloadListener(ISoundLibraryListener* listener);
    // The ticket's listener hears the download's start (empty url) or end, unless it was
    // forgotten.
    void DownloadFinished(std::uint64_t ticket, const wxString& url, bool failed);
    // The download of the ticket has ended: its listener is not called for it again.
    void EndDownload(std::uint64_t ticket);
    // No download calls the listener any more; waits for a call to it running on another
    // thread.
    void ForgetDownloadListener(ISoundLibraryListener* listener);

    // Every registered listener's OnLibraryUpdated, in set order, on the calling thread.
    void LibraryUpdated();
    // Each call does nothing when no receiver is set.
    void StatusText(const wxString& text, int field);
    void Progress(double percent, double downloadShare);
    // False when no notifier took the messages.
    bool Notify(const std::vector<Prompt::SMessage>& messages);

private:
    struct SCall {
        const void* receiver;
        std::thread::id thread;
    };

    // Runs call when take (under the lock) names a receiver that is registered, tracking
    // the call until it returns.
    void Call(const std::function<const void*()>& take, const std::function<void()>& call);
    // Waits, lock held, until no other thread is inside a call to receiver.
    void WaitForCalls(std::unique_lock<std::mutex>& lock, const void* receiver);
    template <typename T>
    void Replace(T*& slot, T* receiver);

    std::mutex m_mutex;
    std::condition_variable m_callEnded;
    std::set<ISoundLibraryListener*> m_listeners;
    std::map<std::uint64_t, ISoundLibraryListener*> m_downloadListeners;
    std::uint64_t m_nextTicket = 1;
    IStatusBarDispatcher* m_statusBar = nullptr;
    ISoundLibraryProgress* m_progress = nullptr;
    INotifier* m_notifier = nullptr;
    std::vector<SCall> m_calls;
};

} // namespace Orsk::SoundLibrary
