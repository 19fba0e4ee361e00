/*
 * Forwards the sound library's requests to the session's services and keeps no state beyond the
 * references to them. Cache calls go straight to the file cache, replacements to the feature
 * handler, and pending files come from the file commands' feature drops.
 */
#include "orsk/protocolmanager/soundlibrarylink.h"

#include "orsk/protocolmanager/featurehandler/featurehandler.h"
#include "orsk/filemanager/filecache/filecache.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/protocolmanager/commandsession.h"
#include "orsk/protocolmanager/filecommands.h"

namespace Orsk::ProtocolManager {

CSoundLibraryLink::CSoundLibraryLink(const SServices& services) : m_services(services) {}

wxString CSoundLibraryLink::GetFileCacheFolder() const { return m_services.cache.GetFolder(); }

FileManager::ICommandEx* CSoundLibraryLink::GetCommand() const
{
    // The commands object exists either way, but it is offered only while the session has a file
    // manager, so callers must test for null on each use.
    return m_services.session.GetFileManager() ? &m_services.commands : nullptr;
}

FileManager::ECacheResult CSoundLibraryLink::AddToFileCache(const wxString& path, const wxString& folder)
{
    return m_services.cache.Add(FileManager::CLocalFile::Create(path), folder);
}

void CSoundLibraryLink::KeepForTransfers(std::function<std::set<wxString>()> needed)
{
    // The cache receives the function itself, not a set computed now.
    m_services.cache.SetNeededFiles(std::move(needed));
}

void CSoundLibraryLink::ReplaceWithFile(const Protocol::FileTransfer::SFileLocation& location,
                                        const FileManager::CLocalFilePtr& file)
{
    m_services.features.ReplaceWithFile(location, file);
}

void CSoundLibraryLink::TakePendingFiles(FileManager::CLocalFileCollection& files)
{
    m_services.commands.GetFeatureDrops().TakePendingFiles(files);
}

} // namespace Orsk::ProtocolManager
