/*
 * Passes a partition as soon as its file map holds one file; the warning is fixed at construction
 * from a singular noun, to which an "s" is added.
 */
#include "orsk/product/check/checkfilecntnonzero.h"

#include "orsk/product/webaddress.h"
#include "orsk/protocol/filetransfer/filemap.h"

namespace Orsk::Product {

CCheckFileCntNonZero::CCheckFileCntNonZero(const wxString& noun)
    : CCheck(CHECK_FILE_COUNT_NON_ZERO,
             "Warning: This partition does not contain any " + noun +
                 "s.\nPlease download appropriate content from " + GetMakerWebAddress() +
                 " and download it to your Ulvo unit.")
{
}

std::unique_ptr<CCheck> CCheckFileCntNonZero::Clone() const
{
    return std::make_unique<CCheckFileCntNonZero>(*this);
}

bool CCheckFileCntNonZero::CheckFile(const CFile&)
{
    // A single file can't fail this check; only an empty map does.
    return true;
}

bool CCheckFileCntNonZero::CheckPartition(const CFileMap& files)
{
    return !files.IsEmpty();
}

} // namespace Orsk::Product
