/*
 * Tries the insert first, adds only the bracket parts found missing, then repeats the insert.
 */
#include "orsk/filemanager/queue/bracket.h"

#include "orsk/filemanager/queue/entries.h"
#include "orsk/filemanager/queue/entryqueue.h"

namespace Orsk::FileManager::Queue {

void AddInBracket(CEntryQueue& queue, std::unique_ptr<CEntry> entry)
{
    // A refused insert must leave entry still owning its step, which is read and queued again
    // below; state relies on the same.
    if (queue.InsertBeforeState(std::move(entry)))
        return;
    const SFileLocation location = entry->GetLocation();
    std::unique_ptr<CEntry> state = std::make_unique<CPartState>(location);
    if (!queue.InsertBeforeEnd(std::move(state))) {
        queue.PushBack(std::make_unique<CBegin>(location));
        queue.PushBack(std::make_unique<CEnd>(location));
        queue.InsertBeforeEnd(std::move(state));
    }
    queue.InsertBeforeState(std::move(entry));
}

} // namespace Orsk::FileManager::Queue
