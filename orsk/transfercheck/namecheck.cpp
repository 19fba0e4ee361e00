/*
 * Looks for a name among the local files by comparing it with each path's base name in turn; an
 * empty collection gives false.
 */
#include "orsk/transfercheck/namecheck.h"

#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filenames/namechecks.h"

namespace Orsk::FileManager::Util {

bool CNameCheck::Exists(const wxString& name) const
{
    for (const CLocalFilePtr& file : m_files) {
        if (GetBaseName(file->GetFullPath()) == name)
            return true;
    }
    return false;
}

} // namespace Orsk::FileManager::Util
