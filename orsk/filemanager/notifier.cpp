/*
 * Passes each notification on to registered listeners through two walks. One crosses all partition
 * lists and calls a listener once, the other goes through a single partition's list and calls it
 * once per registration. Calls run directly on the notifying thread, in registration order within
 * a list, and only the progress call brings an answer back.
 */
#include "orsk/filemanager/notifier.h"

#include <algorithm>

#include "orsk/filemanager/progressinfo.h"

namespace Orsk::FileManager {

namespace {

bool Contains(const std::vector<ICallback*>& listeners, ICallback* listener)
{
    return std::find(listeners.begin(), listeners.end(), listener) != listeners.end();
}

// Callbacks carry a signed partition number, so negative values are turned away here before the
// number indexes the lists.
bool IsListed(int partition) { return partition >= 0 && partition < static_cast<int>(CNotifier::kPartitionCount); }

} // namespace

ICommand::EResult CNotifier::AddListener(unsigned partition, ICallback* listener)
{
    if (partition >= kPartitionCount || !listener)
        return ICommand::RESULT_ARGUMENT_ERROR;
    // Duplicates are accepted: a listener added twice to one partition gets that partition's
    // progress and file notifications twice.
    m_lists[partition].push_back(listener);
    return ICommand::RESULT_SUCCESS;
}

uint32_t CNotifier::GetListenerCount(unsigned partition) const
{
    return partition < kPartitionCount ? static_cast<uint32_t>(m_lists[partition].size()) : 0;
}

// Lists are walked by position and their length read again at every step: a listener may
// register another one from inside its call.
template <typename Call>
void CNotifier::ForEachOnce(Call call)
{
    // Remembers who has been called, across all lists. As lists are walked from 0 upwards, the
    // list index passed on is the lowest one holding the listener.
    std::vector<ICallback*> called;
    for (unsigned list = 0; list < kPartitionCount; ++list) {
        for (size_t place = 0; place < m_lists[list].size(); ++place) {
            ICallback* listener = m_lists[list][place];
            if (Contains(called, listener))
                continue;
            called.push_back(listener);
            call(*listener, static_cast<int>(list));
        }
    }
}

template <typename Call>
void CNotifier::ForEachPlace(int partition, Call call)
{
    if (!IsListed(partition))
        return;
    // The reference is to the list itself, not to its elements: a registration during a call may
    // move the elements, but the next step indexes the list afresh.
    const Listeners& listeners = m_lists[partition];
    for (size_t place = 0; place < listeners.size(); ++place)
        call(*listeners[place]);
}

void CNotifier::OnStateChangedEx(int partition, EState state, EState otherState, const wxString& text)
{
    // With partition 3 and listeners A in lists 3 and 5 and B in list 5 only, A is told state for
    // partition 3 and B is told otherState for partition 5.
    ForEachOnce([&](ICallback& listener, int first) {
        listener.OnStateChanged(first, first == partition ? state : otherState, text);
    });
}

void CNotifier::OnStateChanged(int partition, EState state, const wxString& text)
{
    // This one value addresses everybody: all listeners get the same state, each under its own
    // lowest partition.
    if (partition == kInstrument) {
        ForEachOnce([&](ICallback& listener, int first) { listener.OnStateChanged(first, state, text); });
        return;
    }
    // Unlike the other single-partition notifications, a state change is told once even to a
    // listener registered repeatedly in this list.
    std::vector<ICallback*> called;
    ForEachPlace(partition, [&](ICallback& listener) {
        if (Contains(called, &listener))
            return;
        called.push_back(&listener);
        listener.OnStateChanged(partition, state, text);
    });
}

void CNotifier::OnOperationStarted(int partition, EFileOperation operation, const wxString& text)
{
    ForEachPlace(partition, [&](ICallback& listener) { listener.OnOperationStarted(partition, operation, text); });
}

Progress::EProgressAnswer CNotifier::OnProgress(int partition, EFileOperation operation, const SQueueProgress& progress)
{
    // One cancel settles the answer and a later continue cannot undo it. The walk still goes on,
    // so the remaining listeners see the progress too.
    Progress::EProgressAnswer answer = Progress::PROGRESS_CONTINUE;
    ForEachPlace(partition, [&](ICallback& listener) {
        if (listener.OnProgress(partition, operation, progress) == Progress::PROGRESS_CANCEL)
            answer = Progress::PROGRESS_CANCEL;
    });
    return answer;
}

void CNotifier::OnOperationDone(const SProgressInfo& info)
{
    ForEachPlace(info.location.partition, [&](ICallback& listener) { listener.OnOperationDone(info); });
}

void CNotifier::OnPartitionUpdated(int partition, EResultKind resultKind,
                                   const Protocol::FileTransfer::SPartitionInfo& info,
                                   const Protocol::FileTransfer::CFileMap& files, const wxString& text,
                                   bool localUpdate)
{
    ForEachPlace(partition, [&](ICallback& listener) {
        listener.OnPartitionUpdated(partition, resultKind, info, files, text, localUpdate);
    });
}

void CNotifier::OnFileChanged(int partition, const Protocol::FileTransfer::CFile& file)
{
    ForEachPlace(partition, [&](ICallback& listener) { listener.OnFileChanged(partition, file); });
}

} // namespace Orsk::FileManager
