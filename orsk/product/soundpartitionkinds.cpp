/*
 * Chooses the piano and sample library classes for a connected unit from its version numbers, so
 * that models differ only in the limits they pass; the caller owns the result.
 */
#include "orsk/product/soundpartitionkinds.h"

#include "orsk/product/scaps.h"
#include "orsk/product/spartitionpianov5.h"
#include "orsk/product/spartitionpianov6.h"
#include "orsk/product/spartitionsamplibv1.h"
#include "orsk/product/spartitionsamplibv2.h"

namespace Orsk::Product {

std::unique_ptr<SPartition> MakePianoV5OrV6(uint32_t osVersion, uint32_t lastV5OS)
{
    // The limit itself still counts as V5: with lastV5OS 250, version 250 gives V5 and 251 gives
    // V6.
    if (osVersion <= lastV5OS) {
        return std::make_unique<SPartitionPianoV5>();
    }
    return std::make_unique<SPartitionPianoV6>();
}

std::unique_ptr<SPartitionSampLib> MakeSampleLibraryV1OrV2(const SCaps& caps, uint32_t fromOS,
                                                           uint32_t fromBuild)
{
    // Both comparisons must hold, so a high OS version does not make up for a build below
    // fromBuild.
    if (caps.osVersion >= fromOS && caps.osBuild >= fromBuild) {
        return std::make_unique<SPartitionSampLibV2>();
    }
    return std::make_unique<SPartitionSampLibV1>();
}

} // namespace Orsk::Product
