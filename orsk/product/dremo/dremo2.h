#pragma once

#include "orsk/filestream/iconvert.h"
#include "orsk/product/productbase.h"

namespace Orsk::Product {

class SPartitionSampLib;

// The synthesizer "Ulvo Dremo 2": its sounds are samples that programs use in four slots.
// How its sample library is organised depends on the OS: older builds keep samples
// unsorted with a "Transient" partition beside them, later ones sort them into 24 and then
// 26 category banks. The model records that configuration, places opened sample files by
// it and refuses a backup made under another one.
class CDremo2 : public CProductBase, public FileStream::IConvert {
public:
    // The sample-library configurations.
    enum ESampleConfiguration : unsigned {
        SAMPLES_UNSORTED = 0, // with a "Transient" partition
        SAMPLES_24_BANKS = 1,
        SAMPLES_26_BANKS = 2,
    };

    // ReadBackupSampleConfiguration's answer for a backup without a readable meta document.
    static constexpr int kCorruptBackup = 3;

    explicit CDremo2(const SCaps& caps);

    // The configuration of an instrument with that OS version and build.
    static ESampleConfiguration GetSampleConfiguration(uint32_t osVersion, uint32_t osBuild);
    ESampleConfiguration GetSampleConfiguration() const { return m_configuration; }
    // The configuration of the instrument an unpacked backup was made on, from the OS its
    // meta document records; kCorruptBackup, with the reason in error, when the document is
    // missing or no valid backup document.
    static int ReadBackupSampleConfiguration(const wxString& folder, wxString& error);

    // The sample library answers the banks of the 26-bank table; nothing else is answered.
    ELibraryBanksResult GetLibraryBanks(ELibraryKind kind, int bank, std::vector<int>& keys) const override;
    bool HasUniqueFileNames() const override;
    bool SupportsSampleConversion() const override;
    bool HasRequiredOSBuild() const override;
    // Whether the file's extension (letter case counts) is one the sample library takes
    // after conversion.
    bool NeedsSampleConversion(const wxString& path) const override;
    FileStream::IConvert& GetConvert() override;
    // Every bundle passes. A backup passes when it was made under the connected
    // configuration, whatever its content version; it is left as it is either way.
    EArchiveResult CheckArchiveVersion(bool bundle, const wxString& archive, int archiveVersion) override;

    // With sorted samples, a sample file in an MBIN container goes to the bank of its sound
    // category in the configuration's banks, keeping its location only when that bank is
    // its stored one. Unsorted samples and other files are not converted.
    int Convert(const FileStream::STypeCode& type, int streamType, int category, int bank, int location,
                int* newBank, int* newLocation) override;

private:
    ESampleConfiguration m_configuration;
    SPartitionSampLib* m_sampleLibrary;
};

} // namespace Orsk::Product
