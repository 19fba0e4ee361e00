#pragma once

#include <optional>

#include "orsk/filemanager/endcheck/runrecord.h"

namespace Orsk::FileManager {

namespace Queue {
class CDownload;
class CEntry;
}

class CLivePartitions;

// What a step of a plan does to the instrument, as the run's record keeps it.
class CStepRecord {
public:
    enum EKind {
        KIND_NOTHING,    // the step changes nothing the record follows (a bracket, a listing)
        KIND_FOLLOWED,   // the change is in the step
        KIND_UNFOLLOWED  // a change the record cannot follow: the run's losses are not known
    };
    // Read before the step's result changes the live partitions.
    static EKind Of(const Queue::CEntry& entry, const CLivePartitions& partitions,
                    std::optional<EndCheck::CRunRecord::SStep>& step);
    // The file a download leaves, as a listing shows it.
    static EndCheck::SListedFile SentFile(const Queue::CDownload& download, const CLivePartitions& partitions);
};

} // namespace Orsk::FileManager
