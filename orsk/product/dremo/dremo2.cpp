/*
 * Builds the Ulvo Dremo 2 model around one value, the sample configuration worked out from OS
 * version and build. The constructor stores it first and lets it decide the bank flags of the
 * sample library and whether SPartitionSDremo is added. Convert uses it later to choose the banks
 * for an incoming sample, and CheckArchiveVersion compares it with the one derived from a backup's
 * meta document. The sample library pointer is set once in the constructor and serves the program
 * layout and NeedsSampleConversion.
 */
#include "orsk/product/dremo/dremo2.h"

#include "orsk/filemanager/feature/backupmeta/backupmetadata.h"
#include "orsk/product/bank/librarybanklists.h"
#include "orsk/product/bank/storedsoundbanks.h"
#include "orsk/product/dremo/partitionprogramud2.h"
#include "orsk/product/dremo/spartitionsdremo.h"
#include "orsk/product/filespec.h"
#include "orsk/product/partition/scategorydef.h"
#include "orsk/product/partition/spartitionlive.h"
#include "orsk/product/partition/spartitionnative.h"
#include "orsk/product/partition/spartitionsamplibv3.h"
#include "orsk/product/partition/spartitionsettings.h"

namespace Orsk::Product {

namespace {

const SCategoryDef kDremo2ProgramCategories[] = {
    {30}, {36}, {1}, {34}, {4}, {5}, {10}, {6}, {7}, {8}, {3}, {9}, {35}, {11}, {12}, {13}, {37},
    {14}, {17},
};

// OS 0.85 sorts samples into 26 banks whatever the build; before it the build decides.
constexpr uint32_t kSortedOS = 85;
// Builds 375 to 443 have 24 banks, as long as the OS is below 85.
constexpr uint32_t kFirst24BanksBuild = 375;
constexpr uint32_t kFirst26BanksBuild = 444;

constexpr int32_t kProgramSlots = 4;

} // namespace

CDremo2::CDremo2(const SCaps& caps)
    : CProductBase("Ulvo Dremo 2", caps),
      m_configuration(GetSampleConfiguration(caps.osVersion, caps.osBuild))
{
    SetOSVersions(80, 100, kNoMaxOSVersion);
    SetBackupKind("ud2b", "Ulvo Dremo 2 Backup");
    SetKeyRange(36, 96);

    AddNewPartition<SPartitionNative>("Samp Lib (Native)");
    auto& samples = AddNewPartition<SPartitionSampLibV3>();
    // Has to be set before the slot layout below, which takes it as the programs' dependency.
    m_sampleLibrary = &samples;
    if (m_configuration != SAMPLES_UNSORTED) {
        samples.GetFlags().categoryBanks = true;
        samples.GetFlags().categoriesSettable = false;
    }
    samples.AddConvertibleSampleKind();
    if (m_configuration == SAMPLES_UNSORTED) {
        AddNewPartition<SPartitionSDremo>();
    }

    auto& program = AddNewPartition<CPartitionProgramUD2>(CFileSpec(FileStream::STypeCode("ud2p")));
    SPartition::SLayout slots;
    slots.dependency1 = m_sampleLibrary;
    slots.slotCount = kProgramSlots;
    slots.mode = SPartition::LAYOUT_MODE_COMBINED;
    slots.slotNoun = "Slot";
    slots.labelStyle = SPartition::LABELS_LETTERS;
    program.SetBankLayout({true, "Program Bundle", "ud2pbundle"}, slots);
    AddCategories(program, kDremo2ProgramCategories);

    AddNewPartition<SPartitionLive>(CFileSpec(FileStream::STypeCode("ud2l")));
    AddNewPartition<SPartitionSettings>("Settings", CFileSpec(FileStream::STypeCode("ud2s")));
    AddNewPartition<SPartitionNative>("E2P FFS");
}

CDremo2::ESampleConfiguration CDremo2::GetSampleConfiguration(uint32_t osVersion, uint32_t osBuild)
{
    // Tested first because a high OS version outweighs a low build: OS 85 build 10 gives 26 banks,
    // while OS 84 gives 24 with build 400 and unsorted samples with build 374.
    if (osVersion >= kSortedOS || osBuild >= kFirst26BanksBuild) {
        return SAMPLES_26_BANKS;
    }
    return osBuild < kFirst24BanksBuild ? SAMPLES_UNSORTED : SAMPLES_24_BANKS;
}

// The result is an int so that kCorruptBackup (3) fits beside the configurations 0 to 2; error is
// written only in that case.
int CDremo2::ReadBackupSampleConfiguration(const wxString& folder, wxString& error)
{
    using FileManager::Feature::CBackupMetaData;
    CBackupMetaData document(CBackupMetaData::PathIn(folder));
    if (!document.Load()) {
        error = "The backup archive you have selected is corrupt.";
        return kCorruptBackup;
    }
    return GetSampleConfiguration(static_cast<uint32_t>(document.Get(CBackupMetaData::PRODUCT_VERSION)),
                                  static_cast<uint32_t>(document.Get(CBackupMetaData::PRODUCT_BUILD)));
}

CProductBase::EArchiveResult CDremo2::CheckArchiveVersion(bool bundle, const wxString& archive, int)
{
    if (bundle) {
        return ARCHIVE_ACCEPTED;
    }
    wxString error;
    const int configuration = ReadBackupSampleConfiguration(archive, error);
    // Has to come before the comparison: 3 never equals a configuration, so a corrupt backup would
    // otherwise be reported as a mismatch.
    if (configuration == kCorruptBackup) {
        SetLastError(error);
        return ARCHIVE_REFUSED;
    }
    // A backup from OS 84 build 400 (24 banks) is refused on a unit with build 444 (26 banks).
    if (configuration != static_cast<int>(m_configuration)) {
        SetLastError("The backup archive you have selected does not match the Samp Lib bank "
                     "configuration of the connected instrument.\n\nA converter is coming...");
        return ARCHIVE_REFUSED;
    }
    return ARCHIVE_ACCEPTED;
}

CProductBase::ELibraryBanksResult CDremo2::GetLibraryBanks(ELibraryKind kind, int bank, std::vector<int>& keys) const
{
    return AppendLibraryBanks(PIANO_LISTS_NONE, kind, bank, keys);
}

bool CDremo2::HasUniqueFileNames() const
{
    return true;
}

bool CDremo2::SupportsSampleConversion() const
{
    return true;
}

bool CDremo2::HasRequiredOSBuild() const
{
    return true;
}

bool CDremo2::NeedsSampleConversion(const wxString& path) const
{
    return m_sampleLibrary->GetKinds().IsConvertibleFile(path);
}

FileStream::IConvert& CDremo2::GetConvert()
{
    return *this;
}

int CDremo2::Convert(const FileStream::STypeCode& type, int streamType, int category, int bank, int location,
                     int* newBank, int* newLocation)
{
    if (m_configuration == SAMPLES_UNSORTED) {
        // Leaves newBank and newLocation untouched, so the caller must look at the result before
        // using them.
        return 1;
    }
    // Unsorted samples have left above, so two cases remain; a further configuration would fall
    // into the 26 banks here.
    const ESampleLibraryBanks banks = m_configuration == SAMPLES_24_BANKS ? SAMPLE_BANKS_24 : SAMPLE_BANKS_26;
    return ConvertStoredSample(banks, type, streamType, category, bank, location, newBank, newLocation);
}

} // namespace Orsk::Product
