/*
 * Compares the size of a partition's file map with the count given at construction, where the
 * warning is also built once and for all.
 */
#include "orsk/product/check/checkfilecnt.h"

#include "orsk/product/webaddress.h"
#include "orsk/protocol/filetransfer/filemap.h"

namespace Orsk::Product {

CCheckFileCnt::CCheckFileCnt(const wxString& noun, uint32_t count)
    : CCheck(CHECK_FILE_COUNT,
             wxString::Format("Warning: This partition does not contain %u %ss.\nPlease download "
                              "appropriate content from %s and download it to your Ulvo unit.",
                              count, noun, GetMakerWebAddress())),
      m_noun(noun), m_count(count)
{
}

std::unique_ptr<CCheck> CCheckFileCnt::Clone() const
{
    return std::make_unique<CCheckFileCnt>(*this);
}

bool CCheckFileCnt::CheckFile(const CFile&)
{
    // One file tells nothing about the count, so the test is left to CheckPartition.
    return true;
}

bool CCheckFileCnt::CheckPartition(const CFileMap& files)
{
    // Too many files fail just as too few do.
    return files.Size() == m_count;
}

} // namespace Orsk::Product
