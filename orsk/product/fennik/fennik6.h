#pragma once

#include "orsk/product/ostra/ostra.h"

namespace Orsk::Product {

// The "Ulvo Fennik 6": the Ostra's design (pianos, pedal sounds, format-3 samples, its
// program categories) with programs in rows of four, its own kinds and piano banks, brass
// and wind library banks shown together, and content version 1 only.
class CFennik6 : public COstra {
public:
    explicit CFennik6(const SCaps& caps);

    // Sample library: the library bank of the instrument bank. Pianos: the piano library
    // banks of the instrument's piano bank.
    ELibraryBanksResult GetLibraryBanks(ELibraryKind kind, int bank, std::vector<int>& keys) const override;
    // Brass and wind banks of one kind come together.
    void GetRelatedLibraryBanks(int key, std::vector<int>& keys) const override;
    // From OS 2.15 build 607 on.
    bool HasRequiredOSBuild() const override;
    EVariantResult ApplyVariant(uint16_t variant) override;
    bool IsContentVersionSupported(int version) const override;
    // A downloaded bundle's programs keep the dependencies they have.
    const SBundleSettings& GetBundleSettings() const override;
};

} // namespace Orsk::Product
