/*
 * Judges a file by its version number and leaves the walk over a partition to CheckEachFile.
 */
#include "orsk/product/check/checkfileversion.h"

#include "orsk/protocol/filetransfer/file.h"

namespace Orsk::Product {

CCheckFileVersion::CCheckFileVersion(int32_t minVersion, const wxString& message)
    : CCheck(CHECK_FILE_VERSION, message), m_minVersion(minVersion)
{
}

std::unique_ptr<CCheck> CCheckFileVersion::Clone() const
{
    return std::make_unique<CCheckFileVersion>(*this);
}

bool CCheckFileVersion::CheckFile(const CFile& file)
{
    // Both sides are converted, so a minimum of -1 becomes 0xFFFFFFFF and only a file without a
    // version meets it.
    return static_cast<uint32_t>(file.GetVersion()) >= static_cast<uint32_t>(m_minVersion);
}

bool CCheckFileVersion::CheckPartition(const CFileMap& files)
{
    return CheckEachFile(files);
}

} // namespace Orsk::Product
