/*
 * Answers by a linear scan that works out each file's base name anew, so files added to the
 * collection later count too.
 */
#include "orsk/filemanager/util/transfercheck/namecheck.h"

#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/util/filenames/namechecks.h"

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
