#pragma once

namespace Orsk::ProtocolManager {

struct SQueueFailure;

// Where a queue runner reports, on the GUI thread.
class IQueueProcessor {
public:
    enum EStatus : int {
        STATUS_OK = 0,
        STATUS_CANCELLED = 1,
        STATUS_ERROR = 2,  // wins over a cancellation
    };
    // The code of OnEntryFailed.
    static constexpr int kEntryRefused = 2;

    // Once, when the queue has run out. The receiver may delete the runner here.
    virtual void OnQueueFinished(EStatus status) = 0;
    // For every entry that refused its call at once, with the entry's texts.
    virtual void OnEntryFailed(int code, const SQueueFailure& failure) = 0;
    virtual ~IQueueProcessor() = default;
};

} // namespace Orsk::ProtocolManager
