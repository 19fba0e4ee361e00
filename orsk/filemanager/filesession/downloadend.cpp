#include "orsk/filemanager/filesession/downloadend.h"

#include <map>
#include <memory>

#include "orsk/filemanager/endcheck/expectedend.h"
#include "orsk/filemanager/filesession/livepartitions.h"
#include "orsk/filemanager/filesession/steprecord.h"
#include "orsk/filemanager/queue/entries.h"
#include "orsk/filemanager/queue/entryqueue.h"

namespace Orsk::FileManager {

using Protocol::FileTransfer::SFileLocation;

CPlanSubmission::Declaration CDownloadEnd::For(const Queue::CEntryQueue& plan, const CLivePartitions& partitions)
{
    // The files as they are to be sent, with the lists the plan writes into them.
    auto sent = std::make_shared<std::map<SFileLocation, EndCheck::SListedFile>>();
    for (size_t i = 0; const Queue::CEntry* entry = plan.At(i); ++i)
        switch (entry->GetType()) {
        case Queue::TYPE_BEGIN:
        case Queue::TYPE_END:
        case Queue::TYPE_PART_STATE:
        case Queue::TYPE_ERASE:
        case Queue::TYPE_DELETE: break;
        case Queue::TYPE_DOWNLOAD:
            (*sent)[entry->GetLocation()] =
                CStepRecord::SentFile(static_cast<const Queue::CDownload&>(*entry), partitions);
            break;
        case Queue::TYPE_SET_DEPENDENCY:
            // A program the plan sends is told its sounds' places on the way: its list, and so
            // its bytes, are the plan's.
            if (const auto program = sent->find(entry->GetLocation()); program != sent->end()) {
                program->second.entriesReported = true;
                program->second.entries = static_cast<const Queue::CSetDependency&>(*entry).GetDependencies();
                program->second.crc = -1;
                break;
            }
            return {};
        default: return {};
        }
    return [&plan, sent](EndCheck::CExpectedEnd& end) {
        for (size_t i = 0; const Queue::CEntry* entry = plan.At(i); ++i)
            if (entry->GetType() == Queue::TYPE_DELETE)
                end.Delete(entry->GetLocation());
            else if (entry->GetType() == Queue::TYPE_DOWNLOAD)
                end.Add(sent->at(entry->GetLocation()));
    };
}

} // namespace Orsk::FileManager
