#pragma once

#include "orsk/product/ostra/ostrabase.h"

namespace Orsk::Product {

// The stage piano "Ulvo Ostra 2": format-4 samples sorted into category banks, programs in
// rows of six with two sound slots; "usmp" and "usmp3" samples are taken after conversion.
// It accepts every backup and bundle.
class COstra2 : public COstraBase {
public:
    explicit COstra2(const SCaps& caps);

    // Sample library: the library bank of the instrument bank. Pianos: the piano library
    // banks of the instrument's piano bank.
    ELibraryBanksResult GetLibraryBanks(ELibraryKind kind, int bank, std::vector<int>& keys) const override;
    bool HasRequiredOSBuild() const override;
    // The extension test, then the file's headers must read as a sample container.
    bool NeedsSampleConversion(const wxString& path) const override;
    // Variant 1 has 73 keys, variant 0 has 88; other variants are unknown (88 keys).
    EVariantResult ApplyVariant(uint16_t variant) override;
    EArchiveResult CheckArchiveVersion(bool bundle, const wxString& archive, int archiveVersion) override;

    // Piano files as the Ostra sorts them; a sample file in an MBIN container goes to the
    // bank of its sound category, keeping its location only when the bank is its stored one.
    int Convert(const FileStream::STypeCode& type, int streamType, int category, int bank, int location,
                int* newBank, int* newLocation) override;

protected:
    // A model of the Ostra 2's design under another name, with its own program kind.
    COstra2(const wxString& name, const SCaps& caps, std::unique_ptr<SPartitionProgram> program,
            const SStageKinds& kinds);

    // The format of the sample container a file's headers announce: 0 when the file cannot
    // be read or is no sample file, 1 to 4 for the four formats.
    virtual unsigned PeekSampleFormat(const wxString& path) const;
};

} // namespace Orsk::Product
