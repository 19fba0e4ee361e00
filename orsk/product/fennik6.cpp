/*
 * Describes one keyboard model as constant tables on top of the shared Ostra design. The
 * constructor passes the base its piano, sample and program partitions together with the layout.
 * Later queries for library banks, related banks and key ranges each hand one table to a shared
 * helper.
 */
#include "orsk/product/fennik6.h"

#include "orsk/product/filespec.h"
#include "orsk/product/librarybanks.h"
#include "orsk/product/sbundlesettings.h"
#include "orsk/product/soundpartitionkinds.h"
#include "orsk/product/spartitionprogramrows.h"
#include "orsk/product/spartitionsamplib.h"
#include "orsk/product/srelatedlibrarybanks.h"

namespace Orsk::Product {

namespace {

// Programs in rows of four: 11 to 14, 21, ...
class SPartitionProgramUF6 : public SPartitionProgramRows {
public:
    explicit SPartitionProgramUF6(const CFileSpec& spec) : SPartitionProgramRows(spec, 4) {}
};

constexpr std::array<int, 16> kPianoBankTable = {4, 0, 2, 2, 3, 0, 1, 3, 4, 4, 4, 4, 4, 4, 4, 5};

constexpr COstraBase::SLayout kLayout = {"uf6pbundle", 1, "uf6l", "uf6t",
                                         COstraBase::kOstraProgramCategories,
                                         {kPianoBankTable, 4}};

// One row per piano bank of the instrument: bank 3 gives the keys 4 and 7, while bank 6 is past
// the six rows and gives -1.
const std::vector<int> kLibraryBanks[] = {{5, 1}, {6}, {3, 2}, {4, 7}, {14}, {15, 16, 8, 0}};

// Variant, lowest key, highest key: 28 to 100 makes 73 keys, 36 to 96 makes 61.
const CProductBase::SVariantKeys kVariants[] = {{0, 28, 100}, {1, 28, 100}, {2, 36, 96}};

// Each pair stands here in both directions, because the lookup appends only the related side of
// the first group that has the key as a member. The first row leads from 12 to 18, and the second
// is needed to lead back.
const SRelatedLibraryBanks kRelatedBanks[] = {
    {{LibraryBankEntry(12, 1)}, {LibraryBankEntry(18, 1)}},
    {{LibraryBankEntry(18, 1)}, {LibraryBankEntry(12, 1)}},
    {{LibraryBankEntry(12, 2)}, {LibraryBankEntry(18, 2)}},
    {{LibraryBankEntry(18, 2)}, {LibraryBankEntry(12, 2)}},
};

constexpr int kContentVersion = 1;

} // namespace

CFennik6::CFennik6(const SCaps& caps)
    : COstraBase("Ulvo Fennik 6", caps, MakePianoV5OrV6(caps.osVersion, 120),
                 MakeFormat3SampleLibrary(),
                 std::make_unique<SPartitionProgramUF6>(CFileSpec(STypeCode("uf6p"))), kLayout)
{
    SetOSVersions(250, 250, kNoMaxOSVersion);
    SetBackupKind("uf6b", "Ulvo Fennik 6 Backup");
}

int CFennik6::GetLibraryBanks(int kind, int bank, std::vector<int>& keys) const
{
    return AnswerLibraryBanks(kind, bank, keys, kLibraryBanks);
}

void CFennik6::GetRelatedLibraryBanks(int key, std::vector<int>& keys) const
{
    AppendRelatedLibraryBanks(kRelatedBanks, key, keys);
}

bool CFennik6::HasRequiredOSBuild() const
{
    return GetCaps().osVersion >= 215 && GetCaps().osBuild >= 607;
}

int CFennik6::ApplyVariant(uint16_t variant)
{
    return ApplyVariantKeys(kVariants, variant);
}

bool CFennik6::IsContentVersionSupported(int version) const
{
    return version == kContentVersion;
}

const SBundleSettings& CFennik6::GetBundleSettings() const
{
    // Static because callers receive a reference, which has to outlive this call.
    static const SBundleSettings kSettings{true, 0};
    return kSettings;
}

} // namespace Orsk::Product
