#pragma once

#include "orsk/product/ostra/ostra.h"

namespace Orsk::Product {

// The stage piano "Ulvo Lunder 4": the Ostra's design with format-6 pianos from OS 1.03 on,
// its own file kinds and piano banks; pedal sounds, format-3 samples ("usmp" taken after
// conversion) and programs in rows of five with one sound slot.
class CLunder4 : public COstra {
public:
    explicit CLunder4(const SCaps& caps);

    ELibraryBanksResult GetLibraryBanks(ELibraryKind kind, int bank, std::vector<int>& keys) const override;
    // Brass and Wind pairs.
    void GetRelatedLibraryBanks(int key, std::vector<int>& keys) const override;
    // From OS 2.15 build 283 on.
    bool HasRequiredOSBuild() const override;
};

} // namespace Orsk::Product
