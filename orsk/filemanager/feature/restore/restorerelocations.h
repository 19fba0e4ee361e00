#pragma once

#include <cstddef>
#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/icommand.h"
#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::FileManager {
class ICommandEx;
}

namespace Orsk::FileManager::Feature {

// The archive files a restore could not put back at the places the archive records: where
// each was recorded and where it went, so that the programs naming it by its place follow
// it there, and the user reads where it is.
class CRestoreRelocations {
public:
    using SFileLocation = Protocol::FileTransfer::SFileLocation;

    void Clear();
    bool IsEmpty() const { return m_relocations.empty(); }
    // The archive file of the plan's entry goes elsewhere than recorded; placed has no bank
    // or location until the download is queued.
    void Note(const SFileLocation& recorded, const SFileLocation& placed, const wxString& name, size_t entry);
    // Where the download of the plan's entry was queued, or done.
    void Place(size_t entry, const SFileLocation& placed);
    // Points each entry of a program's list that names a recorded place at where its file
    // went; how many entries moved. A run that wrote nothing (restoreSent false) leaves an
    // entry whose recorded place another file went to: the program may have been pointed
    // there by an earlier run already.
    size_t Follow(std::vector<ICommand::SDepSpec>& dependencies, bool restoreSent) const;
    // Programs were pointed at where their sounds went.
    void SetRelinked(size_t programs) { m_relinked = programs; }
    size_t GetRelinked() const { return m_relinked; }
    // The files that went elsewhere, where from and where to, and how many programs follow.
    wxString Describe(ICommandEx& manager) const;

private:
    struct SRelocation {
        SFileLocation recorded;
        SFileLocation placed;
        wxString name;
        size_t entry;
    };
    bool Followable(const SRelocation& relocation, bool restoreSent) const;

    std::vector<SRelocation> m_relocations;
    size_t m_relinked = 0;  // programs pointed at moved sounds
};

} // namespace Orsk::FileManager::Feature
