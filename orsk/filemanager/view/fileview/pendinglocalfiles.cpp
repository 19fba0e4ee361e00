/*
 * Keeps one process-wide list of names and two marks about restoring. Replace starts with Clear,
 * so marks meant for a new set of files have to be set after it.
 */
#include "orsk/filemanager/view/fileview/pendinglocalfiles.h"

#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/util/filenames/namechecks.h"
#include "orsk/filestream/metadata.h"

namespace Orsk::FileManager::View {

CPendingLocalFiles& CPendingLocalFiles::Get()
{
    static CPendingLocalFiles record;
    return record;
}

void CPendingLocalFiles::Clear()
{
    m_names.clear();
    // Not the starting state: a new record has this mark set, a cleared one does not.
    m_restoreOffered = false;
    m_restoreWithoutAsking = false;
}

void CPendingLocalFiles::Replace(const CLocalFileCollection& files)
{
    Clear();
    for (const CLocalFilePtr& file : files) {
        // A file without metadata still adds an empty name, so that names and files stay in step
        // by index.
        const FileStream::CMetaData* meta = file->GetMetaData();
        // The name the file takes on the instrument, as the downloads give it.
        m_names.push_back(meta == nullptr ? wxString() : Util::DownloadName(meta->GetName(), true));
    }
}

void CPendingLocalFiles::RemoveByName(const wxString& name)
{
    // The comparison minds case, and one call removes one entry: of two equal names the second
    // stays.
    const int at = m_names.Index(name, true);
    if (at != wxNOT_FOUND)
        m_names.RemoveAt(static_cast<size_t>(at));
}

} // namespace Orsk::FileManager::View
