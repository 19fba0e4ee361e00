#pragma once

#include "orsk/product/lunder/lunderbase.h"

namespace Orsk::Product {

// The stage piano "Ulvo Lunder 3": as the Lunder 2, with format-6 pianos from OS 1.23 on,
// samples whose categories may be set, program categories and programs labelled by rows
// counted from 0. It takes content versions 0 and 1.
class CLunder3 : public CLunderBase {
public:
    explicit CLunder3(const SCaps& caps);

    // Brass and Wind pairs, then the Synth and Bass groups.
    void GetRelatedLibraryBanks(int key, std::vector<int>& keys) const override;
    bool HasRequiredOSBuild() const override;
    bool IsContentVersionSupported(int version) const override;
};

} // namespace Orsk::Product
