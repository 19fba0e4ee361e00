/*
 * Calls registered receivers while other threads may be removing them. Call looks up the receiver
 * and records it in m_calls under the mutex, then runs it with the mutex free. The removing
 * methods and setters unregister first and then wait in WaitForCalls until no other thread has a
 * record of that address. EndDownload is the exception and does not wait.
 */
#include "orsk/soundlibrary/receivers.h"

#include <algorithm>

#include "orsk/soundlibrary/inotifier.h"
#include "orsk/soundlibrary/isoundlibrarylistener.h"
#include "orsk/soundlibrary/isoundlibraryprogress.h"
#include "orsk/soundlibrary/istatusbardispatcher.h"

namespace Orsk::SoundLibrary {

void CReceivers::WaitForCalls(std::unique_lock<std::mutex>& lock, const void* receiver)
{
    const std::thread::id self = std::this_thread::get_id();
    // The wait frees the mutex while it sleeps, which the other thread needs to delete its record.
    // Calls on this thread are left out: a receiver removing itself would otherwise wait for its
    // own return.
    m_callEnded.wait(lock, [&] {
        return std::none_of(m_calls.begin(), m_calls.end(), [&](const SCall& call) {
            return call.receiver == receiver && call.thread != self;
        });
    });
}

void CReceivers::Call(const std::function<const void*()>& take, const std::function<void()>& call)
{
    const void* receiver = nullptr;
    {
        std::lock_guard lock(m_mutex);
        // Lookup and record share one lock, so a remover either comes first, and take finds
        // nothing, or sees the record and waits.
        receiver = take();
        if (!receiver)
            return;
        m_calls.push_back({receiver, std::this_thread::get_id()});
    }
    // Runs unlocked because the receiver may call back into this class, and std::mutex must not be
    // locked twice by one thread.
    call();
    {
        std::lock_guard lock(m_mutex);
        // Nested calls on one thread leave equal records, so it does not matter which of them is
        // erased.
        const auto mine = std::find_if(m_calls.begin(), m_calls.end(), [&](const SCall& entry) {
            return entry.receiver == receiver && entry.thread == std::this_thread::get_id();
        });
        m_calls.erase(mine);
    }
    m_callEnded.notify_all();
}

// The slot changes before the wait, so no new call can reach the old receiver meanwhile. Setting
// the same receiver again does not wait.
template <typename T>
void CReceivers::Replace(T*& slot, T* receiver)
{
    std::unique_lock lock(m_mutex);
    T* old = slot;
    slot = receiver;
    if (old && old != receiver)
        WaitForCalls(lock, old);
}

void CReceivers::AddListener(ISoundLibraryListener* listener)
{
    if (!listener)
        return;
    std::lock_guard lock(m_mutex);
    m_listeners.insert(listener);
}

void CReceivers::RemoveListener(ISoundLibraryListener* listener)
{
    std::unique_lock lock(m_mutex);
    if (m_listeners.erase(listener) != 0)
        WaitForCalls(lock, listener);
}

void CReceivers::SetStatusBarDispatcher(IStatusBarDispatcher* dispatcher)
{
    Replace(m_statusBar, dispatcher);
}

void CReceivers::SetProgressListener(ISoundLibraryProgress* progress)
{
    Replace(m_progress, progress);
}

void CReceivers::SetNotifier(INotifier* notifier) { Replace(m_notifier, notifier); }

std::uint64_t CReceivers::AddDownloadListener(ISoundLibraryListener* listener)
{
    if (!listener)
        return 0;
    std::lock_guard lock(m_mutex);
    // Tickets start at 1, so 0 never finds an entry. One listener may hold several.
    const std::uint64_t ticket = m_nextTicket++;
    m_downloadListeners.emplace(ticket, listener);
    return ticket;
}

void CReceivers::DownloadFinished(std::uint64_t ticket, const wxString& url, bool failed)
{
    ISoundLibraryListener* listener = nullptr;
    Call(
        [&]() -> const void* {
            const auto found = m_downloadListeners.find(ticket);
            return listener = found == m_downloadListeners.end() ? nullptr : found->second;
        },
        [&] { listener->OnDownloadFinished(url, failed); });
}

void CReceivers::EndDownload(std::uint64_t ticket)
{
    std::lock_guard lock(m_mutex);
    m_downloadListeners.erase(ticket);
}

void CReceivers::ForgetDownloadListener(ISoundLibraryListener* listener)
{
    std::unique_lock lock(m_mutex);
    std::erase_if(m_downloadListeners, [&](const auto& entry) { return entry.second == listener; });
    // Waits even if no ticket matched, since EndDownload may have erased it during a call.
    WaitForCalls(lock, listener);
}

void CReceivers::LibraryUpdated()
{
    std::set<ISoundLibraryListener*> listeners;
    {
        std::lock_guard lock(m_mutex);
        // The copy lets listeners add or remove themselves during the round. The count below skips
        // those removed since, and those added meanwhile are not called.
        listeners = m_listeners;
    }
    for (ISoundLibraryListener* listener : listeners)
        Call([&]() -> const void* { return m_listeners.count(listener) ? listener : nullptr; },
             [&] { listener->OnLibraryUpdated(); });
}

void CReceivers::StatusText(const wxString& text, int field)
{
    IStatusBarDispatcher* dispatcher = nullptr;
    Call([&]() -> const void* { return dispatcher = m_statusBar; },
         [&] { dispatcher->SetStatusText(text, field); });
}

void CReceivers::Progress(double percent, double downloadShare)
{
    ISoundLibraryProgress* progress = nullptr;
    Call([&]() -> const void* { return progress = m_progress; },
         [&] { progress->OnProgress(percent, downloadShare); });
}

bool CReceivers::Notify(const std::vector<Prompt::SMessage>& messages)
{
    INotifier* notifier = nullptr;
    bool delivered = false;
    Call([&]() -> const void* { return notifier = m_notifier; }, [&] {
        notifier->Notify(messages);
        delivered = true;
    });
    return delivered;
}

} // namespace Orsk::SoundLibrary
