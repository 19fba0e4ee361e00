/*
 * Builds the Fennik 5 product and prepares its backups for a restore. The constructor adds the
 * partitions in dependency order: programs refer to the piano and sample partitions, and set lists
 * refer to programs. OS version, build and file-transfer protocol decide which abilities are
 * switched on. CheckArchiveVersion later renames older set-list folders in a backup and records an
 * error text when that fails.
 */
#include "orsk/product/fennik/fennik5.h"

#include "orsk/product/bank/backupfolders.h"
#include "orsk/product/epartitionid.h"
#include "orsk/product/filespec.h"
#include "orsk/product/partition/spartitionlive.h"
#include "orsk/product/partition/spartitionnative.h"
#include "orsk/product/partition/spartitionpiano.h"
#include "orsk/product/partition/spartitionprogram.h"
#include "orsk/product/partition/spartitionsamplibv2.h"
#include "orsk/product/partition/spartitionsettings.h"
#include "orsk/product/sbundlesettings.h"

namespace Orsk::Product {

namespace {

// Samples 1 to 99, then A0 to A9, B0, ...
class SPartitionSampLibFennik5_V2 : public SPartitionSampLibV2 {
public:
    // Locations count from 0 while the labels start at 1: 0 gives "1" and 98 gives "99". From 99
    // on, tens become letters: 99 gives "A0", 108 gives "A9" and 109 gives "B0". Location 358
    // gives "Z9", the last label with a letter.
    wxString FormatLocation(uint32_t location) const override
    {
        if (location < 99) {
            return wxString::Format("%u", location + 1);
        }
        const uint32_t beyond = location - 99;
        return wxString::Format("%c%u", static_cast<char>('A' + beyond / 10), beyond % 10);
    }
};

constexpr std::array<int, 8> kFennik5PianoBankTable = {3, 0, 2, 2, 4, 0, 1, 5};
const CProductBase::SVariantKeys kFennik5Variants[] = {{0, 36, 96}, {1, 29, 101}, {2, 29, 101}};

// Used twice: as the number of program slots of a song and as the number of set-list folders to
// rename. Changing it changes both, and the error text in CheckArchiveVersion spells out the four
// folders by hand.
constexpr int kSetListBanks = 4;
// Set lists reach the instrument from this file-transfer protocol on.
constexpr uint32_t kSetListProtocol = 9;

} // namespace

CFennik5::CFennik5(const SCaps& caps)
    : CFennikBase("Ulvo Fennik 5", caps, {{kFennik5PianoBankTable, 3}, PIANO_LISTS_FENNIK5, kFennik5Variants})
{
    SetOSVersions(100, 140, kNoMaxOSVersion);
    SetBackupKind("uf5b", "Ulvo Fennik 5 Backup");

    AddNewPartition<SPartitionNative>("Piano (Native)");
    // The comparison is strict: OS 144 still passes false, and 145 is the first to pass true.
    SPartition& piano = AddPartition(MakePianoPartition(caps.osVersion > 144));
    AddNewPartition<SPartitionNative>("Samp Lib (Native)");
    SPartition& samples = AddNewPartition<SPartitionSampLibFennik5_V2>();
    samples.GetFlags().categoriesSettable = caps.osVersion >= 101 && caps.osBuild >= 379;

    SPartition& program = AddNewPartition<SPartitionProgram>(CFileSpec(FileStream::STypeCode("uf5p")));
    program.GetFlags().categoriesSettable = false;
    program.SetBankLayout({true, "Program Bundle", "uf5pbundle"},
                          {.dependency1 = &piano, .dependency2 = &samples, .slotCount = 1,
                           .mode = SPartition::LAYOUT_MODE_PER_PARTITION, .slotNoun = "Slot",
                           .labelStyle = SPartition::LABELS_LETTERS});
    AddCategories(program, GetProgramCategories());

    SPartition& setList = AddNewPartition<SPartitionUserE2P>(PARTITION_LIST, "Set List", "song",
                                                             CFileSpec(FileStream::STypeCode("uf5t")));
    setList.GetFlags().categoriesSettable = false;
    // The partition is added in either case, so the ones after it keep their position. A unit with
    // protocol 8 gets it hidden and without a bundle layout; protocol 9 gets the layout.
    if (caps.fileTransferVersion < kSetListProtocol) {
        setList.GetFlags().hidden = true;
    } else {
        setList.SetBankLayout({true, "Song Bundle", "uf5tbundle"},
                              {.dependency1 = &program, .slotCount = kSetListBanks,
                               .mode = SPartition::LAYOUT_MODE_COMBINED, .slotNoun = "Program",
                               .labelStyle = SPartition::LABELS_LETTERS});
    }

    AddNewPartition<SPartitionLive>(CFileSpec(FileStream::STypeCode("uf5l")));
    AddNewPartition<SPartitionSettings>("Settings", CFileSpec(FileStream::STypeCode("uf5s")));
}

void CFennik5::GetRelatedLibraryBanks(int key, std::vector<int>& keys) const
{
    AppendSynthBassGroups(key, keys);
}

bool CFennik5::HasUniqueFileNames() const
{
    return true;
}

bool CFennik5::IsContentVersionSupported(int version) const
{
    return version == 0 || version == 1;
}

CProductBase::EArchiveResult CFennik5::CheckArchiveVersion(bool bundle, const wxString& archive, int)
{
    // For a bundle the left side settles the test, so no folder is touched. For a backup, the
    // renaming itself is the check, and folders already renamed stay so even when the result is a
    // refusal.
    if (bundle || RenameSetListFolders(archive)) {
        return ARCHIVE_ACCEPTED;
    }
    SetLastError("The backup archive you have selected could not be prepared for the Ulvo "
                 "Fennik 5: its set-list folders \"Bank 1\" to \"Bank 4\" could not be renamed "
                 "to \"Set List 1\" to \"Set List 4\".\n\nMake sure there is enough free disk "
                 "space and that the temporary folder may be written to, then try again.");
    return ARCHIVE_NOT_CONVERTED;
}

const SBundleSettings& CFennik5::GetBundleSettings() const
{
    static const SBundleSettings kSettings{true, 1};
    return kSettings;
}

bool CFennik5::RenameSetListFolders(const wxString& path)
{
    const wxString setLists = InBackupFolder(path, "Set List");
    bool renamed = true;
    for (int bank = 1; bank <= kSetListBanks; ++bank) {
        // The rename stands left of && on purpose: with renamed first, one failure would skip the
        // remaining folders. If bank 2 fails, banks 3 and 4 are still tried and the result stays
        // false.
        renamed = RenameBackupFolder(setLists, wxString::Format("Bank %d", bank),
                                     wxString::Format("Set List %d", bank)) &&
                  renamed;
    }
    return renamed;
}

} // namespace Orsk::Product
