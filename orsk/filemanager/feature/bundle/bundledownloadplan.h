#pragma once

#include <map>
#include <set>
#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/feature/bundle/bundlefiletree.h"
#include "orsk/filemanager/icommand.h"
#include "orsk/filemanager/localfileptr.h"
#include "orsk/filemanager/util/transfercheck/filecompare.h"

namespace Orsk::Prompt {
class IPrompt;
}
namespace Orsk::SoundLibrary {
class CSoundLibrary;
}
namespace Orsk::FileManager {
class CPartition;
class ICommandEx;
}

namespace Orsk::FileManager::Feature {

class IBundleRun;

// The downloads of an unpacked bundle, decided file by file against the instrument as the
// planned removals leave it: a file the instrument holds in the same form is skipped, one it
// holds in another form is replaced or kept as the user answers. Sounds the archive lacks are
// noted for the sound library. A plan that cannot be made ends the run. GUI thread only.
class CBundleDownloadPlan {
public:
    using SFileLocation = Protocol::FileTransfer::SFileLocation;
    using Nodes = std::vector<CBundleFileTree::CNode*>;

    // The download of one file.
    struct SRecord {
        SFileLocation existing{-1, -1, -1};  // the instrument's file of that name
        bool replace = false;                 // the existing file is deleted first
        bool download = false;
        // The instrument's file of that name goes into the bank the bundle replaces: a
        // program of the bundle it holds in another bank.
        bool move = false;
        CLocalFilePtr file;
        SFileLocation target{-1, -1, -1};
    };
    using Records = std::vector<SRecord>;

    // Where the bundle goes, as the wizard was answered.
    struct SRequest {
        const CBundleFileTree* tree = nullptr;
        wxString root;                      // the folder the bundle was unpacked into
        wxString archive;                   // the bundle's path, as the user chose it
        wxString bundleName;                // "Program Bundle"
        SFileLocation dropped{-1, -1, -1};  // where the bundle was dropped
        int bank = -1;                      // the bank chosen, or -1
        bool replaceBank = false;
        bool downloadOnly = false;          // the listed files without what they use
    };

    // The answers of Make.
    enum EPlanned : int {
        PLANNED,             // the records are to be issued
        PLANNED_CANCELLED,
        PLANNED_UP_TO_DATE,  // the instrument holds every file
        PLANNED_FAILED,      // reported
        PLANNED_UNPLACED,    // a file cannot be read or placed (reported)
    };

    // library: where sounds the bundle lacks are looked up; null: the process-wide library.
    CBundleDownloadPlan(ICommandEx& manager, IBundleRun& run, Prompt::IPrompt* prompt,
                        SoundLibrary::CSoundLibrary* library)
        : m_manager(manager), m_run(run), m_prompt(prompt), m_library(library)
    {
    }

    // The records in the order they are to arrive: sound partitions before the program
    // partitions, so that a program arrives after the sounds it names.
    EPlanned Make(const SRequest& request, Records& records);
    // By partition index: the sound library's addresses of sounds the archive lacks, as the
    // last plan found them; taken once.
    std::map<int, std::set<wxString>> TakeMissingSounds();
    bool HasMissingSounds() const { return !m_missingSounds.empty(); }

    // The live partition named by the first folder of a bundle path; null when none is.
    static const CPartition* FindBundlePartition(ICommandEx& manager, const wxString& name,
                                                 int* index = nullptr);

private:
    // The prepared download of one extracted file.
    enum EPrepared : int {
        PREPARED_DOWNLOAD,
        PREPARED_CANCELLED,
        PREPARED_SKIP,      // the instrument holds it
        PREPARED_KEPT,      // the user kept the instrument's file of that name
        PREPARED_MISSING,   // the archive lacks the file
        PREPARED_FAILED,    // reported
        PREPARED_UNPLACED,  // its folder names no partition (reported)
    };
    static bool StopsTheRun(EPrepared result);
    // What a file that stops the run makes of the plan.
    static EPlanned PlannedOf(EPrepared stopped);


    // In add mode the files keep the order of the places they came from; false (reported)
    // when one cannot be read.
    bool OrderListedFiles(Nodes& listed);
    // PREPARED_DOWNLOAD to go on, or what stops the run.
    EPrepared DownloadNode(CBundleFileTree::CNode& node, Records& records, bool downloadOnly);
    EPrepared PrepareFile(const CBundleFileTree::CNode& node, SRecord& record);
    // The decision on a file against the instrument's file of its name, asked about where it
    // is in doubt: RESULT_SUCCESS or RESULT_UP_TO_DATE (the user kept the instrument's) to go on.
    ICommand::EResult Decide(const CBundleFileTree::CNode& node, const CLocalFilePtr& file, const CPartition& live,
                             Util::SReplaceRes& decision);
    // The unpacked file of that name, which messages name by its path inside the bundle.
    CLocalFilePtr Unpacked(const wxString& name) const;
    // A file of the bundle that cannot be read ends the run with its reason.
    EPrepared Unreadable(const wxString& text);
    // Where a file of that partition goes: the chosen bank for the bundle's own partition.
    SFileLocation TargetOf(int partition) const;
    // Whether the instrument's file that stands for a listed file of the bundle is to be
    // moved into the bank the bundle replaces; record gets the move.
    bool MovesIntoBank(const CBundleFileTree::CNode& node, SRecord& record) const;
    // Whether the instrument's program of that name is the bundle's, relinked there: all but
    // the block naming its sounds is the bundle's file, and it plays exactly the bundle's
    // sounds, which the instrument holds as they are. Its place goes to at.
    bool IsRelinkedHere(const CBundleFileTree::CNode& node, const CPartition& live, const CLocalFilePtr& file,
                        Protocol::FileTransfer::SFileLocation& at) const;
    // The question on a file others of the bundle use that the instrument may hold in
    // another form: the decision as CheckReplace gives it.
    ICommand::EResult AskAboutSound(const CBundleFileTree::CNode& node, const CLocalFilePtr& file,
                                    const CPartition& live, Util::SReplaceRes& decision);
    SoundLibrary::CSoundLibrary& Library() const;

    ICommandEx& m_manager;
    IBundleRun& m_run;
    Prompt::IPrompt* m_prompt;
    SoundLibrary::CSoundLibrary* m_library;
    SRequest m_request;
    std::map<int, std::set<wxString>> m_missingSounds;
};

} // namespace Orsk::FileManager::Feature
