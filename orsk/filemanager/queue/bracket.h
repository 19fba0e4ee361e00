#pragma once

#include <memory>

#include "orsk/filemanager/queue/entry.h"

namespace Orsk::FileManager::Queue {

class CEntryQueue;

// Puts a planned step into the begin/end bracket of its partition, before the bracket's
// state read, so that every partition's steps run in one bracket ending with one read.
// A partition with a bracket but no read gets a CPartState before its CEnd; one without
// a bracket gets a new CBegin, CPartState and CEnd at the back. Not a member of the queue:
// it makes the bracket's entries, and those add their follow-up steps to the queue.
void AddInBracket(CEntryQueue& queue, std::unique_ptr<CEntry> entry);

} // namespace Orsk::FileManager::Queue
