/*
 * Copies one file on the worker thread and turns the outcome into a result code.
 */
#include "orsk/filemanager/filecache/copythread.h"

#include <wx/log.h>

#include "orsk/filesystem/atomicfileoutputstream.h"
#include "orsk/filesystem/filesystem.h"

namespace Orsk::FileManager {

CCopyThread::CCopyThread(const wxString& source, const wxString& target)
    : m_source(source), m_target(target)
{
}

int CCopyThread::DoWork()
{
    // Suppresses wxWidgets log messages on this thread; the result code alone reports a failure.
    wxLogNull quiet;
    return FileSystem::CopyFile(m_source, m_target, [this] { return IsStopRequested(); }, true,
                                FileSystem::CAtomicFileOutputStream::REPLACE_ENTRY)
               ? 0
               : 1;
}

} // namespace Orsk::FileManager
