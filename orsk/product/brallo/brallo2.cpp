/*
 * Builds the Brallo 2 model from a unit's capabilities and decides which piano data fits it. The
 * constructor reads the OS version, build, variant and file-transfer version once and derives
 * partitions, backup kind and bank layouts from them. The sound partitions come first, because the
 * program and synth bundles take their dependency slots from them. Later behaviour hangs on the
 * content version: SetContentVersion picks the Wurlitzer bank that Convert fills in, and
 * CheckArchiveVersion compares a backup with it. When an older backup needs it,
 * ConvertBackupWurlitzers edits the unpacked files in place and reports failure through the last
 * error.
 */
#include "orsk/product/brallo/brallo2.h"

#include <array>
#include <bitset>

#include <wx/filename.h>

#include "orsk/filemanager/util/filenames/containerrewrite.h"
#include "orsk/filestream/metadata.h"
#include "orsk/filesystem/filecollection.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/product/bank/librarybanklists.h"
#include "orsk/product/bank/storedsoundbanks.h"
#include "orsk/product/check/checkfileversion.h"
#include "orsk/product/filespec.h"
#include "orsk/product/partition/scategorydef.h"
#include "orsk/product/partition/spartitionlive.h"
#include "orsk/product/partition/spartitionpianov5.h"
#include "orsk/product/partition/spartitionpianov6.h"
#include "orsk/product/partition/spartitionsamplib.h"
#include "orsk/product/partition/spartitionsettings.h"
#include "orsk/product/partition/spartitionusere2p.h"
#include "orsk/product/webaddress.h"

