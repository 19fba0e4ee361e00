#pragma once

#include "orsk/product/brallo/brallostagebase.h"
#include "orsk/product/sbundlesettings.h"

namespace Orsk::Product {

// The stage keyboard "Ulvo Brallo 4". A program uses up to five sounds through named
// dependency slots ("Piano A" ... "Synth C"); synth and piano presets travel in bundles
// with their sounds. Its converter also files sample files into the sample library's
// category banks.
class CBrallo4 : public CBralloStageBase {
public:
    explicit CBrallo4(const SCaps& caps);

    ELibraryBanksResult GetLibraryBanks(ELibraryKind kind, int bank, std::vector<int>& keys) const override;
    bool HasUniqueFileNames() const override;
    bool SupportsSampleConversion() const override;
    bool HasRequiredOSBuild() const override;
    // A local file of a kind the sample library takes after conversion (its extension
    // compared exactly) whose headers read as a sample container.
    bool NeedsSampleConversion(const wxString& path) const override;
    EVariantResult ApplyVariant(uint16_t variant) override;
    const SBundleSettings& GetBundleSettings() const override;

    // Piano files go to the piano bank of their stored bank; a sample file in an MBIN
    // container to the bank of exactly its category and sub-category (else the last bank),
    // keeping its location only when that is its stored bank.
    int Convert(const FileStream::STypeCode& type, int streamType, int category, int bank, int location,
                int* newBank, int* newLocation) override;

private:
    SPartitionSampLib* m_sampleLibrary = nullptr;
};

} // namespace Orsk::Product
