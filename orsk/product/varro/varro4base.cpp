/*
 * Describes the Varro 4 to the product layer and bridges two layouts for stored performances,
 * banks of 100 locations and banks of 50. HasSplitBanks tells which one the instrument keeps: the
 * archive check uses it to turn away backups, and Convert uses it to pick the direction in which a
 * position moves.
 */
#include "orsk/product/varro/varro4base.h"

#include <wx/filename.h>

#include "orsk/filesystem/filesystem.h"
#include "orsk/product/spartition.h"
#include "orsk/product/varro/synthpartitions.h"
#include "orsk/product/webaddress.h"

namespace Orsk::Product {

namespace {

constexpr int kSplitContentVersion = 1;
constexpr int kHalfBank = 50;

const SCategoryDef kVarro4Categories[] = {
    {30}, {1}, {34}, {33}, {3}, {4}, {5}, {6}, {8}, {10}, {32}, {11}, {13}, {14}, {15}, {16}, {17},
};

} // namespace

CVarro4Base::CVarro4Base(const SCaps& caps)
    : CProductBase("Ulvo Varro 4", caps), m_performanceType("uv4p")
{
    // Each subclass constructor runs after this one and calls SetOSVersions again with its own
    // range.
    SetOSVersions(100, 130, kNoMaxOSVersion);
    SetBackupKind("uv4b", "Ulvo Varro 4 Backup");
    SetKeyRange(36, 84);

    for (auto& partition : MakeSynthPartitions({"uv4p", "uv4s", "uv4t", kVarro4Categories})) {
        AddPartition(std::move(partition));
    }
}

FileStream::IConvert& CVarro4Base::GetConvert()
{
    return *this;
}

CProductBase::EArchiveResult CVarro4Base::CheckArchiveVersion(bool bundle, const wxString& archive, int)
{
    if (bundle) {
        return ARCHIVE_ACCEPTED;
    }
    const wxString sep = wxFileName::GetPathSeparator();
    // The folder name alone reveals the split layout; the archive version passed in is not
    // consulted.
    if (FileSystem::DirExists(archive + sep + "Performance" + sep + "Bank B") && !HasSplitBanks()) {
        SetLastError("The backup archive you have selected was created with a more recent Ulvo "
                     "Varro 4 OS version than you have installed.\n\nTo use this backup archive, "
                     "please update your Ulvo Varro 4 OS.\n\nDownload the latest software from " +
                     GetMakerWebAddress() + ".");
        return ARCHIVE_REFUSED;
    }
    return ARCHIVE_ACCEPTED;
}

int CVarro4Base::Convert(const FileStream::STypeCode& type, int, int, int bank, int location, int* newBank,
                         int* newLocation)
{
    // With result 1 both outputs stay unwritten.
    if (type != m_performanceType) {
        return 1;
    }
    *newBank = bank;
    *newLocation = location;
    // On the old layout bank 1, location 10 becomes bank 0, location 60; on the split one bank 0,
    // location 60 becomes bank 1, location 10. Other positions pass through as copied above.
    if (bank == 1 && !HasSplitBanks()) {
        *newBank = 0;
        *newLocation = location + kHalfBank;
    } else if (bank != 1 && location >= kHalfBank && HasSplitBanks()) {
        *newBank = bank + 1;
        *newLocation = location - kHalfBank;
    }
    return 0;
}

bool CVarro4Base::HasSplitBanks() const
{
    return IsContentVersionSupported(kSplitContentVersion);
}

} // namespace Orsk::Product
