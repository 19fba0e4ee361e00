#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/feature/bundledialog/fit/bundleneeds.h"
#include "orsk/filemanager/feature/bundle/ibundlewizard.h"
#include "orsk/protocol/filetransfer/filelocation.h"

// The check's collaborators are declared with the needs of the bundle's files.
namespace Orsk::FileManager::Feature::BundleDialog {

// What a check of the chosen bank and mode found. The wizard may go on exactly when all
// three flags hold.
struct SFitResult {
    bool fits = true;              // nothing blocks: every location-counted partition has room
    bool destinationFits = true;   // the chosen bank has room
    bool othersFit = true;         // every other location-counted partition has room
    wxString text;                 // what will happen, or why it cannot
    bool unreadable = false;       // a file of the bundle could not be examined

    bool Ok() const { return fits && destinationFits && othersFit; }
};

// Whether a bundle goes into the connected instrument, with the chosen bank and mode: the
// display-free part of the bank selection page. Location-counted partitions (programs in
// banks) block on a shortage; a byte shortage of a sound partition is handed to the
// restorer, whose suggested removals decide whether the wizard needs its second page.
// Every check recomputes from the bundle, the live partitions and the sound library. GUI
// thread only.
class CBankFitCheck {
public:
    using SFileLocation = Protocol::FileTransfer::SFileLocation;
    // Per partition name (the first folder of a bundle path): locations for a
    // location-counted partition, block-rounded bytes for a byte-measured one.
    using Needs = std::map<wxString, std::uint64_t>;

    struct SSetup {
        ICommandEx* command = nullptr;
        Util::CRestore* restore = nullptr;
        SoundLibrary::CSoundLibrary* library = nullptr;  // null: the process-wide one
        const CBundleFileTree* tree = nullptr;
        SFileLocation target;  // the destination partition and the preferred bank (-1 none)
        int contentVersion = -1;
        wxString bundleTitle;  // "Program Bundle"
        wxString bundleFile;   // the archive's full path
        wxString itemTitle;    // "Program"
        wxString itemNoun;     // "program", as the model has it
    };

    struct SBankEntry {
        wxString text;  // "A (12 programs)"
        bool hasRoom = false;
    };

    explicit CBankFitCheck(const SSetup& setup);

    // The setup of the check the wizard makes for a request, the item's title its noun.
    static SSetup SetupOf(const IBundleWizard::SRequest& request);

    // The live partition of exactly that name, or a shared stand-in named "Undefined" with
    // index -1 and no space.
    static const CPartition& FindPartitionByName(ICommandEx& command, const wxString& name);
    // The index of the live partition named by the first folder of path; false (index
    // untouched) when there is none.
    static bool FindPartitionIndexByName(ICommandEx& command, const wxString& path, int& index);
    static wxString GetBundleFolder(const wxString& path);
    // The bundle's file name broken for a narrow box: words longer than 30 characters are
    // cut into hyphenated lines of 30.
    static wxString WrapSourceName(const wxString& name);

    // The partition the bundle's listed files go to; null when the bundle names none of
    // the instrument's partitions.
    const CPartition* GetDestination() const;
    // One entry per bank of the destination, and the bank to select first: the preferred
    // bank when it exists, else the first with room, else 0. Empty without a destination.
    std::vector<SBankEntry> GetBankEntries(int& initial) const;
    // The names the sounds the bundle brings take in the partition, which the removal
    // suggestions must not offer: as a download names them, not as their files are spelled
    // on the computer ("%25" is "%" on the instrument).
    std::set<wxString> GetDependencyNames(const CPartition& partition) const;

    // False with the reason when a file of the bundle cannot be sized, or names a partition
    // or a sound this instrument and library do not know.
    bool SumBundleNeeds(Needs& needs, wxString& error) const;
    // Lets the restorer list what each short byte-measured partition could give up.
    void PrepareSuggestions() const;
    // error receives the detail when a file of the bundle could not be examined.
    SFitResult Check(int bank, bool replace, wxString& error) const;

private:
    using Files = std::vector<CBundleNeeds::SFile>;
    // The texts of a check that finds the bundle does not fit.
    struct SFitTexts {
        wxString letter;                  // the chosen bank's
        std::vector<wxString> bank;       // what the chosen bank lacks
        std::vector<wxString> partition;  // what other partitions lack
    };
    // The places of the files that the download removes first.
    using GoneFiles = std::set<Protocol::FileTransfer::SFileLocation>;
    // Where the bundle goes: the chosen bank, and whether its files go first.
    struct SChoice {
        int bank = -1;
        bool replace = false;
        int destination = -1;  // the partition index of the bundle's listed files
        GoneFiles gone;
        // The places the bundle's files free in the chosen bank as they replace files there.
        std::int64_t freed = 0;
    };
    SChoice Choose(const CPartition& destination, int bank, bool replace, const Files& files) const;

    CBundleNeeds Assessor() const;
    // Per partition, what its files take: places where it counts them (a file that takes
    // the place of the instrument's file of its name takes none, but in the destination,
    // where it goes into the chosen bank), block-rounded bytes otherwise (the difference of
    // sizes where a file replaces one).
    Needs Sum(const Files& files, const SChoice& choice) const;
    // A file the instrument holds that the choice leaves where it is.
    static bool Stays(const CBundleNeeds::SFile& file, const SChoice& choice);

    // A partition that counts files: enough free places for wanted files, in the chosen bank
    // for the destination (freed the places of files the bundle's replace there), anywhere
    // for the others.
    void CheckLocations(const CPartition& partition, bool isDestination, const wxString& name, std::int64_t wanted,
                        std::int64_t freed, const SChoice& choice, bool shortageAllowed, SFitResult& result,
                        SFitTexts& texts) const;
    // A partition that counts bytes: a shortage lets the restorer suggest what could go.
    void CheckBytes(const CPartition& partition, const wxString& name, std::uint64_t need, const GoneFiles& gone,
                    SFitTexts& texts) const;
    // A partition that keeps each file in the bank its data names: enough free places in
    // each such bank, where the files the bundle's replace elsewhere free none.
    void CheckOwnBanks(const CPartition& partition, int index, const Files& files, bool bytesShort,
                       SFitResult& result, SFitTexts& texts) const;
    // A partition counted by its places is full by its bytes too, when its free blocks do
    // not take what the bundle writes there, less what it replaces or removes.
    void CheckCountedBytes(const CPartition& partition, int index, const Files& files, const SChoice& choice,
                           SFitResult& result, SFitTexts& texts) const;

    SSetup m_setup;
};

} // namespace Orsk::FileManager::Feature::BundleDialog
