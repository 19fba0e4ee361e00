/*
 * Assembles the Brallo 3 model and applies its rules for moving content between units. The
 * constructor creates partitions in dependency order: the sound partitions first, then programs
 * that refer to them, then songs that refer to the programs. After that most decisions follow the
 * content version, which selects the bundle settings and the handling of bundles and backups.
 * CheckArchiveVersion is the gate for those: it accepts, converts, makes names unique or refuses,
 * leaving a message in the last error where it refuses. The hardware number from the capabilities
 * decides whether the model also acts as hook for piano bank labels.
 */
#include "orsk/product/brallo/brallo3.h"

#include <array>

#include <wx/filename.h>

#include "orsk/codec/categoryorder.h"
#include "orsk/codec/scategory.h"
#include "orsk/codec/soundcategories.h"
#include "orsk/filemanager/util/filenames/namechecks.h"
#include "orsk/filestream/filetypes.h"
#include "orsk/product/bank/librarybanklists.h"
#include "orsk/product/bank/storedsoundbanks.h"
#include "orsk/product/brallo/synthpreset.h"
#include "orsk/product/check/checkfilecnt.h"
#include "orsk/product/check/checkfilestatus.h"
#include "orsk/product/epartitionid.h"
#include "orsk/product/filespec.h"
#include "orsk/product/partition/partitionnames.h"
#include "orsk/product/partition/scategorydef.h"
#include "orsk/product/partition/spartitionlive.h"
#include "orsk/product/partition/spartitionnative.h"
#include "orsk/product/partition/spartitionpaged.h"
#include "orsk/product/partition/spartitionpiano.h"
#include "orsk/product/partition/spartitionromflash.h"
#include "orsk/product/partition/spartitionsamplibv3.h"
#include "orsk/product/partition/spartitionsettings.h"
#include "orsk/product/partition/spartitionusere2p.h"
#include "orsk/product/webaddress.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"

