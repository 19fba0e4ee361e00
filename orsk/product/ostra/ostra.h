#pragma once

#include "orsk/product/ostra/ostrabase.h"

namespace Orsk::Product {

// The stage piano "Ulvo Ostra": format-3 samples, programs in rows of five with one sound
// slot; "usmp" samples are taken after conversion.
class COstra : public COstraBase {
public:
    explicit COstra(const SCaps& caps);

    // From OS 1.09 build 231 on.
    bool HasRequiredOSBuild() const override;
    // 88 keys; only variant 0 is known.
    EVariantResult ApplyVariant(uint16_t variant) override;

protected:
    // A model of the Ostra's design under another name, with its own pianos, programs, file
    // kinds and piano banks.
    COstra(const wxString& name, const SCaps& caps, std::unique_ptr<SPartitionPiano> piano,
           std::unique_ptr<SPartitionProgram> program, const SStageKinds& kinds,
           const SPianoBankMap& pianoBanks);
};

} // namespace Orsk::Product
