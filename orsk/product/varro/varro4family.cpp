/*
 * Picks the Varro 4 class from the file-transfer protocol and gives each class its OS range. The
 * classes differ in that range and in the content versions they accept, which in turn steers the
 * bank handling of their base.
 */
#include "orsk/product/varro/varro4family.h"

#include "orsk/product/factoryresult.h"
#include "orsk/product/varro/varro4ftv7.h"
#include "orsk/product/varro/varro4ftv8.h"

namespace Orsk::Product {

namespace {

constexpr uint32_t kSplitBanksProtocol = 8;

} // namespace

CVarro4_FTv7::CVarro4_FTv7(const SCaps& caps) : CVarro4Base(caps)
{
    SetOSVersions(100, 112, 112);
}

CVarro4_FTv8::CVarro4_FTv8(const SCaps& caps) : CVarro4Base(caps)
{
    SetOSVersions(113, 130, kNoMaxOSVersion);
}

bool CVarro4_FTv8::IsContentVersionSupported(int version) const
{
    // Accepting version 1 is what makes HasSplitBanks true for this class.
    return version >= 0 && version < 2;
}

EFactoryResult SelectVarro4Class(const SCaps& caps, std::unique_ptr<CProductBase>& out)
{
    if (caps.fileTransferVersion < kSplitBanksProtocol) {
        out = std::make_unique<CVarro4_FTv7>(caps);
    } else {
        out = std::make_unique<CVarro4_FTv8>(caps);
    }
    return FACTORY_CREATED;
}

bool GetVarro4OsRequirements(unsigned& minOS, unsigned& recommendedOS)
{
    // Both objects are temporaries, built to read back the versions their constructors set.
    const SCaps caps{36, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0};
    minOS = CVarro4_FTv7(caps).GetMinOSVersion();
    recommendedOS = CVarro4_FTv8(caps).GetRecommendedOSVersion();
    return true;
}

} // namespace Orsk::Product
