/*
 * Describes the Lunder 4 as an Ostra design with its own pianos, file kinds and piano banks, and
 * passes library bank queries on to shared helpers. The 4 beside the table answers for stored
 * banks past its 16 entries.
 */
#include "orsk/product/lunder4.h"

#include <array>

#include "orsk/product/librarybanklists.h"
#include "orsk/product/spartitionpiano.h"

namespace Orsk::Product {

namespace {

// Stored banks 0, 8 to 13 and from 16 on go to piano bank 4.
constexpr std::array<int, 16> kPianoBanks = {4, 0, 2, 2, 3, 0, 1, 3, 4, 4, 4, 4, 4, 4, 4, 5};

} // namespace

CLunder4::CLunder4(const SCaps& caps)
    : COstra("Ulvo Lunder 4", caps, MakePianoPartition(caps.osVersion > 102), "ul4p", {"ul4pbundle", "ul4l", "ul4t"},
             {kPianoBanks, 4})
{
    SetOSVersions(250, 250, kNoMaxOSVersion);
    SetBackupKind("ul4b", "Ulvo Lunder 4 Backup");
}

int CLunder4::GetLibraryBanks(int kind, int bank, std::vector<int>& keys) const
{
    return AppendLibraryBanks(PIANO_LISTS_FENNIK6, kind, bank, keys);
}

void CLunder4::GetRelatedLibraryBanks(int key, std::vector<int>& keys) const
{
    AppendBrassWindPairs(key, keys);
}

bool CLunder4::HasRequiredOSBuild() const
{
    // Version and build are tested apart and both must pass: 215 with build 283 does, 250 with
    // build 282 does not.
    return GetCaps().osVersion >= 215 && GetCaps().osBuild >= 283;
}

} // namespace Orsk::Product
