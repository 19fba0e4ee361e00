/*
 * Adapts the Ostra design to another stage piano by passing its own program partition, file kinds
 * and piano bank map to the base constructor. Library-bank queries use the Fennik 6 piano lists,
 * in line with the Fennik 6 bank map given there.
 */
#include "orsk/product/lunder/lunder4.h"

#include "orsk/product/bank/librarybanklists.h"
#include "orsk/product/filespec.h"
#include "orsk/product/ostra/spartitionprogramostra.h"
#include "orsk/product/partition/spartitionpiano.h"

namespace Orsk::Product {

// The piano choice is made once, from the caps: 102 passes false and 103 passes true.
CLunder4::CLunder4(const SCaps& caps)
    : COstra("Ulvo Lunder 4", caps, MakePianoPartition(caps.osVersion > 102),
             std::make_unique<SPartitionProgramOstra>(CFileSpec(FileStream::STypeCode("ul4p"))),
             {"ul4pbundle", "ul4l", "ul4t"}, kFennik6PianoBankMap)
{
    SetOSVersions(250, 250, kNoMaxOSVersion);
    SetBackupKind("ul4b", "Ulvo Lunder 4 Backup");
}

CProductBase::ELibraryBanksResult CLunder4::GetLibraryBanks(ELibraryKind kind, int bank, std::vector<int>& keys) const
{
    return AppendLibraryBanks(PIANO_LISTS_FENNIK6, kind, bank, keys);
}

void CLunder4::GetRelatedLibraryBanks(int key, std::vector<int>& keys) const
{
    AppendBrassWindPairs(key, keys);
}

bool CLunder4::HasRequiredOSBuild() const
{
    return GetCaps().osVersion >= 215 && GetCaps().osBuild >= 283;
}

} // namespace Orsk::Product
