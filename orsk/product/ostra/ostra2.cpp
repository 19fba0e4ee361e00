/*
 * Defines the Ostra 2 and a protected constructor for models of its design, on top of the
 * partitions COstraBase assembles. An incoming sample is first tested by extension and then by its
 * headers to see whether it needs conversion. Stored files pass through Convert, which sends
 * pianos to the base class and everything else to the sample sorter.
 */
#include "orsk/product/ostra/ostra2.h"

#include "orsk/filestream/filetypes.h"
#include "orsk/product/bank/librarybanklists.h"
#include "orsk/product/bank/samplefileformat.h"
#include "orsk/product/filespec.h"
#include "orsk/product/ostra/spartitionprogramuo2.h"
#include "orsk/product/partition/spartitionpianov6.h"
#include "orsk/product/partition/spartitionsamplibv4.h"

namespace Orsk::Product {

namespace {

const SCategoryDef kOstra2ProgramCategories[] = {
    {36}, {1}, {34}, {27}, {21}, {28}, {6}, {38}, {7}, {8}, {10}, {11}, {12}, {22}, {37}, {14},
    {17}, {24, "Electric Piano"}, {23, "Digital Piano"}, {5, "Effects"}, {13, "Choir"},
    {3, "Percussion Tuned"},
};

constexpr uint16_t kVariantShortKeyboard = 1;

std::unique_ptr<SPartitionSampLib> MakeOstra2SampleLibrary()
{
    auto samples = std::make_unique<SPartitionSampLibV4>();
    samples->AddConvertibleSampleKind();
    samples->AddConvertibleSample3Kind();
    // Samples are sorted into banks by category, and the category itself is not settable.
    samples->GetFlags().categoryBanks = true;
    samples->GetFlags().categoriesSettable = false;
    return samples;
}

} // namespace

COstra2::COstra2(const SCaps& caps)
    : COstra2("Ulvo Ostra 2", caps,
              std::make_unique<SPartitionProgramUO2>(CFileSpec(FileStream::STypeCode("uo2p"))),
              {"uo2pbundle", "uo2l", "uo2t"})
{
    SetOSVersions(100, 100, kNoMaxOSVersion);
    SetBackupKind("uo2b", "Ulvo Ostra 2 Backup");
}

// Derived models choose only name, programs and file kinds; pianos, samples, two slots per
// program, categories and piano banks are fixed here.
COstra2::COstra2(const wxString& name, const SCaps& caps,
                 std::unique_ptr<SPartitionProgram> program, const SStageKinds& kinds)
    : COstraBase(name, caps, std::make_unique<SPartitionPianoV6>(), MakeOstra2SampleLibrary(),
                 std::move(program), {kinds, 2, kOstra2ProgramCategories, kOstraPianoBankMap})
{
}

CProductBase::ELibraryBanksResult COstra2::GetLibraryBanks(ELibraryKind kind, int bank, std::vector<int>& keys) const
{
    return AppendLibraryBanks(PIANO_LISTS_OSTRA2, kind, bank, keys);
}

bool COstra2::HasRequiredOSBuild() const
{
    return true;
}

bool COstra2::NeedsSampleConversion(const wxString& path) const
{
    // The extension test comes first, so the file is opened only when its name already fits.
    if (!COstraBase::NeedsSampleConversion(path)) {
        return false;
    }
    const unsigned format = PeekSampleFormat(path);
    // Format 0 stands for an unreadable file or one that is no sample, so a matching extension
    // alone is not enough.
    return format >= 1 && format <= 4;
}

unsigned COstra2::PeekSampleFormat(const wxString& path) const
{
    // The namespace qualifier is needed: without it the name would resolve to this very method and
    // recurse without end.
    return Product::PeekSampleFormat(path);
}

CProductBase::EVariantResult COstra2::ApplyVariant(uint16_t variant)
{
    if (variant == kVariantShortKeyboard) {
        // 100 - 28 + 1 = 73 keys.
        SetKeyRange(28, 100);
        return VARIANT_APPLIED;
    }
    SetKeyRange(21, 108);
    return variant == 0 ? VARIANT_APPLIED : VARIANT_UNKNOWN;
}

// The arguments are left unnamed because the answer does not depend on them.
CProductBase::EArchiveResult COstra2::CheckArchiveVersion(bool, const wxString&, int)
{
    return ARCHIVE_ACCEPTED;
}

int COstra2::Convert(const FileStream::STypeCode& type, int streamType, int category, int bank, int location,
                     int* newBank, int* newLocation)
{
    // Pianos must be picked out first, as the sample sorter below gets whatever type is left.
    if (type == FileStream::kTypePiano) {
        return COstraBase::Convert(type, streamType, category, bank, location, newBank, newLocation);
    }
    return ConvertStoredSample(SAMPLE_BANKS_26, type, streamType, category, bank, location, newBank,
                               newLocation);
}

} // namespace Orsk::Product
