#pragma once

#include "orsk/filemanager/util/filenames/igetuniquename.h"

namespace Orsk::FileManager {
class CLocalFileCollection;
}

namespace Orsk::FileManager::Util {

// Unique instrument names among the files of a collection: a name is taken when a file of
// the collection has it as its base name (the file name without extension and copy suffix;
// letter case counts). The collection is referenced, not copied, and must outlive the check.
class CNameCheck : public IGetUniqueName {
public:
    explicit CNameCheck(const CLocalFileCollection& files) : m_files(files) {}

    bool Exists(const wxString& name) const override;

private:
    const CLocalFileCollection& m_files;
};

} // namespace Orsk::FileManager::Util
