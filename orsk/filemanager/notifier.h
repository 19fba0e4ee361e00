#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "orsk/filemanager/icallback.h"
#include "orsk/filemanager/icommand.h"

namespace Orsk::FileManager {

// Fans the file layer's notifications out to the listeners registered per partition (0 to
// 31). State changes reach each listener once, under the lowest partition it listens to;
// the other notifications reach every listener of the partition concerned once per
// registration. Listeners are not owned and are never removed; they may call back into
// the session from inside a notification, and may register further listeners there.
class CNotifier : public ICallback {
public:
    static constexpr unsigned kPartitionCount = 32;

    // RESULT_ARGUMENT_ERROR for a partition of 32 or more or a null listener.
    ICommand::EResult AddListener(unsigned partition, ICallback* listener);
    // The listeners added to the partition so far; 0 outside 0 to 31.
    uint32_t GetListenerCount(unsigned partition) const;

    void OnStateChangedEx(int partition, EState state, EState otherState, const wxString& text) override;
    void OnStateChanged(int partition, EState state, const wxString& text) override;
    void OnOperationStarted(int partition, EFileOperation operation, const wxString& text) override;
    // 1 when any listener asked to cancel; every listener is asked.
    Progress::EProgressAnswer OnProgress(int partition, EFileOperation operation,
                                         const SQueueProgress& progress) override;
    void OnOperationDone(const SProgressInfo& info) override;
    void OnPartitionUpdated(int partition, EResultKind resultKind, const Protocol::FileTransfer::SPartitionInfo& info,
                            const Protocol::FileTransfer::CFileMap& files, const wxString& text,
                            bool localUpdate) override;
    void OnFileChanged(int partition, const Protocol::FileTransfer::CFile& file) override;

private:
    using Listeners = std::vector<ICallback*>;

    // Every listener of every list once, with the index of its first list.
    template <typename Call>
    void ForEachOnce(Call call);
    // Every place in the partition's list; nobody for a partition outside 0 to 31.
    template <typename Call>
    void ForEachPlace(int partition, Call call);

    std::array<Listeners, kPartitionCount> m_lists;
};

} // namespace Orsk::FileManager