namespace Orsk::Product {

namespace {

// The piano locations read 1 to 9, then A, B, ...
template <class TPiano>
class CPartPno : public TPiano {
public:
    // The location is zero-based: 0 reads "1", 8 reads "9", 9 reads "A", and 14, the last of the
    // piano locations, reads "E".
    wxString FormatLocation(uint32_t location) const override
    {
        return wxString(location < 9 ? wxUniChar('1' + location) : wxUniChar('A' + (location - 9)));
    }
};

// Programs numbered by bank of five: 01:1 to 01:5, 02:1, ...
class CPartitionProgramUB2 : public SPartitionUserE2P {
public:
    using SPartitionUserE2P::SPartitionUserE2P;
    // Location 7 gives 7 / 5 + 1 = 2 and 7 % 5 + 1 = 3, so it reads "02:3".
    wxString FormatLocation(uint32_t location) const override
    {
        return wxString::Format("%02u:%u", location / 5 + 1, location % 5 + 1);
    }
};

// The program and synth partitions both take this table, so a change here shows in both.
const SCategoryDef kBrallo2Categories[] = {
    {0}, {1}, {27}, {30}, {4}, {5}, {21}, {28}, {6}, {7}, {8}, {10}, {11}, {12}, {22}, {13},
    {2}, {14}, {17}, {23, "EPiano1"}, {24, "EPiano2"},
};

// The piano bank of each stored bank; -1 is the Wurlitzer bank of the content version.
constexpr int kWurlitzer = -1;
// The index is the stored bank: stored bank 1 goes to piano bank 0, stored bank 4 to bank 4. Entry
// 3 holds the placeholder, which Convert must replace before a caller uses it as a bank number.
constexpr std::array<int, 8> kBrallo2PianoBanks = {3, 0, 2, kWurlitzer, 4, 0, 1, 5};
constexpr int kBrallo2OtherPianoBank = 3;

// One constant feeds the version check, the convertBelowVersion threshold and the number shown in
// the tip, so the three cannot drift apart.
constexpr int kNewProgramVersion = 6;
// Pedals, bundles and dependency slots reach the instrument from this file-transfer
// protocol on.
constexpr uint32_t kBundlesProtocol = 7;
// Sizes the bitset in ConvertBackupWurlitzers; usable locations are 0 to 14.
constexpr int kBrallo2PianoLocations = 15;
constexpr int kWurlitzerType = 3;
// Must agree with the bank SetContentVersion chooses for content version 1, otherwise restored
// backups and converted containers would put Wurlitzers in different banks.
constexpr int kEPiano1Bank = 2;

const char* const kErrorPrefix = "An error occurred while converting backup archive: ";

// The limit is exclusive: OS 228 still gets the V5 partition, 229 the V6 one.
std::unique_ptr<SPartition> MakePiano(uint32_t osVersion)
{
    if (osVersion > 228) {
        return std::make_unique<CPartPno<SPartitionPianoV6>>();
    }
    return std::make_unique<CPartPno<SPartitionPianoV5>>();
}

std::unique_ptr<SPartitionSampLib> MakeBrallo2SampleLibrary(const SCaps& caps)
{
    // Version and build must both reach their limits. Version 173 with build 770 fails this test
    // but passes the one below, so its categories are settable all the same.
    std::unique_ptr<SPartitionSampLib> samples =
        MakeSampleLibraryPartition(caps.osVersion >= 173 && caps.osBuild >= 771);
    samples->GetFlags().categoriesSettable = caps.osVersion >= 172 && caps.osBuild >= 768;
    return samples;
}

// The files directly in a bank folder of the unpacked backup's piano partition.
std::vector<wxString> PianoBankFiles(const wxString& archive, const char* bank)
{
    const wxChar separator = wxFileName::GetPathSeparator();
    const wxString folder = archive + separator + "Piano" + separator + bank;
    std::vector<wxString> paths;
    // A backup without this folder gives an empty list, which callers treat as nothing to do and
    // not as an error.
    if (!FileSystem::DirExists(folder)) {
        return paths;
    }
    // The paths are copied into a vector before the caller rewrites any file, so the rewriting
    // cannot disturb the listing.
    FileSystem::CFileCollection files;
    files.Add(folder, FileSystem::CFileCollection::AddMode_Folder);
    for (const FileSystem::CFile& file : files) {
        paths.push_back(file.GetFullPath());
    }
    return paths;
}

} // namespace

CBrallo2::CBrallo2(const SCaps& caps) : CBralloStageBase("Ulvo Brallo 2", caps)
{
    SetOSVersions(100, 300, kNoMaxOSVersion);
    // The mask drops whatever lies above the low 16 bits: 0x10005 counts as hardware 5 and takes
    // the EX branch. The two branches mirror each other, the extension of one being the sibling of
    // the other.
    const uint16_t hardware = caps.variant & 0xFFFF;
    if (hardware >= 4 && hardware <= 6) {
        SetBackupKind("ub2exb", "Ulvo Brallo 2 EX Backup");
        AddSiblingBackupExtension("ub2b");
    } else {
        SetBackupKind("ub2b", "Ulvo Brallo 2 Backup");
        AddSiblingBackupExtension("ub2exb");
    }

    // This one flag decides about the pedal sounds here and the bundles and version checks below,
    // and it is kept for GetProgramPartitionOrder, so the partition list and the order reported
    // later agree.
    const bool current = caps.fileTransferVersion >= kBundlesProtocol;
    m_withPedal = current;
    const SSoundPartitions sounds =
        AddSoundPartitions(MakePiano(caps.osVersion), current, MakeBrallo2SampleLibrary(caps));

    auto& program =
        AddNewPartition<CPartitionProgramUB2>(2, "Program", "program", CFileSpec(FileStream::STypeCode("ub2p")));
    auto& synth = AddNewPartition<SPartitionUserE2P>(4, "Synth", "synth program",
                                                     CFileSpec(FileStream::STypeCode("ub2s")));
    synth.GetFlags().categoriesSettable = false;
    // The casts give both pointers one common type; without them the braced list has two element
    // types and does not compile.
    for (SPartition* partition : {static_cast<SPartition*>(&program), static_cast<SPartition*>(&synth)}) {
        AddCategories(*partition, kBrallo2Categories);
    }
    if (current) {
        const wxString tip = wxString::Format(
            "Tip: You have programs older than version %d in this instrument.\nTo enable the new "
            "features such as Bundles, Substitute, Relink and Info, please convert.",
            kNewProgramVersion);

        // The slots are built from the partitions returned by AddSoundPartitions, so this has to
        // come after that call.
        program.SetBankLayout({true, "Program Bundle", "ub2pb"}, ProgramSlots(sounds));
        synth.SetBankLayout({true, "Synth Program Bundle", "ub2synthpb"}, SynthSlots(sounds));

        for (SPartition* partition : {static_cast<SPartition*>(&program), static_cast<SPartition*>(&synth)}) {
            partition->GetChecks().Add(CCheckFileVersion(kNewProgramVersion, tip));
            partition->GetBankLayout().convertBelowVersion = kNewProgramVersion;
        }
    }

    AddNewPartition<SPartitionLive>(CFileSpec(FileStream::STypeCode("ub2l")));
    AddNewPartition<SPartitionSettings>("Settings", CFileSpec(FileStream::STypeCode("ub2y")));
}

std::vector<wxString> CBrallo2::GetProgramPartitionOrder() const
{
    // An empty list is returned when the pedal partition exists. Otherwise the full list still
    // names the pedal entries, so that "Samp Lib (Native)" keeps index 4 and the later names keep
    // theirs.
    if (m_withPedal) {
        return {};
    }
    return {"Piano (Native)", "Piano", "Pedal (Native)", "Piano Pedal", "Samp Lib (Native)",
            "Samp Lib",       "Program", "Synth",        "Live",        "Settings"};
}

CProductBase::ELibraryBanksResult CBrallo2::GetLibraryBanks(ELibraryKind kind, int bank, std::vector<int>& keys) const
{
    return AppendLibraryBanks(PIANO_LISTS_FENNIK5, kind, bank, keys);
}

void CBrallo2::GetRelatedLibraryBanks(int key, std::vector<int>& keys) const
{
    AppendSynthBassGroups(key, keys);
}

bool CBrallo2::HasRequiredOSBuild() const
{
    return true;
}

// Variants 4 and 5 share the range of 1, and 6 that of 3. An unknown variant leaves the key range
// as it was.
CProductBase::EVariantResult CBrallo2::ApplyVariant(uint16_t variant)
{
    switch (variant) {
    case 2:
        SetKeyRange(27, 103);
        return VARIANT_APPLIED;
    case 3:
    case 6:
        SetKeyRange(21, 108);
        return VARIANT_APPLIED;
    case 1:
    case 4:
    case 5:
        SetKeyRange(29, 101);
        return VARIANT_APPLIED;
    default:
        return VARIANT_UNKNOWN;
    }
}

bool CBrallo2::IsContentVersionSupported(int version) const
{
    // The switch is on the unit's version, the argument is the backup's. A unit with a content
    // version other than 0 or 1 supports none.
    switch (GetContentVersion()) {
    case 1:
        return version == 0 || version == 1;
    case 0:
        return version == 0;
    default:
        return false;
    }
}

void CBrallo2::SetContentVersion(int version)
{
    CProductBase::SetContentVersion(version);
    // Convert reads this member, so it has to change together with the content version: version 0
    // gives bank 3, other versions bank 2.
    m_wurlitzerBank = version == 0 ? 3 : 2;
}

CProductBase::EArchiveResult CBrallo2::CheckArchiveVersion(bool bundle, const wxString& archive, int archiveVersion)
{
    // Bundles pass whatever their version, and a backup of the same version is accepted with its
    // files untouched.
    if (bundle || archiveVersion == GetContentVersion()) {
        return ARCHIVE_ACCEPTED;
    }
    // This is the one pair that gets converted. Its files are changed on disk before the answer is
    // given, so a caller must pass the unpacked copy of the backup.
    if (archiveVersion == 0 && GetContentVersion() == 1) {
        return ConvertBackupWurlitzers(archive) ? ARCHIVE_ACCEPTED : ARCHIVE_NOT_CONVERTED;
    }
    SetLastError(wxString::Format(
        "The backup archive you have selected was created with a more recent Ulvo Brallo 2 OS "
        "version than you have installed.\n\nTo use this backup archive, please update your Ulvo "
        "Brallo 2 OS.\n\nDownload the latest software from %s.",
        GetMakerWebAddress()));
    return ARCHIVE_REFUSED;
}

int CBrallo2::Convert(const FileStream::STypeCode& type, int streamType, int, int bank, int location,
                      int* newBank, int* newLocation)
{
    const int result =
        ConvertStoredPiano({kBrallo2PianoBanks, kBrallo2OtherPianoBank}, type, streamType, bank, location,
                           newBank, newLocation);
    // The bank is looked at only after a result of 0, so nothing is assumed about it otherwise.
    // With content version 1, stored bank 3 first gives -1 and then 2; with content version 0 it
    // ends as 3.
    if (result == 0 && *newBank == kWurlitzer) {
        *newBank = m_wurlitzerBank;
    }
    return result;
}

// Works in two passes: the first notes which EPiano1 locations are taken, the second hands the
// free ones to the Wurlitzers found among the EPiano2 files. The passes cannot be merged, since a
// location is known to be free only after the whole EPiano1 folder has been read.
bool CBrallo2::ConvertBackupWurlitzers(const wxString& archive)
{
    std::bitset<kBrallo2PianoLocations> used;
    for (const wxString& path : PianoBankFiles(archive, "EPiano1")) {
        FileStream::CMetaData meta;
        // The range test must come before set(), because std::bitset::set throws for a position
        // outside its size.
        if (FileManager::Util::ReadStoredMetaData(path, &meta) == 0 && meta.GetLocation() >= 0 &&
            meta.GetLocation() < kBrallo2PianoLocations) {
            used.set(static_cast<size_t>(meta.GetLocation()));
        }
    }

    for (const wxString& path : PianoBankFiles(archive, "EPiano2")) {
        int type = 0;
        if (!FileManager::Util::ReadStreamVersion(path, &type)) {
            SetLastError(wxString(kErrorPrefix) + "Unable to get main type for file.");
            return false;
        }
        // Other pianos in this folder keep their bank and location.
        if (type != kWurlitzerType) {
            continue;
        }
        // Takes the lowest free location: with 0, 1 and 3 in use the first Wurlitzer gets 2 and
        // the next one 4. The bounds test stands first in the condition because test() throws past
        // the end.
        size_t location = 0;
        while (location < used.size() && used.test(location)) {
            ++location;
        }
        // Reached when the 15 locations are taken; the conversion stops here and does not
        // overwrite a piano.
        if (location == used.size()) {
            SetLastError(wxString(kErrorPrefix) +
                         "Unable to reassign Wurlitzer location, unable to get free location.");
            return false;
        }
        // Marked at once, so the next Wurlitzer in this loop cannot be given the same location.
        used.set(location);
        if (FileManager::Util::RewriteMetaData(path, kEPiano1Bank, static_cast<int>(location),
                                               false) != 0) {
            SetLastError(wxString(kErrorPrefix) +
                         "Unable to reassign Wurlitzer location, unable to update meta data.");
            return false;
        }
    }
    return true;
}

} // namespace Orsk::Product
