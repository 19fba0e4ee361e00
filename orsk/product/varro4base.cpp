/*
 * Builds the Varro 4's three partitions and handles performances stored under either of two bank
 * layouts. The constructor registers performances and programs with bundles and categories, then
 * the settings. Later calls turn on HasSplitBanks: CheckArchiveVersion refuses a split backup for
 * an instrument without split banks, while Convert shifts single positions between bank 0's upper
 * half and bank 1.
 */
#include "orsk/product/varro4base.h"

#include <wx/filename.h>

#include "orsk/filesystem/filesystem.h"
#include "orsk/product/epartitionid.h"
#include "orsk/product/filespec.h"
#include "orsk/product/scategorydef.h"
#include "orsk/product/spartitionprogram.h"
#include "orsk/product/spartitionsettings.h"
#include "orsk/product/webaddress.h"

namespace Orsk::Product {

namespace {

constexpr int kSplitContentVersion = 1;
constexpr int kHalfBank = 50;

const SCategoryDef kCategories[] = {
    {30}, {1}, {34}, {33}, {3}, {4}, {5}, {6}, {8}, {10}, {32}, {11}, {13}, {14}, {15}, {16}, {17},
};

// Banks and locations are those the instrument reports: no dependency, so the layout only
// records the bundle kind.
SPartition::SLayout DefaultLayout()
{
    SPartition::SLayout layout;
    layout.slotCount = 1;
    layout.mode = 1;
    layout.slotNoun = "Slot";
    layout.labelStyle = 1;
    return layout;
}

} // namespace

CVarro4Base::CVarro4Base(const SCaps& caps)
    : CProductBase("Ulvo Varro 4", caps), m_performanceType("uv4p")
{
    SetOSVersions(100, 130, kNoMaxOSVersion);
    SetBackupKind("uv4b", "Ulvo Varro 4 Backup");
    SetKeyRange(36, 84);

    // The type is the field that Convert compares against, so the partition and the conversion
    // share one code.
    SPartition& performance = AddNewPartition<SPartitionUserE2P>(
        PARTITION_PERFORMANCE, "Performance", "performance", CFileSpec("uv4p", m_performanceType));
    // AddNewPartition returns a reference to the partition it added, so layout and categories are
    // set on it afterwards.
    performance.SetBankLayout({true, "Performance Bundle", "uv4pbundle"}, DefaultLayout());
    AddCategories(performance, kCategories);

    SPartition& program = AddNewPartition<SPartitionProgram>(CFileSpec("uv4s", STypeCode("uv4s")));
    program.SetBankLayout({true, "Program Bundle", "uv4sbundle"}, DefaultLayout());
    AddCategories(program, kCategories);

    // Settings get neither a bundle layout nor categories.
    AddNewPartition<SPartitionSettings>("Settings", CFileSpec("uv4t", STypeCode("uv4t")));
}

FileStream::IConvert& CVarro4Base::GetConvert()
{
    return *this;
}

int CVarro4Base::CheckArchiveVersion(bool bundle, const wxString& archive, int)
{
    if (bundle) {
        return ARCHIVE_ACCEPTED;
    }
    const wxString sep = wxFileName::GetPathSeparator();
    // Both conditions are needed: a backup without that folder is accepted by either layout, and a
    // split one by an instrument with split banks.
    if (FileSystem::DirExists(archive + sep + "Performance" + sep + "Bank B") && !HasSplitBanks()) {
        SetLastError("The backup archive you have selected was created with a more recent Ulvo "
                     "Varro 4 OS version than you have installed.\n\nTo use this backup archive, "
                     "please update your Ulvo Varro 4 OS.\n\nDownload the latest software from " +
                     GetMakerWebAddress() + ".");
        return ARCHIVE_REFUSED;
    }
    return ARCHIVE_ACCEPTED;
}

int CVarro4Base::Convert(const STypeCode& type, int, int, int bank, int location, int* newBank,
                         int* newLocation)
{
    if (type != m_performanceType) {
        return 1;
    }
    *newBank = bank;
    *newLocation = location;
    // The limits of the upper half: on the old layout bank 1, location 49 becomes bank 0, location
    // 99, and the split layout reverses it. Location 49 of bank 0 stays put, and the split branch
    // skips bank 1.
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
    // Answered by a virtual function, so a call from this constructor would not reach a subclass's
    // override.
    return IsContentVersionSupported(kSplitContentVersion);
}

} // namespace Orsk::Product
