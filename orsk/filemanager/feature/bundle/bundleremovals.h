#pragma once

#include <vector>

#include <wx/string.h>

#include "orsk/protocol/filetransfer/file.h"

namespace Orsk::FileManager {
class CPartition;
class ICommandEx;
}

namespace Orsk::FileManager::Feature {

// The files a bundle download removes, kept by partition index and name rather than by place:
// a run that stops says which of them the instrument lost, wherever the files that stayed
// have moved meanwhile. Where a partition lets files share a name, another file of that name
// does not stand for the one removed: there the name is looked for at the file's place. The
// files that play a removed file are remembered with it: where it is lost, they are left
// without that sound. GUI thread only.
class CBundleRemovals {
public:
    using Locations = std::vector<Protocol::FileTransfer::SFileLocation>;

    explicit CBundleRemovals(ICommandEx& manager) : m_manager(manager) {}

    void Clear()
    {
        m_removals.clear();
        m_queued.clear();
    }
    // Remembers the files at these places as removed by the run, and the files that play
    // them, before their removal is queued; a place that holds no file is left out.
    void Note(const Locations& locations);
    // The deletion of these places was queued, in this order: the session runs the deletions
    // of a partition in the order they were queued.
    void Queued(const Locations& locations);
    // A file that a download of its name replaces in its place was queued: the instrument
    // deletes it just before the new one is written, without a deletion of its own.
    void QueuedInPlace(const Protocol::FileTransfer::SFileLocation& location);
    // The download that replaced the file at that place has arrived: nothing of it is lost.
    void ArrivedInPlace(const Protocol::FileTransfer::SFileLocation& location);
    // The session has asked the instrument to delete the next file of that partition whose
    // deletion was queued: until the instrument confirms it, the file may or may not be gone.
    void Deleting(int partition);
    // The session has deleted the next file of that partition whose deletion was queued. Once
    // the instrument is unplugged its partitions are no longer listed, and what the session
    // saw go is all there is to tell.
    void Deleted(int partition);
    // Of the files noted, those the instrument no longer holds, and those it was unplugged
    // from before it confirmed their deletion, then the files it still holds that play one
    // of them, as paragraphs of the error box; empty when none.
    wxString LostFiles() const;

private:
    // A file by its place, name and partition's name.
    struct SNamed {
        Protocol::FileTransfer::SFileLocation location;
        wxString name;
        wxString partition;
    };
    struct SRemoval : SNamed {
        bool gone = false;
        bool asked = false;  // its deletion was sent, and not confirmed
        bool inPlace = false;  // a download of its name replaces it
        std::vector<SNamed> users;  // the files that play it
    };
    Locations::iterator NextQueued(int partition);
    // The removal whose deletion the session takes next in that partition; null when none.
    SRemoval* Next(int partition);
    // The partition the file was noted in, while the session still lists it; else null.
    const CPartition* Listed(const SNamed& file) const;
    // Whether the user, still where it was, names the place by place while the place holds
    // nothing.
    bool PlaysEmptyPlace(const SNamed& user, const Protocol::FileTransfer::SFileLocation& place) const;
    // Whether the session shows a transfer under way in the file's place: one whose end the
    // instrument was lost before telling.
    bool IsInTransfer(const SNamed& file) const;
    // Whether the instrument still holds the removed file, as far as the session knows.
    bool IsHeld(const SRemoval& removal) const;
    // The files that play a lost one and stay, and those that name the place of one whose
    // deletion was confirmed where nothing is now, each once, one a line.
    wxString Unplayable(const std::vector<const SRemoval*>& lost) const;
    static wxString Paragraph(const wxString& heading, const wxString& names);

    ICommandEx& m_manager;
    std::vector<SRemoval> m_removals;
    Locations m_queued;
};

} // namespace Orsk::FileManager::Feature
