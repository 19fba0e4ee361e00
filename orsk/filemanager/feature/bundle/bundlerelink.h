#pragma once

#include <map>
#include <utility>
#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/feature/bundle/bundlefiletree.h"
#include "orsk/protocol/filetransfer/file.h"

namespace Orsk::FileManager {
class ICommandEx;
}
namespace Orsk::Product {
class SPartition;
}

namespace Orsk::FileManager::Feature {

// The end of a bundle download: every program must play the sounds of its bundle. A program
// keeps the places of its sounds it was written with, which are the places the sounds had on
// the instrument the bundle came from. Each downloaded program's list is read from the
// instrument, the entries that name such a place are pointed at where the sound went, and
// the lists are read again: the run succeeds only when every program reaches every sound of
// its bundle.
//
// Each call issues the session's requests of one phase and answers what the run does next;
// the run moves to the next phase itself, so that its state names the phase before the
// phase's requests go out. GUI thread only.
class CBundleRelink {
public:
    using SDepSpec = Protocol::FileTransfer::SDepSpec;
    using SFileLocation = Protocol::FileTransfer::SFileLocation;
    using Nodes = std::vector<CBundleFileTree::CNode*>;

    enum EStep : int {
        STEP_WAITING = 0,     // requests of the phase are out; their results are to come
        STEP_RELINK = 1,      // the lists were read: the programs are to be relinked (RelinkRead)
        STEP_CHECK = 2,       // the relinks are done: the lists are to be read back (CheckRelinked)
        STEP_DONE = 3,        // every program reaches every sound of its bundle
        STEP_UNREADABLE = 4,  // a list cannot be read
        STEP_REFUSED = 5,     // the session refused a relink
        STEP_UNREACHED = 6,   // some programs do not reach their sounds (UnreachedText)
        STEP_BUNDLE = 7,      // the instrument's own programs are relinked: the bundle's are next
    };

    // A program of the instrument that played a sound the bundle's copy replaced elsewhere.
    struct SUser {
        SFileLocation location;
        wxString name;
        wxString partition;  // the name of its partition
    };

    // A program's list as the run leaves it, and the sound of its bundle each entry must
    // reach (null: an entry the run promises nothing for).
    struct SRows {
        std::vector<SDepSpec> entries;
        std::vector<const CBundleFileTree::CNode*> sounds;
    };
    // The instrument's programs that played a sound the bundle's copy replaced elsewhere: they
    // are to play the copy once it is in.
    struct SPointing {
        SFileLocation from;
        const CBundleFileTree::CNode* copy = nullptr;
        std::vector<SFileLocation> users;
    };

    explicit CBundleRelink(ICommandEx& manager) : m_manager(manager) {}

    void Reset();

    // Before the sound at from is deleted for the bundle's copy, which goes to another place:
    // the instrument's programs that play it and stay are to play the copy once it is in.
    void NoteReplaced(const SFileLocation& from, const CBundleFileTree::CNode& copy, std::vector<SUser> users);
    // Points those programs at where the copies went.
    EStep RelinkUsers();
    // Those programs, each once, while they are not yet pointed at the copies: until then
    // they play nothing in the sound's place. Empty once they are.
    std::vector<SUser> Unrelinked() const;
    bool HasReplaced() const { return !m_replaced.empty(); }
    // Once those programs were pointed at the copies: each with the place it played, where
    // its copy was placed.
    std::vector<std::pair<SFileLocation, SFileLocation>> Pointed() const;

    // By program: the lists the run set or found right, for the end it must reach.
    const std::map<SFileLocation, SRows>& Rows() const { return m_rows; }
    std::vector<SPointing> Pointings() const;

    // Each listed program's list made of the places its bundle's sounds took, as the models
    // that need it are told after a bundle.
    EStep RelinkDownloaded(const CBundleFileTree& tree);
    // Reads the lists of the downloaded programs that are to be relinked.
    EStep ReadDownloadedPrograms(const CBundleFileTree& tree);
    // Whether a program of the bundle the instrument already holds may not reach the sounds
    // of its bundle (a relink of an earlier run failed): its list is to be read and mended.
    bool NeedsRepair(const CBundleFileTree& tree);
    EStep OnProgramRead();
    // Points the entries of each list read at where their sounds went.
    EStep RelinkRead();
    EStep OnProgramRelinked();
    // Reads the relinked programs' lists back.
    EStep CheckRelinked();
    EStep OnProgramChecked(const SFileLocation& location);
    // The message naming each program and the sounds it does not reach.
    wxString UnreachedText(const Product::SPartition& model) const;

private:
    // Asks for the lists of m_relinked; in the phase the run has entered.
    EStep ReadLists();
    // The listed programs whose bundle placed at least one of their sounds.
    Nodes ProgramsToRelink() const;
    // The names of the sounds of the program's bundle that its list does not reach.
    std::vector<wxString> Unreached(const CBundleFileTree::CNode& program, const std::vector<SDepSpec>& entries) const;
    // For each entry of the program's list as it arrived, the sound of its bundle it names
    // (null for an empty slot); false when the entries and the bundle's sounds disagree.
    bool FollowEntries(const CBundleFileTree::CNode& program, const std::vector<SDepSpec>& entries,
                       std::vector<const CBundleFileTree::CNode*>& sounds) const;
    // The program's list as it is to be set; false when it needs no change.
    // sounds gets the sound of the bundle each entry is to reach.
    bool Relinked(const CBundleFileTree::CNode& program, std::vector<SDepSpec>& entries,
                  std::vector<const CBundleFileTree::CNode*>& sounds) const;
    // An entry that names its sound (as an instrument whose protocol carries only names
    // reads every entry) named after the sound where it landed; false when it named it so.
    bool Renamed(SDepSpec& entry, const CBundleFileTree::CNode& sound) const;
    struct SReplaced {
        SFileLocation from;
        const CBundleFileTree::CNode* copy;
        std::vector<SUser> users;
    };

    ICommandEx& m_manager;
    const CBundleFileTree* m_tree = nullptr;
    std::vector<SReplaced> m_replaced;
    // The relinks out are those of the instrument's own programs.
    bool m_relinkingUsers = false;
    // The instrument's own programs have been pointed at the copies.
    bool m_usersRelinked = false;
    int m_pendingRelinks = 0;
    int m_pendingChecks = 0;
    // The downloaded programs whose lists are read, then checked.
    Nodes m_relinked;
    std::map<SFileLocation, SRows> m_rows;
    // By program: the sounds of its bundle it does not reach on the instrument.
    std::vector<std::pair<wxString, std::vector<wxString>>> m_unreached;
};

} // namespace Orsk::FileManager::Feature
