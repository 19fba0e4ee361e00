/*
 * Widens the base version check by one value.
 */
#include "orsk/product/partition/filespecsamplib.h"

namespace Orsk::Product {

// Copies with the full type, so the copy keeps this class's version rule.
std::unique_ptr<CFileSpec> CFileSpecSampLib::Clone() const
{
    return std::make_unique<CFileSpecSampLib>(*this);
}

bool CFileSpecSampLib::IsVersionAccepted(uint32_t version) const
{
    return version == 0xFFFFFFFFu || CFileSpec::IsVersionAccepted(version);
}

} // namespace Orsk::Product
