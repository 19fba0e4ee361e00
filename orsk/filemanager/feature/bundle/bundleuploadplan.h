#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/feature/bundle/bundlefiletree.h"
#include "orsk/prompt/smessage.h"
#include "orsk/protocol/filetransfer/file.h"

namespace Orsk::Prompt {
class IPrompt;
}
namespace Orsk::FileManager {
class ICommandEx;
}

namespace Orsk::FileManager::Feature {

class IBundleRun;

// What a bundle upload takes from the instrument: the selected files and, list by list, every
// file they depend on, each asked for once so that a circle of dependencies ends; whether the
// bundle can hold them; and, when an old archive is updated, which of its files stay as they
// are. A selected file that lacks a sound named by its place is dropped or ends the run as the
// user answers; sounds lacking by name are asked about once, before anything is fetched. A
// plan that cannot go on ends the run through it. GUI thread only.
class CBundleUploadPlan {
public:
    using SFileLocation = Protocol::FileTransfer::SFileLocation;
    using Locations = std::vector<SFileLocation>;
    using Nodes = std::vector<CBundleFileTree::CNode*>;

    // The answers of Follow.
    enum EFollowed : int {
        FOLLOWED_WAITING = 0,  // lists are still to come
        FOLLOWED_COMPLETE = 1, // every list has arrived: the tree holds what the bundle takes
        FOLLOWED_ENDED = 2,    // the run has been ended (reported)
    };

    // Where the bundle's places are counted: the partition it was dropped on and its bank.
    struct SDrop {
        int partition = -1;
        int bank = -1;
        wxString bundleName;  // "Program Bundle"
    };

    CBundleUploadPlan(ICommandEx& manager, IBundleRun& run, Prompt::IPrompt* prompt)
        : m_manager(manager), m_run(run), m_prompt(prompt)
    {
    }

    void Reset();
    // The selected places whose lists are to be asked for, a place given twice once; each is
    // awaited by Follow.
    Locations Begin(const Locations& selection);
    // The list of the file at location has arrived: its dependencies go into the tree, and
    // those with lists of their own are asked for in turn.
    EFollowed Follow(const SFileLocation& location, CBundleFileTree& tree);
    // False when the user declines the files whose sounds are missing by name; true when
    // there are none.
    bool AcceptMissingByName();
    // False, with the message, when a partition's files take more room than the instrument
    // or the drop's bank has.
    bool CheckFit(const CBundleFileTree& tree, const SDrop& drop, wxString& message) const;
    // Removes from the old archive, unpacked under root, the files the new tree does not keep.
    void ReconcileOldArchive(const CBundleFileTree& oldTree, const CBundleFileTree& tree, const wxString& root) const;
    // Of the nodes, the places to fetch from the instrument, each once; with update, a file
    // the old archive under root holds identical stays and is marked done in the tree.
    Locations SelectFetches(const Nodes& nodes, CBundleFileTree& tree, const wxString& root, bool update) const;

private:
    using DepSpecs = std::vector<Protocol::FileTransfer::SDepSpec>;

    struct SMissing {
        SFileLocation file;
        int count = 0;
    };
    // What the bundle's files take of one partition: places where it counts them, else bytes.
    struct SUse {
        int partition = -1;
        uint64_t total = 0;
    };

    // The file at location and its dependencies, those the instrument holds and those it
    // lacks; false with the run ended when the file or its list cannot be read.
    bool ReadList(const SFileLocation& location, const Protocol::FileTransfer::CFile*& file, DepSpecs& resolved,
                  DepSpecs& missing);
    // The file lacks a sound named by its place: the user drops it from the bundle, or the
    // run ends.
    EFollowed DropFile(const SFileLocation& location, int missing, CBundleFileTree& tree);
    // The places of the resolved dependencies, and those whose own lists are still to be
    // asked for; false with the run ended when one is gone from the instrument.
    bool Resolve(const SFileLocation& location, const Protocol::FileTransfer::CFile& file, const DepSpecs& resolved,
                 Locations& dependencies, Locations& next);
    // The use of every partition the tree's files lie on, by the partition's name.
    std::map<wxString, SUse> SumUse(const CBundleFileTree& tree) const;
    // The message grows by why the bundle's files do not fit.
    bool FitsBank(const SUse& use, const SDrop& drop, wxString& message) const;
    bool FitsPartition(const wxString& name, const SUse& use, wxString& message) const;

    // One list fewer is awaited; when none is, the tree is checked for what is left.
    EFollowed ListDone(const CBundleFileTree& tree);
    Prompt::EAnswer AskDropFile(const SFileLocation& location, int missing, const CBundleFileTree& tree,
                                wxString& text);
    // The file's path in the archive; false when the instrument no longer holds it.
    bool BuildArchiveName(const SFileLocation& location, wxString& path) const;

    ICommandEx& m_manager;
    IBundleRun& m_run;
    Prompt::IPrompt* m_prompt;
    // Files whose dependency lists were asked for in this run.
    std::set<SFileLocation> m_queried;
    int m_pendingQueries = 0;
    std::vector<SMissing> m_missingByName;
};

} // namespace Orsk::FileManager::Feature
