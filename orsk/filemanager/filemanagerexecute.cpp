#include "orsk/filemanager/filemanager.h"

#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/queue/entries.h"
#include "orsk/filemanager/queue/entryqueue.h"
#include "orsk/filemanager/queue/progress.h"
#include "orsk/protocol/filetransfer/ifiletransferclient.h"

// The session steps, the loop that runs the working queue one step at a time, and the
// recovery after a failure.

namespace Orsk::FileManager {

ICommand::EResult CFileManager::ResetSession() { return RESULT_GENERIC_ERROR; }

ICommand::EResult CFileManager::QueryContentVersion() { return RESULT_GENERIC_ERROR; }

ICommand::EResult CFileManager::EnableInvalidation() { return RESULT_NOT_READY; }

ICommand::EResult CFileManager::DisableInvalidation() { return RESULT_NOT_READY; }

ICommand::EResult CFileManager::GetFileInfo(const Locations&) { return RESULT_NOT_READY; }

Queue::CEntryQueue& CFileManager::NewWorkingQueue()
{
    m_queue = std::make_unique<Queue::CEntryQueue>(m_progress.get());
    m_abortRequested = false;
    return *m_queue;
}

void CFileManager::DiscardWorkingQueue()
{
    m_queue.reset();
    m_abortRequested = false;
}

void CFileManager::ExecuteQueue() {}

void CFileManager::Recover() {}

} // namespace Orsk::FileManager
