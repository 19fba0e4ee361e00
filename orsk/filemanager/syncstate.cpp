/*
 * Both setters also clear the synced flag, which only SetSynced raises again.
 */
#include "orsk/filemanager/syncstate.h"

namespace Orsk::FileManager {

void CSyncState::MarkNeedsFileList()
{
    m_needsFileList = true;
    m_synced = false;
}

void CSyncState::TouchFiles()
{
    m_changed = true;
    m_synced = false;
}

} // namespace Orsk::FileManager
