/*
 * Spreads the error status of one piano file over the partition's other piano files, with m_status
 * carrying it from CheckFile to CheckPartition.
 */
#include "orsk/product/check/checkoldpedalsounds.h"

#include "orsk/filestream/filetypes.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/filemap.h"

namespace Orsk::Product {

CCheckOldPedalSounds::CCheckOldPedalSounds()
    : CCheck(CHECK_OLD_PEDAL_SOUNDS, "No error message will be printed for this check")
{
}

std::unique_ptr<CCheck> CCheckOldPedalSounds::Clone() const
{
    return std::make_unique<CCheckOldPedalSounds>(*this);
}

bool CCheckOldPedalSounds::CheckFile(const CFile& file)
{
    if (file.GetType() == FileStream::kTypePiano && file.GetFileStatus() != CFile::FILE_OK) {
        m_status = file.GetFileStatus();
        return false;
    }
    return true;
}

bool CCheckOldPedalSounds::CheckPartition(const CFileMap& files)
{
    // A false result means CheckFile has just stored a failing status in m_status for the loop
    // below.
    if (CheckEachFile(files)) {
        return true;
    }
    for (const auto& entry : files) {
        if (entry.second->GetType() == FileStream::kTypePiano) {
            // The map is const but its files are not, so checks that run later see the new status.
            entry.second->SetFileStatus(m_status);
        }
    }
    return true;
}

} // namespace Orsk::Product
