/*
 * Adapts the Ostra product to the Fennik 6: the constructor hands COstra its own piano and program
 * partitions and file types, and the overrides replace the library, variant and version rules.
 */
#include "orsk/product/fennik/fennik6.h"

#include "orsk/product/bank/librarybanklists.h"
#include "orsk/product/filespec.h"
#include "orsk/product/partition/spartitionpiano.h"
#include "orsk/product/partition/spartitionprogramrows.h"
#include "orsk/product/sbundlesettings.h"

namespace Orsk::Product {

namespace {

// Programs in rows of four: 11 to 14, 21, ...
class SPartitionProgramUF6 : public SPartitionProgramRows {
public:
    explicit SPartitionProgramUF6(const CFileSpec& spec) : SPartitionProgramRows(spec, {4}) {}
};

const CProductBase::SVariantKeys kFennik6Variants[] = {{0, 28, 100}, {1, 28, 100}, {2, 36, 96}};

constexpr int kContentVersion = 1;

} // namespace

CFennik6::CFennik6(const SCaps& caps)
    : COstra("Ulvo Fennik 6", caps, MakePianoPartition(caps.osVersion > 120),
             std::make_unique<SPartitionProgramUF6>(CFileSpec(FileStream::STypeCode("uf6p"))),
             {"uf6pbundle", "uf6l", "uf6t"}, kFennik6PianoBankMap)
{
    // Set after the COstra constructor has finished, so these values win over anything it set. The
    // catalogue builds this class with CreateModel, which does not test the minimum, so a unit
    // below 250 gets a model too.
    SetOSVersions(250, 250, kNoMaxOSVersion);
    SetBackupKind("uf6b", "Ulvo Fennik 6 Backup");
}

CProductBase::ELibraryBanksResult CFennik6::GetLibraryBanks(ELibraryKind kind, int bank, std::vector<int>& keys) const
{
    return AppendLibraryBanks(PIANO_LISTS_FENNIK6, kind, bank, keys);
}

void CFennik6::GetRelatedLibraryBanks(int key, std::vector<int>& keys) const
{
    AppendBrassWindPairs(key, keys);
}

bool CFennik6::HasRequiredOSBuild() const
{
    // Both conditions must hold: OS 215 with build 607 passes, OS 215 with build 606 does not.
    return GetCaps().osVersion >= 215 && GetCaps().osBuild >= 607;
}

CProductBase::EVariantResult CFennik6::ApplyVariant(uint16_t variant)
{
    return ApplyVariantKeys(kFennik6Variants, variant);
}

bool CFennik6::IsContentVersionSupported(int version) const
{
    // Only version 1 is accepted, whereas the Fennik 5 also takes 0.
    return version == kContentVersion;
}

const SBundleSettings& CFennik6::GetBundleSettings() const
{
    static const SBundleSettings kSettings{true, 0};
    return kSettings;
}

} // namespace Orsk::Product
