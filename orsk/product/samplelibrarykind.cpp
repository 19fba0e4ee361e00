/*
 * Picks between the two sample library classes by the connected unit's OS version and build, and
 * hands ownership of the new partition to the caller.
 */
#include "orsk/product/samplelibrarykind.h"

#include "orsk/product/scaps.h"
#include "orsk/product/spartitionsamplibv1.h"
#include "orsk/product/spartitionsamplibv2.h"

namespace Orsk::Product {

std::unique_ptr<SPartitionSampLib> MakeSampleLibraryV1OrV2(const SCaps& caps, uint32_t fromOS,
                                                           uint32_t fromBuild)
{
    // Each minimum is tested on its own: with 250 and 10 as the limits, a unit at 300 with build 9
    // still gets V1.
    if (caps.osVersion >= fromOS && caps.osBuild >= fromBuild) {
        return std::make_unique<SPartitionSampLibV2>();
    }
    return std::make_unique<SPartitionSampLibV1>();
}

} // namespace Orsk::Product
