/*
 * Translates a queue entry into the step that the run's record keeps. Of chooses by the entry's
 * type, copies what that type carries (a second place, a name, the sent file or the dependency
 * list) and adds the words for a stop report. SentFile describes the file of a download from the
 * local file and the live partition. The optional holds a step only when KIND_FOLLOWED is
 * returned.
 */
#include "orsk/filemanager/filesession/steprecord.h"

#include "orsk/filemanager/filesession/livepartitions.h"
#include "orsk/filemanager/filesession/stopreport.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/queue/entries.h"
#include "orsk/filemanager/util/filenames/namechecks.h"
#include "orsk/filestream/metadata.h"

namespace Orsk::FileManager {

using SStep = EndCheck::CRunRecord::SStep;

EndCheck::SListedFile CStepRecord::SentFile(const Queue::CDownload& download, const CLivePartitions& partitions)
{
    const CLocalFilePtr& local = download.GetLocalFile();
    const CPartition* live = partitions.Get(download.GetPartition());
    EndCheck::SListedFile file;
    file.place = download.GetLocation();
    // The flag is true only for a known partition that does not keep names unique; an unknown
    // partition gives false.
    file.name = Util::DownloadName(local->GetName(), live != nullptr && !live->HasUniqueNames());
    if (const FileStream::CMetaData* meta = local->GetMetaData()) {
        file.kind = meta->GetType();
        // The checksum is kept as a signed number, so 0xFFFFFFFF is stored as -1 and has to be
        // compared with a signed value.
        file.crc = static_cast<int32_t>(meta->GetCRC());
    }
    return file;
}

CStepRecord::EKind CStepRecord::Of(const Queue::CEntry& entry, const CLivePartitions& partitions,
                                   std::optional<SStep>& step)
{
    // Emptied first, so a caller that reuses its optional cannot take the previous step for this
    // one after a return without a step.
    step.reset();
    SStep made;
    made.place = entry.GetLocation();
    // The casts below rely on the type matching the entry's class. A new entry type that changes
    // the instrument needs a case here, since the default reports that nothing changed.
    switch (entry.GetType()) {
    case Queue::TYPE_DELETE: made.kind = SStep::STEP_DELETE; break;
    case Queue::TYPE_MOVE:
        made.kind = SStep::STEP_MOVE;
        made.other = static_cast<const Queue::CMove&>(entry).GetDestination();
        break;
    case Queue::TYPE_SWAP:
        made.kind = SStep::STEP_SWAP;
        made.other = static_cast<const Queue::CSwap&>(entry).GetSecond();
        break;
    case Queue::TYPE_RENAME:
        made.kind = SStep::STEP_RENAME;
        made.name = static_cast<const Queue::CRename&>(entry).GetName();
        break;
    case Queue::TYPE_COPY:
        made.kind = SStep::STEP_COPY;
        made.other = static_cast<const Queue::CCopy&>(entry).GetDestination();
        break;
    case Queue::TYPE_DOWNLOAD:
        made.kind = SStep::STEP_ADD;
        made.file = SentFile(static_cast<const Queue::CDownload&>(entry), partitions);
        break;
    case Queue::TYPE_SET_DEPENDENCY: {
        const auto& relink = static_cast<const Queue::CSetDependency&>(entry);
        // A list that follows its sound keeps what the program plays; any other list is the
        // user's choice of what it plays, which the record does not know.
        if (!relink.IsFollowing())
            return KIND_UNFOLLOWED;
        made.kind = SStep::STEP_ENTRIES;
        made.entries = relink.GetDependencies();
        break;
    }
    case Queue::TYPE_CONVERT:
    case Queue::TYPE_FORMAT: return KIND_UNFOLLOWED;
    default: return KIND_NOTHING;
    }
    made.words = CStopReport::Doing(entry);
    step = made;
    return KIND_FOLLOWED;
}

} // namespace Orsk::FileManager