namespace Orsk::Product {

namespace {

// Programs by bank of 50 (01 to 50) on the first OS versions, else in pages of five (11 to
// 15, 21, ...).
class CPartitionPagedUB3 : public SPartitionPaged {
public:
    // The page size of 5 goes to the base class for both layouts; the flag changes just how a
    // location is written.
    explicit CPartitionPagedUB3(bool oldLayout)
        : SPartitionPaged(3, "Program", "program", CFileSpec(FileStream::STypeCode("ub3f")), 5),
          m_oldLayout(oldLayout)
    {
    }
    // Location 49 reads "50" in the old layout. In the paged layout the base class does the
    // formatting, and location 5 opens the second page as "21".
    wxString FormatLocation(uint32_t location) const override
    {
        return m_oldLayout ? wxString::Format("%02u", location + 1)
                           : SPartitionPaged::FormatLocation(location);
    }

private:
    bool m_oldLayout;
};

// Synth presets keep their categories in the sample codec's display order.
const SCategoryDef kBrallo3ProgramCategories[] = {
    {0}, {1}, {27}, {30}, {4}, {5}, {21}, {28}, {6}, {7}, {8}, {10}, {11}, {12}, {22}, {13},
    {2}, {14}, {17}, {23, "EPiano1"}, {24, "EPiano2"},
};

// Indexed by stored bank, 0 to 16. Several stored banks share a target: 2 and 3 both go to piano
// bank 2, 8 to 14 all go to bank 4.
constexpr std::array<int, 17> kBrallo3PianoBanks = {4, 0, 2, 2, 3, 0, 1, 3, 4, 4, 4, 4, 4, 4, 4, 5, 5};
constexpr int kBrallo3OtherPianoBank = 4;

// Accepts both directions between 4 and 5. Version 3 is left out on purpose of the layout
// conversion, since CheckArchiveVersion treats 3 to 4 as a matter of file names.
bool IsConvertiblePair(int archiveVersion, int contentVersion)
{
    return (archiveVersion == 4 && contentVersion == 5) ||
           (archiveVersion == 5 && contentVersion == 4);
}

wxString UpdateHint()
{
    // Starts with the full stop that ends the caller's sentence, so the messages it is appended to
    // must not end with one.
    return wxString::Format(".\n\nMake sure you are using the latest version of both Sorvel and "
                            "the instrument OS.\n\nDownload the latest software from %s.",
                            GetMakerWebAddress());
}

} // namespace

CBrallo3::CBrallo3(const SCaps& caps) : CBralloStageBase("Ulvo Brallo 3", caps)
{
    SetOSVersions(250, 254, kNoMaxOSVersion);
    SetBackupKind("ub3b", "Ulvo Brallo 3 Backup");
    const uint16_t hardware = caps.variant & 0xFFFF;
    // Hardware 3 to 5 gets the labels; GetPostInfoHook reads this flag each time it is asked.
    m_bankLabels = hardware >= 3 && hardware <= 5;

    // The extra file kind is added while this function still owns the partition; std::move then
    // empties the pointer, and the partition can be reached only through the returned struct.
    auto samples = std::make_unique<SPartitionSampLibV3>();
    samples->AddConvertibleSampleKind();
    const SSoundPartitions sounds = AddSoundPartitions(MakePianoPartition(caps.osVersion > 160), true,
                                                       std::move(samples));
    // A borrowed pointer for NeedsSampleConversion; the partition itself was handed over in the
    // call above, so it must not be deleted through this member.
    m_sampleLibrary = sounds.sampleLibrary;

    auto& waves = AddNewPartition<SPartitionROMFlash>(
        PARTITION_NONE, "SDremo", "file", CFileSpec(FileStream::kExtSample3, FileStream::kTypeSample));
    // The flags mark this partition as hidden and outside backups, and two checks watch its files.
    SPartitionFlags& flags = waves.GetFlags();
    flags.acceptsAnyKind = false;
    flags.backedUp = false;
    flags.hidden = true;
    flags.multiLocationFiles = false;
    flags.hasLocationTable = false;
    flags.dualView = false;
    flags.categoryBanks = false;
    flags.viewOptionA = false;
    flags.categoriesSettable = false;
    flags.viewOptionD = true;
    flags.compareTimes = false;
    waves.GetChecks().Add(CCheckFileCnt("SDremo file", 8));
    waves.GetChecks().Add(CCheckFileStatus("SDremo file"));

    // OS 140 still has the old layout, 141 is the first with pages.
    auto& program = AddNewPartition<CPartitionPagedUB3>(caps.osVersion <= 140);
    program.SetBankLayout({true, "Program Bundle", "ub3fb"}, ProgramSlots(sounds));
    AddCategories(program, kBrallo3ProgramCategories);

    // Songs depend on programs, not on sounds: their five numbered slots point at the program
    // partition, which therefore has to exist already and outlive this one.
    auto& song = AddNewPartition<SPartitionUserE2P>(7, "Song", "song", CFileSpec(FileStream::STypeCode("ub3s")));
    song.SetBankLayout({true, "Song Bundle", "ub3sbundle"},
                       {.dependency1 = &program, .slotCount = 5, .mode = SPartition::LAYOUT_MODE_COMBINED,
                        .slotNoun = "Program", .labelStyle = SPartition::LABELS_NUMBERS});
    song.GetFlags().categoriesSettable = false;

    auto& synth =
        AddNewPartition<CSynthPreset>(4, "Synth", "synth preset", CFileSpec(FileStream::STypeCode("ub3y")));
    synth.GetFlags().categoriesSettable = true;
    // Code and label are made from the same pair, so they stay matched if the codec changes its
    // order. The program table above is not used for synth presets.
    for (auto it = Codec::CCategoryOrder::Begin(); it != Codec::CCategoryOrder::End(); it.Next()) {
        const Codec::SCategory pair = it.Get();
        synth.AddCategory(Codec::MakeCategoryCode(pair.category, pair.subCategory),
                          wxString::FromUTF8(Codec::FormatCategoryName(static_cast<unsigned>(pair.category),
                                                                       static_cast<unsigned>(pair.subCategory), false)));
    }
    synth.SetBankLayout({true, "Synth Bundle", "ub3synthpb"}, SynthSlots(sounds));

    AddNewPartition<SPartitionLive>(CFileSpec(FileStream::STypeCode("ub3l")));
    AddNewPartition<SPartitionSettings>("Settings", CFileSpec(FileStream::STypeCode("ub3t")));
    AddNewPartition<SPartitionNative>("E2P FFS");
}

CProductBase::ELibraryBanksResult CBrallo3::GetLibraryBanks(ELibraryKind kind, int bank, std::vector<int>& keys) const
{
    return AppendLibraryBanks(PIANO_LISTS_FENNIK6, kind, bank, keys);
}

void CBrallo3::GetRelatedLibraryBanks(int key, std::vector<int>& keys) const
{
    AppendBrassWindPairs(key, keys);
}

// One direction only: a version 4 bundle on a version 5 unit gives true, a version 5 bundle on a
// version 4 unit gives false.
bool CBrallo3::NeedsBundleConversion(int bundleVersion) const
{
    return bundleVersion == 4 && GetContentVersion() == 5;
}

bool CBrallo3::HasUniqueFileNames() const
{
    return true;
}

bool CBrallo3::SupportsSampleConversion() const
{
    return true;
}

bool CBrallo3::HasRequiredOSBuild() const
{
    // The limit is exclusive: 225 does not qualify, 226 does.
    return GetCaps().osVersion > 225;
}

bool CBrallo3::NeedsSampleConversion(const wxString& path) const
{
    // Judges by the extension alone, which GetExt returns without its dot; the file is not opened.
    return m_sampleLibrary->GetKinds().IsConvertibleExtension(wxFileName(path).GetExt());
}

CProductBase::EVariantResult CBrallo3::ApplyVariant(uint16_t variant)
{
    switch (variant) {
    case 2:
    case 5:
        SetKeyRange(21, 108);
        return VARIANT_APPLIED;
    case 0:
    case 1:
    case 3:
    case 4:
        SetKeyRange(29, 101);
        return VARIANT_APPLIED;
    default:
        // An unknown variant still gets the widest range used here, so the key range is set
        // whatever the answer.
        SetKeyRange(21, 108);
        return VARIANT_UNKNOWN;
    }
}

// This is a first, coarse test. A version 3 backup passes it on a version 5 unit and is still
// refused by CheckArchiveVersion, which looks at the pair.
bool CBrallo3::IsContentVersionSupported(int version) const
{
    return version >= 3 && version <= 5;
}

// The order of the tests matters: equal versions first, then the 4 and 5 pair, then the refusal of
// remaining bundles, and last the renaming for backups. By the time folders are touched for
// renaming, a bundle can no longer get there.
CProductBase::EArchiveResult CBrallo3::CheckArchiveVersion(bool bundle, const wxString& archive, int archiveVersion)
{
    const int contentVersion = GetContentVersion();
    // A bundle with version -1 counts as version 3, so a version 3 unit accepts it and a version 4
    // unit refuses it as "v3". A backup with -1 keeps that value.
    const int version = bundle && archiveVersion == -1 ? 3 : archiveVersion;
    if (version == contentVersion) {
        return ARCHIVE_ACCEPTED;
    }
    if (IsConvertiblePair(version, contentVersion)) {
        // Bundles are converted while they are downloaded (NeedsBundleConversion).
        return bundle ? ARCHIVE_ACCEPTED
                      : Backup_ConvertProgramBanks(archive, version, contentVersion);
    }
    if (bundle) {
        SetLastError(wxString::Format("The bundle you have selected does not match the content "
                                      "version of the connected instrument (bundle is v%d, "
                                      "instrument is v%d)",
                                      version, contentVersion) +
                     UpdateHint());
        return ARCHIVE_REFUSED;
    }
    if (version == 3 && contentVersion == 4) {
        // Every folder is cleaned up, even after one failed.
        bool unique = true;
        for (const char* folder : {"Program", "Synth", "Song"}) {
            // The call stands left of && so that it runs even when unique is already false; with
            // the operands swapped, short-circuiting would skip the remaining folders after one
            // failure.
            unique = FileManager::Util::MakeNamesUnique(archive, folder) && unique;
        }
        if (unique) {
            return ARCHIVE_ACCEPTED;
        }
        SetLastError("The backup archive you have selected could not be prepared for the "
                     "connected instrument: some file names could not be made unique.");
        return ARCHIVE_NOT_CONVERTED;
    }
    SetLastError(wxString::Format("The backup archive you have selected does not match the "
                                  "content version of the connected instrument (archive is v%d, "
                                  "instrument is v%d)",
                                  version, contentVersion) +
                 UpdateHint());
    return ARCHIVE_REFUSED;
}

IPostInfoHook* CBrallo3::GetPostInfoHook(const wxString& partition)
{
    // The hook returned is the model itself, so the caller must not delete it or use it after the
    // model is gone. Other partitions, and units without the labels, get null.
    return m_bankLabels && partition == kPartitionPiano ? this : nullptr;
}

const SBundleSettings& CBrallo3::GetBundleSettings() const
{
    // The member is refreshed on each call because the content version can change after
    // construction. Callers share one object, so a reference kept from earlier sees the new values
    // too. Version 3 gives 1, versions 4 and 5 give 0.
    m_bundleSettings.set = true;
    m_bundleSettings.setDependencies = GetContentVersion() < 4 ? 1 : 0;
    return m_bundleSettings;
}

int CBrallo3::Convert(const FileStream::STypeCode& type, int streamType, int, int bank, int location,
                      int* newBank, int* newLocation)
{
    return ConvertStoredPiano({kBrallo3PianoBanks, kBrallo3OtherPianoBank}, type, streamType, bank, location,
                              newBank, newLocation);
}

void CBrallo3::PostInfo(Protocol::FileTransfer::SPartitionInfo& info)
{
    // The numbers must match the targets in kBrallo3PianoBanks: stored banks 4 and 7 end in bank
    // 3, stored banks 15 and 16 in bank 5.
    info.banks[3].SetLabel("Clav");
    info.banks[5].SetLabel("Misc");
}

} // namespace Orsk::Product
