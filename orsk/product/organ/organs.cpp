// The organ models: each is its layout.
#include "orsk/product/organ/merk2.h"
#include "orsk/product/organ/merk2d.h"
#include "orsk/product/organ/tolva3.h"

namespace Orsk::Product {

namespace {

// The values are positional and must follow the order of SLayout: the two flags after the backup
// name are pipeNativeTakesAnyKind and pipeBackedUp.
constexpr COrganBase::SLayout kMerk2 = {
    "Ulvo Merk2", 100, 132, "umb", "Ulvo Merk2 Backup", true, true, "umpg", nullptr, "umli",
    "System", "umsy", false,
};

constexpr COrganBase::SLayout kMerk2D = {
    "Ulvo Merk2D", 100, 112, "um2b", "Ulvo Merk2D Backup", false, false, "um2p", nullptr, "um2l",
    "System", "um2s", false,
};

// Unlike the two above, it names a bundle kind and ends in true, so it gets program bundles and
// the "E2P FFS" partition.
constexpr COrganBase::SLayout kTolva3 = {
    "Ulvo Tolva 3", 100, 112, "ut3b", "Ulvo Tolva 3 Backup", false, false, "ut3p", "ut3pbundle",
    "ut3l", "Settings", "ut3t", true,
};

} // namespace

CMerk2::CMerk2(const SCaps& caps) : COrganBase(caps, kMerk2) {}

CMerk2D::CMerk2D(const SCaps& caps) : COrganBase(caps, kMerk2D) {}

CTolva3::CTolva3(const SCaps& caps) : COrganBase(caps, kTolva3) {}

} // namespace Orsk::Product
