#pragma once

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::FileManager {
class ICommandEx;
}

namespace Orsk::FileManager::EndCheck {
class CInstrumentState;
}

namespace Orsk::FileManager::Feature {

// What a restore took from the instrument on its way: the files it deleted and has not put
// back, and the files a stop left half written. A stopped restore names them from this record
// where the instrument is gone; where it can still be listed, it names too what the listing
// shows lost compared with before the run, files and what programs play. GUI thread only.
class CRestoreLosses {
public:
    using SFileLocation = Protocol::FileTransfer::SFileLocation;
    // Whether the archive holds a file of that name for the partition.
    using Restores = std::function<bool(int partition, const wxString& name)>;

    explicit CRestoreLosses(Restores restores) : m_restores(std::move(restores)) {}

    void Clear();
    // A delete of the restore, in the order they run (a delete reports its partition only).
    void Deleting(const SFileLocation& place, const wxString& name, bool makesRoom);
    // The deletes queued were taken back before they ran.
    void ForgetDeletes();
    // The next delete of the partition is done.
    void Deleted(int partition);
    // A download of the archive file of that name failed: the instrument may hold it half
    // written, which it reads none of, until a restore replaces it.
    void HalfWritten(const SFileLocation& place, const wxString& name);
    // A file arrived at the place: the archive's of that name, or (empty) another.
    void Arrived(const SFileLocation& place, const wxString& name);

    // What a stopped restore says of the files it deleted and did not put back, as its record
    // and the session's partitions tell; empty where it lost none.
    wxString Describe(ICommandEx& manager) const;
    // The same once the instrument was listed again after the stop (the session's partitions
    // are the listing), with what the listing shows the instrument lost compared with before:
    // every file of then that is gone and that the run was not to remove, and every program
    // of then, unchanged, that now plays another sound or nothing.
    wxString Describe(ICommandEx& manager, const EndCheck::CInstrumentState& before) const;

private:
    struct SPendingDelete {
        SFileLocation location;
        wxString name;
        bool makesRoom;
    };

    // Whether the session holds a whole file of the name in the partition. Before a listing a
    // file queued is not held, and where names repeat, another file of the name may have
    // stayed: the file counts as gone.
    static bool Holds(ICommandEx& manager, int partition, const wxString& name, bool listed);
    // The words of the files lost and of the programs that play otherwise.
    wxString Text(ICommandEx& manager, const std::map<SFileLocation, wxString>& gone, bool listed,
                  const std::vector<wxString>& plays) const;

    Restores m_restores;
    std::deque<SPendingDelete> m_pendingDeletes;
    // Deleted and not yet replaced: one the archive holds until a file of its name is back,
    // another once a file takes its place.
    std::map<SFileLocation, wxString> m_gone;
    std::map<SFileLocation, wxString> m_halfWritten;
    // Places whose file is deleted to make room for the archive's: lost until it comes back,
    // whether the archive holds it or not.
    std::set<SFileLocation> m_forRoom;
};

} // namespace Orsk::FileManager::Feature
