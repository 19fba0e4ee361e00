#pragma once

#include "orsk/filemanager/filesession/plansubmission.h"

namespace Orsk::FileManager {

namespace Queue {
class CEntryQueue;
}

class CLivePartitions;

// The end a plan of downloads must reach: the files it deletes gone, and each file it sends at
// the place planned for it, under the name the instrument gives it, of its kind and with the
// checksum it was sent with. GUI thread only.
class CDownloadEnd {
public:
    // The declaration of the plan's end, to be made before the plan is applied to the live
    // partitions; none for a plan of other steps, whose end is not known here.
    static CPlanSubmission::Declaration For(const Queue::CEntryQueue& plan, const CLivePartitions& partitions);
};

} // namespace Orsk::FileManager
